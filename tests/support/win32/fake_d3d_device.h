/* A Direct3D 9 device for tests that answers ColorFill through a callback. */
#ifndef KELVO_TESTS_SUPPORT_WIN32_FAKE_D3D_DEVICE_H_
#define KELVO_TESTS_SUPPORT_WIN32_FAKE_D3D_DEVICE_H_

#include <d3d9.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef HRESULT (*KelvoTestColorFill)(void* context, IDirect3DSurface9* surface, const RECT* rect,
                                      D3DCOLOR color);

IDirect3DDevice9* KelvoTestCreateD3DDevice(KelvoTestColorFill fill, void* context);
void KelvoTestDestroyD3DDevice(IDirect3DDevice9* device);

#ifdef __cplusplus
}
#endif

#endif /* KELVO_TESTS_SUPPORT_WIN32_FAKE_D3D_DEVICE_H_ */

/* A Direct3D 9 device for tests that answers ColorFill only. IDirect3DDevice9 has more than a
 * hundred methods; written in C, its table names the few a test needs and leaves the rest
 * null, which the library never calls. */
#include "fake_d3d_device.h"

#include <stdlib.h>

typedef struct FakeD3DDevice {
  IDirect3DDevice9Vtbl* lpVtbl;
  KelvoTestColorFill fill;
  void* context;
} FakeD3DDevice;

static HRESULT STDMETHODCALLTYPE FakeQueryInterface(IDirect3DDevice9* self, REFIID riid,
                                                    void** object) {
  (void)self;
  (void)riid;
  if (object != NULL) {
    *object = NULL;
  }
  return E_NOINTERFACE;
}

static ULONG STDMETHODCALLTYPE FakeAddRef(IDirect3DDevice9* self) {
  (void)self;
  return 1;
}

static ULONG STDMETHODCALLTYPE FakeRelease(IDirect3DDevice9* self) {
  (void)self;
  return 1;
}

static HRESULT STDMETHODCALLTYPE FakeColorFill(IDirect3DDevice9* self, IDirect3DSurface9* surface,
                                               const RECT* rect, D3DCOLOR color) {
  FakeD3DDevice* device = (FakeD3DDevice*)self;
  return device->fill(device->context, surface, rect, color);
}

static IDirect3DDevice9Vtbl fake_table = {
    .QueryInterface = FakeQueryInterface,
    .AddRef = FakeAddRef,
    .Release = FakeRelease,
    .ColorFill = FakeColorFill,
};

IDirect3DDevice9* KelvoTestCreateD3DDevice(KelvoTestColorFill fill, void* context) {
  FakeD3DDevice* device = (FakeD3DDevice*)calloc(1, sizeof(FakeD3DDevice));
  if (device == NULL) {
    return NULL;
  }
  device->lpVtbl = &fake_table;
  device->fill = fill;
  device->context = context;
  return (IDirect3DDevice9*)device;
}

void KelvoTestDestroyD3DDevice(IDirect3DDevice9* device) { free(device); }

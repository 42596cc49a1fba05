/*
 * Stands in for graphics devices on both platforms and writes down what is asked of them.
 * SurfaceCalls holds the shared behaviour and the records, and the adapter classes of each
 * platform translate their interface's calls and forward to it. A created surface gets a
 * RecordedSurface, owned by SurfaceCalls, and a RecordingSurface adapter, owned by the HD device.
 * A colour fill arrives with an adapter pointer, which Find turns back into its record. The
 * failure switches are read from the owning RecordingSurfaceDevice at each call, so a test may
 * flip them between calls.
 */
#include "support/recording_surface_device.h"

#include <algorithm>

#if defined(_WIN32)
#include <d3d9.h>
#include <dxvahd.h>

#include "support/win32/fake_d3d_device.h"
#endif

namespace kelvo_test {
namespace {

// The same value as S_OK, so the Windows adapters can return it as an HRESULT unchanged.
constexpr std::int32_t kOk = 0;
constexpr std::int32_t kFailed = static_cast<std::int32_t>(0x80004005u);  // E_FAIL

}  // namespace

std::uint32_t RecordedSurface::Pixel(std::uint32_t x, std::uint32_t y) const {
  // Rows are pitch bytes apart, not 4 * width: at width 2 and the default padding of 12 the pitch
  // is 20, so pixel (1, 1) begins at byte 24.
  const std::size_t at = static_cast<std::size_t>(y) * static_cast<std::size_t>(pitch) + 4u * x;
  return static_cast<std::uint32_t>(pixels[at]) | static_cast<std::uint32_t>(pixels[at + 1]) << 8 |
         static_cast<std::uint32_t>(pixels[at + 2]) << 16 |
         static_cast<std::uint32_t>(pixels[at + 3]) << 24;
}

// The calls every platform's adapters forward to.
class SurfaceCalls {
 public:
  explicit SurfaceCalls(RecordingSurfaceDevice* owner) : owner_(owner) {}

  // Records are added and never removed, and each sits in its own allocation, so the returned
  // pointer stays valid while later surfaces are made and after this one is released.
  RecordedSurface* Create(std::uint32_t width, std::uint32_t height, std::int32_t format,
                          std::int32_t pool, std::uint32_t usage, std::int32_t type) {
    auto record = std::make_unique<RecordedSurface>();
    record->width = width;
    record->height = height;
    record->format = format;
    record->pool = pool;
    record->usage = usage;
    record->type = type;
    // Width 10 with the default padding of 12 gives a pitch of 52. A padding of -8 gives 32, while
    // the buffer below still gets 40 bytes a row.
    record->pitch = static_cast<std::int32_t>(4 * width) + owner_->row_padding;
    // Unwritten surface memory is not cleared: a fill the library forgets shows as 0xCD. Rows
    // of whole pixels fit even at a short pitch, so that a writer that ignores it is caught by
    // what it wrote rather than by what it overran.
    record->pixels.assign(
        static_cast<std::size_t>(std::max<std::int64_t>(record->pitch, 4 * width)) * height, 0xCD);
    // The creator starts out holding one reference, as with a COM object.
    record->references = 1;
    records_.push_back(std::move(record));
    return records_.back().get();
  }
  std::int32_t Lock(RecordedSurface* record, std::uint8_t** bits, std::int32_t* pitch, bool whole,
                    std::uint32_t flags) {
    // The call and its flags are recorded before the checks, so refused locks count too.
    ++record->locks;
    record->last_lock_flags = flags;
    // Only a lock of the whole surface that is not already locked succeeds. On failure bits and
    // pitch are left as they were.
    if (owner_->fail_lock || record->locked || !whole) {
      return kFailed;
    }
    record->locked = true;
    *bits = record->pixels.data();
    *pitch = record->pitch;
    return kOk;
  }
  std::int32_t Unlock(RecordedSurface* record) {
    // Counted even when nothing was locked, so a stray unlock shows as a difference between locks
    // and unlocks.
    ++record->unlocks;
    if (!record->locked) {
      return kFailed;
    }
    record->locked = false;
    return kOk;
  }
  std::int32_t Fill(RecordedSurface* record, bool whole, std::uint32_t color) {
    // The device's counter takes in every attempt, while the record's own fills, further down,
    // counts only those carried out.
    ++owner_->fill_calls;
    // A null record means Find did not know the surface pointer.
    if (record == nullptr || owner_->fail_fill || !whole) {
      return kFailed;
    }
    ++record->fills;
    record->last_fill_color = color;
    // Only the pixels are painted; with a positive row_padding the bytes between rows keep their
    // 0xCD.
    for (std::uint32_t y = 0; y < record->height; ++y) {
      for (std::uint32_t x = 0; x < record->width; ++x) {
        std::uint8_t* pixel =
            record->pixels.data() + static_cast<std::size_t>(y) * record->pitch + 4u * x;
        for (int i = 0; i < 4; ++i) {
          // The lowest byte goes first, matching Pixel: 0xFF102030 is stored as 30 20 10 FF and
          // read back as the same number.
          pixel[i] = static_cast<std::uint8_t>(color >> (8 * i));
        }
      }
    }
    return kOk;
  }

  RecordingSurfaceDevice* owner() const { return owner_; }
  const std::vector<std::unique_ptr<RecordedSurface>>& records() const { return records_; }

 private:
  // Not owned: the owner holds the Devices that hold this object, and so outlives it.
  RecordingSurfaceDevice* owner_;
  std::vector<std::unique_ptr<RecordedSurface>> records_;
};

#if defined(_WIN32)

// The COM face of one record. It owns neither the record nor the SurfaceCalls; locking and
// reference counting work, and most other methods answer E_NOTIMPL.
class RecordingSurface final : public IDirect3DSurface9 {
 public:
  RecordingSurface(SurfaceCalls* calls, RecordedSurface* record) : calls_(calls), record_(record) {}
  RecordedSurface* record() const { return record_; }

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void** object) override {
    *object = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return static_cast<ULONG>(++record_->references); }
  // Reaching zero deletes nothing, so a test can still inspect a released surface. One Release too
  // many leaves references at -1.
  ULONG STDMETHODCALLTYPE Release() override { return static_cast<ULONG>(--record_->references); }
  HRESULT STDMETHODCALLTYPE GetDevice(IDirect3DDevice9**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE SetPrivateData(REFGUID, const void*, DWORD, DWORD) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE GetPrivateData(REFGUID, void*, DWORD*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE FreePrivateData(REFGUID) override { return E_NOTIMPL; }
  DWORD STDMETHODCALLTYPE SetPriority(DWORD) override { return 0; }
  DWORD STDMETHODCALLTYPE GetPriority() override { return 0; }
  void STDMETHODCALLTYPE PreLoad() override {}
  D3DRESOURCETYPE STDMETHODCALLTYPE GetType() override { return D3DRTYPE_SURFACE; }
  HRESULT STDMETHODCALLTYPE GetContainer(REFIID, void**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetDesc(D3DSURFACE_DESC*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE LockRect(D3DLOCKED_RECT* locked, const RECT* rect,
                                     DWORD flags) override {
    std::uint8_t* bits = nullptr;
    std::int32_t pitch = 0;
    // A null rect asks for the whole surface, the one form Lock accepts.
    const std::int32_t result = calls_->Lock(record_, &bits, &pitch, rect == nullptr, flags);
    if (result == kOk) {
      locked->pBits = bits;
      locked->Pitch = pitch;
    }
    return result;
  }
  HRESULT STDMETHODCALLTYPE UnlockRect() override { return calls_->Unlock(record_); }
  HRESULT STDMETHODCALLTYPE GetDC(HDC*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE ReleaseDC(HDC) override { return E_NOTIMPL; }

 private:
  SurfaceCalls* calls_;
  RecordedSurface* record_;
};

// Makes surfaces and keeps their adapters alive for as long as the device itself.
class RecordingHdDevice final : public IDXVAHD_Device {
 public:
  explicit RecordingHdDevice(SurfaceCalls* calls) : calls_(calls) {}
  std::vector<std::unique_ptr<RecordingSurface>> surfaces;

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void** object) override {
    *object = nullptr;
    return E_NOINTERFACE;
  }
  // The count is constant because Devices owns this object as a member; references taken on it do
  // not affect its lifetime.
  ULONG STDMETHODCALLTYPE AddRef() override { return 1; }
  ULONG STDMETHODCALLTYPE Release() override { return 1; }
  HRESULT STDMETHODCALLTYPE CreateVideoSurface(UINT width, UINT height, D3DFORMAT format,
                                               D3DPOOL pool, DWORD usage, DXVAHD_SURFACE_TYPE type,
                                               UINT count, IDirect3DSurface9** out,
                                               HANDLE* shared) override {
    // Counted before the checks, so refused creations show in create_calls but leave no record.
    ++calls_->owner()->create_calls;
    // One surface a call, without a shared handle, is all that is supported.
    if (calls_->owner()->fail_create || count != 1 || out == nullptr || shared != nullptr) {
      return E_FAIL;
    }
    RecordedSurface* record =
        calls_->Create(width, height, static_cast<std::int32_t>(format),
                       static_cast<std::int32_t>(pool), usage, static_cast<std::int32_t>(type));
    // Held by unique_ptr so that the address handed out survives growth of the vector.
    surfaces.push_back(std::make_unique<RecordingSurface>(calls_, record));
    *out = surfaces.back().get();
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetVideoProcessorDeviceCaps(DXVAHD_VPDEVCAPS*) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE GetVideoProcessorOutputFormats(UINT, D3DFORMAT*) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE GetVideoProcessorInputFormats(UINT, D3DFORMAT*) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE GetVideoProcessorCaps(UINT, DXVAHD_VPCAPS*) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE GetVideoProcessorCustomRates(const GUID*, UINT,
                                                         DXVAHD_CUSTOM_RATE_DATA*) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE GetVideoProcessorFilterRange(DXVAHD_FILTER,
                                                         DXVAHD_FILTER_RANGE_DATA*) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE CreateVideoProcessor(const GUID*, IDXVAHD_VideoProcessor**) override {
    return E_NOTIMPL;
  }

 private:
  SurfaceCalls* calls_;
};

// Ties the two devices to one SurfaceCalls. Both hd and the D3D device keep pointers into this
// object, so it must stay where it was built; copying is deleted for that reason.
struct RecordingSurfaceDevice::Devices {
  explicit Devices(RecordingSurfaceDevice* owner) : calls(owner), hd(&calls) {
    d3d = KelvoTestCreateD3DDevice(&Fill, this);
  }
  // The body runs before the members are destroyed, so the D3D device goes while calls and hd,
  // which its fill callback uses, still exist.
  ~Devices() { KelvoTestDestroyD3DDevice(d3d); }
  Devices(const Devices&) = delete;
  Devices& operator=(const Devices&) = delete;

  // Static so that it can serve as a plain function pointer; context is the this pointer given at
  // creation.
  static HRESULT Fill(void* context, IDirect3DSurface9* surface, const RECT* rect, D3DCOLOR color) {
    auto* self = static_cast<Devices*>(context);
    return self->calls.Fill(self->Find(surface), rect == nullptr, color);
  }
  // Compares addresses without dereferencing the argument, so a null or foreign pointer gives
  // null.
  RecordedSurface* Find(const IDirect3DSurface9* surface) const {
    for (const auto& made : hd.surfaces) {
      if (made.get() == surface) {
        return made->record();
      }
    }
    return nullptr;
  }

  SurfaceCalls calls;
  RecordingHdDevice hd;
  IDirect3DDevice9* d3d = nullptr;
};

#else

// The counterpart of the Windows adapter for the KelvoSurface interface, with the same rules:
// Release deletes nothing, and LockRect fills locked only on success.
class RecordingSurface final : public KelvoSurface {
 public:
  RecordingSurface(SurfaceCalls* calls, RecordedSurface* record) : calls_(calls), record_(record) {}
  ~RecordingSurface() = default;
  RecordedSurface* record() const { return record_; }

  std::uint32_t AddRef() override { return static_cast<std::uint32_t>(++record_->references); }
  std::uint32_t Release() override { return static_cast<std::uint32_t>(--record_->references); }
  std::int32_t LockRect(KelvoLockedRect* locked, const KelvoSurfaceRect* rect,
                        std::uint32_t flags) override {
    std::uint8_t* bits = nullptr;
    std::int32_t pitch = 0;
    const std::int32_t result = calls_->Lock(record_, &bits, &pitch, rect == nullptr, flags);
    if (result == kOk) {
      locked->pBits = bits;
      locked->Pitch = pitch;
    }
    return result;
  }
  std::int32_t UnlockRect() override { return calls_->Unlock(record_); }

 private:
  SurfaceCalls* calls_;
  RecordedSurface* record_;
};

// Follows the Windows version step for step, so the same request succeeds or fails on both
// platforms.
class RecordingHdDevice final : public KelvoHdDevice {
 public:
  explicit RecordingHdDevice(SurfaceCalls* calls) : calls_(calls) {}
  std::vector<std::unique_ptr<RecordingSurface>> surfaces;

  std::int32_t CreateVideoSurface(std::uint32_t width, std::uint32_t height, std::int32_t format,
                                  std::int32_t pool, std::uint32_t usage, std::int32_t type,
                                  std::uint32_t count, KelvoSurface** out, void** shared) override {
    ++calls_->owner()->create_calls;
    if (calls_->owner()->fail_create || count != 1 || out == nullptr || shared != nullptr) {
      return kFailed;
    }
    RecordedSurface* record = calls_->Create(width, height, format, pool, usage, type);
    surfaces.push_back(std::make_unique<RecordingSurface>(calls_, record));
    *out = surfaces.back().get();
    return kOk;
  }

 private:
  SurfaceCalls* calls_;
};

// ColorFill is only declared here, because its body needs the complete Devices, which in turn
// holds this class as a member.
class RecordingD3DDevice final : public KelvoD3DDevice {
 public:
  explicit RecordingD3DDevice(RecordingSurfaceDevice::Devices* devices) : devices_(devices) {}
  std::int32_t ColorFill(KelvoSurface* surface, const KelvoSurfaceRect* rect,
                         std::uint32_t color) override;

 private:
  RecordingSurfaceDevice::Devices* devices_;
};

// Member order matters: calls is built first because hd takes its address, and hd comes before the
// device whose fills search it.
struct RecordingSurfaceDevice::Devices {
  explicit Devices(RecordingSurfaceDevice* owner) : calls(owner), hd(&calls), d3d_device(this) {}

  RecordedSurface* Find(const KelvoSurface* surface) const {
    for (const auto& made : hd.surfaces) {
      if (made.get() == surface) {
        return made->record();
      }
    }
    return nullptr;
  }

  SurfaceCalls calls;
  RecordingHdDevice hd;
  RecordingD3DDevice d3d_device;
  // Gives this Devices the same d3d pointer member as the Windows one, so d3d_device() below needs
  // no platform branch.
  KelvoD3DDevice* d3d = &d3d_device;
};

std::int32_t RecordingD3DDevice::ColorFill(KelvoSurface* surface, const KelvoSurfaceRect* rect,
                                           std::uint32_t color) {
  return devices_->calls.Fill(devices_->Find(surface), rect == nullptr, color);
}

#endif

// SurfaceCalls merely stores the owner pointer at this point; the switches and counters behind it
// are used once calls arrive.
RecordingSurfaceDevice::RecordingSurfaceDevice() : devices_(std::make_unique<Devices>(this)) {}
// Defaulted here rather than in the header because unique_ptr needs the complete Devices to delete
// it.
RecordingSurfaceDevice::~RecordingSurfaceDevice() = default;

// Both device pointers stay owned by this object and end with it.
KelvoHdDevice* RecordingSurfaceDevice::hd_device() const { return &devices_->hd; }
KelvoD3DDevice* RecordingSurfaceDevice::d3d_device() const { return devices_->d3d; }

DeviceRecord RecordingSurfaceDevice::record(std::int32_t pool) const {
  return DeviceRecord{d3d_device(), hd_device(), pool};
}

const std::vector<std::unique_ptr<RecordedSurface>>& RecordingSurfaceDevice::surfaces() const {
  return devices_->calls.records();
}

RecordedSurface* RecordingSurfaceDevice::Find(const KelvoSurface* surface) const {
  return devices_->Find(surface);
}

int RecordingSurfaceDevice::live_surfaces() const {
  const auto& records = surfaces();
  // Records of released surfaces stay in the list at zero, so the count looks at references rather
  // than at the list's size.
  return static_cast<int>(std::count_if(records.begin(), records.end(),
                                        [](const auto& r) { return r->references > 0; }));
}

}  // namespace kelvo_test

// The overlay manager: owns listed overlays in priority order and five fixed slots, runs them
// all over each frame, and removes listed overlays whose display time reads 0.
#ifndef KELVO_COMPOSE_OVERLAY_MANAGER_H_
#define KELVO_COMPOSE_OVERLAY_MANAGER_H_

#include <array>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <utility>

#include "compose/forwarded_settings.h"
#include "compose/overlay_list.h"
#include "compose/processor_factory.h"
#include "core/processor_impl.h"
#include "kelvo/overlay_manager.h"
#include "kelvo/records.h"
#include "platform/lock.h"

namespace kelvo {

class CKelvoOverlayManager final : public ProcessorImpl<CKelvoBaseVideoProcessor2>,
                                   public IOverlayManager {
 public:
  explicit CKelvoOverlayManager(ProcessorFactory factory = ProcessorFactory::Library());
  ~CKelvoOverlayManager() override;
  CKelvoOverlayManager(const CKelvoOverlayManager&) = delete;
  CKelvoOverlayManager& operator=(const CKelvoOverlayManager&) = delete;

  void SetFrameSize(std::int32_t width, std::int32_t height) override;
  std::int32_t GetParam(std::uint32_t code, void* record) override;
  std::int32_t SetParam(std::uint32_t code, void* record) override;
  std::int32_t Process(void* data, void* data2, std::int32_t stride, std::int32_t extra) override;
  std::int32_t ProcessEx(void* data, void* data2, std::int32_t stride, std::int32_t extra,
                         FrameTiming* timing) override;

  std::int32_t AddOverlay(std::int32_t id, std::int32_t type, void* content,
                          std::int32_t duration) override;
  std::int32_t SetOverlayPriority(std::int32_t id, std::int32_t type,
                                  std::uint32_t priority) override;
  std::int32_t GetOverlayPriority(std::int32_t id, std::uint32_t* priority) override;
  std::int32_t SetOverlayStyle(std::int32_t id, std::int32_t type, void* style) override;
  std::int32_t GetOverlayStyle(std::int32_t id, void* style) override;

  // Control calls waiting for a call of another thread that has left the lock to end.
  [[nodiscard]] std::int32_t calls_held_back() const { return lock_.threads_in_wait(); }

 private:
  // The fixed slots by long type code minus 0x20000001.
  enum Slot : std::size_t { kText, kClock, kImage, kMixer, kDrawing, kSlotCount };

  // A new entry whose processor has just been made, not yet listed; null on failure.
  std::unique_ptr<OverlayEntry> MakeEntry(std::int32_t id, std::uint32_t priority,
                                          std::int32_t type);
  // An entry made for IOverlayManager (sized to the frame) or for a record (given the
  // stored devices; the caller sizes it).
  std::unique_ptr<OverlayEntry> CreateEntry(std::int32_t id, std::int32_t type);
  std::unique_ptr<OverlayEntry> CreateEntryFromRecord(std::int32_t id, std::uint32_t priority,
                                                      std::int32_t type);
  void MoveTo(OverlayEntry* entry, std::uint32_t priority);
  // Keeps a forwarded setting and hands it to every overlay owned.
  std::int32_t SetForwarded(std::uint32_t code, const void* record);

  std::int32_t ApplyLayoutRecord(const void* record);
  std::int32_t ApplyStyledRecord(const void* record);
  // Makes a listed overlay for a record that names no listed one, sized to the frame, sets
  // each (code, record) of steps in turn and lists it once every step is taken: 0, the first
  // step's refusal (nothing is listed), or E_FAIL when the overlay cannot be made.
  std::int32_t ListNewOverlay(std::int32_t id, std::uint32_t priority, std::int32_t type,
                              std::initializer_list<std::pair<std::uint32_t, void*>> steps);
  // Reads a fixed-slot record and finds the slot's processor, made on first use: 0, or -4
  // for a bad record and -6 when the processor cannot be made.
  std::int32_t OpenSlot(const void* record, FixedOverlayRecord& fixed,
                        CKelvoBaseVideoProcessor*& processor);
  std::int32_t SetFixedSlot(const void* record);
  std::int32_t ReadFixedSlot(void* record);
  std::int32_t CollectSurfaces(void* out);

  // Configuring an overlay may take long (an image overlay reads its picture file), so a
  // control call does it with the manager's lock left, when this thread holds it once:
  // frames go on meanwhile, drawing what the overlays hold, and never remove the pinned
  // processor; other control calls wait until the call is done (WaitWhileBusy), so that
  // changes land in the order they were made.
  template <class Work>
  std::int32_t Unlocked(const CKelvoBaseVideoProcessor* pinned, Work work) {
    if (!lock_.HeldOnce()) {
      return work();
    }
    busy_ = true;
    pinned_ = pinned;
    lock_.Leave();
    const std::int32_t result = work();
    lock_.Enter();
    busy_ = false;
    pinned_ = nullptr;
    lock_.NotifyAll();
    return result;
  }
  // Under the lock, at the start of every call but a frame: waits while another thread's
  // call has the lock left (unless this thread holds the lock more than once and so cannot
  // leave it).
  void WaitWhileBusy();
  // Whether a frame walk or the surface walk may remove this entry once it reads 0.
  [[nodiscard]] bool Removable(const OverlayEntry& entry) const {
    return entry.processor.get() != pinned_;
  }

  // The frame walk; timing is used only when timed is set (ProcessEx).
  void RunFrame(void* data, void* data2, std::int32_t stride, std::int32_t extra, bool timed,
                const FrameTiming* timing);
  void RunSlot(Slot slot, void* data, void* data2, std::int32_t stride, std::int32_t extra);

  platform::Lock lock_;
  ProcessorFactory factory_;
  OverlayList list_;
  DeviceRecord device_{};
  // The extension settings as the host last set them; every owned processor gets them.
  ForwardedSettings forwarded_;
  std::array<std::unique_ptr<CKelvoBaseVideoProcessor>, kSlotCount> slots_;
  std::array<SurfaceInfo, MANAGER_SURFACE_CAPACITY> surfaces_{};
  // A control call has left the lock (Unlocked), configuring pinned_ (null: a processor not
  // listed yet, or a slot's).
  bool busy_ = false;
  const CKelvoBaseVideoProcessor* pinned_ = nullptr;
};

}  // namespace kelvo

#endif  // KELVO_COMPOSE_OVERLAY_MANAGER_H_

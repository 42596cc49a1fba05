// The clock overlay: the local time, optionally after the date, drawn anew whenever the
// second changes.
#ifndef KELVO_TEXT_CLOCK_OVERLAY_H_
#define KELVO_TEXT_CLOCK_OVERLAY_H_

#include <cstdint>

#include "platform/clock.h"
#include "text/text_overlay_base.h"

namespace kelvo::text {

class CKelvoOverlayTime final : public TextOverlayBase {
 public:
  CKelvoOverlayTime();
  ~CKelvoOverlayTime() override = default;

 private:
  std::int32_t SetContent(const void* record) override;
  RenderStatus RenderContent() override;
  // The tick: the expiry test, then a rendering when the second has changed.
  bool TimeCheck() override;

  std::int32_t flags_ = 0;
  platform::LocalTime time_shown_{};
};

}  // namespace kelvo::text

#endif  // KELVO_TEXT_CLOCK_OVERLAY_H_

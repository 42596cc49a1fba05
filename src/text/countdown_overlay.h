// The countdown overlay: the time left in the current period of a schedule, under a line
// with the local time.
#ifndef KELVO_TEXT_COUNTDOWN_OVERLAY_H_
#define KELVO_TEXT_COUNTDOWN_OVERLAY_H_

#include <cstdint>

#include "platform/clock.h"
#include "text/countdown_schedule.h"
#include "text/text_overlay_base.h"

namespace kelvo::text {

class CKelvoOverlayCountDown final : public TextOverlayBase {
 public:
  CKelvoOverlayCountDown();
  ~CKelvoOverlayCountDown() override = default;

  // A line anchor as CountdownContent gives it: values below ANCHOR_LEFT (unsigned) count
  // from it, so 0, 1 and 2 mean left, centre and right.
  static std::int32_t AdjustLineAnchor(std::int32_t line_anchor);

 private:
  std::int32_t SetContent(const void* record) override;
  RenderStatus RenderContent() override;
  // The tick: the expiry test, the countdown value at the local time, and a rendering when
  // the value or, with the clock line, the second has changed.
  bool TimeCheck() override;

  std::int32_t clock_flags_ = 0;
  std::int32_t show_clock_ = 1;
  std::int32_t line_anchor_ = ANCHOR_LEFT;
  CountdownSchedule schedule_;
  CountdownDigits digits_;
  platform::LocalTime time_shown_{};
};

}  // namespace kelvo::text

#endif  // KELVO_TEXT_COUNTDOWN_OVERLAY_H_

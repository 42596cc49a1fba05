/*
 * Shows the time left in a schedule, with an optional clock line above it. TimeCheck advances the
 * schedule at the current local time and renders when the digits or the displayed second differ.
 * RenderContent draws digits_ as they stand and leaves the schedule alone, so new content first
 * appears with the digits of the last tick.
 */
#include "text/countdown_overlay.h"

#include <cstring>
#include <span>

#include "text/clock_text.h"
#include "text/countdown_lines.h"
#include "text/local_time_ms.h"

namespace kelvo::text {
namespace {

constexpr TextOverlayBase::Traits kCountdownTraits{
    .keeps_canvas = true,
    .reports_status = true,
    .renders_same_size = true,
    .frame_size_keeps_placement = true,
    .transparency = 100,
};

}  // namespace

CKelvoOverlayCountDown::CKelvoOverlayCountDown() : TextOverlayBase(kCountdownTraits) {}

// An anchor that is already adjusted passes through unchanged.
std::int32_t CKelvoOverlayCountDown::AdjustLineAnchor(std::int32_t line_anchor) {
  auto value = static_cast<std::uint32_t>(line_anchor);
  if (value < static_cast<std::uint32_t>(ANCHOR_LEFT)) {
    value += static_cast<std::uint32_t>(ANCHOR_LEFT);
  }
  return static_cast<std::int32_t>(value);
}

std::int32_t CKelvoOverlayCountDown::SetContent(const void* record) {
  CountdownContent content{};
  std::memcpy(&content, record, sizeof content);
  // Entries beyond the limit are ignored. A count of 0 is accepted even with a null pointer and
  // empties the list of coming periods.
  const std::uint32_t count =
      content.count < kCountdownMostEntries ? content.count : kCountdownMostEntries;
  if (count > 0 && content.entries == nullptr) {
    return RESULT_E_POINTER;  // entries promised but none given: nothing changes
  }
  raster_.ClearPlacement();
  clock_flags_ = content.clockFlags;
  line_anchor_ = AdjustLineAnchor(content.lineAnchor);
  show_clock_ = content.showClock;
  // Replace copies the entries, so the caller's array need not outlive this call.
  schedule_.Replace(std::span<const CountdownEntry>(content.entries, count));
  raster_.ReleaseBitmap();
  return Render();
}

RenderStatus CKelvoOverlayCountDown::RenderContent() {
  time_shown_ = common_.time_source.Now();
  // The added space gives the clock line the trailing space that CountdownLines expects; an empty
  // string switches that line off.
  const CountdownLines lines(show_clock_ != 0 ? ClockText(time_shown_, clock_flags_) + " " : "",
                             CountdownLineText(digits_.hours, digits_.minutes, digits_.seconds),
                             line_anchor_);
  const RenderStatus status = raster_.RenderTextMask(lines);
  if (status == RenderStatus::kOk) {
    FillSurface();
  }
  return status;
}

bool CKelvoOverlayCountDown::TimeCheck() {
  if (common_.display_time.Expire()) {
    return true;
  }
  const platform::LocalTime now = common_.time_source.Now();
  // A local time that is no valid date leaves the value as it was.
  const std::optional<std::int64_t> milliseconds = LocalTimeMilliseconds(now);
  const CountdownDigits digits = milliseconds ? schedule_.Advance(*milliseconds) : digits_;
  if (digits != digits_) {
    // Stored before rendering because RenderContent reads digits_. That rendering refreshes the
    // clock line as well, so the second is compared only when the digits are unchanged.
    digits_ = digits;
    Render();
  } else if (show_clock_ != 0 && !SameSecond(now, time_shown_)) {
    Render();
  }
  return false;
}

}  // namespace kelvo::text

/*
 * Draws the local time and, from the tick, draws it again once the displayed second differs.
 * SetContent stores the flags and renders; RenderContent notes the time it draws in time_shown_,
 * which TimeCheck compares with the current time.
 */
#include "text/clock_overlay.h"

#include <cstring>

#include "text/clock_text.h"
#include "text/text_lines.h"

namespace kelvo::text {
namespace {

constexpr TextOverlayBase::Traits kClockTraits{
    .keeps_canvas = true,
    .reports_status = true,
    .renders_same_size = false,
    .frame_size_keeps_placement = false,
    .transparency = 100,
};

}  // namespace

CKelvoOverlayTime::CKelvoOverlayTime() : TextOverlayBase(kClockTraits) {}

std::int32_t CKelvoOverlayTime::SetContent(const void* record) {
  raster_.ClearPlacement();
  // Copied bytewise because the untyped pointer promises no alignment for a direct 32-bit read.
  std::memcpy(&flags_, record, sizeof flags_);
  raster_.ReleaseBitmap();
  return Render();
}

RenderStatus CKelvoOverlayTime::RenderContent() {
  time_shown_ = common_.time_source.Now();
  const NarrowLine line(ClockText(time_shown_, flags_));
  const RenderStatus status = raster_.RenderTextMask(line);
  if (status == RenderStatus::kOk) {
    FillSurface();
  }
  return status;
}

bool CKelvoOverlayTime::TimeCheck() {
  if (common_.display_time.Expire()) {
    return true;
  }
  const platform::LocalTime now = common_.time_source.Now();
  if (!SameSecond(now, time_shown_)) {
    Render();
  }
  return false;
}

}  // namespace kelvo::text

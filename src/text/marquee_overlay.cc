/*
 * Draws a scrolling text into packed YUV frames: SetParam stores content and look, Render turns
 * the text into masks, and ProcessEx places and blends them for each frame. The masks come in two
 * forms, one class byte a pixel, or coverage layers when smooth text or a shadow is on;
 * uses_coverage_ tells which is held. The public methods that touch this state take lock_, and the
 * private helpers rely on their caller holding it. Set the frame size before the content, since
 * the clipping rectangle is computed from it then. A successful Render clears start_, so the
 * motion begins at the next frame.
 */
#include "text/marquee_overlay.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "core/color_space.h"
#include "core/record_writer.h"
#include "core/scoped_lock.h"
#include "kelvo/codes.h"
#include "kelvo/text_quality.h"
#include "text/marquee_outline.h"

namespace kelvo {
namespace {

// In UTF-16 a character above U+FFFF takes two units, a high surrogate followed by a low one.
bool IsHighSurrogate(KelvoWideChar c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(KelvoWideChar c) { return c >= 0xDC00 && c <= 0xDFFF; }

// The length of a NUL-terminated text, or nothing when it runs past limit units.
std::optional<std::size_t> BoundedLength(const KelvoWideChar* text, std::size_t limit) {
  // Index limit itself is included, so a text of exactly limit units passes when its NUL follows,
  // and no unit after that is read.
  for (std::size_t i = 0; i <= limit; ++i) {
    if (text[i] == 0) {
      return i;
    }
  }
  return std::nullopt;
}

// memcpy lets the record have any alignment.
std::int32_t ReadInt32(const void* record, std::size_t offset) {
  std::int32_t value = 0;
  std::memcpy(&value, static_cast<const std::uint8_t*>(record) + offset, sizeof value);
  return value;
}

}  // namespace

// Later frames use the new size for placement and for the stride check; the masks are kept.
void CKelvoOverlayMarquee::SetFrameSize(std::int32_t width, std::int32_t height) {
  ScopedLock guard(&lock_);
  if (width == width_ && height == height_) {
    return;
  }
  // The clipping rectangle keeps the values of the last content set.
  width_ = width;
  height_ = height;
}

// Used from the next Render on, which falls back to the platform's canvas when factory is null.
// Only the pointer is stored, so the factory must outlive its use here.
void CKelvoOverlayMarquee::SetCanvasFactory(platform::MarqueeCanvasFactory* factory) {
  ScopedLock guard(&lock_);
  canvas_factory_ = factory;
}

// The lock is held through a rendering as well, so ProcessEx never sees masks, colours and motion
// half replaced.
std::int32_t CKelvoOverlayMarquee::SetParam(std::uint32_t code, void* record) {
  if (record == nullptr) {
    return RESULT_E_POINTER;
  }
  ScopedLock guard(&lock_);
  // The extension codes are tried first; a code that SetExtension does not know falls through to
  // the switch.
  if (SetExtension(code, record)) {
    return RESULT_OK;
  }
  switch (code) {
    case PARAM_CONTENT: {
      MarqueeContent content{};
      std::memcpy(&content, record, sizeof content);
      return SetContent(content);
    }
    case PARAM_DURATION:
      // No expiry by time: any value other than 0 shows for good.
      shown_ = ReadInt32(record, 0) != 0 ? 1 : 0;
      return RESULT_OK;
    case PARAM_LAYOUT: {
      OverlayLayout layout{};
      std::memcpy(&layout, record, sizeof layout);
      // Kept as given rather than reduced to 0 or 1, so GetParam hands the same value back while
      // nothing else changes it.
      shown_ = layout.show;
      return RESULT_OK;
    }
    case PARAM_STYLE:
      shown_ = ReadInt32(record, offsetof(MarqueeStyle, show));
      return RESULT_OK;
    case PARAM_COLOR_SPACE: {
      const std::optional<YuvConstants> constants = ConstantsOfRecord(record, kFullRangeBt601);
      if (!constants) {
        return RESULT_BAD_ARGUMENT;
      }
      color_constants_ = *constants;
      UpdateColors();
      // No new rendering is needed, because masks hold classes or coverage and no colours. The
      // coverage colours take their box from colors_.text, so UpdateColors has to run first.
      if (uses_coverage_) {
        coverage_colors_ = text::MakeMarqueeCoverageColors(
            text_color_, outline_color_, shadow_.color, colors_.text, color_constants_);
      }
      return RESULT_OK;
    }
    default:
      return RESULT_NOT_HANDLED;
  }
}

// Derives colors_ from the stored colours, transparencies and constants; call it after changing
// one of them and before Render, which reads the text's weight and the box from it.
void CKelvoOverlayMarquee::UpdateColors() {
  colors_ = text::MakeMarqueeLayerColors(text_color_, outline_color_, back_color_,
                                         text_transparency_, back_transparency_, color_constants_);
  if (outline_width_ == 0) {
    // An outline traced for the mask still held (when this rendering fails) is not drawn.
    colors_.outline_weight = 256;
    colors_.outline = {0, 0, 0};
  }
}

std::int32_t CKelvoOverlayMarquee::GetParam(std::uint32_t code, void* record) {
  if (record == nullptr) {
    return RESULT_E_POINTER;
  }
  ScopedLock guard(&lock_);
  if (GetExtension(code, record)) {
    return RESULT_OK;
  }
  switch (code) {
    case PARAM_DURATION: {
      // Without a running time there are just two answers, endless while shown and 0 while hidden.
      const std::int32_t remaining = shown_ != 0 ? DURATION_ENDLESS : 0;
      std::memcpy(record, &remaining, sizeof remaining);
      return RESULT_OK;
    }
    case PARAM_LAYOUT:
      std::memcpy(record, &shown_, sizeof shown_);
      return RESULT_OK;
    case PARAM_LOCK:
      WriteAddress(record, 0, lock_.Native());
      return RESULT_OK;
    case PARAM_STYLE: {
      auto* bytes = static_cast<std::uint8_t*>(record);
      // The caller fills in the version before the call; below 4 the region's bytes are left
      // untouched.
      std::uint32_t version = 0;
      std::memcpy(&version, bytes, sizeof version);
      std::memcpy(bytes + offsetof(MarqueeStyle, show), &shown_, sizeof shown_);
      if (version >= 4) {
        // Hiding clears only region_.visible and leaves the last rectangle in place, so a blank
        // region is reported instead.
        const MarqueeRegion region = region_.visible != 0 ? region_ : MarqueeRegion{};
        std::memcpy(bytes + offsetof(MarqueeStyle, region), &region, sizeof region);
      }
      return RESULT_OK;
    }
    default:
      return RESULT_NOT_HANDLED;
  }
}

// True means that the code belongs to this group, not that the rendering worked: the new setting
// is stored either way.
bool CKelvoOverlayMarquee::SetExtension(std::uint32_t code, const void* record) {
  switch (code) {
    case PARAM_SMOOTH_TEXT:
      smooth_text_ = ReadInt32(record, 0) != 0;
      break;
    case PARAM_SMOOTH_MOTION:
      smooth_motion_ = ReadInt32(record, 0) != 0;
      break;
    case PARAM_TEXT_SHADOW: {
      KelvoTextShadow shadow{};
      std::memcpy(&shadow, record, sizeof shadow);
      shadow_ = text::TextShadow{shadow.show != 0, shadow.offsetX, shadow.offsetY, shadow.color,
                                 shadow.transparency};
      break;
    }
    default:
      return false;
  }
  // Without a font no content has been accepted yet, and the setting waits for the first
  // rendering.
  if (font_) {
    // The masks are made again for the new look; the motion goes on where it is.
    const std::optional<std::int64_t> start = start_;
    try {
      if (Render() == RESULT_OK) {
        // Render has just cleared start_; without this a change of shadow or smoothing would send
        // the text back to its starting point.
        start_ = start;
      }
    } catch (const std::bad_alloc&) {
      // Memory can run out after some of the new masks are stored, so all are dropped together.
      DropMasks();
    }
  }
  return true;
}

bool CKelvoOverlayMarquee::GetExtension(std::uint32_t code, void* record) const {
  switch (code) {
    case PARAM_SMOOTH_TEXT: {
      const std::int32_t value = smooth_text_ ? 1 : 0;
      std::memcpy(record, &value, sizeof value);
      return true;
    }
    case PARAM_SMOOTH_MOTION: {
      const std::int32_t value = smooth_motion_ ? 1 : 0;
      std::memcpy(record, &value, sizeof value);
      return true;
    }
    case PARAM_TEXT_SHADOW: {
      // Any non-zero show value that was set comes back as 1.
      const KelvoTextShadow shadow{shadow_.shown ? 1 : 0, shadow_.offset_x, shadow_.offset_y,
                                   shadow_.color, shadow_.transparency};
      std::memcpy(record, &shadow, sizeof shadow);
      return true;
    }
    default:
      return false;
  }
}

// Once the checks pass, the new values are stored before the rendering is tried. After
// RESULT_REJECTED the motion, colours and clipping are therefore the new ones, even where the old
// mask is still held.
std::int32_t CKelvoOverlayMarquee::SetContent(const MarqueeContent& content) {
  // Refused content hides the marquee and changes nothing else: no text or font, a text
  // longer than the marquee takes, an unknown direction, or a font that cannot be read.
  std::optional<std::size_t> length;
  platform::FontDescription description{};
  if (content.text != nullptr) {
    length = BoundedLength(content.text, kMaxTextLength);
  }
  // A missing length stands for both a null text and one that is too long. The font description is
  // read last, and nothing but shown_ has changed up to here.
  if (!length || content.font == nullptr || content.direction > SCROLL_DOWN ||
      !platform::ReadFontDescription(content.font, &description)) {
    shown_ = 0;
    return RESULT_BAD_ARGUMENT;
  }

  motion_.x = content.x;
  motion_.y = content.y;
  motion_.direction = content.direction;
  motion_.delay = content.delay;
  motion_.scroll_time = content.scrollTime;
  motion_.speed = content.speed;
  text_color_ = content.textColor;
  outline_color_ = content.outlineColor;
  back_color_ = content.backColor;
  outline_width_ = content.outlineWidth;
  back_transparency_ = content.backTransparency;

  // A frame size of 0 or less has no column or row: the clipping rectangle is empty.
  const std::int32_t last_column = width_ > 0 ? width_ - 1 : -1;
  const std::int32_t last_row = height_ > 0 ? height_ - 1 : -1;
  clip_ = text::MarqueeClip{0, 0, last_column, last_row};
  // Older records clip to the whole frame and leave the text transparency and slope at their
  // previous values.
  if (content.version >= 2) {
    text_transparency_ = content.textTransparency;
    motion_.slope = content.slope;
    clip_.left = content.clipLeft < 0 ? 0 : content.clipLeft;
    clip_.top = content.clipTop < 0 ? 0 : content.clipTop;
    // 0, a value past the frame, or a negative one (compared unsigned) mean the frame's edge.
    clip_.right = content.clipRight == 0 || static_cast<std::uint32_t>(content.clipRight) >
                                                static_cast<std::uint32_t>(last_column)
                      ? last_column
                      : content.clipRight;
    clip_.bottom = content.clipBottom == 0 || static_cast<std::uint32_t>(content.clipBottom) >
                                                  static_cast<std::uint32_t>(last_row)
                       ? last_row
                       : content.clipBottom;
    // Two pixels share their chroma bytes and a pair starts at an even column, so 5 becomes 4.
    clip_.left &= ~1;
  }
  // Has to come before Render, which takes the opacity and the box from colors_.
  UpdateColors();

  std::int32_t result = RESULT_REJECTED;
  try {
    WideString text;
    const WideString given(content.text, *length);
    if (content.direction == SCROLL_UP || content.direction == SCROLL_DOWN) {
      // One character a line; a surrogate pair is one character.
      for (std::size_t i = 0; i < given.size(); ++i) {
        text.push_back(given[i]);
        // Both units must stay on one line, as a line feed between them would split the character.
        // The inner ++i steps over the low unit.
        if (IsHighSurrogate(given[i]) && i + 1 < given.size() && IsLowSurrogate(given[i + 1])) {
          text.push_back(given[++i]);
        }
        // No line feed follows the last character: AB becomes A, line feed, B, which makes two
        // lines and not three.
        if (i + 1 < given.size()) {
          text.push_back(KelvoWideChar{0x0A});
        }
      }
    } else {
      text = given;
    }
    // Text and font are kept so that SetExtension can render again without the caller's record.
    text_ = std::move(text);
    font_.reset(platform::CreateFontFromDescription(description));
    result = Render();
  } catch (const std::bad_alloc&) {
    DropMasks();
    result = RESULT_REJECTED;
  }
  // Until a frame is placed again, GetParam reports no region, also after a failed rendering.
  region_ = MarqueeRegion{};
  return result;
}

// Masks, their sizes, the margin and the coverage flag describe one rendering and are cleared
// together, because ProcessEx checks them against each other. The motion's start and the colours
// stay.
void CKelvoOverlayMarquee::DropMasks() {
  classes_ = {};
  shifted_classes_ = {};
  coverage_[0] = {};
  coverage_[1] = {};
  uses_coverage_ = false;
  margin_ = 0;
  mask_width_ = 0;
  mask_height_ = 0;
}

// Makes the masks from text_, font_ and the current look. A failure before DropMasks keeps the old
// masks and one after it leaves none; start_ is cleared only on success. May throw std::bad_alloc,
// which both callers answer with DropMasks.
std::int32_t CKelvoOverlayMarquee::Render() {
  std::unique_ptr<platform::MarqueeCanvas> canvas = canvas_factory_ != nullptr
                                                        ? canvas_factory_->CreateCanvas()
                                                        : platform::CreateMarqueeCanvas();
  if (!canvas) {
    return RESULT_REJECTED;  // the old mask stays in use
  }
  const platform::MarqueeTextFormat format =
      motion_.direction == SCROLL_UP || motion_.direction == SCROLL_DOWN
          ? platform::MarqueeTextFormat::kCentredLines
          : platform::MarqueeTextFormat::kSingleLine;
  const platform::WideText text(text_);
  // Chosen before the font: a canvas may draw anti-aliased glyphs with a font of its own.
  canvas->SetCoverage(smooth_text_);
  canvas->SelectFont(font_.get());
  platform::TextExtent extent;
  if (!canvas->Measure(text, format, &extent)) {
    extent = {};
  }
  const std::int64_t stride = platform::MarqueeMaskStride(extent.cx);
  const std::int64_t bytes = stride * extent.cy;
  // The order matters: a failed measurement left the extent at 0 and stops here, and the bitmap is
  // asked for only once its size is known to be within the limit.
  if (extent.cx <= 0 || extent.cy <= 0 || bytes > kMaxMaskBytes ||
      canvas->PrepareBitmap(extent.cx, extent.cy) != platform::CanvasStatus::kOk) {
    return RESULT_REJECTED;  // the old mask stays in use
  }
  canvas->Draw(text, format);

  DropMasks();
  std::vector<std::uint8_t> rendered(static_cast<std::size_t>(bytes), 0);
  if (canvas->ReadMask(rendered.data(), rendered.size()) != platform::CanvasStatus::kOk) {
    return RESULT_REJECTED;  // no mask: nothing is drawn until a content set renders
  }
  // A shadow alone also takes this way, since the class masks have no place for one.
  if (smooth_text_ || shadow_.shown) {
    // text_weight is the video's share, so the text's own share is the rest: a weight of 64 gives
    // an opacity of 192.
    const text::MarqueeCoverageStyle style{
        outline_width_, 256 - static_cast<std::int32_t>(colors_.text.text_weight), shadow_};
    const std::int64_t margin = text::MarqueeCoverageMargin(style);
    // The earlier limit covered the bare mask only. A 400 x 40 text with a margin of 7 grows to
    // 414 x 54 = 22356 bytes a plane; the 64-bit margin keeps the product from overflowing.
    if ((extent.cx + 2 * margin) * (extent.cy + 2 * margin) > kMaxMaskBytes) {
      return RESULT_REJECTED;  // the grown layers would be too large: nothing drawn
    }
    text::MarqueeCoverageLayers layers = text::BuildMarqueeCoverage(
        rendered.data(), static_cast<std::int32_t>(stride), extent.cx, extent.cy, style);
    // Has to be copied before layers is moved into coverage_[0] below.
    if (smooth_motion_) {
      coverage_[1] = text::ShiftMarqueeCoverage(layers);
    }
    // These sizes include the margin on both sides, which is why ProcessEx hands margin_ to the
    // placement.
    mask_width_ = layers.width;
    mask_height_ = layers.height;
    coverage_[0] = std::move(layers);
    coverage_colors_ = text::MakeMarqueeCoverageColors(text_color_, outline_color_, shadow_.color,
                                                       colors_.text, color_constants_);
    coverage_kernel_ = text::BestCoverageBlendRowKernel();
    margin_ = static_cast<std::int32_t>(margin);
    uses_coverage_ = true;
    start_.reset();
    return RESULT_OK;
  }
  std::vector<std::uint8_t> traced;
  if (outline_width_ != 0) {
    traced.assign(rendered.size(), 0);
    text::TraceOutline(rendered.data(), traced.data(), extent.cx, extent.cy,
                       static_cast<std::int32_t>(stride), outline_width_);
  }
  std::vector<std::uint8_t> classes(static_cast<std::size_t>(extent.cx) * extent.cy);
  // The null pointer says that no outline was traced. The classes are packed, extent.cx bytes a
  // row without the mask's padding.
  text::ClassifyMarqueeLayers(rendered.data(), traced.empty() ? nullptr : traced.data(),
                              static_cast<std::int32_t>(stride), extent.cx, extent.cy,
                              classes.data());
  if (smooth_motion_) {
    std::vector<std::uint8_t> shifted(static_cast<std::size_t>(extent.cx + 1) * extent.cy, 0);
    for (std::int32_t row = 0; row < extent.cy; ++row) {
      // With a width of 5, row 1 is copied from 5 to 1 * 6 + 1 = 7, and column 0 of each row stays
      // 0.
      std::copy_n(classes.begin() + static_cast<std::ptrdiff_t>(row) * extent.cx, extent.cx,
                  shifted.begin() + static_cast<std::ptrdiff_t>(row) * (extent.cx + 1) + 1);
    }
    shifted_classes_ = std::move(shifted);
  }
  classes_ = std::move(classes);
  mask_width_ = extent.cx;
  mask_height_ = extent.cy;
  start_.reset();  // the motion starts again at the next frame
  return RESULT_OK;
}

// The motion is worked out from each frame's timing, which this call does not receive.
std::int32_t CKelvoOverlayMarquee::Process(void* /*data*/, void* /*data2*/, std::int32_t /*stride*/,
                                           std::int32_t /*extra*/) {
  return RESULT_NOT_SUPPORTED;
}

// Places the marquee for the frame's time, records the region and then blends the mask of the
// phase that the placement chose. Frames that get nothing drawn still return RESULT_OK.
std::int32_t CKelvoOverlayMarquee::ProcessEx(void* data, void* /*data2*/, std::int32_t stride,
                                             std::int32_t /*extra*/, FrameTiming* timing) {
  if (data == nullptr || timing == nullptr) {
    return RESULT_OK;
  }
  FrameTiming frame_timing{};
  std::memcpy(&frame_timing, timing, sizeof frame_timing);
  ScopedFrameLock guard(&lock_);
  // A first duration of 0 or less is not kept for good: the next frame's value replaces it.
  if (!start_.has_value() || rate_duration_ <= 0) {
    rate_duration_ = frame_timing.frameDuration;  // the speed counts the first frame's length
  }
  text::MarqueeArea area{};
  const text::MarqueeDrawing drawing{uses_coverage_ ? margin_ : 0, smooth_motion_, rate_duration_};
  int phase = 0;
  // Comes before the test of shown_, so a hidden marquee also moves on, reaches its end and has
  // its region updated. The phase picks the plain masks at 0 and those shifted by one pixel at 1.
  const text::MarqueePlace place = text::PlaceMarquee(
      motion_, clip_,
      text::MarqueeFrame{frame_timing.timestamp, frame_timing.frameDuration, width_, height_},
      mask_width_, mask_height_, &start_, &area, drawing, &phase);
  if (place == text::MarqueePlace::kEnded) {
    region_.visible = 0;
    // The marquee stays hidden from here until a SetParam call shows it again; while waiting, by
    // contrast, shown_ is left alone.
    shown_ = 0;
    return RESULT_OK;
  }
  if (place == text::MarqueePlace::kWaiting) {
    region_.visible = 0;
    return RESULT_OK;
  }
  region_ = MarqueeRegion{
      1, area.width, area.height, area.target_x, area.target_y, area.source_x, area.source_y};
  // Rows shorter than the frame width would overlap one another.
  if (shown_ == 0 || stride < 2 * static_cast<std::int64_t>(width_)) {
    return RESULT_OK;
  }
  auto* frame = static_cast<std::uint8_t*>(data);
  if (uses_coverage_) {
    const text::MarqueeCoverageLayers& layers = coverage_[phase];
    // The shifted layers exist only if smooth motion was on when the masks were made. If it is
    // switched on and the rendering then fails, the old layers stay without a shifted copy, whose
    // width of 0 does not match.
    if (layers.width == mask_width_ + phase && !layers.text.empty()) {
      text::BlendMarqueeCoverage(coverage_kernel_, frame, stride, layers, area, coverage_colors_);
    }
    return RESULT_OK;
  }
  const std::int32_t width = mask_width_ + phase;
  const std::vector<std::uint8_t>& classes = phase == 0 ? classes_ : shifted_classes_;
  // The same guard for class masks: at phase 1 a mask 5 wide and 2 high needs 12 bytes, and an
  // empty shifted_classes_ is skipped.
  if (classes.size() != static_cast<std::size_t>(width) * mask_height_) {
    return RESULT_OK;  // no mask at this phase
  }
  // Text and outline in one sweep; the outline drawn is the one traced with the mask held.
  text::BlendMarqueeLayers(frame, stride, {classes.data(), width, mask_height_, width}, area,
                           colors_);
  return RESULT_OK;
}

}  // namespace kelvo

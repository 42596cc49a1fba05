/*
 * Lays marquee text out as one or more lines over a text canvas that measures and draws a single
 * line at a time, then hands the picture back as 24-bit rows. Lines splits the text for both
 * Measure and Draw, so the measured size and the drawn lines agree. PrepareBitmap has to succeed
 * before Draw or ReadMask, which both fail while the stored size is still zero. The flag settled
 * in SetCoverage decides which of two read paths ReadMask takes.
 */
#include "platform/marquee_lines_canvas.h"

#include <algorithm>
#include <limits>
#include <new>

namespace kelvo::platform {

MarqueeLinesCanvas::MarqueeLinesCanvas(std::unique_ptr<TextCanvas> canvas)
    : canvas_(std::move(canvas)) {}

MarqueeLinesCanvas::~MarqueeLinesCanvas() {
  canvas_->ReleaseBitmap();
  if (font_selected_) {
    canvas_->RestoreFont();
  }
}

bool MarqueeLinesCanvas::SetCoverage(bool coverage) {
  // The flag is set only when coverage was asked for and the canvas granted it; a refused request
  // returns false and leaves ReadMask on the 1-bit path.
  coverage_ = canvas_->SetCoverage(coverage) && coverage;
  return coverage_ == coverage;
}

bool MarqueeLinesCanvas::SelectFont(KelvoFontHandle font) {
  // The earlier font goes back before the next is selected, so at most one selection is
  // outstanding for the destructor to undo.
  if (font_selected_) {
    canvas_->RestoreFont();
  }
  font_selected_ = canvas_->SelectFont(font);
  return font_selected_;
}

std::vector<WideText> MarqueeLinesCanvas::Lines(WideText text, MarqueeTextFormat format) {
  std::vector<WideText> lines;
  if (format == MarqueeTextFormat::kSingleLine) {
    lines.push_back(text);
    return lines;
  }
  // The loop gives one piece more than there are line feeds: empty text gives one empty line, and
  // text ending in a line feed gives an empty last line, which still takes up height.
  std::size_t begin = 0;
  for (;;) {
    const std::size_t end = text.find(KelvoWideChar{0x0A}, begin);
    WideText line = text.substr(begin, end == WideText::npos ? WideText::npos : end - begin);
    if (!line.empty() && line.back() == KelvoWideChar{0x0D}) {
      line.remove_suffix(1);  // a carriage return before the line feed ends the line too
    }
    lines.push_back(line);
    if (end == WideText::npos) {
      return lines;
    }
    begin = end + 1;
  }
}

// Measuring a space gives a height that does not depend on the text, so blank lines are as tall as
// the others.
bool MarqueeLinesCanvas::CellHeight(std::int32_t* height) {
  static constexpr KelvoWideChar kSpace[] = {0x20};
  TextExtent extent;
  if (!canvas_->Measure(WideText(kSpace, 1), &extent)) {
    return false;
  }
  *height = extent.cy;
  return true;
}

// The extent is the widest line by the number of lines times the cell height. Lines of width 40,
// none and 25 with a cell of 16 give 40 x 48. On failure extent is left as it was.
bool MarqueeLinesCanvas::Measure(WideText text, MarqueeTextFormat format, TextExtent* extent) {
  std::int32_t cell = 0;
  if (!CellHeight(&cell)) {
    return false;
  }
  std::int64_t width = 0;
  const std::vector<WideText> lines = Lines(text, format);
  for (const WideText line : lines) {
    TextExtent measured;
    if (!line.empty()) {
      if (!canvas_->Measure(line, &measured)) {
        return false;
      }
      width = std::max<std::int64_t>(width, measured.cx);
    }
  }
  // The product is taken in 64 bits so that a text of very many lines is refused instead of
  // wrapping.
  const std::int64_t height = static_cast<std::int64_t>(lines.size()) * cell;
  if (height > std::numeric_limits<std::int32_t>::max()) {
    return false;
  }
  extent->cx = static_cast<std::int32_t>(width);
  extent->cy = static_cast<std::int32_t>(height);
  return true;
}

CanvasStatus MarqueeLinesCanvas::PrepareBitmap(std::int32_t width, std::int32_t height) {
  const CanvasStatus status = canvas_->PrepareBitmap(width, height);
  if (status == CanvasStatus::kOk) {
    width_ = width;
    height_ = height;
  }
  return status;
}

CanvasStatus MarqueeLinesCanvas::Draw(WideText text, MarqueeTextFormat format) {
  std::int32_t cell = 0;
  if (width_ <= 0 || height_ <= 0 || !CellHeight(&cell)) {
    return CanvasStatus::kDrawFailed;
  }
  std::int64_t top = 0;
  for (const WideText line : Lines(text, format)) {
    // Lines that start below the bitmap are dropped, while one that is partly inside is still
    // drawn. The check also keeps top small enough for the 32-bit cast in the Draw call.
    if (top >= height_) {
      break;
    }
    if (!line.empty()) {
      std::int32_t left = 0;
      if (format == MarqueeTextFormat::kCentredLines) {
        TextExtent measured;
        if (!canvas_->Measure(line, &measured)) {
          return CanvasStatus::kDrawFailed;
        }
        left = (width_ - measured.cx) / 2;
      }
      const CanvasStatus status = canvas_->Draw(left, static_cast<std::int32_t>(top), line);
      if (status != CanvasStatus::kOk) {
        return status;
      }
    }
    top += cell;
  }
  return CanvasStatus::kOk;
}

CanvasStatus MarqueeLinesCanvas::ReadMask(std::uint8_t* mask, std::size_t size) {
  if (width_ <= 0 || height_ <= 0) {
    return CanvasStatus::kReadFailed;
  }
  const auto rows = static_cast<std::size_t>(height_);
  const auto wide_stride = static_cast<std::size_t>(MarqueeMaskStride(width_));
  // Dividing the size avoids the overflow that multiplying stride by rows could bring.
  if (size / wide_stride < rows) {
    return CanvasStatus::kReadFailed;
  }
  if (coverage_) {
    std::vector<std::uint8_t> coverage;
    try {
      coverage.resize(static_cast<std::size_t>(width_) * rows);
    } catch (const std::bad_alloc&) {
      return CanvasStatus::kNoMemory;
    }
    if (const CanvasStatus status = canvas_->ReadCoverage(coverage.data(), coverage.size());
        status != CanvasStatus::kOk) {
      return status;
    }
    // Coverage rows are top-down; the picture is bottom-up.
    for (std::size_t row = 0; row < rows; ++row) {
      const std::uint8_t* in =
          coverage.data() + (rows - 1 - row) * static_cast<std::size_t>(width_);
      std::uint8_t* out = mask + row * wide_stride;
      // Clearing the whole row first leaves the padding after the last pixel at zero.
      std::fill(out, out + wide_stride, std::uint8_t{0});
      for (std::int32_t x = 0; x < width_; ++x) {
        out[3 * x] = in[x];
        out[3 * x + 1] = in[x];
        out[3 * x + 2] = in[x];
      }
    }
    return CanvasStatus::kOk;
  }
  // The 1-bit rows keep the order in which the canvas gives them; only the coverage rows above are
  // turned over.
  const auto bit_stride = static_cast<std::size_t>(MaskStride(width_));
  std::vector<std::uint8_t> bits;
  try {
    bits.resize(bit_stride * rows);
  } catch (const std::bad_alloc&) {
    return CanvasStatus::kNoMemory;
  }
  const CanvasStatus status = canvas_->ReadMask(bits.data(), bits.size());
  if (status != CanvasStatus::kOk) {
    return status;
  }
  for (std::size_t row = 0; row < rows; ++row) {
    const std::uint8_t* in = bits.data() + row * bit_stride;
    std::uint8_t* out = mask + row * wide_stride;
    std::fill(out, out + wide_stride, std::uint8_t{0});
    for (std::int32_t x = 0; x < width_; ++x) {
      // The highest bit of a byte is its leftmost pixel: x = 10 tests byte 1 with 0x80 >> 2, which
      // is 0x20.
      if ((in[x >> 3] & (0x80u >> (x & 7))) != 0) {
        out[3 * x] = 0xFF;
        out[3 * x + 1] = 0xFF;
        out[3 * x + 2] = 0xFF;
      }
    }
  }
  return CanvasStatus::kOk;
}

}  // namespace kelvo::platform

/*
 * Imitates text drawing with fixed-size character cells and a bitmap kept as one byte a pixel. A
 * caller prepares a bitmap, draws into it and reads it back as a packed 1-bit mask, while the
 * calls and counts go into a state record shared by the canvases of one factory. Failure flags in
 * that record are looked at on each call, so a test can change them between steps.
 */
#include "support/fake_text_canvas.h"

#include <algorithm>
#include <cstring>

namespace kelvo::testing {
namespace {

// Bitmaps larger than this are accepted but not stored, so that mask sizes beyond what
// memory holds can be tested.
constexpr std::int64_t kLargestStoredBitmap = std::int64_t{1} << 24;

// Multiplies in 64 bits and stops at INT32_MAX, so a very long text measures as the largest width
// instead of overflowing.
std::int32_t Width(std::size_t length, std::int32_t char_width) {
  return static_cast<std::int32_t>(
      std::min<std::int64_t>(static_cast<std::int64_t>(length) * char_width, INT32_MAX));
}

}  // namespace

FakeTextCanvas::FakeTextCanvas(FakeCanvasState* state) : state_(state) {
  ++state_->contexts_made;
  ++state_->contexts_alive;
}

FakeTextCanvas::~FakeTextCanvas() { --state_->contexts_alive; }

bool FakeTextCanvas::SelectFont(KelvoFontHandle font) {
  state_->fonts_selected.push_back(font);
  // A null font is still recorded, but reported as not selected.
  return font != nullptr;
}

void FakeTextCanvas::RestoreFont() { ++state_->fonts_restored; }

bool FakeTextCanvas::Measure(platform::WideText text, platform::TextExtent* extent) {
  if (state_->fail_measure) {
    return false;
  }
  *extent = {Width(text.size(), state_->char_width), state_->cell_height};
  return true;
}

bool FakeTextCanvas::MeasureNarrow(std::string_view text, platform::TextExtent* extent) {
  if (state_->fail_measure) {
    return false;
  }
  *extent = {Width(text.size(), state_->char_width), state_->cell_height};
  return true;
}

platform::CanvasStatus FakeTextCanvas::PrepareBitmap(std::int32_t width, std::int32_t height) {
  if (state_->fail_bitmap) {
    return platform::CanvasStatus::kNoBitmap;
  }
  // Counts a new bitmap just when there is none or the size differs. The pixels are cleared in
  // either case, so earlier text does not survive a repeated call.
  if (!has_bitmap_ || width != width_ || height != height_) {
    ++state_->bitmaps_made;
  }
  has_bitmap_ = true;
  width_ = width;
  height_ = height;
  state_->bitmap_width = width;
  state_->bitmap_height = height;
  pixels_.clear();
  // A 4096 x 4096 bitmap is exactly the limit and is stored. Above it pixels_ stays empty, which
  // drawing and reading take as "accept, but keep nothing".
  if (static_cast<std::int64_t>(width) * height <= kLargestStoredBitmap) {
    pixels_.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
  }
  return platform::CanvasStatus::kOk;
}

void FakeTextCanvas::ReleaseBitmap() {
  if (has_bitmap_) {
    ++state_->bitmaps_released;
  }
  has_bitmap_ = false;
  pixels_.clear();
}

platform::CanvasStatus FakeTextCanvas::DrawCells(std::int32_t x, std::int32_t y,
                                                 const WideString& text, bool narrow) {
  // Recorded before the failure checks, so a failed draw shows up in the log too.
  state_->draws.push_back({x, y, text, narrow});
  if (state_->fail_draw || !has_bitmap_) {
    return platform::CanvasStatus::kDrawFailed;
  }
  if (pixels_.empty()) {
    return platform::CanvasStatus::kOk;
  }
  const std::int64_t cell = state_->char_width;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == KelvoWideChar{0x20}) {
      continue;
    }
    const std::int64_t left = x + static_cast<std::int64_t>(i) * cell;
    // Leaves a one-pixel border blank round the cell. With the default 7 x 16 cell and x = y = 0,
    // character 1 has left = 7 and fills columns 8 to 12, rows 1 to 14.
    for (std::int64_t row = y + 1; row < y + state_->cell_height - 1; ++row) {
      for (std::int64_t column = left + 1; column < left + cell - 1; ++column) {
        // Clips to the bitmap, since a text may start at negative coordinates or run past the
        // edges.
        if (row >= 0 && row < height_ && column >= 0 && column < width_) {
          pixels_[Index(row, column)] = 1;
        }
      }
    }
  }
  return platform::CanvasStatus::kOk;
}

platform::CanvasStatus FakeTextCanvas::Draw(std::int32_t x, std::int32_t y,
                                            platform::WideText text) {
  return DrawCells(x, y, WideString(text), false);
}

platform::CanvasStatus FakeTextCanvas::DrawNarrow(std::int32_t x, std::int32_t y,
                                                  std::string_view text) {
  WideString wide;
  for (const char c : text) {
    // Goes through unsigned char so that a byte such as 0xE9 becomes 0x00E9 and is not
    // sign-extended.
    wide.push_back(static_cast<KelvoWideChar>(static_cast<unsigned char>(c)));
  }
  return DrawCells(x, y, wide, true);
}

platform::CanvasStatus FakeTextCanvas::ReadMask(std::uint8_t* mask, std::size_t size) {
  if (state_->fail_read || !has_bitmap_) {
    return platform::CanvasStatus::kReadFailed;
  }
  const std::int64_t stride = platform::MaskStride(width_);
  // Checked before the first write, so a mask that is too small is left untouched.
  if (static_cast<std::int64_t>(size) < stride * height_) {
    return platform::CanvasStatus::kReadFailed;
  }
  std::memset(mask, 0, static_cast<std::size_t>(stride * height_));
  if (pixels_.empty()) {
    return platform::CanvasStatus::kOk;
  }
  for (std::int32_t row = 0; row < height_; ++row) {
    // The mask is bottom-up while pixels_ is top-down, so row 0 lands in the last line.
    std::uint8_t* line = mask + (height_ - 1 - row) * stride;
    for (std::int32_t column = 0; column < width_; ++column) {
      if (pixels_[Index(row, column)] != 0) {
        // The leftmost pixel is the highest bit. Column 10 sets 0x20 in byte 1.
        line[column / 8] = static_cast<std::uint8_t>(line[column / 8] | (0x80 >> (column % 8)));
      }
    }
  }
  return platform::CanvasStatus::kOk;
}

std::unique_ptr<platform::TextCanvas> FakeTextCanvasFactory::CreateCanvas() {
  if (state.fail_context) {
    return nullptr;
  }
  // The canvas keeps a pointer to this factory's state, so the factory must outlive it.
  return std::make_unique<FakeTextCanvas>(&state);
}

}  // namespace kelvo::testing

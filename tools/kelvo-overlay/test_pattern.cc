/*
 * Draws one frame of an animated picture as packed YUY2, working out each pixel from its
 * coordinates, the frame index and the frame size alone. RenderTestPattern builds one Painter per
 * frame, whose constructor turns the index into scroll offsets, the box position and the counter
 * digits. It then asks ColourAt for two neighbouring pixels at a time and converts the RGB results
 * to two luma values and one shared pair of chroma values. Nothing is kept between frames, so they
 * can be drawn in any order and an index gives the same picture each time.
 */
#include "test_pattern.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

namespace kelvo_overlay {
namespace {

struct Rgb {
  int red;
  int green;
  int blue;
};

// BT.601, limited range (Y 16 to 235, U and V 16 to 240), 8-bit integer approximation.
std::uint8_t LumaOf(const Rgb& colour) {
  // The weights sum to 220, so white gives (56100 + 128) >> 8 = 219, plus 16 is 235, and black
  // gives 16. The added 128 rounds to the nearest.
  return static_cast<std::uint8_t>(
      ((66 * colour.red + 129 * colour.green + 25 * colour.blue + 128) >> 8) + 16);
}
std::uint8_t BlueDifferenceOf(const Rgb& colour) {
  // The weights sum to 0, so a grey lands on 128; pure blue gives (28560 + 128) >> 8 = 112, hence
  // 240.
  return static_cast<std::uint8_t>(
      ((-38 * colour.red - 74 * colour.green + 112 * colour.blue + 128) >> 8) + 128);
}
std::uint8_t RedDifferenceOf(const Rgb& colour) {
  return static_cast<std::uint8_t>(
      ((112 * colour.red - 94 * colour.green - 18 * colour.blue + 128) >> 8) + 128);
}

constexpr Rgb kBlack{0, 0, 0};
constexpr Rgb kWhite{255, 255, 255};
constexpr Rgb kRingOrange{255, 140, 0};
constexpr Rgb kRingBlue{0, 40, 120};

// White, yellow, cyan, green, magenta, red and blue at 75%.
constexpr std::array<Rgb, 7> kBars = {Rgb{191, 191, 191}, Rgb{191, 191, 0}, Rgb{0, 191, 191},
                                      Rgb{0, 191, 0},     Rgb{191, 0, 191}, Rgb{191, 0, 0},
                                      Rgb{0, 0, 191}};

// Digits 0 to 9, three pixels wide and five high: one row a byte, bit 2 the left pixel.
constexpr std::array<std::array<std::uint8_t, 5>, 10> kDigitFont = {{
    {7, 5, 5, 5, 7},
    {2, 6, 2, 2, 7},
    {7, 1, 7, 4, 7},
    {7, 1, 7, 1, 7},
    {5, 5, 7, 1, 1},
    {7, 4, 7, 1, 7},
    {7, 4, 7, 5, 7},
    {7, 1, 1, 1, 1},
    {7, 5, 7, 5, 7},
    {7, 5, 7, 1, 7},
}};

// A position that moves step pixels a frame and bounces between 0 and range.
int Bounce(std::int64_t frame_index, int step, int range) {
  // The box fills the frame in this direction and cannot move; returning here also keeps the
  // modulo below from dividing by zero.
  if (range <= 0) {
    return 0;
  }
  const std::int64_t period = 2 * static_cast<std::int64_t>(range);
  // The phase counts up to range and is then mirrored: with step 3 and range 10, frame 4 has phase
  // 12 and sits at 20 - 12 = 8, while frame 7 has phase 1 and sits at 1.
  const std::int64_t phase = (frame_index * step) % period;
  return static_cast<int>(phase <= range ? phase : period - phase);
}

// A fully saturated hue; hue runs over [0, 6 * 256).
Rgb HueColour(int hue) {
  // Hue 300 is segment 1 with rising 44 and falling 211, which gives {211, 255, 0}.
  const int rising = hue % 256;
  const int falling = 255 - rising;
  switch (hue / 256) {
    case 0:
      return {255, rising, 0};
    case 1:
      return {falling, 255, 0};
    case 2:
      return {0, 255, rising};
    case 3:
      return {0, falling, 255};
    case 4:
      return {rising, 0, 255};
    default:
      return {255, 0, falling};
  }
}

// The pattern of one frame, pixel by pixel.
class Painter {
 public:
  Painter(std::int64_t frame_index, FrameSize size) : size_(size) {
    const int width = size.width;
    const int height = size.height;
    bars_bottom_ = height * 2 / 3;
    checker_bottom_ = height * 3 / 4;
    checker_cell_ = std::max(2, height / 45);
    // Wrapping after two cells, one white and one black, leaves no visible jump. At height 1080 a
    // cell is 24 pixels and moves 6 a frame, so the board repeats every 8 frames.
    checker_offset_ = static_cast<int>((frame_index * std::max(1, checker_cell_ / 4)) %
                                       (2 * static_cast<std::int64_t>(checker_cell_)));
    rainbow_offset_ = static_cast<int>((frame_index * std::max(1, width / 160)) % width);

    box_edge_ = std::max(2, std::min(width, height) / 5);
    // The range is the room left beside the box, which keeps the whole box inside the frame.
    box_left_ = Bounce(frame_index, std::max(1, width / 96), width - box_edge_);
    box_top_ = Bounce(frame_index, std::max(1, height / 80), height - box_edge_);
    ring_width_ = std::max(1, box_edge_ / 10);

    // A circle line centred in the frame, as on a test card: its curve turns into steps
    // where a mosaic covers it.
    centre_x_ = width / 2;
    centre_y_ = height / 2;
    const std::int64_t outer = std::max(2, height * 9 / 20);
    const std::int64_t inner = std::max<std::int64_t>(0, outer - std::max(2, height / 90));
    // Kept squared so that ColourAt can compare distances without a square root.
    circle_outer_squared_ = outer * outer;
    circle_inner_squared_ = inner * inner;

    digits_ = std::to_string(frame_index);
    digit_scale_ = std::max(1, height / 90);
    counter_left_ = digit_scale_;
    counter_top_ = digit_scale_;
    // Each digit takes three font pixels and a gap, after one of left padding: three digits make
    // 13.
    counter_right_ = counter_left_ + digit_scale_ * (4 * static_cast<int>(digits_.size()) + 1);
    counter_bottom_ = counter_top_ + digit_scale_ * 7;
  }

  [[nodiscard]] Rgb ColourAt(int x, int y) const {
    // The order of these tests is the layering: the box covers the counter, which covers the
    // circle, which covers the bands.
    if (x >= box_left_ && x < box_left_ + box_edge_ && y >= box_top_ && y < box_top_ + box_edge_) {
      return RingColour(x - box_left_, y - box_top_);
    }
    if (x >= counter_left_ && x < counter_right_ && y >= counter_top_ && y < counter_bottom_) {
      return CounterColour(x - counter_left_, y - counter_top_);
    }
    // Twice the distance to the pixel's centre, which lies half a pixel in, so that it stays a
    // whole number; the division by 4 undoes the doubling after squaring.
    const std::int64_t from_centre_x = 2 * (x - centre_x_) + 1;
    const std::int64_t from_centre_y = 2 * (y - centre_y_) + 1;
    const std::int64_t distance_squared =
        (from_centre_x * from_centre_x + from_centre_y * from_centre_y) / 4;
    if (distance_squared < circle_outer_squared_ && distance_squared >= circle_inner_squared_) {
      return kWhite;
    }
    if (y < bars_bottom_) {
      // With x below the width the index stays below 7: at width 1920, x = 274 gives bar 0 and x =
      // 275 gives bar 1.
      return kBars[static_cast<std::size_t>(x) * kBars.size() /
                   static_cast<std::size_t>(size_.width)];
    }
    if (y < checker_bottom_) {
      // Adding the growing offset to x moves the board to the left.
      const int column = (x + checker_offset_) / checker_cell_;
      const int row = (y - bars_bottom_) / checker_cell_;
      return (column + row) % 2 == 0 ? kWhite : kBlack;
    }
    return RainbowColour(x, y);
  }

 private:
  [[nodiscard]] Rgb RingColour(int x, int y) const {
    const double half = box_edge_ / 2.0;
    const double distance = std::hypot(x + 0.5 - half, y + 0.5 - half);
    if (distance > half) {
      return kWhite;
    }
    // With an edge of 216 the rings are 21 wide: distance 50 falls in ring 2, orange, and distance
    // 30 in ring 1, blue.
    return static_cast<int>(distance) / ring_width_ % 2 == 0 ? kRingOrange : kRingBlue;
  }

  [[nodiscard]] Rgb CounterColour(int x, int y) const {
    // One font pixel of padding around the digits, one between them.
    const int font_x = x / digit_scale_ - 1;
    const int font_y = y / digit_scale_ - 1;
    // The right padding column also has remainder 3, so digits_ is not indexed past its end.
    if (font_x < 0 || font_y < 0 || font_y >= 5 || font_x % 4 == 3) {
      return kBlack;
    }
    const auto digit =
        static_cast<std::size_t>(digits_[static_cast<std::size_t>(font_x / 4)] - '0');
    const int bit = 2 - font_x % 4;
    return ((kDigitFont[digit][static_cast<std::size_t>(font_y)] >> bit) & 1) != 0 ? kWhite
                                                                                   : kBlack;
  }

  [[nodiscard]] Rgb RainbowColour(int x, int y) const {
    // Widened to 64 bits before the multiplication. The remainder is below the width, so the hue
    // stays below 1536, as HueColour needs.
    const int hue = static_cast<int>(
        static_cast<std::int64_t>((x + rainbow_offset_) % size_.width) * 6 * 256 / size_.width);
    const Rgb colour = HueColour(hue);
    const int band_height = std::max(1, size_.height - checker_bottom_);
    // Brightness in 256ths: 256 on the band's first row, and 65 on the last when the band is 270
    // rows high.
    const int fade = 256 - (y - checker_bottom_) * 192 / band_height;
    return {colour.red * fade / 256, colour.green * fade / 256, colour.blue * fade / 256};
  }

  FrameSize size_;
  int bars_bottom_ = 0;
  int checker_bottom_ = 0;
  int checker_cell_ = 2;
  int checker_offset_ = 0;
  int rainbow_offset_ = 0;
  int box_edge_ = 2;
  int box_left_ = 0;
  int box_top_ = 0;
  int ring_width_ = 1;
  int centre_x_ = 0;
  int centre_y_ = 0;
  std::int64_t circle_outer_squared_ = 0;
  std::int64_t circle_inner_squared_ = 0;
  std::string digits_;
  int digit_scale_ = 1;
  int counter_left_ = 0;
  int counter_top_ = 0;
  int counter_right_ = 0;
  int counter_bottom_ = 0;
};

}  // namespace

void RenderTestPattern(std::int64_t frame_index, FrameSize size, std::uint8_t* data,
                       std::ptrdiff_t stride) {
  const Painter painter(frame_index, size);
  for (int y = 0; y < size.height; ++y) {
    std::uint8_t* pixel_pair = data + y * stride;
    for (int x = 0; x < size.width; x += 2, pixel_pair += 4) {
      const Rgb left = painter.ColourAt(x, y);
      // The even width keeps x + 1 inside the row.
      const Rgb right = painter.ColourAt(x + 1, y);
      // Chroma is shared by the pair: take it from their mean colour.
      const Rgb mean{(left.red + right.red + 1) / 2, (left.green + right.green + 1) / 2,
                     (left.blue + right.blue + 1) / 2};
      pixel_pair[0] = LumaOf(left);
      pixel_pair[1] = BlueDifferenceOf(mean);
      pixel_pair[2] = LumaOf(right);
      pixel_pair[3] = RedDifferenceOf(mean);
    }
  }
}

}  // namespace kelvo_overlay

/*
 * Walks a drawing two pixels at a time, writing packed YUY2 and a key mask of the same layout.
 * Both pixels of a pair go through RgbToYuv and then share one U and one V. The buffers stay local
 * until every row is written, so a failed call leaves the result empty. The key colour is
 * converted with the same constants as the pixels, so both stay in one colour space for the
 * composition.
 */
#include "picture/drawing_conversion.h"

#include <utility>

#include "core/buffer.h"

namespace kelvo::picture {
namespace {

// Whether the pixel's B, G, R bytes are those of the COLORREF (0x00BBGGRR).
bool IsKey(const std::uint8_t* pixel, std::uint32_t colour) {
  // A COLORREF holds red in its low byte while the pixel stores blue first: 0x000000FF matches the
  // bytes 0, 0, 255.
  return pixel[2] == (colour & 0xFF) && pixel[1] == ((colour >> 8) & 0xFF) &&
         pixel[0] == ((colour >> 16) & 0xFF);
}

}  // namespace

std::array<std::uint8_t, 4> KeyColourBytes(std::uint32_t colour, const YuvConstants& constants) {
  const Yuv key = RgbToYuv(constants, static_cast<std::int32_t>(colour & 0xFF),
                           static_cast<std::int32_t>((colour >> 8) & 0xFF),
                           static_cast<std::int32_t>((colour >> 16) & 0xFF));
  const auto y = static_cast<std::uint8_t>(key.y);
  return {y, static_cast<std::uint8_t>(key.u), y, static_cast<std::uint8_t>(key.v)};
}

bool ConvertDrawing(const DrawingRows& drawing, std::uint32_t key_colour, ConvertedDrawing& out,
                    const YuvConstants& constants) {
  out = ConvertedDrawing{};
  // Clearing two bits turns 7 into 4 and -1 into -4, so a negative width is still caught below.
  const std::int32_t width = drawing.width & ~std::int32_t{3};
  const std::optional<std::size_t> bytes = CheckedProduct(width, drawing.height, 2, 16);
  if (width < 0 || !bytes) {
    return false;
  }
  auto values = AllocateBuffer<std::uint8_t>(*bytes);
  auto mask = AllocateBuffer<std::uint8_t>(*bytes);
  if (!values || !mask) {
    return false;
  }
  for (std::int32_t row = 0; row < drawing.height; ++row) {
    const std::uint8_t* source = drawing.top_row + row * drawing.stride;
    std::uint8_t* value = values.get() + static_cast<std::ptrdiff_t>(row) * width * 2;
    std::uint8_t* masked = mask.get() + static_cast<std::ptrdiff_t>(row) * width * 2;
    for (std::int32_t x = 0; x < width; x += 2, source += 8, value += 4, masked += 4) {
      const Yuv p = RgbToYuv(constants, source[2], source[1], source[0]);
      const Yuv q = RgbToYuv(constants, source[6], source[5], source[4]);
      const bool p_key = IsKey(source, key_colour);
      const bool q_key = IsKey(source + 4, key_colour);
      std::int32_t u = (p.u + q.u) >> 1;
      std::int32_t v = (p.v + q.v) >> 1;
      // The mask selects U with the first pixel and V with the second, so a mean would tint the
      // pixel that is kept: with V 84 in a first-pixel key and 128 beside it, 128 is stored, not
      // 106.
      if (p_key && !q_key) {
        u = q.u;
        v = q.v;
      } else if (q_key && !p_key) {
        u = p.u;
        v = p.v;
      }
      value[0] = static_cast<std::uint8_t>(p.y);
      value[1] = static_cast<std::uint8_t>(u);
      value[2] = static_cast<std::uint8_t>(q.y);
      value[3] = static_cast<std::uint8_t>(v);
      const std::uint8_t p_mask = p_key ? 0xFF : 0;
      const std::uint8_t q_mask = q_key ? 0xFF : 0;
      masked[0] = p_mask;
      masked[1] = p_mask;
      masked[2] = q_mask;
      masked[3] = q_mask;
    }
  }
  out.values = std::move(values);
  out.mask = std::move(mask);
  out.width = width;
  out.height = drawing.height;
  out.key = KeyColourBytes(key_colour, constants);
  return true;
}

}  // namespace kelvo::picture

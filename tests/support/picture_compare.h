// Comparisons of decoded or scaled pictures with the pictures the tests expect.
#ifndef KELVO_TESTS_SUPPORT_PICTURE_COMPARE_H_
#define KELVO_TESTS_SUPPORT_PICTURE_COMPARE_H_

#include <cstdlib>
#include <sstream>
#include <string>

#include "platform/picture_file.h"
#include "support/picture_files.h"

namespace kelvo_test {

// Empty when every channel of every pixel lies within tolerance of the expected one; else
// where the first that does not is. colour_of_transparent false skips B, G, R of pixels whose
// expected A is 0.
inline std::string PictureMismatch(const kelvo::platform::PicturePixels& actual,
                                   const TestPicture& expected, int tolerance,
                                   bool colour_of_transparent = true) {
  std::ostringstream message;
  if (actual.width != expected.width || actual.height != expected.height ||
      actual.stride != expected.width * 4 || !actual.pixels) {
    message << "size " << actual.width << "x" << actual.height << " stride " << actual.stride
            << ", expected " << expected.width << "x" << expected.height;
    return message.str();
  }
  for (int y = 0; y < expected.height; ++y) {
    for (int x = 0; x < expected.width; ++x) {
      const std::uint8_t* want = expected.Pixel(x, y);
      const std::uint8_t* got = actual.pixels.get() + y * actual.stride + x * 4;
      for (int c = 0; c < 4; ++c) {
        if (c < 3 && want[3] == 0 && !colour_of_transparent) {
          continue;
        }
        if (std::abs(got[c] - want[c]) > tolerance) {
          message << "pixel " << x << "," << y << " channel " << c << ": " << int{got[c]}
                  << ", expected " << int{want[c]};
          return message.str();
        }
      }
    }
  }
  return {};
}

// Mean absolute difference over all channels.
inline double MeanDifference(const kelvo::platform::PicturePixels& actual,
                             const TestPicture& expected) {
  double sum = 0;
  const int count = expected.width * expected.height * 4;
  for (int i = 0; i < count; ++i) {
    const int y = i / (expected.width * 4);
    const int within = i % (expected.width * 4);
    sum += std::abs(actual.pixels[y * actual.stride + within] - expected.bgra[i]);
  }
  return count > 0 ? sum / count : 0;
}

}  // namespace kelvo_test

#endif  // KELVO_TESTS_SUPPORT_PICTURE_COMPARE_H_

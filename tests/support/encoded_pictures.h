// Picture files in formats the tests do not write by hand (JPEG, WebP): encoded once by
// FFmpeg's encoders from the pictures below and kept as bytes (encoded_picture_bytes.cc), so
// that both platforms decode the very same files. tests/support/posix/
// encoded_picture_writer.cc writes encoded_picture_bytes.cc again from the same list.
#ifndef KELVO_TESTS_SUPPORT_ENCODED_PICTURES_H_
#define KELVO_TESTS_SUPPORT_ENCODED_PICTURES_H_

#include <map>
#include <string>
#include <vector>

#include "support/picture_files.h"

namespace kelvo_test {

enum class EncodedFormat { kJpeg, kWebp };

struct EncodedPicture {
  const char* name;
  EncodedFormat format;
  TestPicture picture;  // what was encoded
  const char* encoder;  // FFmpeg's encoder ("mjpeg", "libwebp")
  const char* pixel_format;
  std::map<std::string, std::string> options;
  int tolerance;               // how far a decoder may land from the picture, per channel
  bool colour_of_transparent;  // false: libwebp drops the colour under transparent pixels
};

// The pictures, in a fixed order.
const std::vector<EncodedPicture>& EncodedPictures();

// The kept bytes of the picture of that name; empty when there are none.
Bytes EncodedPictureBytes(const std::string& name);

}  // namespace kelvo_test

#endif  // KELVO_TESTS_SUPPORT_ENCODED_PICTURES_H_

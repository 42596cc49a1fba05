// Writes encoded_picture_bytes.cc to standard output: each of EncodedPictures() encoded by
// FFmpeg's encoders. Run it when the list changes, and format what it wrote:
//   build/linux/bin/kelvo_encoded_picture_writer > tests/support/encoded_picture_bytes.cc
//   clang-format -i tests/support/encoded_picture_bytes.cc
#include <cstdio>

#include "platform/posix/ffmpeg_encoder.h"
#include "support/encoded_pictures.h"

int main() {
  std::printf(
      "// The files of encoded_pictures.h, as FFmpeg's encoders wrote them "
      "(encoded_picture_writer).\n"
      "#include \"support/encoded_pictures.h\"\n\n"
      "namespace kelvo_test {\n\n"
      "Bytes EncodedPictureBytes(const std::string& name) {\n"
      "  static const std::map<std::string, Bytes> kFiles = {\n");
  for (const kelvo_test::EncodedPicture& picture : kelvo_test::EncodedPictures()) {
    const kelvo_test::Bytes bytes = kelvo_test::EncodeWithFfmpeg(
        picture.picture, picture.encoder, picture.pixel_format, picture.options);
    if (bytes.empty()) {
      std::fprintf(stderr, "%s: the encoder failed\n", picture.name);
      return 1;
    }
    std::printf("      {\"%s\",\n       {", picture.name);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
      std::printf("%s0x%02x", i == 0 ? "" : (i % 12 == 0 ? ",\n        " : ", "), bytes[i]);
    }
    std::printf("}},\n");
  }
  std::printf(
      "  };\n"
      "  const auto found = kFiles.find(name);\n"
      "  return found == kFiles.end() ? Bytes() : found->second;\n"
      "}\n\n"
      "}  // namespace kelvo_test\n");
  return 0;
}

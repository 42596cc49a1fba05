// Writes the seed inputs of the picture decoder fuzz target into a folder: the small
// pictures of the tests in every format they write, each followed by a control trailer.
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "picture_decoder_fuzz_control.h"
#include "support/picture_files.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
    return 2;
  }
  using kelvo_test::Bytes;
  using kelvo_test::TestPicture;
  const TestPicture opaque = kelvo_test::PatternPicture(13, 7, false);
  const TestPicture alpha = kelvo_test::PatternPicture(9, 6, true);
  const std::vector<std::pair<std::string, Bytes>> seeds = {
      {"bmp24", kelvo_test::WriteBmp24(opaque)},
      {"bmp32", kelvo_test::WriteBmp32(alpha)},
      {"bmp32-alpha", kelvo_test::WriteBmp32WithAlpha(alpha)},
      {"bmp8", kelvo_test::WriteBmp8(opaque)},
      {"bmp16", kelvo_test::WriteBmp16(opaque)},
      {"png", kelvo_test::WritePng(opaque, false)},
      {"png-alpha", kelvo_test::WritePng(alpha, true)},
      {"tiff", kelvo_test::WriteTiff(opaque, false)},
      {"tiff-alpha", kelvo_test::WriteTiff(alpha, true)},
      {"ico", kelvo_test::WriteIco(alpha)},
      {"ico-24-mask", kelvo_test::WriteIcoFile({kelvo_test::IcoBmpEntry(alpha, 24, false)})},
      {"ico-32-mask", kelvo_test::WriteIcoFile({kelvo_test::IcoBmpEntry(alpha, 32, false)})},
      {"ico-8-mask-and-png", kelvo_test::WriteIcoFile({kelvo_test::IcoBmpEntry(alpha, 8, false),
                                                       kelvo_test::IcoPngEntry(alpha)})},
      {"gif", kelvo_test::WriteGif(alpha)},
  };
  for (std::size_t i = 0; i < seeds.size(); ++i) {
    Bytes input = seeds[i].second;
    // Control bytes that differ from seed to seed, so the seeds start different sequences.
    for (std::size_t c = 0; c < kelvo_fuzz::kControlBytes; ++c) {
      input.push_back(static_cast<std::uint8_t>(c * 37 + i));
    }
    std::ofstream file(std::string(argv[1]) + "/" + seeds[i].first, std::ios::binary);
    file.write(reinterpret_cast<const char*>(input.data()),
               static_cast<std::streamsize>(input.size()));
    if (!file) {
      return 1;
    }
  }
  return 0;
}

// Picture files on either platform: the same bytes decode to the same pixels, failures are
// clean, and scaling keeps to the requested rectangle and size.
#include "platform/picture_file.h"
#include "platform/picture_header.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <system_error>
#include <vector>

#include "support/encoded_pictures.h"
#include "support/picture_compare.h"
#include "support/picture_files.h"
#include "support/temp_folder.h"

namespace kelvo::platform {
namespace {

using kelvo_test::Bytes;
using kelvo_test::PatternPicture;
using kelvo_test::PictureMismatch;
using kelvo_test::TestPicture;

// Where Wine's GDI+ gives other pixels than the Linux backend (which follows Windows).
#if defined(_WIN32)
constexpr bool kBmpAlphaMaskKept = false;       // every 32-bit BMP comes out opaque
constexpr int kBmp16Tolerance = 7;              // 5-bit green is widened from the wrong bits
constexpr double kQuarterMeanTolerance = 6;     // no prefilter when shrinking
constexpr bool kEdgesPadded = false;            // edges blend with transparency beyond them
constexpr bool kTransparentColourKept = false;  // transparent pixels come out black
constexpr bool kIcoMaskedColourKept = false;    // pixels an icon's mask hides come out 0, 0, 0, 0
constexpr bool kWineIcoDecoder = true;
constexpr bool kWebpDecoded = false;  // GDI+ has no WebP decoder
#else
constexpr bool kBmpAlphaMaskKept = true;
constexpr int kBmp16Tolerance = 0;
constexpr double kQuarterMeanTolerance = 2;
constexpr bool kEdgesPadded = true;
constexpr bool kTransparentColourKept = true;
constexpr bool kIcoMaskedColourKept = true;
constexpr bool kWineIcoDecoder = false;
constexpr bool kWebpDecoded = true;
#endif

struct FormatCase {
  const char* name;
  std::function<Bytes(const TestPicture&)> write;
  bool with_alpha;                                        // the picture written has alpha
  std::function<TestPicture(const TestPicture&)> expect;  // what decoding must give
  bool colour_of_transparent;
  int tolerance = 0;
};

TestPicture Same(const TestPicture& picture) { return picture; }

Bytes MaskedIco(const TestPicture& picture, unsigned bits, bool alpha_bytes) {
  return kelvo_test::WriteIcoFile({kelvo_test::IcoBmpEntry(picture, bits, alpha_bytes)});
}

const std::vector<FormatCase>& FormatCases() {
  static const std::vector<FormatCase> cases = {
      {"bmp24", kelvo_test::WriteBmp24, false, Same, true},
      {"bmp32 without alpha mask", kelvo_test::WriteBmp32, true, kelvo_test::WithoutAlpha, true},
      {"bmp32 with alpha mask", kelvo_test::WriteBmp32WithAlpha, true,
       kBmpAlphaMaskKept ? Same : kelvo_test::WithoutAlpha, true},
      {"bmp8", kelvo_test::WriteBmp8, false, Same, true},
      {"bmp16", kelvo_test::WriteBmp16, false, kelvo_test::As555, true, kBmp16Tolerance},
      {"png rgb", [](const TestPicture& p) { return kelvo_test::WritePng(p, false); }, false, Same,
       true},
      {"png rgba", [](const TestPicture& p) { return kelvo_test::WritePng(p, true); }, true, Same,
       true},
      {"tiff rgb", [](const TestPicture& p) { return kelvo_test::WriteTiff(p, false); }, false,
       Same, true},
      {"tiff rgba", [](const TestPicture& p) { return kelvo_test::WriteTiff(p, true); }, true, Same,
       true},
      {"ico", kelvo_test::WriteIco, true, Same, true},
      {"gif", kelvo_test::WriteGif, true, kelvo_test::BinaryAlpha, false},
      // Icons: a BMP entry without alpha takes its AND mask, one with alpha or a PNG entry
      // keeps its alpha whatever the mask says.
      {"ico 24-bit with mask", [](const TestPicture& p) { return MaskedIco(p, 24, false); }, true,
       kelvo_test::BinaryAlpha, kIcoMaskedColourKept},
      {"ico 8-bit with mask", [](const TestPicture& p) { return MaskedIco(p, 8, false); }, true,
       kelvo_test::BinaryAlpha, kIcoMaskedColourKept},
      {"ico 32-bit, alpha 0, with mask",
       [](const TestPicture& p) { return MaskedIco(p, 32, false); }, true, kelvo_test::BinaryAlpha,
       kIcoMaskedColourKept},
      {"ico of two entries: the first one",
       [](const TestPicture& p) {
         return kelvo_test::WriteIcoFile({kelvo_test::IcoBmpEntry(p, 24, false),
                                          kelvo_test::IcoPngEntry(PatternPicture(16, 16, true))});
       },
       true, kelvo_test::BinaryAlpha, kIcoMaskedColourKept},
      {"ico png",
       [](const TestPicture& p) { return kelvo_test::WriteIcoFile({kelvo_test::IcoPngEntry(p)}); },
       true, Same, true},
  };
  return cases;
}

// Odd width and an odd number of rows, so that row padding and bottom-up order both show.
constexpr int kWidth = 13;
constexpr int kHeight = 7;

// Whatever goes wrong, the load fails, nothing is open and the output is untouched.
void ExpectCleanFailure(const Bytes& bytes) {
  PictureSource source;
  const PictureStatus status = source.OpenBytes(bytes.data(), bytes.size());
  EXPECT_NE(status, PictureStatus::kOk);
  EXPECT_NE(status, PictureStatus::kNoMemory);
  EXPECT_EQ(source.width(), 0);
  EXPECT_EQ(source.height(), 0);
  PicturePixels pixels;
  EXPECT_EQ(source.CopyPixels(&pixels), PictureStatus::kBadRequest);
  EXPECT_EQ(source.Scale({0, 0, 1, 1}, 1, 1, &pixels), PictureStatus::kBadRequest);
  EXPECT_EQ(pixels.pixels, nullptr);
}

TEST(PictureSourceTest, EveryFormatDecodesToItsPixelsFromBytesAndFromAFile) {
  kelvo_test::TempFolder folder;
  for (const FormatCase& format : FormatCases()) {
    SCOPED_TRACE(format.name);
    const TestPicture picture = PatternPicture(kWidth, kHeight, format.with_alpha);
    const TestPicture expected = format.expect(picture);
    const Bytes bytes = format.write(picture);

    PictureSource from_bytes;
    ASSERT_EQ(from_bytes.OpenBytes(bytes.data(), bytes.size()), PictureStatus::kOk);
    EXPECT_EQ(from_bytes.width(), kWidth);
    EXPECT_EQ(from_bytes.height(), kHeight);
    PicturePixels pixels;
    ASSERT_EQ(from_bytes.CopyPixels(&pixels), PictureStatus::kOk);
    EXPECT_EQ(PictureMismatch(pixels, expected, format.tolerance, format.colour_of_transparent),
              "");

    const auto name = kelvo_test::WideName(folder.Write("picture", bytes));
    PictureSource from_file;
    ASSERT_EQ(from_file.OpenFile(name.c_str()), PictureStatus::kOk);
    PicturePixels file_pixels;
    ASSERT_EQ(from_file.CopyPixels(&file_pixels), PictureStatus::kOk);
    EXPECT_EQ(
        PictureMismatch(file_pixels, expected, format.tolerance, format.colour_of_transparent), "");
  }
}

// JPEG and WebP files as FFmpeg's encoders wrote them. GDI+ decodes JPEG, but has no WebP
// decoder (its built-in decoders are BMP, GIF, JPEG, PNG, TIFF, ICO, EMF and WMF), so on
// Windows a WebP file fails like any file of a format it does not know: the load fails (the
// image overlay's E_FAIL), nothing is open and the file is not held.
TEST(PictureSourceTest, JpegDecodesEverywhereAndWebpWhereThePlatformHasADecoder) {
  kelvo_test::TempFolder folder;
  for (const kelvo_test::EncodedPicture& encoded : kelvo_test::EncodedPictures()) {
    SCOPED_TRACE(encoded.name);
    const Bytes bytes = kelvo_test::EncodedPictureBytes(encoded.name);
    ASSERT_FALSE(bytes.empty());
    const auto file = folder.Write("encoded", bytes);
    const auto name = kelvo_test::WideName(file);
    if (encoded.format == kelvo_test::EncodedFormat::kWebp && !kWebpDecoded) {
      ExpectCleanFailure(bytes);
      PictureSource from_file;
      EXPECT_EQ(from_file.OpenFile(name.c_str()), PictureStatus::kCannotDecode);
      EXPECT_EQ(from_file.width(), 0);
    } else {
      for (const bool through_file : {false, true}) {
        PictureSource source;
        ASSERT_EQ(through_file ? source.OpenFile(name.c_str())
                               : source.OpenBytes(bytes.data(), bytes.size()),
                  PictureStatus::kOk);
        PicturePixels pixels;
        ASSERT_EQ(source.CopyPixels(&pixels), PictureStatus::kOk);
        EXPECT_EQ(PictureMismatch(pixels, encoded.picture, encoded.tolerance,
                                  encoded.colour_of_transparent),
                  "");
      }
      // A cut file is no picture.
      ExpectCleanFailure(
          Bytes(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(bytes.size() / 2)));
    }
    std::error_code error;
    EXPECT_TRUE(std::filesystem::remove(file, error)) << error.message();
  }
}

TEST(PictureSourceTest, TruncatedFilesOfEveryFormatFailCleanly) {
  const TestPicture picture = PatternPicture(40, 30, true);
  for (const FormatCase& format : FormatCases()) {
    SCOPED_TRACE(format.name);
    const Bytes whole = format.write(picture);
    for (const std::size_t keep :
         {std::size_t{0}, std::size_t{1}, std::size_t{20}, whole.size() / 2}) {
      SCOPED_TRACE(keep);
      ExpectCleanFailure(Bytes(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(keep)));
    }
  }
}

void Set32(Bytes& bytes, std::size_t at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) {
    bytes[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
  }
}

// Icons whose directory or first entry says what is not there. Each either fails cleanly or,
// where only the AND mask is missing, decodes opaque; nothing is read beyond the bytes. Wine's
// icon decoder is more lenient in three cases: it reads the first entry of a directory that
// counts none, cuts an entry's size down to the bytes there are, and ignores the colour-table
// count of a 24-bit entry; those icons decode there, masked.
TEST(PictureSourceTest, IconsWithBrokenDirectoriesOrEntriesFailCleanly) {
  const TestPicture picture = PatternPicture(kWidth, kHeight, true);
  const Bytes good = MaskedIco(picture, 24, false);
  const std::size_t image_size = good.size() - kelvo_test::kIcoFirstImage;
  const std::size_t mask_size = static_cast<std::size_t>((kWidth + 31) / 32) * 4 * kHeight;
  enum class Outcome { kFails, kOpaque, kMasked };
  struct Case {
    const char* what;
    std::function<void(Bytes&)> change;
    Outcome outcome;
    Outcome under_wine = outcome;
  };
  const Case cases[] = {
      {"reserved word not 0", [](Bytes& b) { b[0] = 1; }, Outcome::kFails},
      {"type 3", [](Bytes& b) { b[2] = 3; }, Outcome::kFails},
      {"no entries", [](Bytes& b) { b[4] = 0; }, Outcome::kFails, Outcome::kMasked},
      {"entry offset past the end",
       [](Bytes& b) {
         Set32(b, kelvo_test::kIcoEntryOffsetField, static_cast<std::uint32_t>(b.size()));
       },
       Outcome::kFails},
      {"entry offset near 4 GiB",
       [](Bytes& b) { Set32(b, kelvo_test::kIcoEntryOffsetField, 0xFFFFFFF0U); }, Outcome::kFails},
      {"entry size 0", [](Bytes& b) { Set32(b, kelvo_test::kIcoEntrySizeField, 0); },
       Outcome::kFails},
      {"entry size near 4 GiB",
       [](Bytes& b) { Set32(b, kelvo_test::kIcoEntrySizeField, 0xFFFFFFF0U); }, Outcome::kFails,
       Outcome::kMasked},
      {"entry cut inside the colour rows",
       [&](Bytes& b) {
         b.resize(b.size() - mask_size - 8);
         Set32(b, kelvo_test::kIcoEntrySizeField,
               static_cast<std::uint32_t>(image_size - mask_size - 8));
       },
       Outcome::kFails},
      {"header size 0", [](Bytes& b) { Set32(b, kelvo_test::kIcoFirstImage, 0); }, Outcome::kFails},
      {"width 0", [](Bytes& b) { Set32(b, kelvo_test::kIcoFirstImage + 4, 0); }, Outcome::kFails},
      {"height 0", [](Bytes& b) { Set32(b, kelvo_test::kIcoFirstImage + 8, 0); }, Outcome::kFails},
      {"width near 2^31", [](Bytes& b) { Set32(b, kelvo_test::kIcoFirstImage + 4, 0x7FFFFFF0U); },
       Outcome::kFails},
      {"colour table of 2^31 entries",
       [](Bytes& b) { Set32(b, kelvo_test::kIcoFirstImage + 32, 0x80000000U); }, Outcome::kFails,
       Outcome::kMasked},
      {"no mask in the entry",
       [&](Bytes& b) {
         b.resize(b.size() - mask_size);
         Set32(b, kelvo_test::kIcoEntrySizeField,
               static_cast<std::uint32_t>(image_size - mask_size));
       },
       Outcome::kOpaque},
      {"mask cut short",
       [&](Bytes& b) {
         b.resize(b.size() - 4);
         Set32(b, kelvo_test::kIcoEntrySizeField, static_cast<std::uint32_t>(image_size - 4));
       },
       Outcome::kOpaque},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Bytes bytes = good;
    c.change(bytes);
    const Outcome outcome = kWineIcoDecoder ? c.under_wine : c.outcome;
    if (outcome == Outcome::kFails) {
      ExpectCleanFailure(bytes);
      continue;
    }
    PictureSource source;
    ASSERT_EQ(source.OpenBytes(bytes.data(), bytes.size()), PictureStatus::kOk);
    PicturePixels pixels;
    ASSERT_EQ(source.CopyPixels(&pixels), PictureStatus::kOk);
    const TestPicture expected = outcome == Outcome::kOpaque ? kelvo_test::WithoutAlpha(picture)
                                                             : kelvo_test::BinaryAlpha(picture);
    EXPECT_EQ(PictureMismatch(pixels, expected, 0, kIcoMaskedColourKept), "");
  }
}

TEST(PictureSourceTest, NotAPictureAndPicturesOfNoSizeFail) {
  ExpectCleanFailure(Bytes(100, 0));
  const std::string text = "this is not a picture at all, only some words";
  ExpectCleanFailure(Bytes(text.begin(), text.end()));
  const TestPicture empty{0, 5, {}};
  ExpectCleanFailure(kelvo_test::WriteBmp24(empty));
  ExpectCleanFailure(kelvo_test::WritePng(TestPicture{4, 0, {}}, false));
  ExpectCleanFailure(kelvo_test::WriteTiff(TestPicture{0, 0, {}}, true));
  PictureSource source;
  EXPECT_NE(source.OpenBytes(nullptr, 0), PictureStatus::kOk);
}

TEST(PictureSourceTest, FileNamesThatNameNoPictureFail) {
  kelvo_test::TempFolder folder;
  const auto good =
      folder.Write("good.png", kelvo_test::WritePng(PatternPicture(4, 4, false), false));
  const auto text = folder.Write("words.png", Bytes(64, 'a'));
  const auto empty = folder.Write("empty.png", Bytes());
  using Name = std::basic_string<WideChar>;
  const Name directory = kelvo_test::WideName(folder.path());
  const Name missing = kelvo_test::WideName(folder.path() / "missing.png");
  const Name long_name = kelvo_test::WideName(folder.path()) + Name(300, WideChar{'a'});
  // A name of exactly the longest length gets past the length check (and is missing).
  Name longest = kelvo_test::WideName(folder.path() / "");
  longest.resize(kMaxPicturePathLength, WideChar{'b'});
  struct Case {
    const char* what;
    Name name;
    PictureStatus status;
  };
  const Case cases[] = {
      {"empty", Name(), PictureStatus::kEmptyPath},
      {"too long", long_name, PictureStatus::kPathTooLong},
      {"longest", longest, PictureStatus::kCannotOpen},
      {"missing", missing, PictureStatus::kCannotOpen},
      {"not a picture", kelvo_test::WideName(text), PictureStatus::kCannotDecode},
      {"empty file", kelvo_test::WideName(empty), PictureStatus::kCannotDecode},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PictureSource source;
    EXPECT_EQ(source.OpenFile(c.name.c_str()), c.status);
    EXPECT_EQ(source.width(), 0);
  }
  PictureSource folder_source;
  EXPECT_NE(folder_source.OpenFile(directory.c_str()), PictureStatus::kOk);
  PictureSource null_source;
  EXPECT_EQ(null_source.OpenFile(nullptr), PictureStatus::kEmptyPath);
  PictureSource good_source;
  EXPECT_EQ(good_source.OpenFile(kelvo_test::WideName(good).c_str()), PictureStatus::kOk);
}

// Nothing of a load outlives its source: the file is free to be replaced or removed.
TEST(PictureSourceTest, TheFileIsReleasedWithTheSource) {
  kelvo_test::TempFolder folder;
  const auto file =
      folder.Write("held.png", kelvo_test::WritePng(PatternPicture(6, 4, true), true));
  {
    PictureSource source;
    ASSERT_EQ(source.OpenFile(kelvo_test::WideName(file).c_str()), PictureStatus::kOk);
    PicturePixels scaled;
    ASSERT_EQ(source.Scale({0, 0, 6, 4}, 3, 2, &scaled), PictureStatus::kOk);
  }
  std::error_code error;
  EXPECT_TRUE(std::filesystem::remove(file, error)) << error.message();
}

// Opens a picture written as a PNG with alpha.
void Open(PictureSource& source, const TestPicture& picture) {
  const Bytes bytes = kelvo_test::WritePng(picture, true);
  ASSERT_EQ(source.OpenBytes(bytes.data(), bytes.size()), PictureStatus::kOk);
}

// The average of each block of factor x factor pixels: what a good downscale comes close to.
TestPicture BoxAverage(const TestPicture& picture, int factor) {
  TestPicture result{picture.width / factor, picture.height / factor, {}};
  result.bgra.resize(static_cast<std::size_t>(result.width) * result.height * 4);
  for (int y = 0; y < result.height; ++y) {
    for (int x = 0; x < result.width; ++x) {
      for (int c = 0; c < 4; ++c) {
        int sum = 0;
        for (int j = 0; j < factor; ++j) {
          for (int i = 0; i < factor; ++i) {
            sum += picture.Pixel(x * factor + i, y * factor + j)[c];
          }
        }
        result.bgra[(y * result.width + x) * 4 + c] =
            static_cast<std::uint8_t>((sum + factor * factor / 2) / (factor * factor));
      }
    }
  }
  return result;
}

// A smooth picture: gradients in each channel.
TestPicture Gradient(int width, int height) {
  TestPicture picture{width, height, Bytes(static_cast<std::size_t>(width) * height * 4)};
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      std::uint8_t* pixel = &picture.bgra[(y * width + x) * 4];
      pixel[0] = static_cast<std::uint8_t>(x * 255 / (width - 1));
      pixel[1] = static_cast<std::uint8_t>(y * 255 / (height - 1));
      pixel[2] = static_cast<std::uint8_t>(255 - (x + y) * 255 / (width + height - 2));
      pixel[3] = 255;
    }
  }
  return picture;
}

TEST(PictureSourceTest, ScalingDownComesCloseToTheBlockAverage) {
  const TestPicture picture = Gradient(64, 48);
  PictureSource source;
  Open(source, picture);
  PicturePixels half;
  ASSERT_EQ(source.Scale({0, 0, 64, 48}, 32, 24, &half), PictureStatus::kOk);
  EXPECT_LT(kelvo_test::MeanDifference(half, BoxAverage(picture, 2)), 2.0);
  EXPECT_EQ(PictureMismatch(half, BoxAverage(picture, 2), 12), "");
  PicturePixels quarter;
  ASSERT_EQ(source.Scale({0, 0, 64, 48}, 16, 12, &quarter), PictureStatus::kOk);
  EXPECT_LT(kelvo_test::MeanDifference(quarter, BoxAverage(picture, 4)), kQuarterMeanTolerance);
}

// Four quadrants of four colours: a cropped quadrant, scaled up, holds only its own colour,
// even at its edges, where the filter reaches beyond the rectangle.
TEST(PictureSourceTest, CropKeepsToItsRectangleAndItsEdgesDoNotBleed) {
  TestPicture picture{16, 12, Bytes(16 * 12 * 4)};
  const std::uint8_t colours[4][4] = {
      {200, 30, 10, 255}, {20, 220, 40, 255}, {60, 70, 230, 255}, {250, 250, 250, 255}};
  for (int y = 0; y < 12; ++y) {
    for (int x = 0; x < 16; ++x) {
      const int quadrant = (y >= 6 ? 2 : 0) + (x >= 8 ? 1 : 0);
      std::copy(colours[quadrant], colours[quadrant] + 4, &picture.bgra[(y * 16 + x) * 4]);
    }
  }
  PictureSource source;
  Open(source, picture);
  struct Case {
    PictureRect rect;
    int quadrant = 0;
  };
  const Case cases[] = {{{0, 0, 8, 6}, 0},
                        {{8, 0, 8, 6}, 1},
                        {{0, 6, 8, 6}, 2},
                        {{8, 6, 8, 6}, 3},
                        {{10, 7, 3, 2}, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.quadrant);
    for (const auto& [width, height] : {std::pair{24, 18}, std::pair{4, 3}, std::pair{7, 5}}) {
      PicturePixels scaled;
      ASSERT_EQ(source.Scale(c.rect, width, height, &scaled), PictureStatus::kOk);
      const auto& colour = colours[c.quadrant];
      // Where the edges are not padded, only the pixels the filter takes wholly from inside
      // the rectangle are held to its colour.
      const int margin_x = kEdgesPadded ? 0 : width / c.rect.width + 1;
      const int margin_y = kEdgesPadded ? 0 : height / c.rect.height + 1;
      for (int y = margin_y; y < height - margin_y; ++y) {
        for (int x = margin_x; x < width - margin_x; ++x) {
          const std::uint8_t* pixel = scaled.pixels.get() + y * scaled.stride + x * 4;
          for (int channel = 0; channel < 4; ++channel) {
            ASSERT_NEAR(pixel[channel], colour[channel], 2)
                << width << "x" << height << " at " << x << "," << y;
          }
        }
      }
    }
  }
}

// Left half opaque red, right half fully transparent green: the transparent part stays green
// (not black), and no green bleeds into the colour of the edge.
TEST(PictureSourceTest, TransparentPixelsKeepTheirColourThroughScaling) {
  TestPicture picture{32, 8, Bytes(32 * 8 * 4)};
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 32; ++x) {
      std::uint8_t* pixel = &picture.bgra[(y * 32 + x) * 4];
      const bool opaque = x < 16;
      pixel[0] = 0;
      pixel[1] = opaque ? 0 : 255;
      pixel[2] = opaque ? 255 : 0;
      pixel[3] = opaque ? 255 : 0;
    }
  }
  PictureSource source;
  Open(source, picture);
  PicturePixels scaled;
  ASSERT_EQ(source.Scale({0, 0, 32, 8}, 12, 4, &scaled), PictureStatus::kOk);
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 12; ++x) {
      SCOPED_TRACE(testing::Message() << x << "," << y);
      const std::uint8_t* pixel = scaled.pixels.get() + y * scaled.stride + x * 4;
      if (pixel[3] == 0 && kTransparentColourKept) {
        EXPECT_GE(pixel[1], 200);
        EXPECT_LE(pixel[2], 55);
      } else if (pixel[3] >= 32) {
        EXPECT_GE(pixel[2], 200);
        EXPECT_LE(pixel[1], 55);
      }
    }
    EXPECT_EQ(scaled.pixels[y * scaled.stride + 3], 255);
    EXPECT_EQ(scaled.pixels[y * scaled.stride + 11 * 4 + 3], 0);
  }
}

TEST(PictureSourceTest, RequestsOutsideThePictureOrTooLargeAreRefused) {
  PictureSource source;
  Open(source, PatternPicture(20, 10, true));
  struct Case {
    PictureRect rect;
    std::int32_t width = 0;
    std::int32_t height = 0;
    PictureStatus status = PictureStatus::kOk;
  };
  const Case cases[] = {
      {{0, 0, 20, 10}, 20, 10, PictureStatus::kOk},
      {{19, 9, 1, 1}, 2, 2, PictureStatus::kOk},
      {{-1, 0, 5, 5}, 4, 4, PictureStatus::kBadRequest},
      {{0, -1, 5, 5}, 4, 4, PictureStatus::kBadRequest},
      {{16, 0, 5, 5}, 4, 4, PictureStatus::kBadRequest},
      {{0, 6, 5, 5}, 4, 4, PictureStatus::kBadRequest},
      {{0, 0, 0, 5}, 4, 4, PictureStatus::kBadRequest},
      {{0, 0, 5, 0}, 4, 4, PictureStatus::kBadRequest},
      {{0, 0, 5, 5}, 0, 4, PictureStatus::kBadRequest},
      {{0, 0, 5, 5}, 4, -2, PictureStatus::kBadRequest},
      {{0, 0, 5, 5}, kMaxPictureSide + 1, 4, PictureStatus::kTooLarge},
      {{0, 0, 5, 5}, 30000, 30000, PictureStatus::kTooLarge},
      {{0, 0, 5, 5}, 0x7FFFFFFF, 0x7FFFFFFF, PictureStatus::kTooLarge},
      {{0x7FFFFFF0, 0, 0x7FFFFFF0, 5}, 4, 4, PictureStatus::kBadRequest},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.rect.x << "," << c.rect.y << " " << c.rect.width << "x"
                                    << c.rect.height << " to " << c.width << "x" << c.height);
    PicturePixels scaled;
    EXPECT_EQ(source.Scale(c.rect, c.width, c.height, &scaled), c.status);
    EXPECT_EQ(scaled.pixels != nullptr, c.status == PictureStatus::kOk);
    if (c.status == PictureStatus::kOk) {
      EXPECT_EQ(scaled.width, c.width);
      EXPECT_EQ(scaled.stride, c.width * 4);
      for (std::size_t i = 0; i < kPictureSpareBytes; ++i) {
        EXPECT_EQ(scaled.pixels[static_cast<std::size_t>(scaled.stride) * scaled.height + i], 0);
      }
    }
  }
}

void PutBigEndian32(Bytes& bytes, std::size_t at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) {
    bytes[at + i] = static_cast<std::uint8_t>(value >> (24 - 8 * i));
  }
}
void PutLittleEndian(Bytes& bytes, std::size_t at, std::uint32_t value, int count) {
  for (int i = 0; i < count; ++i) {
    bytes[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
  }
}

// A small file whose header claims a huge size (a PNG of 16000 x 16000 packs into under
// 1 MB) is refused from the header, before anything is decoded or allocated for it.
TEST(PictureSourceTest, HeadersClaimingSizesBeyondTheBoundsAreRefusedBeforeDecoding) {
  const TestPicture small = PatternPicture(4, 4, false);
  Bytes png_square = kelvo_test::WritePng(small, false);
  PutBigEndian32(png_square, 16, 16000);
  PutBigEndian32(png_square, 20, 16000);
  Bytes png_wide = kelvo_test::WritePng(small, false);
  PutBigEndian32(png_wide, 16, kMaxPictureSide + 1);
  PutBigEndian32(png_wide, 20, 1);
  Bytes gif = kelvo_test::WriteGif(small);
  PutLittleEndian(gif, 6, 20000, 2);
  Bytes bmp = kelvo_test::WriteBmp24(small);
  PutLittleEndian(bmp, 18, 9000, 4);
  PutLittleEndian(bmp, 22, static_cast<std::uint32_t>(-9000), 4);  // top-down, 81 megapixels
  // Start of image, a short APP0 segment, then a baseline frame header of 16000 x 16000.
  Bytes jpeg = {0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x04, 0x00, 0x00, 0xFF, 0xC0, 0x00,
                0x0B, 0x08, 0x3E, 0x80, 0x3E, 0x80, 0x01, 0x01, 0x11, 0x00};
  for (const Bytes* bytes : {&png_square, &png_wide, &gif, &bmp, &jpeg}) {
    EXPECT_EQ(CheckHeaderSize(bytes->data(), bytes->size()), PictureStatus::kTooLarge);
    PictureSource source;
    EXPECT_EQ(source.OpenBytes(bytes->data(), bytes->size()), PictureStatus::kTooLarge);
    EXPECT_EQ(source.width(), 0);
  }
  kelvo_test::TempFolder folder;
  const auto file = folder.Write("huge.png", png_square);
  PictureSource source;
  EXPECT_EQ(source.OpenFile(kelvo_test::WideName(file).c_str()), PictureStatus::kTooLarge);

  // At the bounds, and headers of sound files, pass.
  Bytes png_bound = kelvo_test::WritePng(small, false);
  PutBigEndian32(png_bound, 16, kMaxPictureSide);
  PutBigEndian32(png_bound, 20, 4096);
  EXPECT_EQ(CheckHeaderSize(png_bound.data(), png_bound.size()), PictureStatus::kOk);
  for (const Bytes& sound : {kelvo_test::WritePng(small, false), kelvo_test::WriteGif(small),
                             kelvo_test::WriteBmp24(small)}) {
    EXPECT_EQ(CheckHeaderSize(sound.data(), sound.size()), PictureStatus::kOk);
  }
}

TEST(PictureSourceTest, SizeBoundsHoldWithoutOverflow) {
  EXPECT_TRUE(PictureSizeFits(1, 1));
  EXPECT_TRUE(PictureSizeFits(kMaxPictureSide, 4096));
  EXPECT_FALSE(PictureSizeFits(kMaxPictureSide, 4097));
  EXPECT_TRUE(PictureSizeFits(8192, 8192));
  EXPECT_FALSE(PictureSizeFits(8192, 8193));
  EXPECT_FALSE(PictureSizeFits(0, 5));
  EXPECT_FALSE(PictureSizeFits(5, -5));
  EXPECT_FALSE(PictureSizeFits(kMaxPictureSide + 1, 1));
  EXPECT_FALSE(PictureSizeFits(-2147483647 - 1, -2147483647 - 1));
}

}  // namespace
}  // namespace kelvo::platform

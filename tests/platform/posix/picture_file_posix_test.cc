// Linux picture files: names are local file names only, never URLs or protocols; formats
// that the tests encode with FFmpeg (JPEG, WebP) decode; the file's own content cannot make
// the decoder open anything else.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

extern "C" {
#include <libavutil/log.h>
}

#include "platform/picture_file.h"
#include "platform/posix/ffmpeg_encoder.h"
#include "platform/posix/local_picture_file.h"
#include "support/picture_compare.h"
#include "support/picture_files.h"
#include "support/temp_folder.h"

namespace kelvo::platform {
namespace {

using kelvo_test::Bytes;
using kelvo_test::TempFolder;
using kelvo_test::WideName;

// Widens one char to one UTF-16 unit, which is right for ASCII alone; a byte of 0x80 or above
// would not become the character it stands for.
std::u16string Utf16(const std::string& ascii) { return {ascii.begin(), ascii.end()}; }

// The source lives only for this call, so each name is tried on a fresh PictureSource and nothing
// but the status comes back.
PictureStatus OpenName(const std::u16string& name) {
  PictureSource source;
  return source.OpenFile(name.c_str());
}

TEST(PictureFilePosixTest, ProtocolAndUrlNamesNeverReachAnything) {
  TempFolder folder;
  const std::string good =
      folder.Write("good.png", kelvo_test::WritePng(kelvo_test::PatternPicture(8, 8, true), true))
          .string();
  // The plain name must open first; otherwise the refusals below could come from a bad picture and
  // not from the prefix in front of it.
  ASSERT_EQ(OpenName(Utf16(good)), PictureStatus::kOk);
  const std::string names[] = {
      "file:" + good,
      "file://" + good,
      "concat:" + good + "|" + good,
      "subfile:,,start,0,end,0,,:" + good,
      "pipe:0",
      "pipe:",
      "fd:0",
      "cache:" + good,
      "crypto:" + good,
      "data:image/png;base64,iVBORw0KGgo=",
      "http://127.0.0.1:9/good.png",
      "https://example.invalid/good.png",
      "tcp://127.0.0.1:9",
      "udp://127.0.0.1:9",
      "rtmp://127.0.0.1/live",
      "async:" + good,
      "md5:" + good,
  };
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    // kCannotOpen shows that the name itself led nowhere. kCannotDecode would mean that something
    // had been opened and its content read.
    EXPECT_EQ(OpenName(Utf16(name)), PictureStatus::kCannotOpen);
  }
}

TEST(PictureFilePosixTest, FilesWhoseContentNamesOtherResourcesAreRefused) {
  TempFolder folder;
  const std::string good =
      folder.Write("good.png", kelvo_test::WritePng(kelvo_test::PatternPicture(8, 8, true), true))
          .string();
  // Three of the four lists point at the good picture, so a decoder that followed them could end
  // in kOk and be noticed.
  const std::string contents[] = {
      "ffconcat version 1.0\nfile '" + good + "'\n",
      "#EXTM3U\n#EXT-X-TARGETDURATION:10\n#EXTINF:10,\n" + good + "\n#EXT-X-ENDLIST\n",
      "#EXTM3U\n#EXTINF:10,\nhttp://127.0.0.1:9/a.png\n",
      "[playlist]\nFile1=" + good + "\n",
  };
  for (const std::string& content : contents) {
    SCOPED_TRACE(content);
    // Each turn overwrites the same list.png, whose extension says picture while its content is a
    // playlist.
    const auto file = folder.Write("list.png", Bytes(content.begin(), content.end()));
    EXPECT_EQ(OpenName(WideName(file)), PictureStatus::kCannotDecode);
    // The same content from memory must be refused as well, since OpenBytes has no file name to
    // judge by.
    PictureSource source;
    EXPECT_EQ(
        source.OpenBytes(reinterpret_cast<const std::uint8_t*>(content.data()), content.size()),
        PictureStatus::kCannotDecode);
  }
}

// What a host's own FFmpeg log callback received.
struct HostLog {
  // Guards lines: FFmpeg may call a log callback from several threads at once.
  std::mutex mutex;
  std::vector<std::string> lines;
};

// FFmpeg's callback takes no user pointer, so the log has to be reachable from a plain function.
// It is made on first use and lasts until the program ends.
HostLog& TheHostLog() {
  static HostLog log;
  return log;
}

void RecordHostLog(void* /*object*/, int /*level*/, const char* format, va_list arguments) {
  char line[1024];
  // A message longer than 1023 characters is cut and still terminated. The text is formatted
  // before the lock is taken, which keeps the locked part short.
  std::vsnprintf(line, sizeof line, format, arguments);
  HostLog& log = TheHostLog();
  const std::lock_guard lock(log.mutex);
  log.lines.emplace_back(line);
}

// A host that logs FFmpeg its own way keeps its callback and level through picture loads,
// bad ones included: FFmpeg's words on a bad file go to the host's callback, nowhere else.
TEST(PictureFilePosixTest, AHostsFfmpegLogSettingsAreLeftAlone) {
  // Differs from FFmpeg's default level, AV_LOG_INFO, so a load that reset the level to the
  // default would show.
  const int host_level = AV_LOG_VERBOSE;
  const int previous_level = av_log_get_level();
  // Level and callback belong to the whole process. From here until both are put back, use EXPECT
  // and not ASSERT: an ASSERT that fails returns at once and would leave them set for later tests.
  av_log_set_level(host_level);
  av_log_set_callback(RecordHostLog);
  Bytes bad = kelvo_test::WriteGif(kelvo_test::SolidPicture(8, 4, 0, 0, 255, 255));
  // The global colour table said to hold 2 colours instead of 256: the GIF demuxer then reads
  // a colour as the next block's label, refuses it and says why.
  constexpr std::size_t kTableSizeOffset = 10;
  // Offset 10 follows the 6-byte signature and two 2-byte sizes. The low three bits of 0xF0 are 0,
  // giving 2^(0+1) = 2 colours, or 6 bytes of table, so parsing goes on inside the real table.
  bad[kTableSizeOffset] = 0xF0;
  const Bytes good = kelvo_test::WritePng(kelvo_test::PatternPicture(8, 8, true), true);
  PictureSource refused;
  EXPECT_NE(refused.OpenBytes(bad.data(), bad.size()), PictureStatus::kOk);
  PictureSource opened;
  EXPECT_EQ(opened.OpenBytes(good.data(), good.size()), PictureStatus::kOk);
  // Read before the level is restored below, or the check would only see the test's own value.
  const int level_after = av_log_get_level();
  std::vector<std::string> lines;
  {
    HostLog& log = TheHostLog();
    const std::lock_guard lock(log.mutex);
    lines = log.lines;
  }
  // FFmpeg has no call to ask for the current callback, so the default one is installed instead of
  // a saved one.
  av_log_set_callback(av_log_default_callback);
  av_log_set_level(previous_level);
  EXPECT_EQ(level_after, host_level);
  bool explained = false;
  for (const std::string& line : lines) {
    // One matching line is enough, as other messages may be logged around it. The words are
    // FFmpeg's own, so a library that rephrases them fails this check.
    explained = explained || line.find("invalid block label") != std::string::npos;
  }
  EXPECT_TRUE(explained) << "the host's callback heard nothing of the bad file";
}

TEST(PictureFilePosixTest, OnlyRegularFilesAreRead) {
  TempFolder folder;
  const auto good =
      folder.Write("good.bmp", kelvo_test::WriteBmp24(kelvo_test::PatternPicture(6, 3, false)));
  const auto fifo = folder.path() / "fifo.bmp";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const auto link = folder.path() / "link.bmp";
  ASSERT_EQ(symlink(good.c_str(), link.c_str()), 0);
  // Nobody writes to this FIFO, so a plain blocking open for reading would hang the test here.
  EXPECT_EQ(OpenName(WideName(fifo)), PictureStatus::kNotFile);  // and does not wait
  EXPECT_EQ(OpenName(WideName(folder.path())), PictureStatus::kNotFile);
  EXPECT_EQ(OpenName(u"/dev/zero"), PictureStatus::kNotFile);
  EXPECT_EQ(OpenName(u"/dev/stdin"), PictureStatus::kNotFile);
  // A link is judged by what it leads to, here a regular file.
  EXPECT_EQ(OpenName(WideName(link)), PictureStatus::kOk);
}

TEST(PictureFilePosixTest, NamesAreUtf16) {
  TempFolder folder;
  const Bytes bytes = kelvo_test::WriteBmp24(kelvo_test::PatternPicture(6, 3, false));
  // "Bild-é-😀.bmp": a two-byte and a four-byte UTF-8 sequence.
  const std::u16string name = u"Bild-\u00e9-\U0001F600.bmp";
  // Written under its raw UTF-8 bytes, so the name on disk does not depend on the conversion being
  // tested.
  folder.Write("Bild-\xc3\xa9-\xf0\x9f\x98\x80.bmp", bytes);
  const std::u16string full = WideName(folder.path()) + u"/" + name;
  EXPECT_EQ(OpenName(full), PictureStatus::kOk);
  std::string utf8;
  // Surrogates without their partner: a high one before a letter, a low one with nothing before
  // it, and a high one directly before the terminator, where the converter must not read on.
  const char16_t lone_high[] = {u'a', 0xD83D, u'b', 0};
  const char16_t lone_low[] = {0xDE00, 0};
  const char16_t high_at_end[] = {u'a', 0xD83D, 0};
  EXPECT_EQ(PicturePathToUtf8(lone_high, &utf8), PictureStatus::kBadPath);
  EXPECT_EQ(PicturePathToUtf8(lone_low, &utf8), PictureStatus::kBadPath);
  EXPECT_EQ(PicturePathToUtf8(high_at_end, &utf8), PictureStatus::kBadPath);
  ASSERT_EQ(PicturePathToUtf8(name.c_str(), &utf8), PictureStatus::kOk);
  // The pair D83D DE00 joins to 0x10000 + (0x3D << 10) + 0x200 = 0x1F600, which gives the last
  // four bytes before the extension.
  EXPECT_EQ(utf8, "Bild-\xc3\xa9-\xf0\x9f\x98\x80.bmp");
}

TEST(PictureFilePosixTest, JpegAndWebpDecode) {
  const kelvo_test::TestPicture opaque = kelvo_test::PatternPicture(24, 16, false);
  // One flat colour, because JPEG loses detail and 4:2:0 shares colour between neighbouring
  // pixels; a pattern would not stay within the small tolerance.
  const kelvo_test::TestPicture smooth = kelvo_test::SolidPicture(24, 16, 40, 160, 220, 255);
  const kelvo_test::TestPicture alpha = kelvo_test::PatternPicture(24, 16, true);
  struct Case {
    const char* what;
    const kelvo_test::TestPicture& picture;
    const char* encoder;
    const char* format;
    std::map<std::string, std::string> options;
    // Largest difference accepted by PictureMismatch; 0 for the lossless cases, which must come
    // back exactly.
    int tolerance;
    bool colour_of_transparent;  // libwebp drops the colour under transparent pixels
  };
  const Case cases[] = {
      {"jpeg 4:4:4", smooth, "mjpeg", "yuvj444p", {{"q:v", "2"}}, 3, true},
      {"jpeg 4:2:0", smooth, "mjpeg", "yuvj420p", {{"q:v", "2"}}, 3, true},
      {"webp lossless", alpha, "libwebp", "bgra", {{"lossless", "1"}}, 0, false},
      {"webp lossless opaque", opaque, "libwebp", "bgra", {{"lossless", "1"}}, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Bytes bytes = kelvo_test::EncodeWithFfmpeg(c.picture, c.encoder, c.format, c.options);
    ASSERT_FALSE(bytes.empty());
    PictureSource source;
    ASSERT_EQ(source.OpenBytes(bytes.data(), bytes.size()), PictureStatus::kOk);
    PicturePixels pixels;
    ASSERT_EQ(source.CopyPixels(&pixels), PictureStatus::kOk);
    EXPECT_EQ(kelvo_test::PictureMismatch(pixels, c.picture, c.tolerance, c.colour_of_transparent),
              "");
    // A cut file is no picture.
    PictureSource cut;
    EXPECT_NE(cut.OpenBytes(bytes.data(), bytes.size() / 2), PictureStatus::kOk);
    // A failed open must not leave the size of the half-read picture behind.
    EXPECT_EQ(cut.width(), 0);
  }
}

}  // namespace
}  // namespace kelvo::platform

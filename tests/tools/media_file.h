// Small media files for the tool's end-to-end tests, made and read back with FFmpeg's
// libraries, so that the tests need no stored fixtures.
#ifndef KELVO_TESTS_TOOLS_MEDIA_FILE_H_
#define KELVO_TESTS_TOOLS_MEDIA_FILE_H_

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

extern "C" {
#include <libavcodec/codec_par.h>
#include <libavutil/pixfmt.h>
#include <libavutil/rational.h>
}

namespace kelvo_overlay::testing {

// What a video stream says about its pictures besides their size and format.
struct VideoTags {
  AVRational sample_aspect_ratio{0, 1};
  AVColorPrimaries primaries = AVCOL_PRI_UNSPECIFIED;
  AVColorTransferCharacteristic transfer = AVCOL_TRC_UNSPECIFIED;
  AVColorSpace color_space = AVCOL_SPC_UNSPECIFIED;
  AVColorRange color_range = AVCOL_RANGE_UNSPECIFIED;
  AVFieldOrder field_order = AV_FIELD_UNKNOWN;
};

struct VideoDescription {
  int width = 64;
  int height = 32;
  AVPixelFormat pixel_format = AV_PIX_FMT_YUV420P;
  std::string encoder = "ffv1";
  // One entry per frame: its time in milliseconds (the stream's time base is 1/1000).
  std::vector<std::int64_t> timestamps_ms = {0, 40, 80, 120, 160};
  AVRational frame_rate{25, 1};
  VideoTags tags;
  std::optional<double> rotation;  // degrees, as a display matrix on the stream
  bool horizontal_flip = false;    // the display matrix also mirrors (with a rotation only)
  // When four are given: Y, U, V of flat quadrants (top-left, top-right, bottom-left,
  // bottom-right) in every frame, instead of the moving detail.
  std::vector<std::array<std::uint8_t, 3>> quadrants;
  // When given: frame N is flat in frame_luma[N] (U and V 128), instead of the moving detail.
  std::vector<std::uint8_t> frame_luma;
};

// Mono 16-bit PCM audio; no audio stream when samples is 0.
struct AudioDescription {
  int sample_rate = 48000;
  std::int64_t samples = 0;
};

// Writes a file in the container its extension names, with a video stream whose pictures
// have detail everywhere and change from frame to frame. Fails the test on an FFmpeg error.
void WriteMediaFile(const std::string& path, const VideoDescription& video,
                    const AudioDescription& audio = {});

// Writes every stream of the inputs, in their order, into one file (packets copied as they
// are). Fails the test on an FFmpeg error.
void MuxMediaFiles(const std::vector<std::string>& inputs, const std::string& path);

struct ProbedVideo {
  std::string codec;
  int width = 0;
  int height = 0;
  int pixel_format = -1;
  VideoTags tags;
  std::optional<double> rotation;
  std::vector<std::int64_t> timestamps_ms;      // of the decoded frames, rounded to milliseconds
  std::vector<std::vector<std::uint8_t>> luma;  // 8-bit Y planes (width x height), if kept
};

struct ProbedMedia {
  bool opened = false;
  std::optional<ProbedVideo> video;
  int stream_count = 0;
  int audio_streams = 0;
  std::string audio_codec;
  std::int64_t audio_samples = 0;  // decoded
};

// Opens and decodes every stream of path; keep_luma keeps the Y plane of each video frame
// (8-bit formats only).
ProbedMedia ProbeMediaFile(const std::string& path, bool keep_luma = false);

}  // namespace kelvo_overlay::testing

#endif  // KELVO_TESTS_TOOLS_MEDIA_FILE_H_

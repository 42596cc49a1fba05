// The command line of kelvo-overlay parsed into values. Parsing touches no file and exits
// nothing: it reports the first problem as a one-line message.
#ifndef KELVO_OVERLAY_OPTIONS_H_
#define KELVO_OVERLAY_OPTIONS_H_

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <kelvo/kelvo.h>

#include "civil_time.h"
#include "frame_size.h"
#include "option_limits.h"
#include "overlay_request.h"

namespace kelvo_overlay {

// A frame rate as an exact fraction, numerator / denominator, both positive.
struct FrameRate {
  std::int64_t numerator = 25;
  std::int64_t denominator = 1;

  bool operator==(const FrameRate&) const = default;
};

inline constexpr FrameSize kDefaultFrameSize{1280, 720};
inline constexpr FrameRate kDefaultFrameRate{25, 1};
inline constexpr std::int64_t kDefaultTestPatternFrames = 150;

inline constexpr int kHighestFramesPerSecond = 1000;
inline constexpr std::int64_t kDefaultReconnectAttempts = 3;
inline constexpr std::int64_t kMostReconnectAttempts = 1000;
inline constexpr std::int64_t kDefaultInputTimeoutSeconds = 5;
inline constexpr std::int64_t kLongestInputTimeoutSeconds = 3600;
inline constexpr std::int64_t kMostFrames = 1'000'000'000;

enum class InputKind { kTestPattern, kFile, kStandardInput };

// What to do with an output file that exists already.
enum class OverwritePolicy {
  kAsk,     // ask on a terminal, refuse otherwise
  kAlways,  // -y
  kNever,   // -n
};

enum class ImageFormat { kPng, kJpeg };

// --still N FILE: frame N, counted from 0, written as an image whose format follows the
// file name's extension.
struct StillRequest {
  std::int64_t frame = 0;
  std::string path;
  ImageFormat format = ImageFormat::kPng;

  bool operator==(const StillRequest&) const = default;
};

// How the video output is encoded; empty or unset values leave the choice to the tool.
struct EncoderSettings {
  std::string codec;          // --codec: an FFmpeg encoder name
  std::string crf;            // --crf: constant rate factor, a number as the encoder takes it
  std::int64_t bit_rate = 0;  // --bitrate: bits per second, 0 when not given
  std::string preset;         // --preset: the encoder's speed preset
  std::string pixel_format;   // --pix-fmt: an FFmpeg pixel format name

  bool operator==(const EncoderSettings&) const = default;
};

// --look: the library's own extensions that improve the picture (colour space from the
// input, averaged mosaic), or the library's exact default behaviour.
enum class Look { kQuality, kExact };

struct Options {
  bool show_help = false;
  bool show_version = false;
  bool verbose = false;

  InputKind input_kind = InputKind::kTestPattern;
  std::string input_path;                    // for InputKind::kFile
  FrameSize size = kDefaultFrameSize;        // of the test pattern and of raw input
  FrameRate frame_rate = kDefaultFrameRate;  // of the test pattern and of raw input
  // The most frames to process: always set for the test pattern, unlimited when unset.
  std::optional<std::int64_t> frame_limit;

  std::string output_path;           // empty: no video output; "-": raw YUY2 to standard output
  std::vector<StillRequest> stills;  // in command-line order
  EncoderSettings encoder;
  OverwritePolicy overwrite = OverwritePolicy::kAsk;

  std::vector<OverlayRequest> overlays;  // in command-line order
  // The local time the video starts at, for clocks; the run's start when unset.
  std::optional<CivilTime> start_time;
  bool realtime = false;  // --realtime: overlays read the system clock, not the video's time
  bool no_audio = false;  // --no-audio: the input's other streams are not copied
  // The input file's pictures are turned upright by its display matrix before the overlays
  // draw, and written without it; --no-autorotate draws on them as stored and keeps the matrix.
  bool autorotate = true;
  // --scale-filter: how --pip and --mix videos are scaled, a SCALE_FILTER_* value (balanced).
  std::int32_t scale_filter = SCALE_FILTER_BALANCED;
  Look look = Look::kQuality;

  // -f before -i: the input's format or device (e.g. v4l2), FFmpeg's guess when empty.
  std::string input_format;
  // -f after -i or without it: the output's container (mpegts, flv, rtp...), from the file
  // name when empty.
  std::string output_format;
  // A live input (a network address or a capture device): clocks show the true time, and an
  // input that stalls is waited for and opened again up to reconnect_attempts times.
  bool live = false;
  std::int64_t reconnect_attempts = kDefaultReconnectAttempts;
  std::int64_t input_timeout_seconds = kDefaultInputTimeoutSeconds;
  // --control FILE: overlay lines applied again whenever the file is replaced.
  std::string control_path;

  bool operator==(const Options&) const = default;
};

struct ParseOutcome {
  Options options;
  std::string error;  // empty when the command line is good

  [[nodiscard]] bool ok() const { return error.empty(); }
};

// Parses the arguments after the program name. --help and --version end the parsing.
ParseOutcome ParseOptions(const std::vector<std::string>& arguments);

}  // namespace kelvo_overlay

#endif  // KELVO_OVERLAY_OPTIONS_H_

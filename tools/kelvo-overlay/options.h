// The command line of kelvo-overlay parsed into values. Parsing touches no file and exits
// nothing: it reports the first problem as a one-line message.
#ifndef KELVO_OVERLAY_OPTIONS_H_
#define KELVO_OVERLAY_OPTIONS_H_

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "frame_size.h"
#include "overlay_request.h"

namespace kelvo_overlay {

inline constexpr FrameSize kDefaultFrameSize{1280, 720};
inline constexpr int kDefaultFramesPerSecond = 25;
inline constexpr std::int64_t kDefaultTestPatternFrames = 150;

inline constexpr int kLargestFrameEdge = 16384;
inline constexpr int kHighestFramesPerSecond = 1000;
inline constexpr std::int64_t kMostFrames = 1'000'000'000;
inline constexpr std::int32_t kLargestCoordinate = 65535;
inline constexpr std::int32_t kHighestMosaicLevel = 5;
inline constexpr std::int32_t kLongestSeconds = 1'000'000;

enum class InputKind { kTestPattern, kFile, kStandardInput };

// --still N FILE: frame N, counted from 0, written as a PNG image.
struct StillRequest {
  std::int64_t frame = 0;
  std::string path;

  bool operator==(const StillRequest&) const = default;
};

struct Options {
  bool show_help = false;
  bool show_version = false;
  bool verbose = false;

  InputKind input_kind = InputKind::kTestPattern;
  std::string input_path;                           // for InputKind::kFile
  FrameSize size = kDefaultFrameSize;               // of the test pattern and of raw input
  int frames_per_second = kDefaultFramesPerSecond;  // of the test pattern and of raw input
  // The most frames to process: always set for the test pattern, unlimited when unset.
  std::optional<std::int64_t> frame_limit;

  std::string output_path;  // empty: no video output; "-": raw YUY2 to standard output
  std::optional<StillRequest> still;

  std::vector<OverlayRequest> overlays;  // in command-line order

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

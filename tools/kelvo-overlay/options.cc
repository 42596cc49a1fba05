/*
 * Turns the command line into options or an error text. Parser walks the arguments once from left
 * to right: FindOption looks up the name, the values are collected, and Apply or ApplyFormat
 * stores them. seen_ records which options have come; it decides repeats, the meaning of -f and
 * the later checks. CheckCombination runs after all arguments are read, because it compares
 * options with each other, and it also fills in what follows from them. The parsing helpers return
 * an empty string on success and otherwise a piece of a message, which Apply puts after the
 * option's name.
 */
#include "options.h"

#include <array>
#include <charconv>
#include <cstddef>
#include <numeric>
#include <set>
#include <span>
#include <string_view>
#include <system_error>
#include <variant>

#include <kelvo/kelvo.h>

#include "live_address.h"
#include "option_items.h"
#include "option_limits.h"
#include "overlay_options.h"
#include "terminal_text.h"

namespace kelvo_overlay {
namespace {

// The long and the short name of an option share one id, so -i followed by --input counts as a
// repeat.
enum class OptionId {
  kHelp,
  kVersion,
  kVerbose,
  kInput,
  kOutput,
  kStill,
  kSize,
  kFps,
  kFrames,
  kOverwrite,
  kNeverOverwrite,
  kCodec,
  kCrf,
  kBitRate,
  kPreset,
  kPixelFormat,
  kStartTime,
  kRealtime,
  kNoAudio,
  kFormat,
  kReconnect,
  kInputTimeout,
  kControl,
  kNoAutorotate,
  kScaleFilter,
  kLook,
  kOverlay,  // any of the overlay options
};

// value_count is exact: an option takes neither fewer nor more values. An option that takes values
// needs value_names, since the message for a missing value is built from it.
struct OptionInfo {
  OptionId id;
  std::string_view long_name;
  std::string_view short_name;  // empty when there is none
  int value_count;
  bool repeatable;
  std::string_view value_names;  // for "needs ..." messages
};

// The first match wins, so names must be unique. --format is marked repeatable because it may
// stand once on each side of -i; ApplyFormat checks its repeats itself.
constexpr std::array kOptionTable = {
    OptionInfo{OptionId::kHelp, "--help", "-h", 0, true, ""},
    OptionInfo{OptionId::kVersion, "--version", "", 0, true, ""},
    OptionInfo{OptionId::kVerbose, "--verbose", "-v", 0, true, ""},
    OptionInfo{OptionId::kInput, "--input", "-i", 1, false, "a file name, an address or -"},
    OptionInfo{OptionId::kOutput, "--output", "-o", 1, false, "a file name, an address or -"},
    OptionInfo{OptionId::kFormat, "--format", "-f", 1, true, "a format or device name"},
    OptionInfo{OptionId::kReconnect, "--reconnect", "", 1, false, "a number of attempts"},
    OptionInfo{OptionId::kInputTimeout, "--input-timeout", "", 1, false, "a number of seconds"},
    OptionInfo{OptionId::kControl, "--control", "", 1, false, "a file name"},
    OptionInfo{OptionId::kStill, "--still", "", 2, true, "a frame number and a file name"},
    OptionInfo{OptionId::kSize, "--size", "", 1, false, "WIDTHxHEIGHT"},
    OptionInfo{OptionId::kFps, "--fps", "", 1, false, "a number of frames per second"},
    OptionInfo{OptionId::kFrames, "--frames", "", 1, false, "a number of frames"},
    OptionInfo{OptionId::kOverwrite, "--overwrite", "-y", 0, true, ""},
    OptionInfo{OptionId::kNeverOverwrite, "--no-overwrite", "-n", 0, true, ""},
    OptionInfo{OptionId::kCodec, "--codec", "", 1, false, "an encoder name"},
    OptionInfo{OptionId::kCrf, "--crf", "", 1, false, "a constant rate factor"},
    OptionInfo{OptionId::kBitRate, "--bitrate", "", 1, false, "bits per second"},
    OptionInfo{OptionId::kPreset, "--preset", "", 1, false, "an encoder preset"},
    OptionInfo{OptionId::kPixelFormat, "--pix-fmt", "", 1, false, "a pixel format name"},
    OptionInfo{OptionId::kStartTime, "--start-time", "", 1, false, "\"YYYY-MM-DD HH:MM:SS\""},
    OptionInfo{OptionId::kRealtime, "--realtime", "", 0, true, ""},
    OptionInfo{OptionId::kNoAudio, "--no-audio", "", 0, true, ""},
    OptionInfo{OptionId::kNoAutorotate, "--no-autorotate", "", 0, true, ""},
    OptionInfo{OptionId::kScaleFilter, "--scale-filter", "", 1, false, "fast, balanced or best"},
    OptionInfo{OptionId::kLook, "--look", "", 1, false, "exact or quality"},
};

std::optional<OptionInfo> FindOption(std::string_view name) {
  for (const OptionInfo& info : kOptionTable) {
    // An empty short_name stands for no short name and must not match anything.
    if (name == info.long_name || (!info.short_name.empty() && name == info.short_name)) {
      return info;
    }
  }
  // Searched second, so a name that is also in the table above keeps the meaning it has there.
  if (const OverlayOption* overlay = FindOverlayOption(name)) {
    return OptionInfo{OptionId::kOverlay,   overlay->name, "",
                      overlay->value_count, true,          overlay->value_names};
  }
  return std::nullopt;
}

// An argument that is an option rather than a value: "-x..." or "--x...", but not "-" (standard
// input or output) and not a negative number.
bool LooksLikeOption(std::string_view argument) {
  if (argument.size() < 2 || argument[0] != '-') {
    return false;
  }
  // Only the character after the minus decides: "-5" is a value, while "-.5" counts as an option.
  return !(argument[1] >= '0' && argument[1] <= '9');
}

// fast, balanced or best as their SCALE_FILTER_* values.
std::string ParseScaleFilter(std::string_view text, std::int32_t& filter) {
  constexpr std::array<std::pair<std::string_view, std::int32_t>, 3> kFilters = {
      {{"fast", SCALE_FILTER_FAST},
       {"balanced", SCALE_FILTER_BALANCED},
       {"best", SCALE_FILTER_BEST}}};
  for (const auto& [name, value] : kFilters) {
    if (text == name) {
      filter = value;
      return {};
    }
  }
  return "needs fast, balanced or best, not \"" + std::string(text) + "\"";
}

// "WxH" with an even width.
std::string ParseSize(std::string_view text, FrameSize& size) {
  // The first x splits the text, so "1280x720x2" leaves "720x2" for the height.
  const std::size_t separator = text.find_first_of("xX");
  if (separator == std::string_view::npos) {
    return Quoted(text) + " is not WIDTHxHEIGHT";
  }
  std::int64_t width = 0;
  std::int64_t height = 0;
  std::string error = ParseNumber(text.substr(0, separator), 1, kLargestFrameEdge, width);
  if (!error.empty()) {
    return "width " + error;
  }
  error = ParseNumber(text.substr(separator + 1), 1, kLargestFrameEdge, height);
  if (!error.empty()) {
    return "height " + error;
  }
  // Only the width has to be even: 641x480 is refused here and 640x481 is not. size is written
  // after all checks, so a failure leaves it as it was.
  if (width % 2 != 0) {
    return "width " + std::to_string(width) +
           " is odd; YUY2 stores pixels in pairs, so the width must be even";
  }
  size = FrameSize{static_cast<int>(width), static_cast<int>(height)};
  return {};
}

// A frame rate: a whole number ("25"), a fraction ("30000/1001") or a decimal number
// ("29.97", read exactly as 2997/100), above 0 and at most kHighestFramesPerSecond.
std::string ParseFrameRate(std::string_view text, FrameRate& rate) {
  std::string not_a_rate = Quoted(text) + " is not a frame rate (25, 30000/1001 or 29.97)";
  std::int64_t numerator = 0;
  std::int64_t denominator = 1;
  const std::size_t slash = text.find('/');
  const std::size_t point = text.find('.');
  // Keeps the later product of kHighestFramesPerSecond and the denominator within 64 bits, for
  // limits up to about 9.2 * 10^9.
  constexpr std::int64_t kLargestTerm = 1'000'000'000;
  // Looked at before the point, so the terms of a fraction have to be whole numbers themselves:
  // "30.5/2" is not read as a decimal.
  if (slash != std::string_view::npos) {
    if (!ParseNumber(text.substr(0, slash), 0, kLargestTerm, numerator).empty() ||
        !ParseNumber(text.substr(slash + 1), 1, kLargestTerm, denominator).empty()) {
      return not_a_rate;
    }
  } else if (point != std::string_view::npos) {
    const std::string_view whole = text.substr(0, point);
    const std::string_view fraction = text.substr(point + 1);
    constexpr std::size_t kMostDecimals = 6;
    std::int64_t whole_value = 0;
    std::int64_t fraction_value = 0;
    // The whole part may be missing but the decimals may not: ".5" is one half, while "25." is
    // refused.
    if (fraction.empty() || fraction.size() > kMostDecimals ||
        (!whole.empty() && !ParseNumber(whole, 0, kHighestFramesPerSecond, whole_value).empty()) ||
        !ParseNumber(fraction, 0, kLargestTerm, fraction_value).empty()) {
      return not_a_rate;
    }
    for (std::size_t digit = 0; digit < fraction.size(); ++digit) {
      denominator *= 10;
    }
    // For "29.97" the two decimals make the denominator 100, and 29 * 100 + 97 gives 2997. Leading
    // zeros keep their weight: "29.07" gives 2907/100.
    numerator = whole_value * denominator + fraction_value;
  } else if (!ParseNumber(text, 0, kLargestTerm, numerator).empty()) {
    return not_a_rate;
  }
  // Compared as whole numbers, so nothing is rounded at the limit. Zero in any spelling, such as
  // "0/5" or "0.0", is refused here.
  if (numerator == 0 || numerator > kHighestFramesPerSecond * denominator) {
    return Quoted(text) + " is out of range (above 0, at most " +
           std::to_string(kHighestFramesPerSecond) + ")";
  }
  // Both terms are above 0 here, so the divisor is at least 1. "50/2" becomes 25/1, and "29.970"
  // becomes 2997/100 like "29.97".
  const std::int64_t divisor = std::gcd(numerator, denominator);
  rate = FrameRate{numerator / divisor, denominator / divisor};
  return {};
}

// Bits per second: a whole number, optionally with k (1000), M (10^6) or G (10^9) after it.
std::string ParseBitRate(std::string_view text, std::int64_t& bit_rate) {
  std::int64_t scale = 1;
  if (!text.empty()) {
    switch (text.back()) {
      case 'k':
      case 'K':
        scale = 1'000;
        break;
      case 'm':
      case 'M':
        scale = 1'000'000;
        break;
      case 'g':
      case 'G':
        scale = 1'000'000'000;
        break;
      default:
        break;
    }
  }
  // scale differs from 1 only when a unit letter was found, so exactly that letter is cut off. A
  // lone "M" leaves an empty text for ParseNumber.
  if (scale != 1) {
    text.remove_suffix(1);
  }
  constexpr std::int64_t kHighestBitRate = 100'000'000'000;
  std::int64_t value = 0;
  // Dividing the limit by the scale keeps the product below from passing kHighestBitRate or
  // overflowing: with M the number may be at most 100000.
  std::string error = ParseNumber(text, 1, kHighestBitRate / scale, value);
  if (!error.empty()) {
    return error;
  }
  bit_rate = value * scale;
  return {};
}

// A constant rate factor: a number from 0 to 63 with at most two decimals, as the H.264,
// H.265 and VP9 encoders take it.
std::string ParseCrf(std::string_view text) {
  // The parsed numbers serve the check alone; Apply keeps the text as it was typed.
  constexpr std::int64_t kHighestCrf = 63;
  const std::size_t point = text.find('.');
  std::int64_t whole = 0;
  std::int64_t fraction = 0;
  // Without a point the length is npos, which takes the whole text.
  const std::string_view whole_text = text.substr(0, point);
  if (!ParseNumber(whole_text, 0, kHighestCrf, whole).empty()) {
    return Quoted(text) + " is not a number from 0 to " + std::to_string(kHighestCrf);
  }
  if (point != std::string_view::npos) {
    const std::string_view fraction_text = text.substr(point + 1);
    // The fraction matters only as zero or not, so it makes no difference that "23.5" gives 5 and
    // "23.50" gives 50. At the upper end "63.0" passes and "63.1" does not.
    if (fraction_text.empty() || fraction_text.size() > 2 ||
        !ParseNumber(fraction_text, 0, 99, fraction).empty() ||
        (whole == kHighestCrf && fraction > 0)) {
      return Quoted(text) + " is not a number from 0 to " + std::to_string(kHighestCrf);
    }
  }
  return {};
}

// The image format a still's file name asks for, from its extension (any letter case).
std::string ImageFormatOf(std::string_view path, ImageFormat& format) {
  const std::size_t dot = path.rfind('.');
  const std::size_t slash = path.rfind('/');
  std::string extension;
  // A dot before the last slash belongs to a directory, so "out.d/frame" has no extension and is
  // refused below.
  if (dot != std::string_view::npos && (slash == std::string_view::npos || dot > slash)) {
    for (const char letter : path.substr(dot + 1)) {
      extension.push_back(letter >= 'A' && letter <= 'Z' ? static_cast<char>(letter - 'A' + 'a')
                                                         : letter);
    }
  }
  if (extension == "png") {
    format = ImageFormat::kPng;
  } else if (extension == "jpg" || extension == "jpeg") {
    format = ImageFormat::kJpeg;
  } else {
    return "cannot write an image named " + Quoted(path) + "; end the name in .png, .jpg or .jpeg";
  }
  return {};
}

// Meant for one parse: seen_ is not cleared between runs. The argument list is held by reference
// and has to outlive the parser, and the values handed to Apply are views into its strings.
class Parser {
 public:
  explicit Parser(const std::vector<std::string>& arguments) : arguments_(arguments) {}

  ParseOutcome Run() {
    ParseOutcome outcome;
    outcome.error = ParseArguments(outcome.options);
    // Help and version skip the combination checks, so "--help" works without an output. After an
    // error the options may be partly filled in.
    if (outcome.ok() && !outcome.options.show_help && !outcome.options.show_version) {
      outcome.error = CheckCombination(outcome.options);
    }
    return outcome;
  }

 private:
  std::string ParseArguments(Options& options) {
    std::size_t index = 0;
    while (index < arguments_.size()) {
      const std::string_view argument = arguments_[index++];
      if (!LooksLikeOption(argument)) {
        return "unexpected argument " + Quoted(argument) + "; options start with - or --";
      }
      std::string_view name = argument;
      std::optional<std::string_view> attached;
      // Only long options take a value after "=". The first "=" splits, so "--output=a=b" names
      // the file "a=b"; "-o=a" is looked up whole and is unknown.
      if (argument.starts_with("--")) {
        const std::size_t equals = argument.find('=');
        if (equals != std::string_view::npos) {
          name = argument.substr(0, equals);
          attached = argument.substr(equals + 1);
        }
      }
      const std::optional<OptionInfo> info = FindOption(name);
      if (!info) {
        return "unknown option " + Quoted(name) + " (see --help)";
      }
      // "--verbose=" is refused as well, since an attached value counts as given even when it is
      // empty.
      if (attached && info->value_count == 0) {
        return std::string(name) + " takes no value";
      }
      // The id is recorded for repeatable options too, because CheckCombination asks for them
      // later. second is false when the id was there already.
      const bool first_time = seen_.insert(info->id).second;
      if (!info->repeatable && !first_time) {
        return std::string(name) + " is given more than once";
      }
      std::vector<std::string_view> values;
      // An attached value is the first of several: "--still=5 a.png" takes 5 from here and the
      // file name from the next argument.
      if (attached) {
        values.push_back(*attached);
      }
      while (values.size() < static_cast<std::size_t>(info->value_count)) {
        // A forgotten value is reported instead of swallowing the next option. A value that starts
        // with a minus can still be given attached, as in "--output=-a.mp4", because attached
        // values do not pass this test.
        if (index == arguments_.size() || LooksLikeOption(arguments_[index])) {
          return std::string(name) + " needs " + std::string(info->value_names);
        }
        values.emplace_back(arguments_[index++]);
      }
      for (const std::string_view value : values) {
        // Later code relies on this: ApplyFormat and CheckCombination take an empty string to mean
        // that the option was not given.
        if (value.empty()) {
          return std::string(name) + " needs " + std::string(info->value_names) +
                 ", not an empty value";
        }
      }
      // -f goes its own way because its meaning depends on seen_, which the static Apply cannot
      // reach.
      std::string error = info->id == OptionId::kFormat ? ApplyFormat(values[0], options)
                                                        : Apply(info->id, name, values, options);
      if (!error.empty()) {
        return error;
      }
      // Parsing stops at the first --help or --version, so mistakes before it are reported and
      // those after it are not.
      if (options.show_help || options.show_version) {
        return {};
      }
    }
    return {};
  }

  // -f names the input's format when -i comes after it, the output's otherwise.
  std::string ApplyFormat(std::string_view value, Options& options) {
    // In "-f v4l2 -i /dev/video0 -f flv" the first -f comes before kInput is seen and names the
    // input's format; the second names the output's. Without any -i every -f counts as the
    // input's.
    std::string& format =
        seen_.contains(OptionId::kInput) ? options.output_format : options.input_format;
    if (!format.empty()) {
      return seen_.contains(OptionId::kInput)
                 ? "-f is given twice for the output; give it once after -i"
                 : "-f is given twice for the input; give it once before -i";
    }
    format = value;
    return {};
  }

  // values holds exactly value_count entries, none of them empty, so the indexing below needs no
  // checks. Most cases leave a bare reason in error, and the last line puts the option's name in
  // front. A field may be stored even when its text was wrong; ParseArguments stops at the error.
  static std::string Apply(OptionId id, std::string_view name,
                           std::span<const std::string_view> values, Options& options) {
    const std::string prefix = std::string(name) + " ";
    std::string error;
    switch (id) {
      case OptionId::kHelp:
        options.show_help = true;
        break;
      case OptionId::kVersion:
        options.show_version = true;
        break;
      case OptionId::kVerbose:
        options.verbose = true;
        break;
      case OptionId::kInput:
        if (values[0] == "-") {
          options.input_kind = InputKind::kStandardInput;
        } else {
          options.input_kind = InputKind::kFile;
          options.input_path = values[0];
        }
        break;
      case OptionId::kOutput:
        options.output_path = values[0];
        break;
      case OptionId::kStill: {
        StillRequest still;
        // Frames count from 0, so the highest number is one below kMostFrames.
        error = ParseNumber(values[0], 0, kMostFrames - 1, still.frame);
        if (error.empty() && values[1] == "-") {
          return prefix + "needs a file name for the image, not -";
        }
        // Skipped after a bad frame number, so that the first error is the one reported.
        if (error.empty()) {
          error = ImageFormatOf(values[1], still.format);
        }
        still.path = values[1];
        options.stills.push_back(still);
        break;
      }
      case OptionId::kSize:
        error = ParseSize(values[0], options.size);
        break;
      case OptionId::kFps:
        error = ParseFrameRate(values[0], options.frame_rate);
        break;
      case OptionId::kFrames: {
        std::int64_t frames = 0;
        error = ParseNumber(values[0], 1, kMostFrames, frames);
        options.frame_limit = frames;
        break;
      }
      case OptionId::kOverwrite:
        options.overwrite = OverwritePolicy::kAlways;
        break;
      case OptionId::kNeverOverwrite:
        options.overwrite = OverwritePolicy::kNever;
        break;
      case OptionId::kCodec:
        options.encoder.codec = values[0];
        break;
      case OptionId::kCrf:
        error = ParseCrf(values[0]);
        options.encoder.crf = values[0];
        break;
      case OptionId::kBitRate:
        error = ParseBitRate(values[0], options.encoder.bit_rate);
        break;
      case OptionId::kPreset:
        options.encoder.preset = values[0];
        break;
      case OptionId::kPixelFormat:
        options.encoder.pixel_format = values[0];
        break;
      case OptionId::kStartTime: {
        CivilTime start;
        error = ParseCivilTime(values[0], start);
        options.start_time = start;
        break;
      }
      case OptionId::kRealtime:
        options.realtime = true;
        break;
      case OptionId::kNoAudio:
        options.no_audio = true;
        break;
      case OptionId::kFormat:
        break;  // ApplyFormat
      case OptionId::kReconnect:
        error = ParseNumber(values[0], 0, kMostReconnectAttempts, options.reconnect_attempts);
        break;
      case OptionId::kInputTimeout:
        error =
            ParseNumber(values[0], 1, kLongestInputTimeoutSeconds, options.input_timeout_seconds);
        break;
      case OptionId::kControl:
        options.control_path = values[0];
        break;
      case OptionId::kNoAutorotate:
        options.autorotate = false;
        break;
      case OptionId::kScaleFilter:
        error = ParseScaleFilter(values[0], options.scale_filter);
        break;
      case OptionId::kLook:
        if (values[0] == "exact") {
          options.look = Look::kExact;
        } else if (values[0] == "quality") {
          options.look = Look::kQuality;
        } else {
          error = Quoted(values[0]) + " is not exact or quality";
        }
        break;
      case OptionId::kOverlay:
        // Returned without the prefix added below. The pointer is not null, because FindOption
        // gives kOverlay only for a name that FindOverlayOption knows.
        return AddOverlayOption(*FindOverlayOption(name), values, options.overlays);
    }
    return error.empty() ? std::string() : prefix + error;
  }

  // Returns the first conflict found. The order matters in two places: live is worked out before
  // the checks that depend on it, and the test pattern's frame limit is set before the stills are
  // compared with it.
  std::string CheckCombination(Options& options) const {
    const bool size_given = seen_.contains(OptionId::kSize);
    const bool fps_given = seen_.contains(OptionId::kFps);
    if (seen_.contains(OptionId::kOverwrite) && seen_.contains(OptionId::kNeverOverwrite)) {
      return "-y and -n contradict each other; give one of them";
    }
    if (seen_.contains(OptionId::kStartTime) && seen_.contains(OptionId::kRealtime)) {
      return "--start-time and --realtime contradict each other: the real clock has its own time";
    }
    // This also catches -f without any -i, as the format then went to the input.
    if (!options.input_format.empty() && options.input_kind != InputKind::kFile) {
      return "-f " + options.input_format + " before -i needs an input: -i FILE, ADDRESS or DEVICE";
    }
    // Standard input and the test pattern are not live, whatever the other options say.
    options.live = options.input_kind == InputKind::kFile &&
                   IsLiveInput(options.input_path, options.input_format);
    if (options.live) {
      if (seen_.contains(OptionId::kStartTime)) {
        return "--start-time is for files: a live input shows the true time";
      }
      // Set without --realtime being given, so seen_ does not show it.
      options.realtime = true;
    } else if (seen_.contains(OptionId::kReconnect) || seen_.contains(OptionId::kInputTimeout)) {
      return "--reconnect and --input-timeout are for a live input (a network address or a "
             "device)";
    }
    if (!options.output_format.empty() &&
        (options.output_path.empty() || options.output_path == "-")) {
      return "-f " + options.output_format + " after -i is for a video output: -o FILE or ADDRESS";
    }
    // An address has no file extension that could tell the container, so the format has to be
    // named.
    if (IsNetworkAddress(options.output_path) && options.output_format.empty()) {
      return "-o " + Quoted(options.output_path) +
             ": name the stream's container with -f FORMAT (mpegts, flv or rtp)";
    }
    if (seen_.contains(OptionId::kCrf) && seen_.contains(OptionId::kBitRate)) {
      return "--crf and --bitrate contradict each other; give one of them";
    }
    // kFile covers addresses and devices too, so --size and --fps are refused for live inputs as
    // well.
    if (options.input_kind == InputKind::kFile) {
      if (size_given) {
        return "--size is for the test pattern and -i -; a video file has its own size";
      }
      if (fps_given) {
        return "--fps is for the test pattern and -i -; a video file has its own frame rate";
      }
    }
    // Only the size is required; without --fps the rate already in the options stays.
    if (options.input_kind == InputKind::kStandardInput && !size_given) {
      return "-i - needs --size WIDTHxHEIGHT: raw YUY2 frames carry no size";
    }
    // The default also bounds the stills: one past kDefaultTestPatternFrames is refused below even
    // when --frames was not given.
    if (options.input_kind == InputKind::kTestPattern && !options.frame_limit) {
      options.frame_limit = kDefaultTestPatternFrames;
    }
    if (options.output_path.empty() && options.stills.empty()) {
      return "nothing to write: give -o FILE, -o - or --still N FILE";
    }
    const bool encoder_given = seen_.contains(OptionId::kCodec) || seen_.contains(OptionId::kCrf) ||
                               seen_.contains(OptionId::kBitRate) ||
                               seen_.contains(OptionId::kPreset) ||
                               seen_.contains(OptionId::kPixelFormat);
    if (encoder_given && (options.output_path.empty() || options.output_path == "-")) {
      return "--codec, --crf, --bitrate, --preset and --pix-fmt are for a video file given "
             "with -o FILE";
    }
    // Names alone; the files themselves are compared once the run starts.
    std::vector<const std::string*> written;
    // Standard output and network addresses are not files, so they cannot clash with another name.
    if (!options.output_path.empty() && options.output_path != "-" &&
        !IsNetworkAddress(options.output_path)) {
      written.push_back(&options.output_path);
    }
    for (const StillRequest& still : options.stills) {
      // With --frames 100 the last still is number 99, and 100 is refused. Without a limit the
      // number of frames is not known here and the check is skipped.
      if (options.frame_limit && still.frame >= *options.frame_limit) {
        return "--still " + std::to_string(still.frame) + " is past the last frame (" +
               std::to_string(*options.frame_limit) + " frames, see --frames)";
      }
      written.push_back(&still.path);
    }
    // Each name is compared with the input and with the names before it, so every pair of outputs
    // is looked at once.
    for (std::size_t index = 0; index < written.size(); ++index) {
      if (options.input_kind == InputKind::kFile && *written[index] == options.input_path) {
        return "the output would overwrite the input file " + Quoted(options.input_path);
      }
      for (std::size_t other = 0; other < index; ++other) {
        if (*written[other] == *written[index]) {
          return "two outputs name the same file " + Quoted(*written[index]);
        }
      }
    }
    return {};
  }

  const std::vector<std::string>& arguments_;
  std::set<OptionId> seen_;
};

}  // namespace

ParseOutcome ParseOptions(const std::vector<std::string>& arguments) {
  // A new Parser for each call, so no seen options carry over from an earlier parse.
  return Parser(arguments).Run();
}

}  // namespace kelvo_overlay

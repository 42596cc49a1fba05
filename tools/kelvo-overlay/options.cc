/*
 * Turns the command line into an Options record or one error text. Parser walks the arguments in
 * order, looks each option up in kOptionTable, gathers as many values as its row asks for and
 * passes them to Apply, which calls the parser for that kind of value. After the last argument,
 * CheckCombination tests the options against each other. The value parsers return an empty string
 * on success, and parsing stops at the first error.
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

#include "marquee_options.h"
#include "terminal_text.h"
#include "text_options.h"

namespace kelvo_overlay {
namespace {

// Identifies an option apart from its spelling, so that -o and --output share one entry in seen_
// and one case in Apply.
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
  kMosaic,
  kText,
  kClock,
  kCountdown,
  kPip,
  kMix,
  kImage,
  kDraw,
  kMarquee
};

// One row drives the lookup, the gathering of values and the check for repeats. A repeatable
// option either adds an entry each time, as --text does, or sets the same field again, as
// --verbose does.
struct OptionInfo {
  OptionId id;
  std::string_view long_name;
  std::string_view short_name;  // empty when there is none
  // Apply reads values[0] and values[1] without checking the size, so this count must cover what
  // the option's case there uses.
  int value_count;
  bool repeatable;
  std::string_view value_names;  // for "needs ..." messages
};

// The array takes its length from the rows. A new option needs an OptionId, a row here and a case
// in Apply; without the row its name is reported as unknown.
constexpr std::array kOptionTable = {
    OptionInfo{OptionId::kHelp, "--help", "-h", 0, true, ""},
    OptionInfo{OptionId::kVersion, "--version", "", 0, true, ""},
    OptionInfo{OptionId::kVerbose, "--verbose", "-v", 0, true, ""},
    OptionInfo{OptionId::kInput, "--input", "-i", 1, false, "a file name or -"},
    OptionInfo{OptionId::kOutput, "--output", "-o", 1, false, "a file name or -"},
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
    OptionInfo{OptionId::kMosaic, "--mosaic", "", 1, true, "LEFT,TOP,RIGHT,BOTTOM,LEVEL[,SECONDS]"},
    OptionInfo{OptionId::kText, "--text", "", 1, true, "KEY=VALUE,...,text=TEXT"},
    OptionInfo{OptionId::kClock, "--clock", "", 1, true, "KEY=VALUE,..."},
    OptionInfo{OptionId::kCountdown, "--countdown", "", 1, true, "KEY=VALUE,..."},
    OptionInfo{OptionId::kPip, "--pip", "", 1, true,
               "SOURCE,LEFT,TOP,RIGHT,BOTTOM[,TRANSPARENCY[,KEY]]"},
    OptionInfo{OptionId::kMix, "--mix", "", 1, true, "SOURCE,LEFT,TOP,RIGHT,BOTTOM[,TRANSPARENCY]"},
    OptionInfo{OptionId::kImage, "--image", "", 2, true,
               "a picture file and X,Y[,TRANSPARENCY[,WIDTH,HEIGHT[,LEFT,TOP,RIGHT,BOTTOM]]]"},
    OptionInfo{OptionId::kDraw, "--draw", "", 1, true, "NAME,X,Y[,KEY_TRANSPARENCY]"},
    OptionInfo{OptionId::kMarquee, "--marquee", "", 1, true, "KEY=VALUE,...,text=TEXT"},
};

// Names must match in full and in letter case, so a shortened form such as --out is not found. The
// result points into the static table and stays valid.
const OptionInfo* FindOption(std::string_view name) {
  for (const OptionInfo& info : kOptionTable) {
    if (name == info.long_name || (!info.short_name.empty() && name == info.short_name)) {
      return &info;
    }
  }
  return nullptr;
}

// An argument that is an option rather than a value: "-x..." or "--x...", but not "-" (standard
// input or output) and not a negative number.
bool LooksLikeOption(std::string_view argument) {
  // A lone "-" is too short to be an option, which is what lets it through as the value of -i or
  // -o.
  if (argument.size() < 2 || argument[0] != '-') {
    return false;
  }
  // Only the second character is looked at, so a list such as "-20,0,100,80,1" counts as a value.
  // "-.5" would count as an option.
  return !(argument[1] >= '0' && argument[1] <= '9');
}

// Reads a whole decimal number within [minimum, maximum] into value. Returns an error text
// ("'x' is not a whole number", "5 is out of range (1 to 4)") or an empty string.
std::string ParseNumber(std::string_view text, std::int64_t minimum, std::int64_t maximum,
                        std::int64_t& value) {
  std::int64_t parsed = 0;
  const char* const first = text.data();
  const char* const last = text.data() + text.size();
  const auto [end, status] = std::from_chars(first, last, parsed);
  const std::string range =
      " is out of range (" + std::to_string(minimum) + " to " + std::to_string(maximum) + ")";
  // On overflow from_chars still moves end past all the digits, so a number of thirty digits gets
  // the range message below, while "12x" and an empty text are reported here as no number at all.
  if (text.empty() || end != last ||
      (status != std::errc() && status != std::errc::result_out_of_range)) {
    return Quoted(text) + " is not a whole number";
  }
  if (status == std::errc::result_out_of_range) {
    return Quoted(text) + range;
  }
  if (parsed < minimum || parsed > maximum) {
    return std::to_string(parsed) + range;
  }
  // Written only on success: callers put a default in value beforehand and rely on it staying
  // there after an error.
  value = parsed;
  return {};
}

// "WxH" with an even width.
std::string ParseSize(std::string_view text, FrameSize& size) {
  // The first x or X separates the two numbers. In "640x360x2" the height text is "360x2", which
  // ParseNumber refuses.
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
  constexpr std::int64_t kLargestTerm = 1'000'000'000;
  // The slash is looked for first, so "30.5/1" is read as a fraction and refused, because 30.5 is
  // not a whole number.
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
    // The part before the point may be missing, so ".5" is read as 5/10, but at least one digit
    // must follow the point.
    if (fraction.empty() || fraction.size() > kMostDecimals ||
        (!whole.empty() && !ParseNumber(whole, 0, kHighestFramesPerSecond, whole_value).empty()) ||
        !ParseNumber(fraction, 0, kLargestTerm, fraction_value).empty()) {
      return not_a_rate;
    }
    // The denominator grows by ten for each digit typed, not by the size of the fraction, so zeros
    // keep their place: "1.05" becomes 1 * 100 + 5 = 105 over 100.
    for (std::size_t digit = 0; digit < fraction.size(); ++digit) {
      denominator *= 10;
    }
    numerator = whole_value * denominator + fraction_value;
  } else if (!ParseNumber(text, 0, kLargestTerm, numerator).empty()) {
    return not_a_rate;
  }
  // Comparing against the limit times the denominator keeps the test in whole numbers, with no
  // rounding near the limit. A numerator of 0 covers "0", "0/5" and "0.0" alike.
  if (numerator == 0 || numerator > kHighestFramesPerSecond * denominator) {
    return Quoted(text) + " is out of range (above 0, at most " +
           std::to_string(kHighestFramesPerSecond) + ")";
  }
  // The rate is stored in lowest terms, so "50/2" and "25.0" both become 25/1. The numerator is
  // above 0 here, so the divisor is at least 1.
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
  // The scale is still 1 when the last character is not a suffix, and then nothing is cut off. A
  // lone "k" leaves an empty text, which ParseNumber refuses.
  if (scale != 1) {
    text.remove_suffix(1);
  }
  constexpr std::int64_t kHighestBitRate = 100'000'000'000;
  std::int64_t value = 0;
  // Dividing the limit by the scale bounds the product before it is made: with M the number may be
  // at most 100000, so value * scale stays within 10^11 and cannot overflow.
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
  constexpr std::int64_t kHighestCrf = 63;
  const std::size_t point = text.find('.');
  std::int64_t whole = 0;
  std::int64_t fraction = 0;
  // Without a point, point is npos and substr takes the whole text.
  const std::string_view whole_text = text.substr(0, point);
  if (!ParseNumber(whole_text, 0, kHighestCrf, whole).empty()) {
    return Quoted(text) + " is not a number from 0 to " + std::to_string(kHighestCrf);
  }
  if (point != std::string_view::npos) {
    const std::string_view fraction_text = text.substr(point + 1);
    // The whole part alone may already be 63, so a fraction above 0 has to be refused separately:
    // "63.00" passes and "63.01" does not.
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
  // The dot must come after the last slash, or a dot in a directory name would count:
  // "shots.png/frame" has no extension and is refused.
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

// Each number is checked against its own range as it is read, and the rectangle is checked once
// all of them are known. "10,10,110,60,1" stops with count at 5 and keeps the preset SECONDS.
std::string ParseMosaic(std::string_view text, MosaicRequest& mosaic) {
  constexpr std::array<std::string_view, 6> kNames = {"LEFT",   "TOP",   "RIGHT",
                                                      "BOTTOM", "LEVEL", "SECONDS"};
  // The last entry is the default for SECONDS: -1, endless, when only five numbers are given.
  std::array<std::int64_t, 6> values = {0, 0, 0, 0, 0, -1};
  std::size_t count = 0;
  std::size_t start = 0;
  while (true) {
    const std::size_t comma = text.find(',', start);
    const std::string_view item = text.substr(
        start, comma == std::string_view::npos ? std::string_view::npos : comma - start);
    // Reached when a seventh item follows six good ones. The count of 7 makes the check after the
    // loop refuse the text, and leaving here keeps values[count] within the array.
    if (count == values.size()) {
      count = values.size() + 1;
      break;
    }
    // Coordinates may be negative: the library clips a region partly off the frame.
    std::int64_t minimum = -kLargestCoordinate;
    std::int64_t maximum = kLargestCoordinate;
    if (count == 4) {
      minimum = 1;
      maximum = kHighestMosaicLevel;
    } else if (count == 5) {
      minimum = -1;
      maximum = kLongestSeconds;
    }
    const std::string error = ParseNumber(item, minimum, maximum, values[count]);
    if (!error.empty()) {
      return std::string(kNames[count]) + " " + error;
    }
    if (count == 5 && values[count] == 0) {
      return "SECONDS 0 would never show it; give -1 (endless) or a positive number";
    }
    ++count;
    if (comma == std::string_view::npos) {
      break;
    }
    start = comma + 1;
  }
  if (count < 5 || count > values.size()) {
    return Quoted(text) + " is not LEFT,TOP,RIGHT,BOTTOM,LEVEL[,SECONDS] (5 or 6 numbers)";
  }
  // Equal edges pass here and below; only a rectangle turned the wrong way round is refused.
  if (values[2] < values[0]) {
    return "RIGHT " + std::to_string(values[2]) + " is left of LEFT " + std::to_string(values[0]);
  }
  if (values[3] < values[1]) {
    return "BOTTOM " + std::to_string(values[3]) + " is above TOP " + std::to_string(values[1]);
  }
  mosaic =
      MosaicRequest{static_cast<std::int32_t>(values[0]), static_cast<std::int32_t>(values[1]),
                    static_cast<std::int32_t>(values[2]), static_cast<std::int32_t>(values[3]),
                    static_cast<std::int32_t>(values[4]), static_cast<std::int32_t>(values[5])};
  return {};
}

// SOURCE,LEFT,TOP,RIGHT,BOTTOM and up to most_extra fields after them. SOURCE is everything
// before the first four numbers that leave at most most_extra fields, so it may hold commas.
struct VideoPlacement {
  std::string source;
  std::array<std::int64_t, 4> rectangle{};
  // Views into the parsed text, which must outlive this struct, whereas source is a copy.
  std::vector<std::string_view> extra;
};

// Splits at every comma, then tries each possible start of the rectangle from left to right.
// "a,b.mp4,0,0,99,49" gives six items: the start at item 1 fails because b.mp4 is not a number,
// and the start at item 2 finds four numbers, so the source is "a,b.mp4".
std::string ParseVideoPlacement(std::string_view text, std::size_t most_extra,
                                std::string_view form, VideoPlacement& placement) {
  std::vector<std::string_view> items;
  for (std::size_t start = 0;;) {
    const std::size_t comma = text.find(',', start);
    items.push_back(text.substr(start, comma == std::string_view::npos ? comma : comma - start));
    if (comma == std::string_view::npos) {
      break;
    }
    start = comma + 1;
  }
  std::int64_t ignored = 0;
  for (std::size_t first = 1; first + 4 <= items.size(); ++first) {
    // A start that would leave too many fields is passed over, and its item goes to the source.
    // With most_extra 1, "a,1,2,3,4,5,6" cannot start at item 1, which leaves six fields; it
    // starts at item 2, with the source "a,1", the rectangle 2,3,4,5 and 6 as the extra field.
    bool numbers = items.size() - first <= 4 + most_extra;
    for (std::size_t i = first; numbers && i < first + 4; ++i) {
      numbers = ParseNumber(items[i], -kLargestCoordinate, kLargestCoordinate, ignored).empty();
    }
    if (!numbers) {
      continue;
    }
    // The items are views into text, so the pointer difference is the offset of the first number.
    // Taking off 1 drops the comma before it, and commas inside the source stay as typed.
    placement.source = std::string(text.substr(0, items[first].data() - text.data() - 1));
    for (std::size_t i = 0; i < 4; ++i) {
      // These four texts have just parsed within the same bounds, so the returned error text is
      // empty and is not looked at.
      ParseNumber(items[first + i], -kLargestCoordinate, kLargestCoordinate,
                  placement.rectangle[i]);
    }
    placement.extra.assign(items.begin() + static_cast<std::ptrdiff_t>(first + 4), items.end());
    // From here on the split is settled: an empty source, as in ",0,0,99,49", or a reversed
    // rectangle is an error, and no later start is tried.
    if (placement.source.empty()) {
      return "SOURCE is empty; give a video file or " + std::string(kPatternSource);
    }
    if (placement.rectangle[2] < placement.rectangle[0]) {
      return "RIGHT " + std::to_string(placement.rectangle[2]) + " is left of LEFT " +
             std::to_string(placement.rectangle[0]);
    }
    if (placement.rectangle[3] < placement.rectangle[1]) {
      return "BOTTOM " + std::to_string(placement.rectangle[3]) + " is above TOP " +
             std::to_string(placement.rectangle[1]);
    }
    return {};
  }
  return Quoted(text) + " is not " + std::string(form);
}

std::string ParseTransparency(std::string_view text, std::int32_t& transparency) {
  std::int64_t value = 0;
  std::string error = ParseNumber(text, 0, 100, value);
  if (!error.empty()) {
    return "TRANSPARENCY " + error;
  }
  transparency = static_cast<std::int32_t>(value);
  return {};
}

// KEY: Y:U:V:TOLERANCE, each 0 to 255.
std::string ParseVideoKey(std::string_view text, VideoKey& key) {
  std::array<std::int64_t, 4> values{};
  std::size_t start = 0;
  for (std::size_t i = 0; i < values.size(); ++i) {
    const std::size_t colon = text.find(':', start);
    const bool last = i + 1 == values.size();
    // One comparison catches both too few and too many fields: "16:128:128" has no colon after its
    // third field, and "1:2:3:4:5" has one after its fourth.
    if ((colon == std::string_view::npos) != last) {
      return "KEY " + Quoted(text) + " is not Y:U:V:TOLERANCE";
    }
    const std::string error = ParseNumber(
        text.substr(start, last ? std::string_view::npos : colon - start), 0, 255, values[i]);
    if (!error.empty()) {
      return "KEY " + error;
    }
    // On the last pass colon is npos and this wraps round to 0, but the loop ends before start is
    // used again.
    start = colon + 1;
  }
  key = VideoKey{static_cast<std::int32_t>(values[0]), static_cast<std::int32_t>(values[1]),
                 static_cast<std::int32_t>(values[2]), static_cast<std::int32_t>(values[3])};
  return {};
}

// The source and rectangle of a parsed placement, and the transparency when it is given.
std::string ReadRectangle(const VideoPlacement& placement, VideoRectangle& rectangle) {
  rectangle = VideoRectangle{placement.source,
                             static_cast<std::int32_t>(placement.rectangle[0]),
                             static_cast<std::int32_t>(placement.rectangle[1]),
                             static_cast<std::int32_t>(placement.rectangle[2]),
                             static_cast<std::int32_t>(placement.rectangle[3]),
                             0};
  // Only the first extra field is read here; a second one, the key of --pip, is left to the
  // caller. Without extra fields the transparency stays at the 0 set above.
  return placement.extra.empty() ? std::string()
                                 : ParseTransparency(placement.extra[0], rectangle.transparency);
}

std::string ParsePip(std::string_view text, PipRequest& pip) {
  VideoPlacement placement;
  std::string error =
      ParseVideoPlacement(text, 2, "SOURCE,LEFT,TOP,RIGHT,BOTTOM[,TRANSPARENCY[,KEY]]", placement);
  if (!error.empty()) {
    return error;
  }
  // ReadRectangle assigns only the rectangle part, so this clears a key that pip may have held
  // before.
  pip = PipRequest{};
  error = ReadRectangle(placement, pip);
  // The key is the second extra field, so a transparency has to be given before it, if only 0.
  if (error.empty() && placement.extra.size() > 1) {
    VideoKey key;
    error = ParseVideoKey(placement.extra[1], key);
    pip.key = key;
  }
  return error;
}

// The mixer takes rectangles of 80 to 4000 pixels a side, counted in whole 16 pixels.
constexpr std::int64_t kSmallestMixSide = 80;
// The 15 above 4000 comes from the counting in whole 16s: 4015 holds 250 of them, which is 4000
// pixels, while 4016 would hold 251.
constexpr std::int64_t kLargestMixSide = 4015;

std::string ParseMixStream(std::string_view text, MixStream& stream) {
  VideoPlacement placement;
  std::string error =
      ParseVideoPlacement(text, 1, "SOURCE,LEFT,TOP,RIGHT,BOTTOM[,TRANSPARENCY]", placement);
  if (!error.empty()) {
    return error;
  }
  // RIGHT and BOTTOM are the last column and row inside the rectangle, hence the + 1: 0,0,79,79 is
  // 80x80, the smallest that passes.
  const std::int64_t width = placement.rectangle[2] - placement.rectangle[0] + 1;
  const std::int64_t height = placement.rectangle[3] - placement.rectangle[1] + 1;
  if (width < kSmallestMixSide || height < kSmallestMixSide || width > kLargestMixSide ||
      height > kLargestMixSide) {
    return "the rectangle is " + std::to_string(width) + "x" + std::to_string(height) +
           "; the mixer takes sides of " + std::to_string(kSmallestMixSide) + " to " +
           std::to_string(kLargestMixSide) + " pixels";
  }
  return ReadRectangle(placement, stream);
}

// Up to values.size() comma-separated whole numbers, each within its bounds, into values.
// Returns the count read in count, or an error text naming the value.
std::string ParseNumberList(std::string_view text, std::span<const std::string_view> names,
                            std::span<const std::int64_t> minimums,
                            std::span<const std::int64_t> maximums, std::span<std::int64_t> values,
                            std::size_t& count) {
  count = 0;
  std::size_t start = 0;
  while (true) {
    // Tested before the next item is read, because count indexes names, minimums, maximums and
    // values; the first three must be at least as long as values. With three slots, "1,2,3,4"
    // fails here at its fourth number.
    if (count == values.size()) {
      return Quoted(text) + " has more than " + std::to_string(values.size()) + " numbers";
    }
    const std::size_t comma = text.find(',', start);
    const std::string_view item = text.substr(
        start, comma == std::string_view::npos ? std::string_view::npos : comma - start);
    // Entries past the last number read keep what the caller put there, which is how callers
    // supply defaults. An empty item, as in "1,,2" or after a final comma, fails as not a whole
    // number.
    const std::string error = ParseNumber(item, minimums[count], maximums[count], values[count]);
    if (!error.empty()) {
      return std::string(names[count]) + " " + error;
    }
    ++count;
    if (comma == std::string_view::npos) {
      return {};
    }
    start = comma + 1;
  }
}

// --image FILE X,Y[,TRANSPARENCY[,WIDTH,HEIGHT[,LEFT,TOP,RIGHT,BOTTOM]]]
std::string ParseImage(std::string_view path, std::string_view text, ImageRequest& image) {
  constexpr std::array<std::string_view, 9> kNames = {
      "X", "Y", "TRANSPARENCY", "WIDTH", "HEIGHT", "LEFT", "TOP", "RIGHT", "BOTTOM"};
  constexpr std::int64_t kEdge = kLargestFrameEdge;
  // Names, minimums, maximums and values share one order, which is also the order in which
  // ImageRequest is filled at the end.
  constexpr std::array<std::int64_t, 9> kMinimums = {
      -kLargestCoordinate, -kLargestCoordinate, 0, 0, 0, 0, 0, 0, 0};
  constexpr std::array<std::int64_t, 9> kMaximums = {kLargestCoordinate,
                                                     kLargestCoordinate,
                                                     100,
                                                     kEdge,
                                                     kEdge,
                                                     kLargestCoordinate,
                                                     kLargestCoordinate,
                                                     kLargestCoordinate,
                                                     kLargestCoordinate};
  if (path.empty()) {
    return "needs the name of a picture file";
  }
  std::array<std::int64_t, 9> values = {};
  std::size_t count = 0;
  std::string error = ParseNumberList(text, kNames, kMinimums, kMaximums, values, count);
  if (!error.empty()) {
    return error;
  }
  // The optional numbers come in whole groups: four would be a WIDTH without a HEIGHT, and six to
  // eight an unfinished crop rectangle.
  if (count != 2 && count != 3 && count != 5 && count != 9) {
    return Quoted(text) +
           " is not X,Y[,TRANSPARENCY[,WIDTH,HEIGHT[,LEFT,TOP,RIGHT,BOTTOM]]] (2, 3, 5 or 9 "
           "numbers)";
  }
  // When no size was typed both values are still 0, so the shorter forms pass. "10,10,0,320,0"
  // fails because only one of the two is 0.
  if ((values[3] == 0) != (values[4] == 0)) {
    return "WIDTH and HEIGHT are both 0 (the picture's own size) or both given";
  }
  // Without the test for nine numbers, the zeros of a crop that was not given would fail here.
  // Unlike in ParseMosaic, equal edges are refused, so the smallest crop has RIGHT one more than
  // LEFT.
  if (count == 9 && (values[7] <= values[5] || values[8] <= values[6])) {
    return "the crop rectangle is empty: RIGHT must lie right of LEFT and BOTTOM below TOP";
  }
  auto at = [&](std::size_t i) { return static_cast<std::int32_t>(values[i]); };
  image = ImageRequest{
      std::string(path), at(0), at(1), at(2), at(3), at(4), at(5), at(6), at(7), at(8)};
  return {};
}

// --draw NAME,X,Y[,KEY_TRANSPARENCY]
std::string ParseDrawing(std::string_view text, DrawingItem& item) {
  const std::size_t comma = text.find(',');
  // Without a comma the name is the whole text. "badge" alone therefore passes the name check and
  // gets the message about the form further down, while an unknown name is reported as such first.
  const std::string_view name = text.substr(0, comma);
  if (name == "badge") {
    item.kind = DrawingKind::kRecordingBadge;
  } else if (name == "lower-third") {
    item.kind = DrawingKind::kLowerThird;
  } else {
    return Quoted(name) + " is not a drawing of this tool (badge or lower-third)";
  }
  constexpr std::array<std::string_view, 3> kNames = {"X", "Y", "KEY_TRANSPARENCY"};
  constexpr std::array<std::int64_t, 3> kMinimums = {-kLargestCoordinate, -kLargestCoordinate, 0};
  constexpr std::array<std::int64_t, 3> kMaximums = {kLargestCoordinate, kLargestCoordinate, 100};
  // The -1 means that no KEY_TRANSPARENCY was given. The minimum for a typed value is 0, so the
  // two cannot be confused.
  std::array<std::int64_t, 3> values = {0, 0, -1};
  std::size_t count = 0;
  if (comma == std::string_view::npos) {
    return Quoted(text) + " is not NAME,X,Y[,KEY_TRANSPARENCY]";
  }
  std::string error =
      ParseNumberList(text.substr(comma + 1), kNames, kMinimums, kMaximums, values, count);
  if (!error.empty()) {
    return error;
  }
  // The list parser accepts any count from one to three, so a missing Y has to be caught here.
  if (count < 2) {
    return Quoted(text) + " is not NAME,X,Y[,KEY_TRANSPARENCY]";
  }
  item.x = static_cast<std::int32_t>(values[0]);
  item.y = static_cast<std::int32_t>(values[1]);
  item.key_transparency = static_cast<std::int32_t>(values[2]);
  return {};
}

// Stacks a drawing on the command line's one drawing overlay, made where the first --draw is.
void AddDrawing(Options& options, const std::string& argument, const DrawingItem& item) {
  for (OverlayRequest& request : options.overlays) {
    if (auto* drawings = std::get_if<DrawingRequest>(&request.parameters)) {
      drawings->items.push_back(item);
      // The joined text, such as "--draw badge,8,8, --draw lower-third,0,300", names each drawing
      // on the shared overlay.
      request.argument += ", " + argument;
      return;
    }
  }
  options.overlays.push_back(OverlayRequest{argument, DrawingRequest{{item}}});
}

// Good for one Run: seen_ is never cleared, so a second one would report options such as --input
// as given more than once.
class Parser {
 public:
  explicit Parser(const std::vector<std::string>& arguments) : arguments_(arguments) {}

  ParseOutcome Run() {
    ParseOutcome outcome;
    outcome.error = ParseArguments(outcome.options);
    // Help and version skip the combination checks; otherwise --help alone would be answered with
    // the message that there is nothing to write.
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
      // Only long options take an attached value, and the first = ends the name, so
      // "--text=x=1,text=a" yields the value "x=1,text=a". A short form such as "-o=file" is
      // looked up whole and is unknown.
      if (argument.starts_with("--")) {
        const std::size_t equals = argument.find('=');
        if (equals != std::string_view::npos) {
          name = argument.substr(0, equals);
          attached = argument.substr(equals + 1);
        }
      }
      const OptionInfo* const info = FindOption(name);
      if (info == nullptr) {
        return "unknown option " + Quoted(name) + " (see --help)";
      }
      if (attached && info->value_count == 0) {
        return std::string(name) + " takes no value";
      }
      // The set holds ids, not spellings, so "-o a.mp4 --output b.mp4" counts as a repeat. The id
      // is recorded for repeatable options too, because CheckCombination asks for them.
      const bool first_time = seen_.insert(info->id).second;
      if (!info->repeatable && !first_time) {
        return std::string(name) + " is given more than once";
      }
      std::vector<std::string_view> values;
      // An attached value counts as the first one: "--still=10 shot.png" takes 10 from here and
      // the file name from the next argument.
      if (attached) {
        values.push_back(*attached);
      }
      while (values.size() < static_cast<std::size_t>(info->value_count)) {
        // Stopping at an option makes "-o --fps 25" report the missing file name instead of taking
        // --fps as one. An attached value is not tested this way, so "--output=-x.mp4" can name a
        // file that starts with a dash.
        if (index == arguments_.size() || LooksLikeOption(arguments_[index])) {
          return std::string(name) + " needs " + std::string(info->value_names);
        }
        values.emplace_back(arguments_[index++]);
      }
      for (const std::string_view value : values) {
        if (value.empty()) {
          return std::string(name) + " needs " + std::string(info->value_names) +
                 ", not an empty value";
        }
      }
      std::string error = Apply(info->id, name, values, options);
      if (!error.empty()) {
        return error;
      }
      // Arguments after --help or --version are not looked at, but an error before them has
      // already been returned.
      if (options.show_help || options.show_version) {
        return {};
      }
    }
    return {};
  }

  // Relies on ParseArguments for values: exactly value_count of them, none empty. A request may be
  // stored in options even when its text was bad, so options must not be used once an error is
  // returned.
  static std::string Apply(OptionId id, std::string_view name,
                           std::span<const std::string_view> values, Options& options) {
    // Starts the error text with the option as it was typed, and also the argument text kept with
    // an overlay. The name has no = in it, so "--pip=..." and "--pip ..." give the same text.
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
        // Frames are numbered from 0, so the highest number is one below the most frames a run may
        // have.
        error = ParseNumber(values[0], 0, kMostFrames - 1, still.frame);
        // The image format comes from the extension, which "-" does not have, so a still cannot go
        // to standard output.
        if (error.empty() && values[1] == "-") {
          return prefix + "needs a file name for the image, not -";
        }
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
        // ParseCrf only checks the value; the text goes on as typed, so "23.50" keeps its last
        // zero.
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
      case OptionId::kMosaic: {
        MosaicRequest mosaic;
        error = ParseMosaic(values[0], mosaic);
        options.overlays.push_back(OverlayRequest{prefix + std::string(values[0]), mosaic});
        break;
      }
      case OptionId::kText: {
        TextRequest text;
        error = ParseTextRequest(values[0], text);
        options.overlays.push_back(OverlayRequest{prefix + std::string(values[0]), text});
        break;
      }
      case OptionId::kClock: {
        ClockRequest clock;
        error = ParseClockRequest(values[0], clock);
        options.overlays.push_back(OverlayRequest{prefix + std::string(values[0]), clock});
        break;
      }
      case OptionId::kCountdown: {
        CountdownRequest countdown;
        error = ParseCountdownRequest(values[0], countdown);
        options.overlays.push_back(OverlayRequest{prefix + std::string(values[0]), countdown});
        break;
      }
      case OptionId::kPip: {
        PipRequest pip;
        error = ParsePip(values[0], pip);
        options.overlays.push_back(OverlayRequest{prefix + std::string(values[0]), pip});
        break;
      }
      case OptionId::kMix: {
        MixStream stream;
        error = ParseMixStream(values[0], stream);
        // Every --mix is a stream of one mixer, kept with the first --mix; the mixer is drawn
        // under every other overlay.
        for (OverlayRequest& request : options.overlays) {
          if (auto* mix = std::get_if<MixRequest>(&request.parameters)) {
            // Appending keeps the streams in command-line order, which MixFeed numbers from 1.
            mix->streams.push_back(stream);
            return error.empty() ? std::string() : prefix + error;
          }
        }
        options.overlays.push_back(
            OverlayRequest{prefix + std::string(values[0]), MixRequest{{stream}}});
        break;
      }
      case OptionId::kImage: {
        ImageRequest image;
        error = ParseImage(values[0], values[1], image);
        options.overlays.push_back(
            OverlayRequest{prefix + std::string(values[0]) + " " + std::string(values[1]), image});
        break;
      }
      case OptionId::kDraw: {
        DrawingItem item;
        error = ParseDrawing(values[0], item);
        AddDrawing(options, prefix + std::string(values[0]), item);
        break;
      }
      case OptionId::kMarquee: {
        MarqueeRequest marquee;
        error = ParseMarqueeRequest(values[0], marquee);
        options.overlays.push_back(OverlayRequest{prefix + std::string(values[0]), marquee});
        break;
      }
    }
    return error.empty() ? std::string() : prefix + error;
  }

  // Runs after the last argument, so the order of options on the command line makes no difference.
  // It asks seen_ whether an option was given, since the values in options may be defaults. It
  // also fills in one default itself, which is why options is not const.
  std::string CheckCombination(Options& options) const {
    const bool size_given = seen_.contains(OptionId::kSize);
    const bool fps_given = seen_.contains(OptionId::kFps);
    if (seen_.contains(OptionId::kOverwrite) && seen_.contains(OptionId::kNeverOverwrite)) {
      return "-y and -n contradict each other; give one of them";
    }
    if (seen_.contains(OptionId::kStartTime) && seen_.contains(OptionId::kRealtime)) {
      return "--start-time and --realtime contradict each other: the real clock has its own time";
    }
    if (seen_.contains(OptionId::kCrf) && seen_.contains(OptionId::kBitRate)) {
      return "--crf and --bitrate contradict each other; give one of them";
    }
    if (options.input_kind == InputKind::kFile) {
      if (size_given) {
        return "--size is for the test pattern and -i -; a video file has its own size";
      }
      if (fps_given) {
        return "--fps is for the test pattern and -i -; a video file has its own frame rate";
      }
    }
    if (options.input_kind == InputKind::kStandardInput && !size_given) {
      return "-i - needs --size WIDTHxHEIGHT: raw YUY2 frames carry no size";
    }
    // Must come before the stills are checked, so that --still is also held to the default length
    // of the test pattern. For a file or standard input the limit stays unset unless --frames is
    // given.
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
    // A run that only writes stills is refused here as well once one of these options is given,
    // because output_path is then empty.
    if (encoder_given && (options.output_path.empty() || options.output_path == "-")) {
      return "--codec, --crf, --bitrate, --preset and --pix-fmt are for a video file given "
             "with -o FILE";
    }
    // Names alone; the files themselves are compared once the run starts.
    std::vector<const std::string*> written;
    // The list points at strings inside options, so neither output_path nor stills may change
    // until the comparisons below are done.
    if (!options.output_path.empty() && options.output_path != "-") {
      written.push_back(&options.output_path);
    }
    for (const StillRequest& still : options.stills) {
      // With --frames 100 the last frame is number 99, so --still 99 passes and --still 100 does
      // not. Without a limit, a still past the end cannot be noticed here.
      if (options.frame_limit && still.frame >= *options.frame_limit) {
        return "--still " + std::to_string(still.frame) + " is past the last frame (" +
               std::to_string(*options.frame_limit) + " frames, see --frames)";
      }
      written.push_back(&still.path);
    }
    for (std::size_t index = 0; index < written.size(); ++index) {
      if (options.input_kind == InputKind::kFile && *written[index] == options.input_path) {
        return "the output would overwrite the input file " + Quoted(options.input_path);
      }
      // Comparing only with earlier entries tests each pair once and keeps a name from being
      // compared with itself.
      for (std::size_t other = 0; other < index; ++other) {
        if (*written[other] == *written[index]) {
          return "two outputs name the same file " + Quoted(*written[index]);
        }
      }
    }
    return {};
  }

  // Held by reference: the names and values handled while parsing are views into these strings, so
  // the list must stay alive and unchanged during Run.
  const std::vector<std::string>& arguments_;
  std::set<OptionId> seen_;
};

}  // namespace

ParseOutcome ParseOptions(const std::vector<std::string>& arguments) {
  // A new Parser for each call means an empty seen_, so nothing carries over from an earlier
  // command line.
  return Parser(arguments).Run();
}

}  // namespace kelvo_overlay

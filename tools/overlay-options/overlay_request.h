// The overlays named on the command line, before they become the library's processors.
// A new overlay kind adds its parameters here, their parsing to options.cc and a builder
// overload to overlay_builder.cc.
#ifndef KELVO_OVERLAY_OVERLAY_REQUEST_H_
#define KELVO_OVERLAY_OVERLAY_REQUEST_H_

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace kelvo_overlay {

// --mosaic LEFT,TOP,RIGHT,BOTTOM,LEVEL[,SECONDS]: an inclusive rectangle pixelated into blocks
// of the level's size, shown for SECONDS or for good (-1).
struct MosaicRequest {
  std::int32_t left = 0;
  std::int32_t top = 0;
  std::int32_t right = 0;
  std::int32_t bottom = 0;
  std::int32_t level = 0;
  std::int32_t seconds = -1;

  bool operator==(const MosaicRequest&) const = default;
};

// Settings shared by --text, --clock and --countdown (KEY=VALUE items).
struct TextLook {
  std::int32_t x = 16;
  std::int32_t y = 16;
  std::int32_t anchor = 0x20000001;     // ANCHOR_LEFT, ANCHOR_CENTER or ANCHOR_RIGHT
  std::uint32_t color = 0xFFFFFF;       // COLORREF, 0x00BBGGRR
  std::int32_t transparency = -1;       // 0 to 100; -1 keeps the overlay's default
  std::int32_t font_size = 0x20000000;  // FONT_SMALL or FONT_LARGE
  std::string font_face;                // UTF-8; with font_height, a font of its own
  std::int32_t font_height = 0;         // pixels of the character height; 0: none given
  std::int32_t seconds = -1;

  bool operator==(const TextLook&) const = default;
};

// --text KEY=VALUE,...,text=TEXT: a line of static text, UTF-16 as the library takes it.
struct TextRequest {
  TextLook look;
  std::u16string text;
  std::string file;  // file=PATH: the text is the file's first line, read again as it changes

  bool operator==(const TextRequest&) const = default;
};

// --clock KEY=VALUE,...: the local time, with date=yes and hours=12 as it asks.
struct ClockRequest {
  TextLook look;
  std::int32_t flags = 0;  // TIME_SHOW_DATE 1, TIME_12_HOUR 2

  bool operator==(const ClockRequest&) const = default;
};

// One period of a countdown: a local start (today's date when none is given, or the moment
// the overlay is made for "now") and a length.
struct CountdownPeriod {
  bool now = false;
  bool dated = false;
  std::int32_t year = 0;
  std::int32_t month = 0;
  std::int32_t day = 0;
  std::int32_t hour = 0;
  std::int32_t minute = 0;
  std::int32_t second = 0;
  std::uint32_t seconds = 0;

  bool operator==(const CountdownPeriod&) const = default;
};

// --countdown KEY=VALUE,...: the time left in a schedule of periods.
struct CountdownRequest {
  TextLook look;
  std::int32_t flags = 0;
  bool show_clock = true;
  std::int32_t line_anchor = 0x20000001;
  std::vector<CountdownPeriod> periods;

  bool operator==(const CountdownRequest&) const = default;
};

// Where a second video comes from: a video file, or the built-in pattern in other colours.
inline constexpr char kPatternSource[] = "pattern";

// The colour key of --pip, Y:U:V:TOLERANCE: source pixels whose Y, U and V all lie within
// TOLERANCE of the key are not shown.
struct VideoKey {
  std::int32_t y = 0;
  std::int32_t u = 0;
  std::int32_t v = 0;
  std::int32_t tolerance = 0;

  bool operator==(const VideoKey&) const = default;
};

// A second video and its place, the SOURCE,LEFT,TOP,RIGHT,BOTTOM[,TRANSPARENCY] of --pip and
// --mix: scaled into the inclusive rectangle, TRANSPARENCY percent of the main video showing
// through.
struct VideoRectangle {
  std::string source;
  std::int32_t left = 0;
  std::int32_t top = 0;
  std::int32_t right = 0;
  std::int32_t bottom = 0;
  std::int32_t transparency = 0;

  bool operator==(const VideoRectangle&) const = default;
};

// --pip SOURCE,LEFT,TOP,RIGHT,BOTTOM[,TRANSPARENCY[,KEY]]: a second video in its rectangle.
struct PipRequest : VideoRectangle {
  std::optional<VideoKey> key;

  bool operator==(const PipRequest&) const = default;
};

// --mix SOURCE,LEFT,TOP,RIGHT,BOTTOM[,TRANSPARENCY]: one stream of the mixer, which draws every
// --mix stream under the other overlays, later ones on top.
using MixStream = VideoRectangle;

struct MixRequest {
  std::vector<MixStream> streams;

  bool operator==(const MixRequest&) const = default;
};

// --image FILE X,Y[,TRANSPARENCY[,WIDTH,HEIGHT[,LEFT,TOP,RIGHT,BOTTOM]]]: a picture file with
// its top-left corner at (X, Y), TRANSPARENCY percent of the video showing through it, scaled
// to WIDTH x HEIGHT (0 x 0: its own size) after cropping it to the inclusive rectangle (all 0:
// no crop); shown for good.
struct ImageRequest {
  std::string path;
  std::int32_t x = 0;
  std::int32_t y = 0;
  std::int32_t transparency = 0;
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::int32_t crop_left = 0;
  std::int32_t crop_top = 0;
  std::int32_t crop_right = 0;
  std::int32_t crop_bottom = 0;

  bool operator==(const ImageRequest&) const = default;
};

// The tool's own drawings for --draw.
enum class DrawingKind {
  kRecordingBadge,  // "badge"
  kLowerThird,      // "lower-third"
};

// --draw NAME,X,Y[,KEY_TRANSPARENCY]: one drawing at (X, Y); -1: the drawing's own keying.
struct DrawingItem {
  DrawingKind kind = DrawingKind::kRecordingBadge;
  std::int32_t x = 0;
  std::int32_t y = 0;
  std::int32_t key_transparency = -1;

  bool operator==(const DrawingItem&) const = default;
};

// Every --draw of the command line, stacked in their order on one drawing overlay.
struct DrawingRequest {
  std::vector<DrawingItem> items;

  bool operator==(const DrawingRequest&) const = default;
};

// The clipping rectangle of --marquee, inclusive frame pixels.
struct MarqueeClip {
  std::int32_t left = 0;
  std::int32_t top = 0;
  std::int32_t right = 0;
  std::int32_t bottom = 0;

  bool operator==(const MarqueeClip&) const = default;
};

// --marquee KEY=VALUE,...,text=TEXT: a text scrolling through a clipping rectangle, moved by
// the video's frame times. Colours are 0x00RRGGBB, as the marquee takes them.
struct MarqueeRequest {
  std::u16string text;
  std::uint32_t direction = 0;    // SCROLL_LEFT, SCROLL_RIGHT, SCROLL_UP or SCROLL_DOWN
  std::optional<std::int32_t> x;  // start column; unset: from the edge the text comes in by
  std::optional<std::int32_t> y;  // start row; likewise
  std::int32_t speed = 0;         // hundredths of a pixel per frame, when scroll_time is 0
  std::uint32_t scroll_time = 0;  // milliseconds for the whole way; 0: moved by speed
  std::uint32_t delay = 0;        // milliseconds before it moves and shows
  std::uint32_t color = 0xFFFFFF;
  std::int32_t transparency = 0;
  std::optional<std::uint32_t> box;  // the box colour behind the text; unset: no box
  std::int32_t box_transparency = 0;
  std::uint32_t outline_color = 0x000000;
  std::int32_t outline_width = 0;   // 0: no outline
  std::optional<MarqueeClip> clip;  // unset: the whole frame
  std::int32_t slope = 0;
  std::uint32_t priority = 0;
  std::string font_face;  // UTF-8; empty: the default face
  std::int32_t font_height = 32;

  bool operator==(const MarqueeRequest&) const = default;
};

struct OverlayRequest {
  // The option as given, e.g. "--mosaic 0,0,99,99,3", to name the overlay in messages.
  std::string argument;
  std::variant<MosaicRequest, TextRequest, ClockRequest, CountdownRequest, PipRequest, MixRequest,
               ImageRequest, DrawingRequest, MarqueeRequest>
      parameters;

  bool operator==(const OverlayRequest&) const = default;
};

}  // namespace kelvo_overlay

#endif  // KELVO_OVERLAY_OVERLAY_REQUEST_H_

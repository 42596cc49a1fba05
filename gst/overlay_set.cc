/*
 * Turns a list of overlay requests into one overlay manager that draws them all. Make creates the
 * manager, gives it the frame size, time source and drawing options, and only then visits each
 * request with a Builder, which checks it and adds the overlay under its own id. The first failure
 * ends the work with a null result and an error text. After that, Process draws into one frame in
 * place, and Surfaces asks the manager for its overlays as a surface list.
 */
#include "overlay_set.h"

#include <iterator>
#include <type_traits>
#include <variant>

#include "request_records.h"
#include "utf16_text.h"

namespace kelvo_gst {
namespace {

using kelvo_overlay::ClockRequest;
using kelvo_overlay::CountdownPeriod;
using kelvo_overlay::CountdownRequest;
using kelvo_overlay::DrawingRequest;
using kelvo_overlay::ImageRequest;
using kelvo_overlay::MarqueeRequest;
using kelvo_overlay::MixRequest;
using kelvo_overlay::MosaicRequest;
using kelvo_overlay::PipRequest;
using kelvo_overlay::TextLook;
using kelvo_overlay::TextRequest;

// Lets a unique_ptr release a font through the library, so each return path after MakeFont frees
// it.
struct FontDeleter {
  void operator()(KelvoFont* font) const { KelvoDeleteFont(font); }
};
using FontHolder = std::unique_ptr<std::remove_pointer_t<KelvoFontHandle>, FontDeleter>;

// A font of the face (UTF-8, empty for the default) and character height in pixels.
FontHolder MakeFont(const std::string& face, std::int32_t height) {
  KelvoLogFont description{};
  // The height goes in negated, so 32 is passed as -32.
  description.lfHeight = -height;
  description.lfCharSet = KELVO_DEFAULT_CHARSET;
  std::u16string units;
  kelvo_overlay::Utf8ToUtf16(face, &units);
  // Stops one unit short of the array, so a face name that is too long is cut and the last unit
  // keeps the zero from the initialisation above. An empty face leaves the whole name zero.
  for (std::size_t i = 0; i < units.size() && i + 1 < std::size(description.lfFaceName); ++i) {
    description.lfFaceName[i] = static_cast<KelvoWideChar>(units[i]);
  }
  // The holder is empty when the library makes no font; callers test it before they use it.
  return FontHolder(KelvoCreateFont(&description));
}

// Copies the text into the library's character type and ends it with a zero. An empty text still
// gives one unit, so data() can be passed on. The vector has to outlive each call that is given
// its pointer.
std::vector<KelvoWideChar> Terminated(const std::u16string& text) {
  std::vector<KelvoWideChar> units(text.begin(), text.end());
  units.push_back(0);
  return units;
}

std::string SizeText(std::int32_t width, std::int32_t height) {
  return std::to_string(width) + "x" + std::to_string(height);
}

// Adds one request to the manager under its id, as a host does through the manager's records
// and list interface. Each call returns an error text, or an empty string.
class Builder {
 public:
  // Keeps references to the manager, the list and the time, so these have to outlive it; Make uses
  // one builder per request, as a temporary.
  Builder(CKelvoBaseVideoProcessor& manager, IOverlayManager& list, std::int32_t id,
          std::int32_t width, std::int32_t height, const KelvoLocalTime& now)
      : manager_(manager), list_(list), id_(id), width_(width), height_(height), now_(now) {}

  std::string operator()(const MosaicRequest& mosaic) const {
    // The edges are inclusive and only a region wholly outside is refused. In a frame 1920 wide, a
    // left of 1919 passes and 1920 does not; a right of 0 passes and -1 does not.
    if (mosaic.left >= width_ || mosaic.top >= height_ || mosaic.right < 0 || mosaic.bottom < 0) {
      return "the region lies outside the " + SizeText(width_, height_) + " frame";
    }
    MosaicRegion region{0, mosaic.left, mosaic.top, mosaic.right, mosaic.bottom, mosaic.level};
    return Accepted(list_.AddOverlay(id_, TYPE_MOSAIC, &region, mosaic.seconds), "region");
  }

  std::string operator()(const TextRequest& text) const {
    if (!text.file.empty()) {
      return "file= is kelvo-overlay's: the element takes its text as text=, or from the "
             "kelvotext element's text property";
    }
    // Stays in scope until AddWithLook returns, since that may hand the same pointer to the
    // manager twice.
    std::vector<KelvoWideChar> units = Terminated(text.text);
    return AddWithLook(TYPE_TEXT, units.data(), text.look, "text");
  }

  std::string operator()(const ClockRequest& clock) const {
    // The content is passed through a pointer to non-const data, which the const request cannot
    // give, so the flags are copied.
    std::int32_t flags = clock.flags;
    return AddWithLook(TYPE_TIME, &flags, clock.look, "clock flags");
  }

  std::string operator()(const CountdownRequest& countdown) const {
    std::vector<CountdownEntry> entries;
    // Each start is worked out from the one time that Make read, so the periods of all countdowns
    // in a list refer to the same moment.
    for (const CountdownPeriod& period : countdown.periods) {
      entries.push_back(CountdownEntry{kelvo_overlay::PeriodStart(period, now_), period.seconds});
    }
    CountdownContent content{0,
                             countdown.flags,
                             countdown.show_clock ? 1 : 0,
                             countdown.line_anchor,
                             static_cast<std::uint32_t>(entries.size()),
                             0,
                             entries.empty() ? nullptr : entries.data()};
    return AddWithLook(TYPE_COUNTDOWN, &content, countdown.look, "schedule");
  }

  std::string operator()(const ImageRequest& image) const {
    std::u16string path;
    if (!kelvo_overlay::Utf8ToUtf16(image.path, &path)) {
      return "the file name is not UTF-8 text";
    }
    constexpr std::size_t kLongestPath = 259;
    // Counts UTF-16 units without the closing zero, so a character outside the basic plane counts
    // as two.
    if (path.size() > kLongestPath) {
      return "the file name is longer than " + std::to_string(kLongestPath) + " characters";
    }
    ImageStyle style = kelvo_overlay::ImageStyleOf(image);
    std::vector<KelvoWideChar> units = Terminated(path);
    ImageContent content{units.data()};
    // One record makes the overlay with the manager's surface device, with its place.
    OverlayRecord record = RecordFor(TYPE_IMAGE, &content, DURATION_ENDLESS);
    // The record holds only pointers to the style and the content, and the content one to the
    // path. All are locals that live until SetParam has returned.
    record.styled = OverlayStyleLink{0, &style};
    // A single result covers loading the picture and cropping it, so the message names both
    // causes.
    if (manager_.SetParam(PARAM_STYLED_OVERLAY, &record) != RESULT_OK) {
      return "the picture " + image.path + " cannot be read, or the crop lies outside it";
    }
    return {};
  }

  std::string operator()(const MarqueeRequest& marquee) const {
    // Only the left and top edges are tested here; right and bottom go on to MarqueeLayout
    // together with the frame size.
    if (marquee.clip && (marquee.clip->left >= width_ || marquee.clip->top >= height_)) {
      return "the clipping rectangle lies outside the " + SizeText(width_, height_) + " frame";
    }
    MarqueeContent content =
        kelvo_overlay::MarqueeLayout(marquee, kelvo_overlay::FrameSize{width_, height_});
    std::vector<KelvoWideChar> units = Terminated(marquee.text);
    // The layout leaves text and font to be filled in here, as pointers into locals that live
    // until AddOverlay has returned.
    content.text = units.data();
    const FontHolder font = MakeFont(marquee.font_face, marquee.font_height);
    if (!font) {
      return "no font could be made for it";
    }
    content.font = font.get();
    // The marquee keeps copies of its own of the text and the font.
    std::string error =
        Accepted(list_.AddOverlay(id_, TYPE_MARQUEE, &content, DURATION_ENDLESS), "marquee");
    return error;
  }

  // Second videos and host drawings come from other elements in a pipeline.
  std::string operator()(const PipRequest& /*pip*/) const {
    // std::visit needs an overload for every kind of request, so the kinds this element does not
    // draw end in an error text as well.
    return "a second video is composed with GStreamer's compositor, not here";
  }
  std::string operator()(const MixRequest& /*mix*/) const {
    return "videos are mixed with GStreamer's compositor, not here";
  }
  std::string operator()(const DrawingRequest& /*drawings*/) const {
    return "host drawings come from cairooverlay, not here";
  }

 private:
  // Turns a result code into the error convention used here: empty for RESULT_OK, otherwise a text
  // such as "the library refused the region (result 5)".
  static std::string Accepted(std::int32_t result, const char* what) {
    if (result == RESULT_OK) {
      return {};
    }
    return std::string("the library refused the ") + what + " (result " + std::to_string(result) +
           ")";
  }

  // Everything not set here stays zero, so the caller adds just the part it needs, a layout or a
  // style link. The id is the same for each record of one builder, which ties a second record to
  // the overlay made by the first.
  OverlayRecord RecordFor(std::int32_t type, void* content, std::int32_t duration) const {
    OverlayRecord record{};
    record.type = type;
    record.content = content;
    record.duration = duration;
    record.id = id_;
    return record;
  }

  // Content, display time and layout in one record, then a style when it has a font of its
  // own. The record makes the overlay with the manager's surface device.
  std::string AddWithLook(std::int32_t type, void* content, const TextLook& look,
                          const char* what) const {
    if (look.x < 0 || look.x > width_ || look.y < 0 || look.y >= height_) {
      return "the point " + std::to_string(look.x) + "," + std::to_string(look.y) +
             " lies outside the " + SizeText(width_, height_) + " frame";
    }
    // A negative transparency means none was given, and the type's own default is used. 0 is a
    // real value and is kept.
    const std::int32_t transparency =
        look.transparency >= 0 ? look.transparency : DefaultTransparency(type);
    OverlayRecord record = RecordFor(type, content, look.seconds);
    record.layout = OverlayLayout{
        1,      look.font_size, static_cast<std::int32_t>(look.color), transparency, look.x,
        look.y, look.anchor};
    std::string error = Accepted(manager_.SetParam(PARAM_CONTENT, &record), what);
    // Without a face or a height of its own the overlay is finished after the first record. A face
    // alone or a height alone is enough to make a font.
    if (!error.empty() || (look.font_face.empty() && look.font_height <= 0)) {
      return error;
    }
    const FontHolder font = MakeFont(look.font_face, look.font_height);
    if (!font) {
      return "no font could be made for it";
    }
    // The style carries colour, transparency, place and anchor beside the font, so they are
    // repeated with the values of the first record; otherwise setting the font would change the
    // look.
    TextStyle style{
        0,      1,      look.font_size, look.color, static_cast<std::uint32_t>(transparency),
        look.x, look.y, look.anchor,    font.get()};
    // Starts again from a zeroed record, so the layout of the first one is not sent a second time.
    record = RecordFor(type, content, look.seconds);
    record.styled = OverlayStyleLink{0, &style};
    // The overlay draws with its own copy of the font.
    return Accepted(manager_.SetParam(PARAM_STYLED_OVERLAY, &record), "font");
  }

  // The transparency of the box behind a new text overlay of the type, read from one.
  static std::int32_t DefaultTransparency(std::int32_t type) {
    std::int32_t code = type;
    // Makes an overlay of the type just to read its style and destroys it on return. If it cannot
    // be made or read, the transparency is 0.
    const std::unique_ptr<CKelvoBaseVideoProcessor> fresh(CreateVideoProcessor(&code));
    TextStyle style{};
    if (!fresh || fresh->GetParam(PARAM_STYLE, &style) != RESULT_OK) {
      return 0;
    }
    return static_cast<std::int32_t>(style.transparency);
  }

  CKelvoBaseVideoProcessor& manager_;
  IOverlayManager& list_;
  std::int32_t id_;
  std::int32_t width_;
  std::int32_t height_;
  const KelvoLocalTime& now_;
};

}  // namespace

// Returns null on failure, with the reason in error. An empty list of requests succeeds with a
// manager that has no overlays and leaves error as it was, so the pointer is the thing to test.
std::unique_ptr<OverlaySet> OverlaySet::Make(
    const std::vector<kelvo_overlay::OverlayRequest>& requests, std::int32_t width,
    std::int32_t height, const KelvoTimeSource& time_source, const Extensions& extensions,
    KelvoMemorySurfaceDevice* device, std::string& error) {
  auto set = std::make_unique<OverlaySet>();
  std::int32_t type = TYPE_MANAGER;
  // The factory returns the base type; the cast to the wider interface holds only because the type
  // asked for is the manager.
  set->manager_.reset(static_cast<CKelvoBaseVideoProcessor2*>(CreateVideoProcessor(&type)));
  IOverlayManager* list = nullptr;
  if (!set->manager_ || set->manager_->GetParam(PARAM_MANAGER, &list) != RESULT_OK ||
      list == nullptr) {
    error = "the library could not create the overlay manager";
    return nullptr;
  }
  set->manager_->SetFrameSize(width, height);
  // The manager hands the time source, the extensions and the devices to every overlay it
  // makes.
  KelvoTimeSource source = time_source;
  if (set->manager_->SetParam(PARAM_TIME_SOURCE, &source) != RESULT_OK) {
    error = "the overlay manager refused the time source";
    return nullptr;
  }
  std::int32_t on = 1;
  KelvoColorSpace color_space = extensions.color_space;
  // These options are sent only when they are wanted; otherwise the manager keeps its own defaults
  // and cannot refuse them.
  if (extensions.smooth && (set->manager_->SetParam(PARAM_SMOOTH_TEXT, &on) != RESULT_OK ||
                            set->manager_->SetParam(PARAM_SMOOTH_MOTION, &on) != RESULT_OK)) {
    error = "the overlay manager refused smooth text and motion";
    return nullptr;
  }
  if (color_space.matrix != COLOR_MATRIX_DEFAULT &&
      set->manager_->SetParam(PARAM_COLOR_SPACE, &color_space) != RESULT_OK) {
    error = "the overlay manager refused the colour space";
    return nullptr;
  }
  if (device != nullptr) {
    DeviceRecord record{device->d3dDevice, device->hdDevice, 0};
    if (set->manager_->SetParam(PARAM_DEVICE, &record) != RESULT_OK) {
      error = "the overlay manager refused the surface device";
      return nullptr;
    }
  }
  // Read once, before the loop, from the same source the overlays get, so that all requests are
  // built for one moment.
  KelvoLocalTime now{};
  source.localTime(source.context, &now);
  std::int32_t id = 0;
  // Ids run from 1 in the order of the list. A failure drops the whole set, including the overlays
  // already added, and puts the request's name in front: "kelvomosaic: the region lies outside the
  // 640x360 frame".
  for (const kelvo_overlay::OverlayRequest& request : requests) {
    ++id;
    error = std::visit(Builder(*set->manager_, *list, id, width, height, now), request.parameters);
    if (!error.empty()) {
      error = request.argument + ": " + error;
      return nullptr;
    }
  }
  return set;
}

void OverlaySet::Process(void* data, std::int32_t stride, std::int64_t timestamp,
                         std::int64_t duration) {
  // In this record the duration comes before the timestamp, the reverse of the parameters' order.
  // Both are int64, so the compiler would not notice a swap.
  FrameTiming timing{1, 0, duration, timestamp};
  // Source and destination are the same buffer with the same stride, which is what makes the
  // drawing happen in place.
  manager_->ProcessEx(data, data, stride, stride, &timing);
}

SurfaceList OverlaySet::Surfaces() {
  // Starts as an empty list, so the caller gets no surfaces if the manager fills in nothing.
  SurfaceList list{nullptr, 0};
  manager_->GetParam(PARAM_BOUNDS, &list);
  return list;
}

}  // namespace kelvo_gst

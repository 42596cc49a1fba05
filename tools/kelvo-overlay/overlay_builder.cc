/*
 * Turns one parsed overlay request into calls on the library. AddToManager visits the request's
 * variant with a Builder, whose overload for the held type does the work. Mosaics, pictures and
 * drawings go straight into the target's list, text, clocks and countdowns go through helper
 * functions, and picture-in-picture and mix requests become feed objects stored in the caller's
 * VideoFeeds. Pictures and drawings are checked after they are added, by comparing the manager's
 * visible surfaces before and after. Problems are thrown as errors that begin with the request's
 * argument.
 */
#include "overlay_builder.h"

#include <filesystem>
#include <string>
#include <system_error>
#include <variant>

#include "ffmpeg_log.h"
#include "host_drawing.h"
#include "terminal_text.h"
#include "text_overlay_builder.h"
#include "tool_error.h"

namespace kelvo_overlay {
namespace {

std::string SizeText(FrameSize frame) {
  return std::to_string(frame.width) + "x" + std::to_string(frame.height);
}

// The surfaces of the manager's visible listed overlays, in list order.
SurfaceList VisibleSurfaces(CKelvoBaseVideoProcessor& manager) {
  // Starting from an empty list means that a call which fills in nothing reads as no visible
  // surfaces.
  SurfaceList list{nullptr, 0};
  manager.GetParam(PARAM_BOUNDS, &list);
  return list;
}

// Holds references to everything but the frame size, so it must not outlive the arguments of the
// call that made it. The overloads are const yet still add to the feeds, because constness does
// not reach through a reference member.
class Builder {
 public:
  Builder(const std::string& argument, const ListedOverlay& target, FrameSize frame,
          const KelvoLocalTime& now, VideoFeeds& feeds)
      : argument_(argument), target_(target), frame_(frame), now_(now), feeds_(feeds) {}

  void operator()(const MosaicRequest& mosaic) const {
    // Only a region wholly outside is refused; one that straddles an edge passes. In a 1280x720
    // frame, left 1279 passes and 1280 is refused, while right 0 passes and -1 is refused.
    if (mosaic.left >= frame_.width || mosaic.top >= frame_.height || mosaic.right < 0 ||
        mosaic.bottom < 0) {
      throw BadArgument(argument_ + ": the region lies outside the " + SizeText(frame_) + " frame");
    }
    MosaicRegion region{0, mosaic.left, mosaic.top, mosaic.right, mosaic.bottom, mosaic.level};
    RequireAccepted(target_.list.AddOverlay(target_.id, TYPE_MOSAIC, &region, mosaic.seconds),
                    argument_, "region");
  }

  void operator()(const TextRequest& text) const {
    CheckAnchorPoint(text.look, argument_, frame_);
    AddText(target_, text, argument_);
  }
  void operator()(const ClockRequest& clock) const {
    CheckAnchorPoint(clock.look, argument_, frame_);
    AddClock(target_, clock, argument_);
  }
  void operator()(const CountdownRequest& countdown) const {
    CheckAnchorPoint(countdown.look, argument_, frame_);
    AddCountdown(target_, countdown, argument_, now_);
  }

  void operator()(const PipRequest& pip) const {
    // The feed gets the list and id, so nothing is added to the list directly here. Each request
    // appends its own feed.
    feeds_.pips.push_back(
        std::make_unique<PipFeed>(target_.list, target_.id, pip, argument_, frame_));
  }

  void operator()(const MixRequest& mix) const {
    // There is one mix slot, working on the manager rather than a listed overlay: a second mix
    // request would replace the first feed.
    feeds_.mix = std::make_unique<MixFeed>(target_.manager, mix, argument_, frame_);
  }

  void operator()(const ImageRequest& image) const {
    std::u16string path;
    try {
      // This string must outlive the AddOverlay call below, since the content passed there only
      // points into it.
      path = std::filesystem::path(image.path).u16string();
    } catch (const std::exception&) {
      throw BadArgument(argument_ + ": the file name is not UTF-8 text");
    }
    constexpr std::size_t kLongestPath = 259;
    // The length is in UTF-16 units, so a character outside the basic plane counts as two: 259
    // units pass, 260 do not.
    if (path.size() > kLongestPath) {
      throw BadArgument(argument_ + ": the file name is longer than " +
                        std::to_string(kLongestPath) + " characters");
    }
    std::error_code error;
    // With the error code overload, a status that cannot be read gives false instead of a
    // filesystem exception, and so ends in the same message as a missing file.
    if (!std::filesystem::is_regular_file(image.path, error)) {
      throw BadArgument(argument_ + ": there is no picture file " + Quoted(image.path));
    }
    const std::int32_t visible_before = VisibleSurfaces(target_.manager).count;
    // The style first: the picture is then read once, already cropped and scaled.
    ImageStyle style = ImageStyleOf(image);
    RequireAccepted(target_.list.SetOverlayStyle(target_.id, TYPE_IMAGE, &style), argument_,
                    "placement");
    ImageContent content{path.c_str()};
    // The library decodes the picture with FFmpeg, whose log is the tool's: what it says about
    // this picture explains its failure, and nothing else's.
    TakeLastFfmpegLogError();
    if (target_.list.AddOverlay(target_.id, TYPE_IMAGE, &content, DURATION_ENDLESS) != RESULT_OK) {
      const std::string logged = TakeLastFfmpegLogError();
      throw BadArgument(argument_ + ": the picture cannot be read, or the crop lies outside it" +
                        (logged.empty() ? "" : " (" + logged + ")"));
    }
    // Clears anything logged during a successful read, so that it is not blamed for a later
    // failure.
    TakeLastFfmpegLogError();
    // A fully transparent picture has no surface to show, wherever it lies.
    if (image.transparency == 100) {
      return;
    }
    // The newest overlay is the last in the list: its surface, if shown, comes last.
    const SurfaceList visible = VisibleSurfaces(target_.manager);
    // The count test comes first and also guards the index: a count above the earlier one is at
    // least 1. With 2 surfaces before and 2 after, the picture added none and is refused; with 3,
    // the last one must also have a positive width.
    if (visible.count <= visible_before || visible.surfaces[visible.count - 1].target.right <=
                                               visible.surfaces[visible.count - 1].target.left) {
      throw BadArgument(argument_ + ": the picture lies outside the " + SizeText(frame_) +
                        " frame");
    }
  }

  // The drawings go onto one drawing overlay: the first starts its picture, each later one is
  // stacked on top. The overlay keeps its own copy, so each drawing lives only for its call.
  void operator()(const DrawingRequest& drawings) const {
    const std::int32_t visible_before = VisibleSurfaces(target_.manager).count;
    std::int32_t replace = 1;
    for (const DrawingItem& item : drawings.items) {
      const HostDrawing drawing(item.kind, frame_);
      if (drawing.context() == nullptr) {
        throw RuntimeFailure(argument_ + ": cairo could not make the drawing");
      }
      // A negative value means the request gave none, so the default for the drawing's kind
      // applies; 0 is kept as given.
      const std::int32_t key_transparency = item.key_transparency >= 0
                                                ? item.key_transparency
                                                : DrawingDefaultKeyTransparency(item.kind);
      DrawingContent content{replace,
                             0,
                             drawing.context(),
                             drawing.width(),
                             drawing.height(),
                             DrawingKeyColour(item.kind),
                             key_transparency,
                             item.x,
                             item.y,
                             0};
      RequireAccepted(target_.list.AddOverlay(target_.id, TYPE_DC, &content, DURATION_ENDLESS),
                      argument_, "drawing");
      replace = 0;
    }
    // Checked once after the whole stack, so a single drawing outside the frame is not reported as
    // long as the overlay ends up with a surface.
    if (VisibleSurfaces(target_.manager).count <= visible_before) {
      throw BadArgument(argument_ + ": the drawings lie outside the " + SizeText(frame_) +
                        " frame");
    }
  }

  // std::visit needs an overload for every alternative, so this one exists to turn a misrouted
  // marquee into an error.
  void operator()(const MarqueeRequest& /*marquee*/) const {
    throw RuntimeFailure(argument_ + ": a marquee runs through the marquee calls, not the list");
  }

 private:
  const std::string& argument_;
  const ListedOverlay& target_;
  FrameSize frame_;
  const KelvoLocalTime& now_;
  VideoFeeds& feeds_;
};

}  // namespace

void AddToManager(const OverlayRequest& request, const ListedOverlay& target, FrameSize frame,
                  const KelvoLocalTime& now, VideoFeeds& feeds) {
  std::visit(Builder(request.argument, target, frame, now, feeds), request.parameters);
}

}  // namespace kelvo_overlay

#include "overlay_builder.h"

#include <filesystem>
#include <string>
#include <system_error>
#include <variant>

#include "civil_time.h"
#include "host_drawing.h"
#include "mix_overlay.h"
#include "pip_overlay.h"
#include "terminal_text.h"
#include "text_overlay_builder.h"
#include "tool_error.h"

namespace kelvo_overlay {
namespace {

std::string SizeText(FrameSize frame) {
  return std::to_string(frame.width) + "x" + std::to_string(frame.height);
}

void RequireAccepted(std::int32_t result, const std::string& argument, const char* what) {
  if (result != RESULT_OK) {
    throw RuntimeFailure(argument + ": the library refused the " + what + " (result " +
                         std::to_string(result) + ")");
  }
}

class Builder {
 public:
  Builder(const std::string& argument, FrameSize frame, const KelvoTimeSource* time_source)
      : argument_(argument), frame_(frame), time_source_(time_source) {}

  std::unique_ptr<CKelvoBaseVideoProcessor> operator()(const MosaicRequest& mosaic) const {
    if (mosaic.left >= frame_.width || mosaic.top >= frame_.height || mosaic.right < 0 ||
        mosaic.bottom < 0) {
      throw BadArgument(argument_ + ": the region lies outside the " + SizeText(frame_) + " frame");
    }
    auto processor = CreateProcessor(TYPE_MOSAIC, argument_);
    processor->SetFrameSize(frame_.width, frame_.height);
    MosaicRegion region{0, mosaic.left, mosaic.top, mosaic.right, mosaic.bottom, mosaic.level};
    RequireAccepted(processor->SetParam(PARAM_CONTENT, &region), argument_, "region");
    std::int32_t seconds = mosaic.seconds;
    RequireAccepted(processor->SetParam(PARAM_DURATION, &seconds), argument_, "display time");
    return processor;
  }

  std::unique_ptr<CKelvoBaseVideoProcessor> operator()(const TextRequest& text) const {
    CheckAnchorPoint(text.look, argument_, frame_);
    auto processor = CreateProcessor(TYPE_TEXT, argument_);
    ConfigureText(*processor, text, argument_, frame_);
    return processor;
  }
  std::unique_ptr<CKelvoBaseVideoProcessor> operator()(const ClockRequest& clock) const {
    CheckAnchorPoint(clock.look, argument_, frame_);
    auto processor = CreateProcessor(TYPE_TIME, argument_);
    ConfigureClock(*processor, clock, argument_, frame_);
    return processor;
  }
  std::unique_ptr<CKelvoBaseVideoProcessor> operator()(const CountdownRequest& countdown) const {
    CheckAnchorPoint(countdown.look, argument_, frame_);
    auto processor = CreateProcessor(TYPE_COUNTDOWN, argument_);
    ConfigureCountdown(*processor, countdown, argument_, frame_, LocalTimeNow());
    return processor;
  }

  std::unique_ptr<CKelvoBaseVideoProcessor> operator()(const PipRequest& pip) const {
    return std::make_unique<PipOverlay>(pip, argument_, frame_,
                                        CreateProcessor(TYPE_SINGLE_VIDEO, argument_));
  }

  std::unique_ptr<CKelvoBaseVideoProcessor> operator()(const MixRequest& mix) const {
    return std::make_unique<MixOverlay>(mix, argument_, frame_);
  }

  std::unique_ptr<CKelvoBaseVideoProcessor> operator()(const ImageRequest& image) const {
    std::u16string path;
    try {
      path = std::filesystem::path(image.path).u16string();
    } catch (const std::exception&) {
      throw BadArgument(argument_ + ": the file name is not UTF-8 text");
    }
    constexpr std::size_t kLongestPath = 259;
    if (path.size() > kLongestPath) {
      throw BadArgument(argument_ + ": the file name is longer than " +
                        std::to_string(kLongestPath) + " characters");
    }
    std::error_code error;
    if (!std::filesystem::is_regular_file(image.path, error)) {
      throw BadArgument(argument_ + ": there is no picture file " + Quoted(image.path));
    }
    auto processor = CreateProcessor(TYPE_IMAGE, argument_);
    processor->SetFrameSize(frame_.width, frame_.height);
    // The style first: the picture is then read once, already cropped and scaled.
    ImageStyle style{};
    style.version = IMAGE_STYLE_VERSION_CROP;
    style.layout = OverlayLayout{1, 0, 0, image.transparency, image.x, image.y, ANCHOR_LEFT};
    style.cropLeft = image.crop_left;
    style.cropTop = image.crop_top;
    style.cropRight = image.crop_right;
    style.cropBottom = image.crop_bottom;
    style.width = image.width;
    style.height = image.height;
    RequireAccepted(processor->SetParam(PARAM_STYLE, &style), argument_, "placement");
    ImageContent content{path.c_str()};
    if (processor->SetParam(PARAM_CONTENT, &content) != RESULT_OK) {
      throw BadArgument(argument_ + ": the picture cannot be read, or the crop lies outside it");
    }
    std::int32_t seconds = DURATION_ENDLESS;
    RequireAccepted(processor->SetParam(PARAM_DURATION, &seconds), argument_, "display time");
    BoundsRecord bounds{};
    RequireAccepted(processor->GetParam(PARAM_BOUNDS, &bounds), argument_, "bounds");
    if (bounds.surfaceInfo == nullptr ||
        bounds.surfaceInfo->target.right <= bounds.surfaceInfo->target.left) {
      throw BadArgument(argument_ + ": the picture lies outside the " + SizeText(frame_) +
                        " frame");
    }
    return processor;
  }

  // The drawings go onto one drawing overlay: the first starts its picture, each later one is
  // stacked on top. The overlay keeps its own copy, so each drawing lives only for its call.
  std::unique_ptr<CKelvoBaseVideoProcessor> operator()(const DrawingRequest& drawings) const {
    auto processor = CreateProcessor(TYPE_DC, argument_);
    processor->SetFrameSize(frame_.width, frame_.height);
    std::int32_t replace = 1;
    for (const DrawingItem& item : drawings.items) {
      const HostDrawing drawing(item.kind, frame_);
      if (drawing.context() == nullptr) {
        throw RuntimeFailure(argument_ + ": cairo could not make the drawing");
      }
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
      RequireAccepted(processor->SetParam(PARAM_CONTENT, &content), argument_, "drawing");
      replace = 0;
    }
    std::int32_t shown = 0;
    RequireAccepted(processor->GetParam(PARAM_LAYOUT, &shown), argument_, "drawing's state");
    if (shown == 0) {
      throw BadArgument(argument_ + ": the drawings lie outside the " + SizeText(frame_) +
                        " frame");
    }
    return processor;
  }

 private:
  // A new processor of the type, on the run's time source (when there is one) before any
  // display time is set, so that its display time counts on that source from the start.
  [[nodiscard]] std::unique_ptr<CKelvoBaseVideoProcessor> CreateProcessor(
      std::int32_t type, const std::string& argument) const {
    std::int32_t code = type;
    std::unique_ptr<CKelvoBaseVideoProcessor> processor(CreateVideoProcessor(&code));
    if (!processor) {
      throw RuntimeFailure(argument + ": the library could not create the overlay");
    }
    if (time_source_ != nullptr) {
      KelvoTimeSource source = *time_source_;
      RequireAccepted(processor->SetParam(PARAM_TIME_SOURCE, &source), argument, "time source");
    }
    return processor;
  }

  // The local time of the run's time source, or of the system clock.
  [[nodiscard]] KelvoLocalTime LocalTimeNow() const {
    if (time_source_ != nullptr && time_source_->localTime != nullptr) {
      KelvoLocalTime now{};
      time_source_->localTime(time_source_->context, &now);
      return now;
    }
    return AddMilliseconds(CurrentLocalTime(), 0);
  }

  const std::string& argument_;
  FrameSize frame_;
  const KelvoTimeSource* time_source_;
};

}  // namespace

std::unique_ptr<CKelvoBaseVideoProcessor> BuildOverlay(const OverlayRequest& request,
                                                       FrameSize frame,
                                                       const KelvoTimeSource* time_source) {
  return std::visit(Builder(request.argument, frame, time_source), request.parameters);
}

}  // namespace kelvo_overlay

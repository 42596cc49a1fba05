#include "overlay_builder.h"

#include <string>
#include <variant>

#include "civil_time.h"
#include "mix_overlay.h"
#include "pip_overlay.h"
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

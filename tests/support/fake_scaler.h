// A scaling processor for tests: records every call the video buffer makes and scales by
// nearest neighbour (whole YUY2 macro-pixels, single bytes of 8-bit planes). Like the scaling
// library it refuses YUY2 frames of an odd width; it fails any call a test tells it to.
#ifndef KELVO_TESTS_SUPPORT_FAKE_SCALER_H_
#define KELVO_TESTS_SUPPORT_FAKE_SCALER_H_

#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "core/processor_impl.h"
#include "kelvo/codes.h"
#include "video/video_scaler.h"

namespace kelvo::testing {

struct ScalerCall {
  enum Kind { kPrepare, kFrameSize, kOutputSize, kProcess, kScalePlane, kFilter } kind;
  std::int32_t first = 0;   // frame size width, output width, source pitch, filter
  std::int32_t second = 0;  // frame size height, output height, destination pitch
};

struct ScalerLog {
  int created = 0;
  int destroyed = 0;
  std::vector<ScalerCall> calls;
  // What Process and the plane scaling return; with a result other than 0 they write nothing.
  std::int32_t process_result = 0;
  std::int32_t plane_result = 0;
};

class FakeScaler final : public ProcessorImpl<CKelvoBaseVideoProcessor> {
 public:
  explicit FakeScaler(ScalerLog* log) : log_(log) { ++log_->created; }
  ~FakeScaler() override { ++log_->destroyed; }
  FakeScaler(const FakeScaler&) = delete;
  FakeScaler& operator=(const FakeScaler&) = delete;

  void SetFrameSize(std::int32_t width, std::int32_t height) override {
    width_ = width;
    height_ = height;
    log_->calls.push_back({ScalerCall::kFrameSize, width, height});
  }
  std::int32_t ReservedA() override {
    log_->calls.push_back({ScalerCall::kPrepare});
    return 0;
  }
  std::int32_t ReservedB() override { return 0; }
  std::int32_t ReservedC() override { return 0; }
  std::int32_t ReservedD() override { return 0; }
  std::int32_t SetParam(std::uint32_t code, void* record) override {
    if (code == PARAM_SCALE_FILTER) {
      std::int32_t filter = 0;
      std::memcpy(&filter, record, sizeof filter);
      log_->calls.push_back({ScalerCall::kFilter, filter});
      return 0;
    }
    if (code != video::kScalerOutputSize) {
      return 1;
    }
    std::array<std::int32_t, 6> sizes{};
    std::memcpy(sizes.data(), record, sizeof sizes);
    output_width_ = sizes[0];
    output_height_ = sizes[1];
    log_->calls.push_back({ScalerCall::kOutputSize, sizes[0], sizes[1]});
    return 0;
  }
  std::int32_t GetParam(std::uint32_t code, void* record) override {
    if (code != video::kScalerScalePlane) {
      return 1;
    }
    video::PlaneScaleRequest request{};
    std::memcpy(&request, record, sizeof request);
    log_->calls.push_back({ScalerCall::kScalePlane, request.sourcePitch, request.destinationPitch});
    if (log_->plane_result != 0) {
      return log_->plane_result;
    }
    for (int y = 0; y < output_height_; ++y) {
      for (int x = 0; x < output_width_; ++x) {
        request.destination[y * request.destinationPitch + x] =
            request.source[SourceRow(y) * request.sourcePitch + x * width_ / output_width_];
      }
    }
    return 0;
  }
  std::int32_t Process(void* data, void* data2, std::int32_t stride, std::int32_t extra) override {
    log_->calls.push_back({ScalerCall::kProcess, stride, extra});
    if (log_->process_result != 0) {
      return log_->process_result;
    }
    if ((width_ & 1) != 0 || (output_width_ & 1) != 0) {
      return RESULT_NOT_SUPPORTED;  // YUY2 comes in whole pairs of pixels
    }
    const auto* source = static_cast<const std::uint8_t*>(data);
    auto* destination = static_cast<std::uint8_t*>(data2);
    for (int y = 0; y < output_height_; ++y) {
      for (int pair = 0; pair < output_width_ / 2; ++pair) {
        const int source_pair = (2 * pair * width_ / output_width_) / 2;
        std::memcpy(destination + y * extra + 4 * pair,
                    source + SourceRow(y) * stride + 4 * source_pair, 4);
      }
    }
    return 0;
  }

 private:
  // Divides by output_height_, which is above 0 inside the loops that call this.
  [[nodiscard]] int SourceRow(int y) const { return y * height_ / output_height_; }

  ScalerLog* log_;
  std::int32_t output_width_ = 0;
  std::int32_t output_height_ = 0;
};

class FakeScalerSource final : public video::ScalerSource {
 public:
  CKelvoBaseVideoProcessor* CreateScaler() override {
    // Tested before anything is built, so a refused creation leaves log.created unchanged.
    if (fail) {
      return nullptr;
    }
    // The receiver of the raw pointer has to destroy the scaler.
    return std::make_unique<FakeScaler>(&log).release();
  }

  ScalerLog log;
  bool fail = false;
};

}  // namespace kelvo::testing

#endif  // KELVO_TESTS_SUPPORT_FAKE_SCALER_H_

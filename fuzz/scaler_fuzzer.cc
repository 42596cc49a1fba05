// Drives a scaler with a sequence of calls: source sizes, output size records of any bytes,
// YUY2 frames and plane requests with any strides, in any order and number. Every picture
// ends right before an inaccessible page, so a read or write past it faults even inside
// libswscale, and the padding between destination rows must come back untouched. Each
// result must say what the sizes and strides given so far allow.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "fuzz_input.h"
#include "kelvo/codes.h"
#include "kelvo/scaler.h"
#include "support/guarded_buffer.h"

namespace {

using kelvo_fuzz::FuzzInput;

// Pictures made here stay small, so each input runs quickly.
constexpr std::int32_t kLargestWidth = 96;
constexpr std::int32_t kLargestHeight = 48;
constexpr std::uint8_t kPadding = 0xA7;

struct Size {
  std::int32_t width = 0;
  std::int32_t height = 0;

  [[nodiscard]] bool Valid() const {
    return width >= 1 && width <= SCALER_MAX_DIMENSION && height >= 1 &&
           height <= SCALER_MAX_DIMENSION;
  }
  [[nodiscard]] bool Small() const {
    return width >= 1 && width <= kLargestWidth && height >= 1 && height <= kLargestHeight;
  }
};

std::int32_t AnySize(FuzzInput& input, std::int32_t largest) {
  switch (input.Small(5)) {
    case 0:
      return input.Int32();
    case 1:
      return -input.Small(3);
    default:
      return 1 + input.Small(largest - 1);
  }
}

// Scales one picture (YUY2 when pixel_bytes is 2, a plane when 1) of the sizes given so far,
// or of small made-up sizes when those are out of range, and checks the result.
void RunPicture(FuzzInput& input, CKelvoBaseVideoProcessor& scaler, const Size& source,
                const Size& output, int pixel_bytes) {
  const Size made_source = source.Small() ? source : Size{8, 4};
  const Size made_output = output.Small() ? output : Size{8, 4};
  if ((source.Valid() && !source.Small()) || (output.Valid() && !output.Small())) {
    return;  // a valid size larger than this target makes pictures of
  }
  const std::int32_t source_stride =
      pixel_bytes * made_source.width + input.Small(5) - (input.Small(7) == 0 ? 2 : 0);
  const std::int32_t output_stride =
      pixel_bytes * made_output.width + input.Small(5) - (input.Small(7) == 0 ? 2 : 0);
  const auto bytes = [&](const Size& size, std::int32_t stride) {
    const std::int32_t row = pixel_bytes * size.width;
    return static_cast<std::size_t>(stride > row ? stride : row) * (size.height - 1) +
           static_cast<std::size_t>(row);
  };
  kelvo_test::GuardedBuffer source_picture(bytes(made_source, source_stride));
  kelvo_test::GuardedBuffer output_picture(bytes(made_output, output_stride));
  if (source_picture.data() == nullptr || output_picture.data() == nullptr) {
    std::abort();
  }
  for (std::size_t i = 0; i < source_picture.size(); ++i) {
    source_picture.data()[i] = static_cast<std::uint8_t>(i * 131 + 7);
  }
  std::memset(output_picture.data(), kPadding, output_picture.size());

  const bool strides_cover = source_stride >= pixel_bytes * made_source.width &&
                             output_stride >= pixel_bytes * made_output.width;
  const bool even = pixel_bytes == 1 || ((source.width | output.width) & 1) == 0;
  // Every ratio scales, reductions and enlargements of any size either way.
  const bool expected = source.Valid() && output.Valid() && strides_cover && even;
  std::int32_t result = 0;
  if (pixel_bytes == 2) {
    result =
        scaler.Process(source_picture.data(), output_picture.data(), source_stride, output_stride);
  } else {
    KelvoScalerPlaneRequest request{SCALER_PLANE_8BIT,     0,
                                    source_picture.data(), output_picture.data(),
                                    source_stride,         output_stride};
    result = scaler.GetParam(SCALER_PARAM_SCALE_PLANE, &request);
  }
  if ((result == 0) != expected) {
    std::abort();
  }
  if (output_stride > pixel_bytes * made_output.width) {
    const int row_bytes = pixel_bytes * made_output.width;
    for (std::int32_t y = 0; y + 1 < made_output.height; ++y) {
      for (std::int32_t x = row_bytes; x < output_stride; ++x) {
        if (output_picture.data()[static_cast<std::size_t>(y) * output_stride + x] != kPadding) {
          std::abort();
        }
      }
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzInput input(data, size);
  std::unique_ptr<CKelvoBaseVideoProcessor> scaler(KelvoCreateVideoScalingProcessor());
  if (!scaler) {
    std::abort();
  }
  Size source;
  Size output;
  for (int call = 0; call < 24 && !input.empty(); ++call) {
    switch (input.Small(6)) {
      case 0:
        source = Size{AnySize(input, kLargestWidth), AnySize(input, kLargestHeight)};
        scaler->SetFrameSize(source.width, source.height);
        break;
      case 1: {
        KelvoScalerOutputSize record{AnySize(input, kLargestWidth),
                                     AnySize(input, kLargestHeight),
                                     {input.Int32(), input.Int32(), input.Int32(), input.Int32()}};
        const Size asked{record.width, record.height};
        const std::int32_t result = scaler->SetParam(SCALER_PARAM_OUTPUT_SIZE, &record);
        if ((result == 0) != asked.Valid()) {
          std::abort();
        }
        output = asked.Valid() ? asked : Size{};
        break;
      }
      case 2:
      case 3:
        RunPicture(input, *scaler, source, output, 2);
        break;
      case 4:
        RunPicture(input, *scaler, source, output, 1);
        break;
      case 5: {
        std::int32_t record[8] = {};
        input.Fill(record, sizeof record);
        const auto code = static_cast<std::uint32_t>(input.Int32());
        if (input.Small(1) == 0) {
          scaler->SetParam(code == SCALER_PARAM_OUTPUT_SIZE ? 0 : code, record);
        } else {
          scaler->GetParam(code == SCALER_PARAM_SCALE_PLANE ? 0 : code, record);
        }
        break;
      }
      default:
        if (scaler->ReservedA() != 0) {
          std::abort();
        }
        break;
    }
  }
  return 0;
}

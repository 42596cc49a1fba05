#include "frame_converter.h"

#include <string>

extern "C" {
#include <libavutil/pixdesc.h>
#include <libswscale/swscale.h>
}

#include "tool_error.h"

namespace kelvo_overlay {
namespace {

const char* FormatName(AVPixelFormat format) {
  const char* const name = av_get_pix_fmt_name(format);
  return name != nullptr ? name : "unknown";
}

bool IsRgb(AVPixelFormat format) {
  const AVPixFmtDescriptor* const descriptor = av_pix_fmt_desc_get(format);
  return descriptor != nullptr && (descriptor->flags & AV_PIX_FMT_FLAG_RGB) != 0;
}

// The formats whose name says full range; libswscale treats them so by itself.
bool IsFullRangeFormat(AVPixelFormat format) {
  switch (format) {
    case AV_PIX_FMT_YUVJ411P:
    case AV_PIX_FMT_YUVJ420P:
    case AV_PIX_FMT_YUVJ422P:
    case AV_PIX_FMT_YUVJ440P:
    case AV_PIX_FMT_YUVJ444P:
      return true;
    default:
      return false;
  }
}

// The libswscale coefficient table of a color space; BT.601 when it is unknown or RGB.
const int* CoefficientsOf(AVColorSpace color_space) {
  switch (color_space) {
    case AVCOL_SPC_BT709:
    case AVCOL_SPC_FCC:
    case AVCOL_SPC_BT470BG:
    case AVCOL_SPC_SMPTE170M:
    case AVCOL_SPC_SMPTE240M:
    case AVCOL_SPC_BT2020_NCL:
    case AVCOL_SPC_BT2020_CL:
      return sws_getCoefficients(color_space);
    default:
      return sws_getCoefficients(SWS_CS_DEFAULT);
  }
}

}  // namespace

void FrameConverter::Prepare(int source_width, int source_height, AVPixelFormat source_format,
                             int target_width, int target_height, AVPixelFormat target_format) {
  const Conversion conversion{source_width, source_height, source_format,
                              target_width, target_height, target_format};
  if (context_ && conversion == conversion_) {
    return;
  }
  color_details_.reset();
  // Between YUV formats of one even-width size, libswscale's direct converters copy chroma
  // rows and columns instead of filtering them: several times faster, and 4:2:0 comes back
  // from 4:2:2 as it was. They leave an odd last column out, and RGB and a change of size
  // want the filter.
  const bool direct = source_width == target_width && source_height == target_height &&
                      source_width % 2 == 0 && !IsRgb(source_format) && !IsRgb(target_format);
  context_.reset(sws_getContext(source_width, source_height, source_format, target_width,
                                target_height, target_format, direct ? SWS_POINT : SWS_BICUBIC,
                                nullptr, nullptr, nullptr));
  if (!context_) {
    throw RuntimeFailure(std::string("cannot convert ") + FormatName(source_format) + " " +
                         std::to_string(source_width) + "x" + std::to_string(source_height) +
                         " to " + FormatName(target_format) + " " + std::to_string(target_width) +
                         "x" + std::to_string(target_height));
  }
  conversion_ = conversion;
}

void FrameConverter::SetColorDetails(AVColorSpace color_space, bool source_full_range,
                                     std::optional<bool> target_full_range) {
  const ColorDetails details{color_space, source_full_range, target_full_range};
  if (color_details_ == details) {
    return;
  }
  int* source_table = nullptr;
  int* target_table = nullptr;
  int source_range = 0;
  int target_range = 0;
  int brightness = 0;
  int contrast = 0;
  int saturation = 0;
  if (sws_getColorspaceDetails(context_.get(), &source_table, &source_range, &target_table,
                               &target_range, &brightness, &contrast, &saturation) < 0) {
    return;
  }
  const int* const coefficients = CoefficientsOf(color_space);
  // Unless asked otherwise, the target keeps the range libswscale chose for it: limited for
  // YUV, full for RGB. A combination libswscale does not support keeps its defaults.
  if (target_full_range) {
    target_range = *target_full_range ? 1 : 0;
  }
  static_cast<void>(sws_setColorspaceDetails(context_.get(), coefficients,
                                             source_full_range ? 1 : 0, coefficients, target_range,
                                             brightness, contrast, saturation));
  color_details_ = details;
}

void FrameConverter::ToYuyv(const AVFrame& source, FrameSize picture, YuyvFrame& target) {
  const auto format = static_cast<AVPixelFormat>(source.format);
  Prepare(source.width, source.height, format, picture.width, picture.height, AV_PIX_FMT_YUYV422);
  if (!IsRgb(format)) {
    SetColorDetails(source.colorspace,
                    source.color_range == AVCOL_RANGE_JPEG || IsFullRangeFormat(format),
                    std::nullopt);
  }
  std::uint8_t* const planes[4] = {target.data(), nullptr, nullptr, nullptr};
  const int strides[4] = {target.stride(), 0, 0, 0};
  if (sws_scale(context_.get(), source.data, source.linesize, 0, source.height, planes, strides) <=
      0) {
    throw RuntimeFailure(std::string("cannot convert a ") + FormatName(format) +
                         " frame to yuyv422");
  }
  if (picture.width % 2 != 0) {
    // The pair that holds the last pixel: its second luma repeats the first.
    const std::ptrdiff_t last_pair = std::ptrdiff_t{2} * (picture.width - 1);
    for (int row = 0; row < picture.height; ++row) {
      std::uint8_t* const pair = target.data() + std::ptrdiff_t{row} * target.stride() + last_pair;
      pair[2] = pair[0];
    }
  }
}

void FrameConverter::FromYuyv(const YuyvFrame& source, AVColorSpace color_space, AVFrame& target) {
  const auto format = static_cast<AVPixelFormat>(target.format);
  Prepare(target.width, target.height, AV_PIX_FMT_YUYV422, target.width, target.height, format);
  if (IsRgb(format)) {
    SetColorDetails(color_space, false, std::nullopt);
  } else if (target.color_range == AVCOL_RANGE_JPEG && !IsFullRangeFormat(format)) {
    SetColorDetails(color_space, false, true);
  }
  const std::uint8_t* const planes[4] = {source.data(), nullptr, nullptr, nullptr};
  const int strides[4] = {source.stride(), 0, 0, 0};
  if (sws_scale(context_.get(), planes, strides, 0, target.height, target.data, target.linesize) <=
      0) {
    throw RuntimeFailure(std::string("cannot convert a yuyv422 frame to ") + FormatName(format));
  }
}

}  // namespace kelvo_overlay

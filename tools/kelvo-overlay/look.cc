#include "look.h"

#include <cstring>

namespace kelvo_overlay {
namespace {

template <typename Record>
ExtensionSetting Setting(std::uint32_t code, const Record& record) {
  ExtensionSetting setting;
  setting.code = code;
  setting.record.resize(sizeof record);
  std::memcpy(setting.record.data(), &record, sizeof record);
  return setting;
}

// The height from which a stream that names no matrix is taken as high definition.
constexpr int kHighDefinitionRows = 720;

}  // namespace

KelvoColorSpace ColorSpaceOfFrames(const VideoFormat& format) {
  KelvoColorSpace space{};
  switch (format.color_space) {
    case AVCOL_SPC_BT709:
      space.matrix = COLOR_MATRIX_BT709;
      break;
    case AVCOL_SPC_BT2020_NCL:
    case AVCOL_SPC_BT2020_CL:
      space.matrix = COLOR_MATRIX_BT2020_NCL;
      break;
    case AVCOL_SPC_BT470BG:
    case AVCOL_SPC_SMPTE170M:
    case AVCOL_SPC_FCC:
      space.matrix = COLOR_MATRIX_BT601;
      break;
    default:
      space.matrix =
          format.size.height < kHighDefinitionRows ? COLOR_MATRIX_BT601 : COLOR_MATRIX_BT709;
      break;
  }
  // Decoded frames are converted to limited-range YUY2 whatever their own range; raw YUY2 is
  // drawn into as it comes.
  const bool full = !format.from_file && format.color_range == AVCOL_RANGE_JPEG;
  space.range = full ? COLOR_RANGE_FULL : COLOR_RANGE_LIMITED;
  return space;
}

std::vector<ExtensionSetting> LookExtensions(Look look, const VideoFormat& format) {
  std::vector<ExtensionSetting> settings;
  if (look == Look::kExact) {
    return settings;
  }
  settings.push_back(Setting(PARAM_COLOR_SPACE, ColorSpaceOfFrames(format)));
  settings.push_back(Setting(PARAM_MOSAIC_MODE, MOSAIC_MODE_AVERAGE));
  settings.push_back(Setting(PARAM_SMOOTH_TEXT, std::int32_t{1}));
  settings.push_back(Setting(PARAM_SMOOTH_MOTION, std::int32_t{1}));
  return settings;
}

}  // namespace kelvo_overlay

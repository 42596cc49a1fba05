// The library's logo, drawn by code: a 24-bit BMP of the word KELVO in white block letters
// beside an orange play mark on a dark blue panel with rounded corners.
#ifndef KELVO_TOOLS_LOGO_LOGO_PICTURE_H_
#define KELVO_TOOLS_LOGO_LOGO_PICTURE_H_

#include <cstdint>
#include <vector>

namespace kelvo_logo {

inline constexpr int kLogoWidth = 232;
inline constexpr int kLogoHeight = 64;

// The whole BMP file: BITMAPFILEHEADER, BITMAPINFOHEADER (BI_RGB, bottom-up), pixels.
std::vector<std::uint8_t> MakeLogoBmp();

}  // namespace kelvo_logo

#endif  // KELVO_TOOLS_LOGO_LOGO_PICTURE_H_

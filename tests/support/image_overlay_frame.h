// One frame drawn by the library's image overlay: a picture written as PNG, placed at the
// top-left corner, opaque, in a colour space, over a frame of one grey.
#ifndef KELVO_TESTS_SUPPORT_IMAGE_OVERLAY_FRAME_H_
#define KELVO_TESTS_SUPPORT_IMAGE_OVERLAY_FRAME_H_

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "kelvo/kelvo.h"
#include "support/picture_files.h"
#include "support/temp_folder.h"

namespace kelvo::testing {

// The width x height YUY2 frame (rows 2 * width apart, every pixel Y video_luma, U and V 128)
// after the overlay drew picture; with the default conversion when space is null.
inline std::vector<std::uint8_t> ImageOverlayFrame(const kelvo_test::TestPicture& picture,
                                                   const KelvoColorSpace* space, int width,
                                                   int height, std::uint8_t video_luma = 16) {
  kelvo_test::TempFolder folder;
  std::int32_t code = TYPE_IMAGE;
  std::unique_ptr<CKelvoBaseVideoProcessor> overlay(CreateVideoProcessor(&code));
  overlay->SetFrameSize(width, height);
  if (space != nullptr) {
    KelvoColorSpace copy = *space;
    EXPECT_EQ(overlay->SetParam(PARAM_COLOR_SPACE, &copy), 0);
  }
  const auto wide =
      kelvo_test::WideName(folder.Write("picture.png", kelvo_test::WritePng(picture, false)));
  ImageContent content{wide.c_str()};
  EXPECT_EQ(overlay->SetParam(PARAM_CONTENT, &content), 0);
  OverlayLayout layout{1, 0, 0, 0, 0, 0, ANCHOR_LEFT};
  EXPECT_EQ(overlay->SetParam(PARAM_LAYOUT, &layout), 0);
  std::int32_t endless = DURATION_ENDLESS;
  EXPECT_EQ(overlay->SetParam(PARAM_DURATION, &endless), 0);
  const std::int32_t stride = 2 * width;
  std::vector<std::uint8_t> frame(static_cast<std::size_t>(stride) * height);
  for (std::size_t i = 0; i < frame.size(); i += 2) {
    frame[i] = video_luma;
    frame[i + 1] = 128;
  }
  EXPECT_EQ(overlay->Process(frame.data(), frame.data(), stride, stride), 0);
  return frame;
}

}  // namespace kelvo::testing

#endif  // KELVO_TESTS_SUPPORT_IMAGE_OVERLAY_FRAME_H_

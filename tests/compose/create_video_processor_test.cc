#include <gtest/gtest.h>

#include <memory>

#include "kelvo/kelvo.h"
#include "picture/drawing_overlay.h"
#include "picture/image_overlay.h"
#include "video/mosaic_overlay.h"
#include "video/single_video_overlay.h"
#include "video/video_mixer.h"

namespace kelvo {
namespace {

TEST(CreateVideoProcessor, MosaicCodesGiveAMosaic) {
  for (std::int32_t code : {TYPE_MOSAIC, TYPE_MOSAIC_LONG}) {
    std::unique_ptr<CKelvoBaseVideoProcessor> processor(CreateVideoProcessor(&code));
    ASSERT_NE(processor, nullptr) << code;
    EXPECT_NE(dynamic_cast<CKelvoOverlayMosaic*>(processor.get()), nullptr) << code;
  }
}

TEST(CreateVideoProcessor, VideoCodesGiveTheSingleVideoAndTheMixer) {
  std::int32_t single = TYPE_SINGLE_VIDEO;
  std::unique_ptr<CKelvoBaseVideoProcessor> video(CreateVideoProcessor(&single));
  EXPECT_NE(dynamic_cast<CKelvoOverlaySingleVideo*>(video.get()), nullptr);
  std::int32_t mixer_code = TYPE_VIDEO_MIXER;
  std::unique_ptr<CKelvoBaseVideoProcessor> mixer(CreateVideoProcessor(&mixer_code));
  EXPECT_NE(dynamic_cast<CKelvoOverlayVideo*>(mixer.get()), nullptr);
}

TEST(CreateVideoProcessor, PictureCodesGiveTheirOverlays) {
  for (std::int32_t code : {TYPE_IMAGE, TYPE_IMAGE_LONG}) {
    std::unique_ptr<CKelvoBaseVideoProcessor> processor(CreateVideoProcessor(&code));
    EXPECT_NE(dynamic_cast<CKelvoOverlayImage*>(processor.get()), nullptr) << code;
  }
  for (std::int32_t code : {TYPE_DC, TYPE_DC_LONG}) {
    std::unique_ptr<CKelvoBaseVideoProcessor> processor(CreateVideoProcessor(&code));
    EXPECT_NE(dynamic_cast<CKelvoOverlayDC*>(processor.get()), nullptr) << code;
  }
}

TEST(CreateVideoProcessor, CodesOutsideTheTableGiveNull) {
  for (std::int32_t code : {8, 0x20000009, -1, 0x20000000, 0x7fffffff}) {
    EXPECT_EQ(CreateVideoProcessor(&code), nullptr) << code;
  }
  EXPECT_EQ(CreateVideoProcessor(nullptr), nullptr);
}

TEST(CreateVideoProcessor, EachCallGivesANewObject) {
  std::int32_t code = TYPE_MOSAIC;
  std::unique_ptr<CKelvoBaseVideoProcessor> first(CreateVideoProcessor(&code));
  std::unique_ptr<CKelvoBaseVideoProcessor> second(CreateVideoProcessor(&code));
  ASSERT_NE(first, nullptr);
  EXPECT_NE(first.get(), second.get());
}

}  // namespace
}  // namespace kelvo

/*
 * Pins down what CreateVideoProcessor returns for a type code. Most tests pass the address of a
 * code, take ownership of the returned pointer in a unique_ptr of the base class, and use
 * dynamic_cast to see which concrete class was made. Codes outside the table and a null pointer
 * must give null. The last test goes further and calls SetParam on the objects made, so it checks
 * the classes as well as the factory.
 */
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
  // A dynamic_cast of a null pointer is null, so this one check fails both for a missing object
  // and for one of another class.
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
  // The list includes a negative code and the largest int32, so a lookup has to hold at both ends
  // of the range.
  for (std::int32_t code : {8, 0x20000009, -1, 0x20000000, 0x7fffffff}) {
    EXPECT_EQ(CreateVideoProcessor(&code), nullptr) << code;
  }
  EXPECT_EQ(CreateVideoProcessor(nullptr), nullptr);
}

TEST(CreateVideoProcessor, EachCallGivesANewObject) {
  std::int32_t code = TYPE_MOSAIC;
  std::unique_ptr<CKelvoBaseVideoProcessor> first(CreateVideoProcessor(&code));
  // The first object is still alive here, so the allocator cannot reuse its address and differing
  // pointers do mean two objects.
  std::unique_ptr<CKelvoBaseVideoProcessor> second(CreateVideoProcessor(&code));
  ASSERT_NE(first, nullptr);
  EXPECT_NE(first.get(), second.get());
}

// A time source is taken (0) by the classes whose display time or drawing runs on a clock,
// and answered 1 by those with no time of their own: the drawing-surface overlay, the mixer
// (it draws timed streams by the host's present time) and the marquee (it counts frames).
TEST(CreateVideoProcessor, OnlyClassesThatReadAClockTakeATimeSource) {
  struct Case {
    std::int32_t type;
    std::int32_t result;
  };
  const Case cases[] = {{TYPE_TEXT, 0},        {TYPE_TIME, 0},   {TYPE_COUNTDOWN, 0},
                        {TYPE_MOSAIC, 0},      {TYPE_IMAGE, 0},  {TYPE_SINGLE_VIDEO, 0},
                        {TYPE_MANAGER, 0},     {TYPE_DC, 1},     {TYPE_DC_LONG, 1},
                        {TYPE_VIDEO_MIXER, 1}, {TYPE_MARQUEE, 1}};
  for (const Case& c : cases) {
    // The factory takes a pointer to a non-const code, and c is const, hence the copy.
    std::int32_t type = c.type;
    std::unique_ptr<CKelvoBaseVideoProcessor> processor(CreateVideoProcessor(&type));
    ASSERT_NE(processor, nullptr) << c.type;
    KelvoTimeSource source{};
    EXPECT_EQ(processor->SetParam(PARAM_TIME_SOURCE, &source), c.result) << c.type;
    // Null gets the pointer error even from classes that decline a source: TYPE_DC answers 1
    // above, but RESULT_E_POINTER here.
    EXPECT_EQ(processor->SetParam(PARAM_TIME_SOURCE, nullptr), RESULT_E_POINTER) << c.type;
  }
}

}  // namespace
}  // namespace kelvo

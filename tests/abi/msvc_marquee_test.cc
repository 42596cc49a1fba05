// Calls every slot of a marquee the way a host built with MSVC does, ProcessEx included (the
// slot after Process).
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>
#include <vector>

#include "abi/msvc_host.h"
#include "kelvo/kelvo.h"

namespace {

using MsvcMarquee = kelvo_test::KelvoHost;

// The steps build on each other: the frame size and the content are set before a frame is drawn,
// and the style is read back after it.
TEST_F(MsvcMarquee, EverySlotAnswersAsSpecified) {
  void* marquee = Create(TYPE_MARQUEE);
  ASSERT_NE(marquee, nullptr);
  const kelvo_test::MsvcProcessor2Table& table = kelvo_test::Processor2Table(marquee);
  kelvo_test::CallPlainSlots(table.base, marquee, 3, 64, 32);

  LOGFONTW description{};
  // A negative height asks GDI for the character height, not the cell height.
  description.lfHeight = -16;
  description.lfCharSet = DEFAULT_CHARSET;
  HFONT font = CreateFontIndirectW(&description);
  ASSERT_NE(font, nullptr);
  MarqueeContent content{};
  content.version = 2;
  content.text = L"Kelvo";
  content.font = font;
  content.direction = SCROLL_LEFT;
  content.textColor = 0xFFFFFF;
  content.backTransparency = 100;
  EXPECT_EQ(table.base.set_param(marquee, PARAM_CONTENT, &content), 0);
  DeleteObject(font);  // the marquee keeps a font of its own
  std::int32_t endless = DURATION_ENDLESS;
  EXPECT_EQ(table.base.set_param(marquee, PARAM_DURATION, &endless), 0);
  EXPECT_EQ(table.base.set_param(marquee, PARAM_DURATION, nullptr), E_POINTER);
  std::int32_t remaining = 0;
  EXPECT_EQ(table.base.get_param(marquee, PARAM_DURATION, &remaining), 0);
  // An endless duration reads back as -1.
  EXPECT_EQ(remaining, -1);

  std::vector<std::uint8_t> frame(64 * 2 * 32, 16);
  const auto untouched = frame;
  // Plain Process carries no timing, so a marquee answers -3 and leaves the frame alone; the same
  // frame then goes through ProcessEx.
  EXPECT_EQ(table.base.process(marquee, frame.data(), frame.data(), 128, 128), -3);
  EXPECT_EQ(frame, untouched);
  FrameTiming timing{1, 0, 400000, 0};
  EXPECT_EQ(table.process_ex(marquee, frame.data(), frame.data(), 128, 128, &timing), 0);
  // The zeroed content puts the text at (0, 0), so the first timed frame already shows some of it.
  EXPECT_NE(frame, untouched);
  MarqueeStyle style{};
  style.version = 4;
  EXPECT_EQ(table.base.get_param(marquee, PARAM_STYLE, &style), 0);
  EXPECT_EQ(style.region.visible, 1);

  // Flag 1 asks the deleting destructor to free the memory too; it returns the address it was
  // given.
  EXPECT_EQ(table.base.destructor(marquee, 1), marquee);
}

}  // namespace

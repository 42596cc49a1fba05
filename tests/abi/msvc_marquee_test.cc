// Calls every slot of a marquee the way a host built with MSVC does, ProcessEx included (the
// slot after Process).
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>
#include <vector>

#include "kelvo/kelvo.h"
#include "msvc_processor_table.h"

namespace {

using kelvo_test::MsvcProcessorTable;

using ProcessExSlot = std::int32_t (*)(void* self, void* data, void* data2, std::int32_t stride,
                                       std::int32_t extra, FrameTiming* timing);

// The second interface's table: the first one's slots, then ProcessEx.
struct MsvcProcessor2Table {
  MsvcProcessorTable base;
  ProcessExSlot process_ex;
};

using CreateFunction = void* (*)(std::int32_t* type);

TEST(MsvcMarquee, EverySlotAnswersAsSpecified) {
  HMODULE module = LoadLibraryW(L"kelvo.dll");
  ASSERT_NE(module, nullptr);
  auto create = reinterpret_cast<CreateFunction>(
      reinterpret_cast<void*>(GetProcAddress(module, "CreateVideoProcessor")));
  ASSERT_NE(create, nullptr);
  std::int32_t code = TYPE_MARQUEE;
  void* marquee = create(&code);
  ASSERT_NE(marquee, nullptr);
  const auto& table = **static_cast<MsvcProcessor2Table**>(marquee);

  table.base.set_tag(marquee, 3);
  table.base.set_frame_size(marquee, 64, 32);
  EXPECT_EQ(table.base.reserved_a(marquee), 0);
  EXPECT_EQ(table.base.reserved_d(marquee), 0);

  LOGFONTW description{};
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
  EXPECT_EQ(remaining, -1);

  std::vector<std::uint8_t> frame(64 * 2 * 32, 16);
  const auto untouched = frame;
  EXPECT_EQ(table.base.process(marquee, frame.data(), frame.data(), 128, 128), -3);
  EXPECT_EQ(frame, untouched);
  FrameTiming timing{1, 0, 400000, 0};
  EXPECT_EQ(table.process_ex(marquee, frame.data(), frame.data(), 128, 128, &timing), 0);
  EXPECT_NE(frame, untouched);
  MarqueeStyle style{};
  style.version = 4;
  EXPECT_EQ(table.base.get_param(marquee, PARAM_STYLE, &style), 0);
  EXPECT_EQ(style.region.visible, 1);

  EXPECT_EQ(table.base.destructor(marquee, 1), marquee);
  FreeLibrary(module);
}

}  // namespace

// Fonts made, used for characters their face lacks, and deleted on several threads at once.
// fontconfig is shared by the whole process; run under ThreadSanitizer this shows that the
// library's calls into it never overlap.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "kelvo/font.h"
#include "platform/posix/font_object.h"
#include "support/font_description.h"

namespace kelvo {
namespace {

using testing::FontDescriptionOf;

TEST(FontThreads, FontsAreMadeAndShapedOnSeveralThreadsAtOnce) {
  constexpr int kThreads = 4;
  constexpr int kFontsEach = 6;
  const KelvoWideChar* const faces[] = {u"DejaVu Sans", u"DejaVu Serif", u"DejaVu Sans Mono",
                                        u"No Such Family"};
  std::atomic<int> ready{0};
  std::atomic<int> made{0};
  std::atomic<int> shaped{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      ready.fetch_add(1);
      while (ready.load() < kThreads) {
        std::this_thread::yield();  // start together
      }
      for (int i = 0; i < kFontsEach; ++i) {
        const KelvoLogFont description = FontDescriptionOf(-(12 + 2 * i + t), faces[(t + i) % 4]);
        KelvoFontHandle font = KelvoCreateFont(&description);
        if (font == nullptr) {
          continue;
        }
        made.fetch_add(1);
        // Characters outside Latin send the shaper to fontconfig for a fallback face.
        const std::u16string text = u"Aé中文ש";
        platform::ShapedText result;
        if (font->faces->Shape(text.data(), text.size(), &result) && result.glyphs.size() == 5) {
          shaped.fetch_add(1);
        }
        KelvoDeleteFont(font);
      }
    });
  }
  for (std::thread& thread : threads) {
    thread.join();
  }
  EXPECT_EQ(kThreads * kFontsEach, made.load());
  EXPECT_EQ(kThreads * kFontsEach, shaped.load());
}

}  // namespace
}  // namespace kelvo

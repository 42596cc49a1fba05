// Drives the text raster with a sequence of calls on the platform's own text canvas: frame
// sizes, positions, anchors, colours, transparencies, fonts (simulated bold and italic, widths,
// escapements), renderings of UTF-16 strings of any content (unpaired surrogates, control
// characters, bidirectional controls, right-to-left scripts, scripts from fallback faces) and
// blends into frames of the size last set, in any order and number. Each frame buffer is
// exactly as large as its frame, so AddressSanitizer reports any byte outside it; the padding
// between rows must come back untouched.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "fuzz_input.h"
#include "kelvo/codes.h"
#include "platform/font.h"
#include "platform/text_canvas.h"
#include "text/text_raster.h"

namespace {

using kelvo_fuzz::FuzzInput;
namespace platform = kelvo::platform;
namespace text = kelvo::text;

// Fonts and a canvas made once for the whole run: matching and loading faces takes far longer
// than a rendering, and what they cache (fallback faces) is part of what is exercised.
struct Shared {
  std::unique_ptr<platform::TextCanvas> canvas;
  std::array<platform::FontPtr, 5> fonts;
};

Shared& Resources() {
  static Shared* shared = [] {
    auto* made = new Shared;
    made->canvas = platform::CreateTextCanvas();
    // Height, weight, italic, width, escapement; the last two in a face with no bold or
    // italic of its own, so that both are simulated.
    struct Style {
      std::int32_t height, weight, italic, width, escapement;
    };
    static constexpr Style kStyles[] = {{-12, 0, 0, 0, 0},
                                        {18, 0, 0, 0, 0},
                                        {-40, 0, 0, 0, 0},
                                        {-20, 700, 1, 7, 300},
                                        {-16, 900, 1, 30, -1350}};
    static constexpr char16_t kPlainFace[] = u"WenQuanYi Micro Hei";
    for (std::size_t i = 0; i < made->fonts.size(); ++i) {
      platform::FontDescription description{};
      description.lfHeight = kStyles[i].height;
      description.lfWeight = kStyles[i].weight;
      description.lfItalic = static_cast<std::uint8_t>(kStyles[i].italic);
      description.lfWidth = kStyles[i].width;
      description.lfEscapement = kStyles[i].escapement;
      description.lfCharSet = KELVO_DEFAULT_CHARSET;
      if (i >= 3) {
        std::copy(std::begin(kPlainFace), std::end(kPlainFace), description.lfFaceName);
      }
      made->fonts[i].reset(platform::CreateFontFromDescription(description));
    }
    return made;
  }();
  return *shared;
}

// Hands the raster the shared canvas behind a proxy it may destroy; the proxy selects the
// font the input chose instead of the one the raster asks for.
class SharedCanvas final : public platform::TextCanvas {
 public:
  SharedCanvas(platform::TextCanvas* canvas, KelvoFontHandle font) : canvas_(canvas), font_(font) {}
  bool SelectFont(KelvoFontHandle /*font*/) override { return canvas_->SelectFont(font_); }
  void RestoreFont() override { canvas_->RestoreFont(); }
  bool Measure(platform::WideText line, platform::TextExtent* extent) override {
    return canvas_->Measure(line, extent);
  }
  bool MeasureNarrow(std::string_view line, platform::TextExtent* extent) override {
    return canvas_->MeasureNarrow(line, extent);
  }
  platform::CanvasStatus PrepareBitmap(std::int32_t width, std::int32_t height) override {
    return canvas_->PrepareBitmap(width, height);
  }
  void ReleaseBitmap() override { canvas_->ReleaseBitmap(); }
  platform::CanvasStatus Draw(std::int32_t x, std::int32_t y, platform::WideText line) override {
    return canvas_->Draw(x, y, line);
  }
  platform::CanvasStatus DrawNarrow(std::int32_t x, std::int32_t y,
                                    std::string_view line) override {
    return canvas_->DrawNarrow(x, y, line);
  }
  platform::CanvasStatus ReadMask(std::uint8_t* mask, std::size_t size) override {
    return canvas_->ReadMask(mask, size);
  }

 private:
  platform::TextCanvas* canvas_;
  KelvoFontHandle font_;
};

class SharedCanvasFactory final : public platform::TextCanvasFactory {
 public:
  std::unique_ptr<platform::TextCanvas> CreateCanvas() override {
    Shared& shared = Resources();
    if (fail_ || !shared.canvas) {
      return nullptr;
    }
    return std::make_unique<SharedCanvas>(shared.canvas.get(), font_);
  }
  void Choose(KelvoFontHandle font, bool fail) {
    font_ = font;
    fail_ = fail;
  }

 private:
  KelvoFontHandle font_ = nullptr;
  bool fail_ = false;
};

// A code unit from a few ranges: ASCII, Latin-1, Cyrillic, Arabic, Hebrew, digits and
// brackets, bidirectional controls, CJK, surrogates of either half, controls, private use.
// Few distinct characters, so fallback lookups stay cached.
KelvoWideChar CodeUnit(FuzzInput& input) {
  static constexpr std::uint16_t kBases[] = {0x0041, 0x00C0, 0x0410, 0x0627, 0x05D0, 0x0028,
                                             0x2028, 0x4E00, 0xD800, 0xDC00, 0x0000};
  constexpr int kLast = static_cast<int>(std::size(kBases)) - 1;
  const int choice = input.Small(kLast);
  const int offset = input.Small(31);
  auto unit = static_cast<std::uint16_t>(kBases[choice] + offset);
  if (choice == kLast && offset > 16) {
    unit = static_cast<std::uint16_t>(0xE000 + offset);
  }
  return static_cast<KelvoWideChar>(unit);
}

void Blend(FuzzInput& input, const text::TextRaster& raster) {
  const std::uint32_t width = raster.settings.frame_width;
  const std::uint32_t height = raster.settings.frame_height;
  if (width > 400 || height > 200) {
    return;  // no buffer of such a size is made here
  }
  const int padding = input.Small(9);
  // A YUY2 row holds whole pixel pairs.
  const std::size_t row_bytes = 2 * ((static_cast<std::size_t>(width) + 1) & ~std::size_t{1});
  const std::size_t stride = row_bytes + static_cast<std::size_t>(padding);
  const std::size_t bytes = height > 0 ? stride * (height - 1) + row_bytes : 0;
  std::vector<std::uint8_t> frame(bytes);
  for (std::size_t i = 0; i < bytes; ++i) {
    frame[i] = static_cast<std::uint8_t>(i * 131 + 7);
  }
  const std::vector<std::uint8_t> original = frame;
  raster.BlendMaskIntoFrame(frame.data(), static_cast<std::ptrdiff_t>(stride));
  for (std::uint32_t y = 0; padding > 0 && y + 1 < height; ++y) {
    const std::size_t pad = y * stride + row_bytes;
    if (std::memcmp(frame.data() + pad, original.data() + pad, static_cast<std::size_t>(padding)) !=
        0) {
      std::abort();
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzInput input(data, size);
  const bool keep = (input.Byte() & 1) != 0;
  SharedCanvasFactory factory;
  text::TextRaster raster(text::RasterOptions{keep, false});
  raster.SetCanvasFactory(&factory);
  for (int step = 0; step < 48 && !input.empty(); ++step) {
    switch (input.Small(7)) {
      case 0: {
        const std::int32_t width = input.Coordinate();
        const std::int32_t height = input.Coordinate();
        raster.settings.frame_width = static_cast<std::uint32_t>(width);
        raster.settings.frame_height = static_cast<std::uint32_t>(height);
        raster.ComputeFontSizes();
        break;
      }
      case 1: {
        static constexpr std::int32_t kAnchors[] = {ANCHOR_LEFT, ANCHOR_CENTER, ANCHOR_RIGHT, 0};
        raster.settings.x = input.Coordinate();
        raster.settings.y = input.Coordinate();
        raster.settings.anchor = kAnchors[input.Small(3)];
        break;
      }
      case 2:
        raster.settings.transparency = static_cast<std::uint32_t>(input.Int32());
        raster.settings.text_color = static_cast<std::uint32_t>(input.Int32());
        break;
      case 3: {
        constexpr int kFonts = static_cast<int>(std::tuple_size_v<decltype(Shared::fonts)>);
        const int font = input.Small(kFonts);
        factory.Choose(
            font < kFonts ? Resources().fonts[static_cast<std::size_t>(font)].get() : nullptr,
            input.Small(15) == 0);
        break;
      }
      case 4: {
        std::basic_string<KelvoWideChar> line(static_cast<std::size_t>(input.Small(300)),
                                              KelvoWideChar{});
        for (auto& unit : line) {
          unit = CodeUnit(input);
        }
        raster.RenderTextMask(text::WideLine(line));
        break;
      }
      case 5: {
        std::string line(static_cast<std::size_t>(input.Small(40)), '\0');
        for (auto& c : line) {
          c = static_cast<char>(input.Byte());
        }
        raster.RenderTextMask(text::NarrowLine(line));
        break;
      }
      case 6:
        raster.ReleaseBitmap();
        raster.ClearPlacement();
        break;
      default:
        Blend(input, raster);
        break;
    }
  }
  return 0;
}

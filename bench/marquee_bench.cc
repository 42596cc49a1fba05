// Benchmarks of the marquee blend on a 1920x1080 YUY2 frame: a full-width ticker line 48 rows
// high with a 2-pixel outline and a half-transparent box, blended with the SSE2 and the scalar
// row kernels, beside a row-by-row memcpy of the same rectangle (the memory-bandwidth
// baseline) and FFmpeg's drawtext filter drawing a moving line with outline and box on the
// same frame. A table of ratios from this same run follows the runs.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <optional>
#include <random>
#include <string>
#include <vector>

extern "C" {
#include <libavutil/frame.h>
}

#include "ffmpeg_drawtext.h"
#include "ffmpeg_frame.h"
#include "ratio_format.h"
#include "recording_reporter.h"
#include "text/marquee_blend.h"
#include "text/marquee_outline.h"

namespace kelvo::bench {
namespace {

constexpr int kFrameWidth = 1920;
constexpr int kFrameHeight = 1080;
constexpr int kLineHeight = 48;
constexpr int kLineTop = kFrameHeight - 96;
constexpr int kOutline = 2;
constexpr double kBlendToMemcpyGoal = 1.5;
constexpr const char* kFontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
// No commas: drawtext's option parser would split the text at them.
constexpr const char* kTickerText =
    "Kelvo news ticker - markets open higher - weather clears by noon - the match starts at eight";

// A text-like mask: strokes of 2 to 6 pixels in columns of glyph cells, a quarter of the area.
struct Masks {
  std::vector<std::uint8_t> text;
  std::vector<std::uint8_t> outline;
  std::int32_t stride = 0;
  std::vector<std::uint8_t> text_classes;
  std::vector<std::uint8_t> outline_classes;
};

Masks MakeMasks() {
  Masks masks;
  masks.stride = static_cast<std::int32_t>(((24 * kFrameWidth + 31) / 32) * 4);
  masks.text.assign(static_cast<std::size_t>(masks.stride) * kLineHeight, 0);
  masks.outline.assign(masks.text.size(), 0);
  std::mt19937 generator(20261223);
  for (int cell = 0; cell + 24 <= kFrameWidth; cell += 24) {
    const int strokes = 2 + static_cast<int>(generator() % 3);
    for (int s = 0; s < strokes; ++s) {
      const int left = cell + 2 + static_cast<int>(generator() % 16);
      const int width = 2 + static_cast<int>(generator() % 5);
      const int top = 8 + static_cast<int>(generator() % 8);
      const int bottom = 30 + static_cast<int>(generator() % 10);
      for (int y = top; y < bottom; ++y) {
        for (int x = left; x < std::min(left + width, kFrameWidth); ++x) {
          std::fill_n(&masks.text[static_cast<std::size_t>(y) * masks.stride + 3u * x], 3, 0xFF);
        }
      }
    }
  }
  text::TraceOutline(masks.text.data(), masks.outline.data(), kFrameWidth, kLineHeight,
                     masks.stride, kOutline);
  // The blend reads a byte a pixel, as the marquee keeps its masks after rendering.
  masks.text_classes.resize(static_cast<std::size_t>(kFrameWidth) * kLineHeight);
  masks.outline_classes.resize(masks.text_classes.size());
  text::ClassifyMarqueeMask(masks.text.data(), masks.stride, kFrameWidth, kLineHeight,
                            masks.text_classes.data());
  text::ClassifyMarqueeMask(masks.outline.data(), masks.stride, kFrameWidth, kLineHeight,
                            masks.outline_classes.data());
  return masks;
}

const text::MarqueeArea kArea{kFrameWidth, kLineHeight, 0, kLineTop, 0, 0};

std::int64_t AreaBytes() { return std::int64_t{2} * kFrameWidth * kLineHeight; }

void BenchmarkMemcpy(benchmark::State& state, const AVFrame& source, AVFrame& target) {
  for (auto _ : state) {
    for (int y = 0; y < kLineHeight; ++y) {
      const std::ptrdiff_t offset = static_cast<std::ptrdiff_t>(kLineTop + y) * source.linesize[0];
      std::memcpy(target.data[0] + offset, source.data[0] + offset, 2 * kFrameWidth);
    }
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * AreaBytes());
}

// The marquee's two passes: text with its box, then the outline without one.
void BenchmarkBlend(benchmark::State& state, text::MarqueeRowKernel kernel, const Masks& masks,
                    AVFrame& frame) {
  const text::MarqueeBlendColors text_colors =
      text::MakeMarqueeBlendColors(0xFFFFFF, 0x000000, 0, 50);
  const text::MarqueeBlendColors outline_colors =
      text::MakeMarqueeBlendColors(0x000000, 0x000000, 0, 100);
  const text::MarqueeMaskView text_mask{masks.text_classes.data(), kFrameWidth, kLineHeight,
                                        kFrameWidth};
  const text::MarqueeMaskView outline_mask{masks.outline_classes.data(), kFrameWidth, kLineHeight,
                                           kFrameWidth};
  for (auto _ : state) {
    text::BlendMarqueeWith(kernel, frame.data[0], frame.linesize[0], text_mask, kArea, text_colors);
    text::BlendMarqueeWith(kernel, frame.data[0], frame.linesize[0], outline_mask, kArea,
                           outline_colors);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * AreaBytes());
}

// The same line: white text, 2-pixel black border, a half-transparent black box, moving 4 pixels
// a frame from the right edge.
DrawtextLine TickerDrawtextLine() {
  DrawtextLine line;
  line.font_file = kFontFile;
  line.text = kTickerText;
  line.font_size = 40;
  line.x = "w-mod(4*n\\,w+tw)";
  line.y = std::to_string(kLineTop);
  line.border_width = kOutline;
  line.box_opacity = 0.5;
  line.box_border = 4;
  return line;
}

}  // namespace
}  // namespace kelvo::bench

int main(int argc, char** argv) {
  using namespace kelvo::bench;
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
    return 1;
  }
  FramePointer source = AllocateVideoFrame(kFrameWidth, kFrameHeight, AV_PIX_FMT_YUYV422);
  FramePointer target = AllocateVideoFrame(kFrameWidth, kFrameHeight, AV_PIX_FMT_YUYV422);
  FramePointer work = AllocateVideoFrame(kFrameWidth, kFrameHeight, AV_PIX_FMT_YUYV422);
  if (!source || !target || !work) {
    std::fprintf(stderr, "kelvo_marquee_bench: cannot allocate the frames\n");
    return 1;
  }
  std::mt19937 generator(7);
  for (int y = 0; y < kFrameHeight; ++y) {
    std::uint8_t* row = source->data[0] + static_cast<std::ptrdiff_t>(y) * source->linesize[0];
    std::generate(row, row + 2 * kFrameWidth,
                  [&] { return static_cast<std::uint8_t>(generator()); });
  }
  av_frame_copy(target.get(), source.get());
  av_frame_copy(work.get(), source.get());
  const Masks masks = MakeMasks();

  benchmark::RegisterBenchmark("MarqueeMemcpyBaseline", [&](benchmark::State& state) {
    BenchmarkMemcpy(state, *source, *target);
  })->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("MarqueeBlend", [&](benchmark::State& state) {
    BenchmarkBlend(state, kelvo::text::BestMarqueeRowKernel(), masks, *work);
  })->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("MarqueeBlendScalarKernel", [&](benchmark::State& state) {
    BenchmarkBlend(state, &kelvo::text::MarqueeBlendRowScalar, masks, *work);
  })->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("MarqueeFfmpegDrawtext", [&](benchmark::State& state) {
    BenchmarkDrawtext(state, *source, TickerDrawtextLine(), AreaBytes());
  })->Unit(benchmark::kMicrosecond);

  const auto options = isatty(STDOUT_FILENO) != 0 ? benchmark::ConsoleReporter::OO_ColorTabular
                                                  : benchmark::ConsoleReporter::OO_Tabular;
  RecordingReporter reporter(options);
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::fflush(stdout);
  const auto copy = reporter.Microseconds("MarqueeMemcpyBaseline");
  const auto blend = reporter.Microseconds("MarqueeBlend");
  const auto scalar = reporter.Microseconds("MarqueeBlendScalarKernel");
  const auto drawtext = reporter.Microseconds("MarqueeFfmpegDrawtext");
  std::printf(
      "\nFull-width ticker, 1920 x %d rows with outline and box (two blend passes), real time "
      "per frame from this run\n",
      kLineHeight);
  std::printf("%10s %10s %14s %14s %16s\n", "memcpy_us", "blend_us", "blend/memcpy", "scalar/blend",
              "drawtext/blend");
  std::printf("%10s %10s %14s %14s %16s\n", FormatNumber(copy, 1).c_str(),
              FormatNumber(blend, 1).c_str(), FormatNumber(Ratio(blend, copy), 2).c_str(),
              FormatNumber(Ratio(scalar, blend), 2).c_str(),
              FormatNumber(Ratio(drawtext, blend), 1).c_str());
  const auto ratio = Ratio(blend, copy);
  if (ratio) {
    std::printf("blend/memcpy %s the %.1f goal\n",
                *ratio <= kBlendToMemcpyGoal ? "within" : "above", kBlendToMemcpyGoal);
  }
  benchmark::Shutdown();
  return 0;
}

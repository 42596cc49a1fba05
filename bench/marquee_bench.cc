// Benchmarks of the marquee blend on a 1920x1080 YUY2 frame: a full-width ticker line 48 rows
// high with a 2-pixel outline and a half-transparent box. The one-sweep blend of text and
// outline runs with its chosen, AVX2, SSE2 and scalar row kernels, beside the two passes of the
// single-mask SSE2 blend it replaces, a row-by-row memcpy of the same rectangle (the
// memory-bandwidth baseline) and FFmpeg's drawtext filter drawing a moving line with outline
// and box on the same frame. The blend and the memcpy run once on one frame (cache-hot) and
// once on a cycle of frame bands larger than twice the last-level cache. A table of ratios
// from this same run follows the runs.
#include <benchmark/benchmark.h>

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

#include "core/cpu_features.h"
#include "ffmpeg_drawtext.h"
#include "ffmpeg_frame.h"
#include "ratio_format.h"
#include "recording_reporter.h"
#include "text/marquee_blend.h"
#include "text/marquee_coverage.h"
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
  std::vector<std::uint8_t> layer_classes;
  // Smooth motion's second phase: the classes one pixel to the right, one column wider.
  std::vector<std::uint8_t> shifted_layer_classes;
  // Smooth text: the coverage layers of the same strokes, text and outline, at both phases.
  text::MarqueeCoverageLayers coverage;
  text::MarqueeCoverageLayers shifted_coverage;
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
          std::fill_n(&masks.text[static_cast<std::size_t>(y) * masks.stride + std::size_t{3} * x],
                      3, 0xFF);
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
  masks.layer_classes.resize(masks.text_classes.size());
  text::ClassifyMarqueeLayers(masks.text.data(), masks.outline.data(), masks.stride, kFrameWidth,
                              kLineHeight, masks.layer_classes.data());
  masks.shifted_layer_classes.assign(static_cast<std::size_t>(kFrameWidth + 1) * kLineHeight, 0);
  for (int y = 0; y < kLineHeight; ++y) {
    std::copy_n(masks.layer_classes.begin() + static_cast<std::ptrdiff_t>(y) * kFrameWidth,
                kFrameWidth,
                masks.shifted_layer_classes.begin() +
                    static_cast<std::ptrdiff_t>(y) * (kFrameWidth + 1) + 1);
  }
  masks.coverage = text::BuildMarqueeCoverage(masks.text.data(), masks.stride, kFrameWidth,
                                              kLineHeight, text::MarqueeCoverageStyle{kOutline});
  masks.shifted_coverage = text::ShiftMarqueeCoverage(masks.coverage);
  return masks;
}

const text::MarqueeArea kArea{kFrameWidth, kLineHeight, 0, kLineTop, 0, 0};

std::int64_t AreaBytes() { return std::int64_t{2} * kFrameWidth * kLineHeight; }

// Frames the blend and the memcpy work on: one whole frame, or a cycle of bands of the ticker's
// rows (the only rows either touches) with the frame's stride, more than twice the last-level
// cache in all, so that every band comes from memory.
struct Frames {
  std::vector<std::uint8_t*> rows;  // the ticker's top row in each frame
  std::ptrdiff_t stride = 0;
};

Frames OneFrame(const AVFrame& frame) {
  return {{frame.data[0] + static_cast<std::ptrdiff_t>(kLineTop) * frame.linesize[0]},
          frame.linesize[0]};
}

std::size_t LastLevelCacheBytes() {
  std::size_t largest = 0;
  for (const benchmark::CPUInfo::CacheInfo& cache : benchmark::CPUInfo::Get().caches) {
    largest = std::max(largest, static_cast<std::size_t>(cache.size));
  }
  return largest > 0 ? largest : std::size_t{64} << 20;
}

Frames BandCycle(std::vector<std::uint8_t>& storage, const AVFrame& source) {
  Frames frames;
  frames.stride = source.linesize[0];
  const std::size_t band = static_cast<std::size_t>(frames.stride) * kLineHeight;
  const std::size_t count = std::max<std::size_t>(4, 2 * LastLevelCacheBytes() / band + 1);
  storage.resize(band * count);
  const std::uint8_t* source_rows = OneFrame(source).rows[0];
  for (std::size_t i = 0; i < count; ++i) {
    std::uint8_t* rows = storage.data() + i * band;
    std::memcpy(rows, source_rows, band);
    frames.rows.push_back(rows);
  }
  return frames;
}

// Each frame's rectangle copied into the frame half a cycle on (for one frame: from source).
void BenchmarkMemcpy(benchmark::State& state, const Frames& frames, const std::uint8_t* source) {
  const std::size_t count = frames.rows.size();
  std::size_t next = 0;
  for (auto _ : state) {
    const std::uint8_t* from = count == 1 ? source : frames.rows[(next + count / 2) % count];
    std::uint8_t* to = frames.rows[next];
    for (int y = 0; y < kLineHeight; ++y) {
      std::memcpy(to + y * frames.stride, from + y * frames.stride, std::size_t{2} * kFrameWidth);
    }
    next = (next + 1) % count;
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * AreaBytes());
}

// The frame's own rows as the blend addresses them: the area starts at the band's top row.
const text::MarqueeArea kBandArea{kFrameWidth, kLineHeight, 0, 0, 0, 0};

const text::MarqueeBlendColors kTextColors =
    text::MakeMarqueeBlendColors(0xFFFFFF, 0x000000, 0, 50);
const text::MarqueeLayerColors kLayerColors =
    text::MakeMarqueeLayerColors(0xFFFFFF, 0x000000, 0x000000, 0, 50);

// The two single-mask passes: text with its box, then the outline without one.
void BenchmarkTwoPasses(benchmark::State& state, const Masks& masks, const Frames& frames) {
  const text::MarqueeBlendColors outline_colors = text::OutlinePassColors(kLayerColors);
  const text::MarqueeMaskView text_mask{masks.text_classes.data(), kFrameWidth, kLineHeight,
                                        kFrameWidth};
  const text::MarqueeMaskView outline_mask{masks.outline_classes.data(), kFrameWidth, kLineHeight,
                                           kFrameWidth};
  const text::MarqueeRowKernel kernel = text::BestMarqueeRowKernel();
  std::size_t next = 0;
  for (auto _ : state) {
    std::uint8_t* rows = frames.rows[next];
    text::BlendMarqueeWith(kernel, rows, frames.stride, text_mask, kBandArea, kTextColors);
    text::BlendMarqueeWith(kernel, rows, frames.stride, outline_mask, kBandArea, outline_colors);
    next = (next + 1) % frames.rows.size();
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * AreaBytes());
}

// Text and outline in one sweep.
void BenchmarkBlend(benchmark::State& state, text::MarqueeLayerRowKernel kernel, const Masks& masks,
                    const Frames& frames) {
  const text::MarqueeMaskView classes{masks.layer_classes.data(), kFrameWidth, kLineHeight,
                                      kFrameWidth};
  std::size_t next = 0;
  for (auto _ : state) {
    text::BlendMarqueeLayersWith(kernel, frames.rows[next], frames.stride, classes, kBandArea,
                                 kLayerColors);
    next = (next + 1) % frames.rows.size();
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * AreaBytes());
}

// Smooth motion: the sweep alternating between the two phases, frame after frame.
void BenchmarkBothPhases(benchmark::State& state, const Masks& masks, const Frames& frames) {
  const text::MarqueeMaskView phases[2] = {
      {masks.layer_classes.data(), kFrameWidth, kLineHeight, kFrameWidth},
      {masks.shifted_layer_classes.data(), kFrameWidth + 1, kLineHeight, kFrameWidth + 1}};
  const text::MarqueeLayerRowKernel kernel = text::BestMarqueeLayerRowKernel();
  std::size_t next = 0;
  std::size_t phase = 0;
  for (auto _ : state) {
    text::BlendMarqueeLayersWith(kernel, frames.rows[next], frames.stride, phases[phase], kBandArea,
                                 kLayerColors);
    next = (next + 1) % frames.rows.size();
    phase ^= 1;
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * AreaBytes());
}

// Smooth text: the outline and then the text by coverage over the box, at both phases.
void BenchmarkCoverage(benchmark::State& state, const Masks& masks, const Frames& frames) {
  const text::MarqueeCoverageColors colors =
      text::MakeMarqueeCoverageColors(0xFFFFFF, 0x000000, 0, kLayerColors.text);
  const text::CoverageBlendRowKernel kernel = text::BestCoverageBlendRowKernel();
  // The grown layers' text rows, from the margin on, as the overlay places them.
  const std::int32_t margin = text::MarqueeCoverageMargin(text::MarqueeCoverageStyle{kOutline});
  const text::MarqueeArea area{kFrameWidth, kLineHeight, 0, 0, margin, margin};
  const text::MarqueeCoverageLayers* phases[2] = {&masks.coverage, &masks.shifted_coverage};
  std::size_t next = 0;
  std::size_t phase = 0;
  for (auto _ : state) {
    text::BlendMarqueeCoverage(kernel, frames.rows[next], frames.stride, *phases[phase], area,
                               colors);
    next = (next + 1) % frames.rows.size();
    phase ^= 1;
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
  namespace text = kelvo::text;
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
    std::generate(row, row + std::ptrdiff_t{2} * kFrameWidth,
                  [&] { return static_cast<std::uint8_t>(generator()); });
  }
  av_frame_copy(target.get(), source.get());
  av_frame_copy(work.get(), source.get());
  const Masks masks = MakeMasks();
  const Frames copy_frame = OneFrame(*target);
  const Frames blend_frame = OneFrame(*work);
  std::vector<std::uint8_t> band_storage;
  const Frames cold_frames = BandCycle(band_storage, *source);
  const std::uint8_t* source_rows = OneFrame(*source).rows[0];

  struct Kernel {
    const char* name;
    text::MarqueeLayerRowKernel kernel;
    bool available;
  };
  const Kernel kernels[] = {
      {"MarqueeBlend", text::BestMarqueeLayerRowKernel(), true},
      {"MarqueeBlendAvx2Kernel", &text::MarqueeLayerRowAvx2, kelvo::HasAvx2()},
      {"MarqueeBlendSse2Kernel", &text::MarqueeLayerRowSse2, kelvo::HasSse2()},
      {"MarqueeBlendScalarKernel", &text::MarqueeLayerRowScalar, true},
  };
  benchmark::RegisterBenchmark("MarqueeMemcpyBaseline", [&](benchmark::State& state) {
    BenchmarkMemcpy(state, copy_frame, source_rows);
  })->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("MarqueeBlendTwoPasses", [&](benchmark::State& state) {
    BenchmarkTwoPasses(state, masks, blend_frame);
  })->Unit(benchmark::kMicrosecond);
  for (const Kernel& kernel : kernels) {
    benchmark::RegisterBenchmark(kernel.name, [&](benchmark::State& state) {
      if (!kernel.available) {
        state.SkipWithError("this processor lacks the kernel's instructions");
        return;
      }
      BenchmarkBlend(state, kernel.kernel, masks, blend_frame);
    })->Unit(benchmark::kMicrosecond);
  }
  benchmark::RegisterBenchmark("MarqueeBlendBothPhases", [&](benchmark::State& state) {
    BenchmarkBothPhases(state, masks, blend_frame);
  })->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("MarqueeCoverageBlend", [&](benchmark::State& state) {
    BenchmarkCoverage(state, masks, blend_frame);
  })->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("MarqueeMemcpyBaselineFromMemory", [&](benchmark::State& state) {
    BenchmarkMemcpy(state, cold_frames, source_rows);
  })->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("MarqueeBlendTwoPassesFromMemory", [&](benchmark::State& state) {
    BenchmarkTwoPasses(state, masks, cold_frames);
  })->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("MarqueeBlendFromMemory", [&](benchmark::State& state) {
    BenchmarkBlend(state, text::BestMarqueeLayerRowKernel(), masks, cold_frames);
  })->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("MarqueeBlendBothPhasesFromMemory", [&](benchmark::State& state) {
    BenchmarkBothPhases(state, masks, cold_frames);
  })->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("MarqueeCoverageBlendFromMemory", [&](benchmark::State& state) {
    BenchmarkCoverage(state, masks, cold_frames);
  })->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("MarqueeFfmpegDrawtext", [&](benchmark::State& state) {
    BenchmarkDrawtext(state, *source, TickerDrawtextLine(), AreaBytes());
  })->Unit(benchmark::kMicrosecond);

  RecordingReporter reporter;
  reporter.RunSpecified();
  const auto blend = reporter.Microseconds("MarqueeBlend");
  std::printf(
      "\nFull-width ticker, 1920 x %d rows with outline and box, real time per frame from this "
      "run; each blend against memcpy of the same rectangle under the same cache conditions\n",
      kLineHeight);
  std::printf("%-34s %10s %12s %14s\n", "", "us", "memcpy_us", "ratio");
  const auto row = [&](const char* label, const char* name, const char* baseline) {
    const auto time = reporter.Microseconds(name);
    const auto copy = reporter.Microseconds(baseline);
    std::printf("%-34s %10s %12s %14s\n", label, FormatNumber(time, 1).c_str(),
                FormatNumber(copy, 1).c_str(), FormatNumber(Ratio(time, copy), 2).c_str());
  };
  row("two passes, SSE2 (cache-hot)", "MarqueeBlendTwoPasses", "MarqueeMemcpyBaseline");
  row("one sweep, chosen (cache-hot)", "MarqueeBlend", "MarqueeMemcpyBaseline");
  row("one sweep, AVX2 (cache-hot)", "MarqueeBlendAvx2Kernel", "MarqueeMemcpyBaseline");
  row("one sweep, SSE2 (cache-hot)", "MarqueeBlendSse2Kernel", "MarqueeMemcpyBaseline");
  row("one sweep, scalar (cache-hot)", "MarqueeBlendScalarKernel", "MarqueeMemcpyBaseline");
  row("two passes, SSE2 (from memory)", "MarqueeBlendTwoPassesFromMemory",
      "MarqueeMemcpyBaselineFromMemory");
  row("one sweep, chosen (from memory)", "MarqueeBlendFromMemory",
      "MarqueeMemcpyBaselineFromMemory");
  row("both phases, smooth motion (hot)", "MarqueeBlendBothPhases", "MarqueeMemcpyBaseline");
  row("both phases (from memory)", "MarqueeBlendBothPhasesFromMemory",
      "MarqueeMemcpyBaselineFromMemory");
  row("coverage, smooth text (hot)", "MarqueeCoverageBlend", "MarqueeMemcpyBaseline");
  row("coverage (from memory)", "MarqueeCoverageBlendFromMemory",
      "MarqueeMemcpyBaselineFromMemory");
  std::printf(
      "%-34s %10s\n", "both phases / one sweep",
      FormatNumber(Ratio(reporter.Microseconds("MarqueeBlendBothPhases"), blend), 2).c_str());
  std::printf("%-34s %10s\n", "both phases / one sweep (memory)",
              FormatNumber(Ratio(reporter.Microseconds("MarqueeBlendBothPhasesFromMemory"),
                                 reporter.Microseconds("MarqueeBlendFromMemory")),
                           2)
                  .c_str());
  std::printf(
      "%-34s %10s\n", "two passes / one sweep",
      FormatNumber(Ratio(reporter.Microseconds("MarqueeBlendTwoPasses"), blend), 2).c_str());
  std::printf(
      "%-34s %10s\n", "drawtext / one sweep",
      FormatNumber(Ratio(reporter.Microseconds("MarqueeFfmpegDrawtext"), blend), 1).c_str());
  const auto ratio = Ratio(blend, reporter.Microseconds("MarqueeMemcpyBaseline"));
  if (ratio) {
    std::printf("blend/memcpy (cache-hot) %s the %.1f goal\n",
                *ratio <= kBlendToMemcpyGoal ? "within" : "above", kBlendToMemcpyGoal);
  }
  benchmark::Shutdown();
  return 0;
}

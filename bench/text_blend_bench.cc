// Benchmarks of the text blend on a 1920x1080 YUY2 frame: a clock line at the large size of a
// 1920-pixel frame and a 259-character line cut at the right frame edge, each at transparency
// 0, 30, 50 and 100, blended with the row kernel this processor gets, the SSE2 one and the
// scalar one, and by coverage (anti-aliased text), beside a row-by-row memcpy
// of the blended rectangle (the memory-bandwidth baseline) and FFmpeg's drawtext filter
// drawing the same text with the same box on the same frame. The masks are rendered by the
// library's own text canvas. A table of ratios from this same run follows the runs.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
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
#include "text/coverage_blend.h"
#include "text/text_raster.h"

namespace kelvo::bench {
namespace {

// Renders two lines of text twice, as an exact mask and as anti-aliased coverage, and times how
// fast each is blended into a frame. main fills the frames with noise, renders the lines,
// registers the benchmarks, runs them and then looks the times up by name to print two tables of
// ratios. The benchmarks of one line share its raster, so each sets its transparency and refreshes
// the colour cache before timing. The source frame is only read, the memcpy baseline writes
// target, and the blends write work. The rendered lines must stay in place until the runs are
// over, since the benchmarks refer to them.
constexpr int kFrameWidth = 1920;
constexpr int kFrameHeight = 1080;
// Goals for the ratio to the memcpy time of the same rectangle. Only a ratio strictly above the
// goal is counted, so exactly 1.5 still meets it.
constexpr double kBlendToMemcpyGoal = 1.5;
constexpr double kCoverageToMemcpyGoal = 2.0;
// Used by drawtext alone. Render asks for the same face by its name, and the two must agree or the
// comparison would draw different glyphs.
constexpr const char* kFontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
// In percent: 0 gives an opaque box behind the text and 100 no box at all, as LineForDrawtext maps
// them.
constexpr std::uint32_t kTransparencies[] = {0, 30, 50, 100};

// The name becomes part of the benchmark names and the first column of the tables, so it must
// differ between lines.
struct Line {
  const char* name;
  std::string text;
  std::int32_t x;
  std::int32_t y;
};

// 259 characters without colons, commas or quotes, which drawtext's option parser would take.
std::string LongText() {
  // The phrase has 57 characters, so five copies make 285 and the cut to 259 ends the text inside
  // a word. It is plain ASCII, which the widening in Render relies on.
  const std::string words = "Kelvo overlays text on live video at the speed of memory ";
  std::string text;
  while (text.size() < 259) {
    text += words;
  }
  text.resize(259);
  return text;
}

// A raster holding the line's mask, placed on the frame as an overlay places it.
struct RenderedLine {
  Line line;
  // Held by pointer, so moving a RenderedLine into a vector leaves the raster itself at the same
  // address.
  std::unique_ptr<text::TextRaster> raster;
  std::int32_t em_pixels = 0;
};

// Sets up a raster for the line, picks the font and renders the mask. Each failure path fills
// error and returns nothing, so the caller can print the reason.
std::optional<RenderedLine> Render(const Line& line, bool smooth, std::string& error) {
  RenderedLine rendered{line, std::make_unique<text::TextRaster>(), 0};
  text::TextRaster& raster = *rendered.raster;
  raster.settings.smooth = smooth;
  raster.settings.frame_width = kFrameWidth;
  raster.settings.frame_height = kFrameHeight;
  raster.settings.x = line.x;
  raster.settings.y = line.y;
  raster.ComputeFontSizes();
  // The size has to be selected before font_size() is read below, because the font description is
  // built from it.
  raster.SelectFontSize(FONT_LARGE);
  // The large size's point font, with DejaVu Sans named so that drawtext gets the same face.
  platform::FontDescription description = text::PointFontDescription(raster.font_size());
  const char16_t face[] = u"DejaVu Sans";
  // The end of a char16_t array lies past its terminator, so the copy brings the closing zero
  // along: 12 units for the 11 letters of the name.
  std::copy(std::begin(face), std::end(face), description.lfFaceName);
  // A negative lfHeight states the em height instead of the cell height, so a height of -40 gives
  // 40 pixels here. LineForDrawtext passes this on as the font size, to draw both texts at one
  // scale.
  rendered.em_pixels = -description.lfHeight;
  const platform::FontPtr font(platform::CreateFontFromDescription(description));
  if (!font || !raster.CopyStyleFont(font.get())) {
    error = "cannot make the font";
    return std::nullopt;
  }
  // Widens char by char, which is right for ASCII only; UTF-8 sequences would come out as separate
  // wrong characters.
  const std::u16string wide(line.text.begin(), line.text.end());
  // A mask that was rendered but not placed on the frame also counts as a failure, since there
  // would be no rectangle to blend or copy.
  if (raster.RenderTextMask(text::WideLine(wide)) != text::RenderStatus::kOk ||
      raster.placement().placed == 0) {
    error = std::string("cannot render the ") + line.name;
    return std::nullopt;
  }
  return rendered;
}

// Address of the rectangle's first pixel, at 2 bytes a pixel. With a linesize of 3840 and a target
// of (16, 16) the offset is 16 * 3840 + 32 = 61472 bytes. The linesize comes from the frame
// because rows may be padded.
std::uint8_t* Target(const AVFrame& frame, const text::Placement& placement) {
  return frame.data[0] + static_cast<std::ptrdiff_t>(placement.target_y) * frame.linesize[0] +
         static_cast<std::ptrdiff_t>(placement.target_x) * 2;
}

// Counts the visible part only, after clipping at the frame edge: 1920x40 visible pixels make
// 153600 bytes. All benchmarks of a line report this same amount, which makes their throughputs
// comparable.
std::int64_t RectangleBytes(const text::Placement& placement) {
  return std::int64_t{2} * placement.visible_width * placement.visible_height;
}

void BenchmarkMemcpy(benchmark::State& state, const text::Placement& placement,
                     const AVFrame& source, const AVFrame& target) {
  const auto row_bytes = static_cast<std::size_t>(placement.visible_width) * 2;
  for (auto _ : state) {
    // Copies row by row because the rectangle can be narrower than the frame; one large copy would
    // also move the pixels beside it and the padding.
    for (int y = 0; y < placement.visible_height; ++y) {
      std::memcpy(Target(target, placement) + static_cast<std::ptrdiff_t>(y) * target.linesize[0],
                  Target(source, placement) + static_cast<std::ptrdiff_t>(y) * source.linesize[0],
                  row_bytes);
    }
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * RectangleBytes(placement));
}

void BenchmarkBlend(benchmark::State& state, text::TextBlendRowKernel kernel,
                    text::TextRaster& raster, std::uint32_t transparency, const AVFrame& frame) {
  raster.settings.transparency = transparency;
  // Must follow the new transparency and come before color_cache() is used. Otherwise the blend
  // would run with the colours of whichever benchmark used this raster last.
  raster.UpdateColorCache();
  const text::Placement& placement = raster.placement();
  const text::TextMask mask = raster.mask();
  // Worked out once before the loop, so the timing covers the blending and not the clipping.
  const text::BlendArea area = text::DrawableArea(placement, mask, kFrameWidth, kFrameHeight);
  for (auto _ : state) {
    // Blends in place without restoring the frame, so each iteration starts from the pixels the
    // one before left. Restoring them would add a copy to the measured time.
    text::BlendMaskWith(kernel, Target(frame, placement), frame.linesize[0], mask, area,
                        raster.color_cache());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * RectangleBytes(placement));
}

// Needs a raster rendered with smooth set, as only then is there coverage to read; main checks
// this before it registers anything.
void BenchmarkCoverageBlend(benchmark::State& state, text::CoverageBlendRowKernel kernel,
                            text::TextRaster& raster, std::uint32_t transparency,
                            const AVFrame& frame) {
  raster.settings.transparency = transparency;
  raster.UpdateColorCache();
  const text::Placement& placement = raster.placement();
  const text::BlendArea area =
      text::DrawableArea(placement, raster.mask(), kFrameWidth, kFrameHeight);
  // Taken from the colour cache after its update, so the colours carry this benchmark's
  // transparency.
  const text::CoverageColors colors = text::CoverageColorsOf(raster.color_cache());
  for (auto _ : state) {
    text::BlendCoverageWith(kernel, Target(frame, placement), frame.linesize[0], raster.coverage(),
                            area, colors);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * RectangleBytes(placement));
}

// White text on a black box of (100 - transparency)% opacity, at the overlay's place; the box
// border stands for the mask's margins.
DrawtextLine LineForDrawtext(const RenderedLine& rendered, std::uint32_t transparency) {
  DrawtextLine line;
  line.font_file = kFontFile;
  line.text = rendered.line.text;
  line.font_size = rendered.em_pixels;
  // The box border grows outwards from the text by 6 pixels. Text at 16 + 6 = 22 therefore has its
  // box start at 16, where the overlay's line starts.
  line.x = std::to_string(rendered.line.x + 6);
  line.y = std::to_string(rendered.raster->placement().target_y);
  // Transparency 30 gives a box opacity of 0.7. At 100 the box is left unset, so drawtext draws
  // the text alone.
  if (transparency < 100) {
    line.box_opacity = (100.0 - transparency) / 100.0;
    line.box_border = 6;
  }
  return line;
}

// Gives for example "TextBlend/clock_large/transparency_30". The tables rebuild these names to
// find the times, so the method strings there must match the registered ones exactly.
std::string Name(const char* method, const RenderedLine& rendered, std::uint32_t transparency) {
  return std::string("Text") + method + "/" + rendered.line.name + "/transparency_" +
         std::to_string(transparency);
}

// Has no transparency part, as a copy does not depend on it: one baseline serves all four
// transparencies of a line.
std::string MemcpyName(const RenderedLine& rendered) {
  return std::string("TextMemcpyBaseline/") + rendered.line.name;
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
    std::fprintf(stderr, "kelvo_text_bench: cannot allocate the frames\n");
    return 1;
  }
  // The fixed seed gives the same noise in every run, so results are compared on equal frames.
  std::mt19937 generator(11);
  for (int y = 0; y < kFrameHeight; ++y) {
    std::uint8_t* row = source->data[0] + static_cast<std::ptrdiff_t>(y) * source->linesize[0];
    // Fills the 3840 bytes of pixels in each row and leaves any padding after them alone.
    std::generate(row, row + std::ptrdiff_t{2} * kFrameWidth,
                  [&] { return static_cast<std::uint8_t>(generator()); });
  }
  av_frame_copy(target.get(), source.get());
  av_frame_copy(work.get(), source.get());

  // The clock line fits inside the frame, while the long one starts at x 0 and runs past the right
  // edge, which exercises clipping.
  const Line lines[] = {{"clock_large", "2026-12-23 12:34:56 PM", 16, 16},
                        {"line_259_clipped", LongText(), 0, 540}};
  std::vector<RenderedLine> rendered;
  std::vector<RenderedLine> smooth;
  for (const Line& line : lines) {
    std::string error;
    // Each line gets two separate rasters, one per mode, so the exact and the coverage benchmarks
    // do not disturb each other's masks.
    std::optional<RenderedLine> one = Render(line, false, error);
    std::optional<RenderedLine> anti_aliased = Render(line, true, error);
    if (!one || !anti_aliased || anti_aliased->raster->coverage().values == nullptr) {
      std::fprintf(stderr, "kelvo_text_bench: %s\n", error.c_str());
      return 1;
    }
    rendered.push_back(std::move(*one));
    smooth.push_back(std::move(*anti_aliased));
  }
  for (RenderedLine& line : smooth) {
    for (const std::uint32_t transparency : kTransparencies) {
      // Transparency is captured by value because the loop variable is gone when the benchmark
      // runs. The line is captured by reference, which holds because both vectors are complete
      // before the first registration.
      benchmark::RegisterBenchmark(Name("CoverageBlend", line, transparency).c_str(),
                                   [&, transparency](benchmark::State& s) {
                                     BenchmarkCoverageBlend(
                                         s, kelvo::text::BestCoverageBlendRowKernel(), *line.raster,
                                         transparency, *work);
                                   })
          ->Unit(benchmark::kMicrosecond);
      benchmark::RegisterBenchmark(Name("CoverageBlendScalarKernel", line, transparency).c_str(),
                                   [&, transparency](benchmark::State& s) {
                                     BenchmarkCoverageBlend(s, &kelvo::text::CoverageBlendRowScalar,
                                                            *line.raster, transparency, *work);
                                   })
          ->Unit(benchmark::kMicrosecond);
    }
  }
  for (RenderedLine& line : rendered) {
    // A copy, also captured by value, since this local ends with the loop pass, long before the
    // benchmark runs.
    const kelvo::text::Placement placement = line.raster->placement();
    benchmark::RegisterBenchmark(MemcpyName(line).c_str(), [&, placement](benchmark::State& s) {
      BenchmarkMemcpy(s, placement, *source, *target);
    })->Unit(benchmark::kMicrosecond);
    for (const std::uint32_t transparency : kTransparencies) {
      benchmark::RegisterBenchmark(Name("Blend", line, transparency).c_str(),
                                   [&, transparency](benchmark::State& s) {
                                     BenchmarkBlend(s, kelvo::text::BestTextBlendRowKernel(),
                                                    *line.raster, transparency, *work);
                                   })
          ->Unit(benchmark::kMicrosecond);
      benchmark::RegisterBenchmark(Name("BlendSse2Kernel", line, transparency).c_str(),
                                   [&, transparency](benchmark::State& s) {
                                     // Names the SSE2 kernel directly, so its time can be set
                                     // beside that of the kernel chosen for this processor.
                                     BenchmarkBlend(s, &kelvo::text::TextBlendRowSse2, *line.raster,
                                                    transparency, *work);
                                   })
          ->Unit(benchmark::kMicrosecond);
      benchmark::RegisterBenchmark(Name("BlendScalarKernel", line, transparency).c_str(),
                                   [&, transparency](benchmark::State& s) {
                                     BenchmarkBlend(s, &kelvo::text::TextBlendRowScalar,
                                                    *line.raster, transparency, *work);
                                   })
          ->Unit(benchmark::kMicrosecond);
      benchmark::RegisterBenchmark(Name("FfmpegDrawtext", line, transparency).c_str(),
                                   [&, transparency](benchmark::State& s) {
                                     // Draws on the untouched source frame and reports the bytes
                                     // of the overlay's rectangle, the same count as the blends.
                                     BenchmarkDrawtext(s, *source,
                                                       LineForDrawtext(line, transparency),
                                                       RectangleBytes(line.raster->placement()));
                                   })
          ->Unit(benchmark::kMicrosecond);
    }
  }

  RecordingReporter reporter;
  reporter.RunSpecified();
  std::printf("\nText blend on 1920x1080 YUY2, real time per frame from this run\n");
  std::printf("%-18s %12s %6s %10s %10s %13s %12s %13s %15s\n", "line", "rectangle", "transp",
              "memcpy_us", "blend_us", "blend/memcpy", "sse2/memcpy", "scalar/blend",
              "drawtext/blend");
  int measured = 0;
  int over_goal = 0;
  for (const RenderedLine& line : rendered) {
    const kelvo::text::Placement& placement = line.raster->placement();
    // Missing when the baseline was filtered out on the command line. The ratios built on it then
    // print "n/a", while the rows themselves stay.
    const auto copy = reporter.Microseconds(MemcpyName(line));
    for (const std::uint32_t transparency : kTransparencies) {
      const auto blend = reporter.Microseconds(Name("Blend", line, transparency));
      const auto sse2 = reporter.Microseconds(Name("BlendSse2Kernel", line, transparency));
      const auto scalar = reporter.Microseconds(Name("BlendScalarKernel", line, transparency));
      const auto drawtext = reporter.Microseconds(Name("FfmpegDrawtext", line, transparency));
      const auto ratio = Ratio(blend, copy);
      // Only cases with both times are counted, so a filtered run does not pass off missing cases
      // as within the goal. A full run measures 8: two lines at four transparencies.
      if (ratio) {
        ++measured;
        over_goal += *ratio > kBlendToMemcpyGoal ? 1 : 0;
      }
      const std::string rectangle =
          std::to_string(placement.visible_width) + "x" + std::to_string(placement.visible_height);
      // The last two ratios are taken against the blend, not the memcpy: a scalar/blend of 4.00
      // means that the scalar kernel needs four times as long as the chosen one.
      std::printf("%-18s %12s %6u %10s %10s %13s %12s %13s %15s\n", line.line.name,
                  rectangle.c_str(), transparency, FormatNumber(copy, 1).c_str(),
                  FormatNumber(blend, 1).c_str(), FormatNumber(ratio, 2).c_str(),
                  FormatNumber(Ratio(sse2, copy), 2).c_str(),
                  FormatNumber(Ratio(scalar, blend), 2).c_str(),
                  FormatNumber(Ratio(drawtext, blend), 1).c_str());
    }
  }
  std::printf("blend/memcpy above %.1f in %d of %d measured cases\n", kBlendToMemcpyGoal, over_goal,
              measured);

  std::printf("\nAnti-aliased text blended by coverage, the same lines, from this run\n");
  std::printf("%-18s %6s %10s %12s %16s %16s %16s\n", "line", "transp", "memcpy_us", "coverage_us",
              "coverage/memcpy", "coverage/exact", "scalar/coverage");
  int coverage_measured = 0;
  int coverage_over_goal = 0;
  for (std::size_t i = 0; i < smooth.size(); ++i) {
    // The same index gives the same line in both vectors, because the loop above pushes to both
    // together. The baseline is the copy of the exact mask's rectangle; no separate one is
    // registered for the smooth raster.
    const auto copy = reporter.Microseconds(MemcpyName(rendered[i]));
    for (const std::uint32_t transparency : kTransparencies) {
      const auto coverage = reporter.Microseconds(Name("CoverageBlend", smooth[i], transparency));
      const auto scalar =
          reporter.Microseconds(Name("CoverageBlendScalarKernel", smooth[i], transparency));
      // The exact blend of the same line and transparency, so coverage/exact shows what
      // anti-aliasing costs: 2.00 means twice the time.
      const auto exact = reporter.Microseconds(Name("Blend", rendered[i], transparency));
      const auto ratio = Ratio(coverage, copy);
      if (ratio) {
        ++coverage_measured;
        coverage_over_goal += *ratio > kCoverageToMemcpyGoal ? 1 : 0;
      }
      std::printf("%-18s %6u %10s %12s %16s %16s %16s\n", smooth[i].line.name, transparency,
                  FormatNumber(copy, 1).c_str(), FormatNumber(coverage, 1).c_str(),
                  FormatNumber(ratio, 2).c_str(), FormatNumber(Ratio(coverage, exact), 2).c_str(),
                  FormatNumber(Ratio(scalar, coverage), 2).c_str());
    }
  }
  std::printf("coverage/memcpy above %.1f in %d of %d measured cases\n", kCoverageToMemcpyGoal,
              coverage_over_goal, coverage_measured);
  benchmark::Shutdown();
  return 0;
}

// Benchmarks of the picture layer blend on one 1920x1080 YUY2 frame: a 400x200 logo with
// alpha (the image overlay's rows) and a frame-sized layer (the drawing overlay's), each
// beside a memcpy of as many bytes as the blend reads and writes, the blend with the kernel
// this processor gets, with the SSE2 kernel of the overlay's grouping and with the scalar row
// kernel, and FFmpeg's overlay filter with the same picture on the same frame; then the blend
// and the memcpy cache-cold, cycling through more frames and layers than the last-level cache
// holds. A table of ratios, all from times measured in this run, follows the runs.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cstddef>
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
#include <libavutil/pixfmt.h>
}

#include "cold_copies.h"
#include "ffmpeg_filter_graph.h"
#include "ffmpeg_frame.h"
#include "filter_graph_timing.h"
#include "picture/layer_blend.h"
#include "picture/picture_conversion.h"
#include "picture/picture_layer.h"
#include "ratio_format.h"
#include "ratio_table.h"
#include "recording_reporter.h"

namespace kelvo::bench {
namespace {

constexpr int kFrameWidth = 1920;
constexpr int kFrameHeight = 1080;
// The blend should cost no more than this many times the memcpy of its bytes.
constexpr double kBlendToMemcpyGoal = 1.5;

struct Case {
  const char* name;
  int x;
  int y;
  int width;
  int height;
  picture::BlendRowKernel (*best)();
  picture::BlendRowKernel sse2;  // the SSE2 kernel of the overlay's grouping
};

const std::array<Case, 2> kCases = {{
    {"logo_400x200", 100, 100, 400, 200, &picture::BestImageBlendRowKernel,
     &picture::BlendLayerRowSse2Groups4},
    {"frame_1920x1080", 0, 0, kFrameWidth, kFrameHeight, &picture::BestDrawingBlendRowKernel,
     &picture::BlendLayerRowSse2Groups8},
}};

enum class Method {
  kMemcpy,
  kBlend,
  kBlendSse2Kernel,
  kBlendScalarKernel,
  kFfmpegOverlay,
  kMemcpyCold,
  kBlendCold
};

const char* MethodName(Method method) {
  switch (method) {
    case Method::kMemcpy:
      return "PictureMemcpyBaseline";
    case Method::kBlend:
      return "PictureBlend";
    case Method::kBlendSse2Kernel:
      return "PictureBlendSse2Kernel";
    case Method::kMemcpyCold:
      return "PictureMemcpyBaselineCold";
    case Method::kBlendCold:
      return "PictureBlendCold";
    case Method::kBlendScalarKernel:
      return "PictureBlendScalarKernel";
    case Method::kFfmpegOverlay:
      return "PictureFfmpegOverlay";
  }
  return "PictureUnknown";
}

std::string BenchmarkName(Method method, const Case& c) {
  return std::string(MethodName(method)) + "/" + c.name;
}

// A picture with its own alpha: colour gradients, an opaque block, a clear block, and soft
// alpha everywhere else, as straight BGRA.
std::vector<std::uint8_t> MakePicture(int width, int height) {
  std::vector<std::uint8_t> bgra(static_cast<std::size_t>(width) * height * 4);
  std::mt19937 random(77);
  std::uniform_int_distribution<int> noise(0, 15);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      std::uint8_t* p = &bgra[(static_cast<std::size_t>(y) * width + x) * 4];
      p[0] = static_cast<std::uint8_t>(x * 255 / width);
      p[1] = static_cast<std::uint8_t>(y * 255 / height);
      p[2] = static_cast<std::uint8_t>(128 + noise(random));
      const bool opaque = x < width / 3;
      const bool clear = x > 2 * width / 3;
      p[3] = opaque ? 255 : clear ? 0 : static_cast<std::uint8_t>((x + y) & 0xFF);
    }
  }
  return bgra;
}

struct CaseData {
  std::vector<std::uint8_t> bgra;
  picture::PictureLayer layer;
  FramePointer picture_frame;  // the same picture for FFmpeg
};

struct Frames {
  FramePointer work;  // blended in place again and again
  // Where the memcpy baseline writes the values and the weights, rows as in the frame.
  FramePointer copy_values;
  FramePointer copy_weights;
  std::array<CaseData, kCases.size()> cases;
};

std::optional<Frames> MakeFrames(std::string& error) {
  Frames frames;
  frames.work = AllocateVideoFrame(kFrameWidth, kFrameHeight, AV_PIX_FMT_YUYV422);
  frames.copy_values = AllocateVideoFrame(kFrameWidth, kFrameHeight, AV_PIX_FMT_YUYV422);
  frames.copy_weights = AllocateVideoFrame(kFrameWidth, kFrameHeight, AV_PIX_FMT_YUYV422);
  if (!frames.work || !frames.copy_values || !frames.copy_weights) {
    error = "cannot allocate the frame";
    return std::nullopt;
  }
  std::mt19937 random(20240611);
  std::uniform_int_distribution<int> byte(0, 255);
  for (int y = 0; y < kFrameHeight; ++y) {
    std::uint8_t* row =
        frames.work->data[0] + static_cast<std::ptrdiff_t>(y) * frames.work->linesize[0];
    std::generate(row, row + std::ptrdiff_t{2} * kFrameWidth,
                  [&] { return static_cast<std::uint8_t>(byte(random)); });
  }
  for (std::size_t i = 0; i < kCases.size(); ++i) {
    const Case& c = kCases[i];
    CaseData& data = frames.cases[i];
    data.bgra = MakePicture(c.width, c.height);
    if (!data.layer.Allocate(c.width, c.height)) {
      error = "cannot allocate the layer";
      return std::nullopt;
    }
    picture::ConvertPictureWith(picture::BestPictureRowKernel(),
                                {data.bgra.data(), std::ptrdiff_t{4} * c.width, c.width, c.height},
                                256, data.layer);
    data.picture_frame = AllocateVideoFrame(c.width, c.height, AV_PIX_FMT_BGRA);
    if (!data.picture_frame) {
      error = "cannot allocate the picture frame";
      return std::nullopt;
    }
    for (int y = 0; y < c.height; ++y) {
      std::memcpy(data.picture_frame->data[0] +
                      static_cast<std::ptrdiff_t>(y) * data.picture_frame->linesize[0],
                  &data.bgra[static_cast<std::size_t>(y) * c.width * 4],
                  static_cast<std::size_t>(c.width) * 4);
    }
  }
  return frames;
}

// The blend reads 2 frame bytes, 2 value bytes and one 2-byte weight a pixel and writes the
// 2 frame bytes: 8 bytes of traffic, half of it in frame rows. The baseline moves as many
// bytes the same way: each row of values and of weights is copied into the same rectangle of
// a frame of its own.
void BenchmarkMemcpy(benchmark::State& state, const Case& c, CaseData& data, AVFrame& values,
                     AVFrame& weights) {
  const auto row_bytes = static_cast<std::size_t>(c.width) * 2;
  const std::ptrdiff_t first =
      static_cast<std::ptrdiff_t>(c.y) * values.linesize[0] + std::ptrdiff_t{2} * c.x;
  for (auto _ : state) {
    for (int y = 0; y < c.height; ++y) {
      const std::ptrdiff_t offset = first + static_cast<std::ptrdiff_t>(y) * values.linesize[0];
      const std::ptrdiff_t layer_row = static_cast<std::ptrdiff_t>(y) * c.width;
      std::memcpy(values.data[0] + offset, data.layer.values() + 2 * layer_row, row_bytes);
      std::memcpy(weights.data[0] + offset, data.layer.weights() + layer_row, row_bytes);
    }
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(data.layer.pixel_count()) *
                          8);
}

void BenchmarkBlend(benchmark::State& state, picture::BlendRowKernel kernel, const Case& c,
                    CaseData& data, AVFrame& frame) {
  const picture::LayerRectangle rectangle{
      data.layer.values(), data.layer.weights(), c.width, c.x, c.y, c.width, c.height};
  for (auto _ : state) {
    picture::BlendLayer(kernel, frame.data[0], frame.linesize[0], rectangle);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(data.layer.pixel_count()) *
                          8);
}

// Cache-cold working sets of one case: per copy, the frame rows the layer covers (at the
// frame's stride), the layer's values and weights, and the rows the memcpy baseline writes.
struct ColdSet {
  static constexpr std::size_t kStride = std::size_t{2} * kFrameWidth;
  static constexpr std::size_t kBudget = std::size_t{256} << 20;  // bytes for all copies
  int copies = 0;
  std::size_t pixels = 0;
  std::size_t frame_bytes = 0;
  std::vector<std::uint8_t> frames;
  std::vector<std::uint8_t> copy_values;
  std::vector<std::uint8_t> copy_weights;
  std::vector<std::uint8_t> values;
  std::vector<std::uint16_t> weights;

  ColdSet(const Case& c, const picture::PictureLayer& layer)
      : pixels(static_cast<std::size_t>(c.width) * c.height), frame_bytes(kStride * c.height) {
    const std::size_t per_copy = 3 * frame_bytes + 4 * pixels;
    copies = std::min(ColdCopies(6 * pixels), std::max(2, static_cast<int>(kBudget / per_copy)));
    std::mt19937 random(99);
    frames.resize(frame_bytes * copies);
    std::generate(frames.begin(), frames.end(),
                  [&] { return static_cast<std::uint8_t>(random()); });
    copy_values.resize(frame_bytes * copies);
    copy_weights.resize(frame_bytes * copies);
    values.resize(2 * pixels * copies);
    weights.resize(pixels * copies);
    for (int copy = 0; copy < copies; ++copy) {
      std::memcpy(&values[2 * pixels * copy], layer.values(), 2 * pixels);
      std::memcpy(&weights[pixels * copy], layer.weights(), 2 * pixels);
    }
  }

  [[nodiscard]] std::string Label() const {
    const std::size_t touched = 6 * pixels * copies;
    return std::to_string(copies) + " copies, " + std::to_string(touched >> 20) +
           " MiB touched a cycle, last-level cache " + std::to_string(LastLevelCacheBytes() >> 20) +
           " MiB";
  }
};

// Made on first use, so that a run without the cold benchmarks allocates none of them.
ColdSet& Cold(std::size_t index, const Case& c, const picture::PictureLayer& layer) {
  static std::array<std::unique_ptr<ColdSet>, kCases.size()> sets;
  if (!sets[index]) {
    sets[index] = std::make_unique<ColdSet>(c, layer);
  }
  return *sets[index];
}

void BenchmarkMemcpyCold(benchmark::State& state, const Case& c, ColdSet& cold) {
  const auto row_bytes = static_cast<std::size_t>(c.width) * 2;
  int copy = 0;
  for (auto _ : state) {
    const std::size_t frame = cold.frame_bytes * copy + 2 * static_cast<std::size_t>(c.x);
    const std::uint8_t* values = &cold.values[2 * cold.pixels * copy];
    const std::uint16_t* weights = &cold.weights[cold.pixels * copy];
    for (std::size_t y = 0; y < static_cast<std::size_t>(c.height); ++y) {
      const std::size_t offset = frame + ColdSet::kStride * y;
      std::memcpy(&cold.copy_values[offset], values + row_bytes * y, row_bytes);
      std::memcpy(&cold.copy_weights[offset], weights + row_bytes / 2 * y, row_bytes);
    }
    benchmark::ClobberMemory();
    copy = (copy + 1) % cold.copies;
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(cold.pixels) * 8);
  state.SetLabel(cold.Label());
}

void BenchmarkBlendCold(benchmark::State& state, picture::BlendRowKernel kernel, const Case& c,
                        ColdSet& cold) {
  int copy = 0;
  for (auto _ : state) {
    const picture::LayerRectangle rectangle{&cold.values[2 * cold.pixels * copy],
                                            &cold.weights[cold.pixels * copy],
                                            c.width,
                                            c.x,
                                            0,
                                            c.width,
                                            c.height};
    picture::BlendLayer(kernel, &cold.frames[cold.frame_bytes * copy], ColdSet::kStride, rectangle);
    benchmark::ClobberMemory();
    copy = (copy + 1) % cold.copies;
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(cold.pixels) * 8);
}

void BenchmarkFfmpegOverlay(benchmark::State& state, const Case& c, CaseData& data,
                            AVFrame& frame) {
  // The picture is sent once, so the overlay filter converts it once, as the layer is made
  // once; every frame then goes through the conversions and the blend.
  const std::string filters =
      "[in]format=pix_fmts=yuv422p[main];[still]format=pix_fmts=yuva422p[picture];"
      "[main][picture]overlay=x=" +
      std::to_string(c.x) + ":y=" + std::to_string(c.y) +
      ":format=yuv422:eof_action=repeat,format=pix_fmts=yuyv422";
  std::string error;
  std::optional<FilterGraph> graph = FilterGraph::CreateWithStill(
      kFrameWidth, kFrameHeight, AV_PIX_FMT_YUYV422, data.picture_frame.get(), filters, error);
  if (!graph) {
    state.SkipWithError(error.c_str());
    return;
  }
  TimeFilterGraph(state, *graph, frame);
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(data.layer.pixel_count()) *
                          8);
  state.SetLabel("YUY2 in and out, picture converted once, 1 thread [" + graph->description() +
                 "]");
}

void RegisterBenchmarks(Frames& frames) {
  for (std::size_t i = 0; i < kCases.size(); ++i) {
    const Case& c = kCases[i];
    CaseData& data = frames.cases[i];
    AVFrame& frame = *frames.work;
    benchmark::RegisterBenchmark(BenchmarkName(Method::kMemcpy, c).c_str(),
                                 [&c, &data, &frames](benchmark::State& state) {
                                   BenchmarkMemcpy(state, c, data, *frames.copy_values,
                                                   *frames.copy_weights);
                                 })
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark(BenchmarkName(Method::kBlend, c).c_str(),
                                 [&c, &data, &frame](benchmark::State& state) {
                                   BenchmarkBlend(state, c.best(), c, data, frame);
                                 })
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark(BenchmarkName(Method::kBlendSse2Kernel, c).c_str(),
                                 [&c, &data, &frame](benchmark::State& state) {
                                   BenchmarkBlend(state, c.sse2, c, data, frame);
                                 })
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark(BenchmarkName(Method::kBlendScalarKernel, c).c_str(),
                                 [&c, &data, &frame](benchmark::State& state) {
                                   BenchmarkBlend(state, &picture::BlendLayerRowScalar, c, data,
                                                  frame);
                                 })
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark(BenchmarkName(Method::kFfmpegOverlay, c).c_str(),
                                 [&c, &data, &frame](benchmark::State& state) {
                                   BenchmarkFfmpegOverlay(state, c, data, frame);
                                 })
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark(BenchmarkName(Method::kMemcpyCold, c).c_str(),
                                 [i, &c, &data](benchmark::State& state) {
                                   BenchmarkMemcpyCold(state, c, Cold(i, c, data.layer));
                                 })
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark(BenchmarkName(Method::kBlendCold, c).c_str(),
                                 [i, &c, &data](benchmark::State& state) {
                                   BenchmarkBlendCold(state, c.best(), c, Cold(i, c, data.layer));
                                 })
        ->Unit(benchmark::kMicrosecond);
  }
}

void PrintRatioTable(const RecordingReporter& reporter) {
  const RatioTable table(
      "Ratios of real time per frame, all measured in this run (memcpy: as many bytes as the "
      "blend reads and writes, rows of values and weights copied into frame rows; sse2: the SSE2 "
      "kernel of the overlay's grouping; cold: frames and layers cycling through more than the "
      "last-level cache; FFmpeg overlay: YUY2 -> yuv422p, overlay, -> YUY2)",
      {{"case", 16},
       {"memcpy_us", 10},
       {"blend_us", 10},
       {"blend/memcpy", 13},
       {"sse2/memcpy", 12},
       {"scalar/blend", 13},
       {"ffmpeg/blend", 13},
       {"cold_blend/memcpy", 18}});
  GoalCount goal(kBlendToMemcpyGoal);
  for (const Case& c : kCases) {
    const auto time = [&](Method method) {
      return reporter.Microseconds(BenchmarkName(method, c));
    };
    const std::optional<double> copy = time(Method::kMemcpy);
    const std::optional<double> blend = time(Method::kBlend);
    const std::optional<double> ratio = Ratio(blend, copy);
    const std::optional<double> cold = Ratio(time(Method::kBlendCold), time(Method::kMemcpyCold));
    const bool over = goal.Add(ratio);
    const bool cold_over = goal.Add(cold);
    table.PrintRow(
        {c.name, FormatNumber(copy, 1), FormatNumber(blend, 1), FormatNumber(ratio, 2),
         FormatNumber(Ratio(time(Method::kBlendSse2Kernel), copy), 2),
         FormatNumber(Ratio(time(Method::kBlendScalarKernel), blend), 2),
         FormatNumber(Ratio(time(Method::kFfmpegOverlay), blend), 1), FormatNumber(cold, 2)},
        over || cold_over ? "  (above the goal)" : "");
  }
  goal.Print("blend/memcpy (hot and cold)");
}

}  // namespace
}  // namespace kelvo::bench

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
    return 1;
  }
  std::string error;
  std::optional<kelvo::bench::Frames> frames = kelvo::bench::MakeFrames(error);
  if (!frames) {
    std::fprintf(stderr, "kelvo_picture_bench: %s\n", error.c_str());
    return 1;
  }
  kelvo::bench::RegisterBenchmarks(*frames);
  kelvo::bench::RecordingReporter reporter;
  reporter.RunSpecified();
  kelvo::bench::PrintRatioTable(reporter);
  benchmark::Shutdown();
  return 0;
}

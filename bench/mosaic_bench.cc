// Benchmarks of the mosaic on one 1920x1080 YUY2 frame: the production fill, the fill with the
// scalar row kernel and the reference at every level, the averaged mode with its best and its
// scalar kernels, beside a row-by-row memcpy of the same
// bytes (the memory-bandwidth baseline) and FFmpeg's pixelize filter. After the runs, a table
// gives the ratios between them, all from times measured in this same run.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <utility>

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/pixfmt.h>
}

#include "ffmpeg_frame.h"
#include "ffmpeg_pixelize.h"
#include "filter_graph_timing.h"
#include "ratio_format.h"
#include "ratio_table.h"
#include "recording_reporter.h"
#include "text_render_bench.h"
#include "video/mosaic_average.h"
#include "video/mosaic_fill.h"

namespace kelvo::bench {
namespace {

using video::MosaicArea;

// Times several ways of pixelating a YUY2 picture and compares them with each other. MakeFrames
// prepares the pictures once, RegisterBenchmarks wraps them in closures under generated names, and
// the reporter keeps the time of each run. PrintRatioTable then builds the same names again to
// look the times up, so the name is the one link between a measurement and its table cell. The
// order in main matters: the closures only point at the frames, which must exist before
// registration and stay alive until the last run ends.
constexpr int kFrameWidth = 1920;
constexpr int kFrameHeight = 1080;
// YUY2 stores two bytes a pixel, so a row takes 3840 bytes. MakeFrames refuses frames with padded
// rows, because its random fill steps by this constant.
constexpr int kFrameStride = 2 * kFrameWidth;
constexpr int kFirstLevel = 1;
constexpr int kLastLevel = 5;
// The fill should cost no more than this many times a memcpy of the same bytes.
constexpr double kFillToMemcpyGoal = 1.5;

// The name becomes part of the benchmark name and the first cell of the table row, so it must
// differ between cases.
struct Case {
  const char* name;
  MosaicArea area;
};

// The region must stay first: MakeFrames cuts the separate FFmpeg frames from entry 0, and
// RegisterBenchmarks uses them for any case smaller than the frame. Another small case would need
// frames of its own.
constexpr std::array<Case, 2> kCases = {{
    {"region_640x360", {640, 360, 640, 360}},
    {"frame_1920x1080", {0, 0, kFrameWidth, kFrameHeight}},
}};

// A new value needs its own name in MethodName, since times are looked up by name and two methods
// under one name could not be told apart.
enum class Method {
  kMemcpy,
  kFill,
  kFillScalarKernel,
  kFillReference,
  kAverage,
  kAverageScalarKernels,
  kPixelize,
  kPixelizeOnly,
};

// Every name starts with "Mosaic", so --benchmark_filter=Mosaic keeps the baselines too.
std::string_view MethodName(Method method) {
  switch (method) {
    case Method::kMemcpy:
      return "MosaicMemcpyBaseline";
    case Method::kFill:
      return "MosaicFill";
    case Method::kFillScalarKernel:
      return "MosaicFillScalarKernel";
    case Method::kFillReference:
      return "MosaicFillReference";
    case Method::kAverage:
      return "MosaicAverage";
    case Method::kAverageScalarKernels:
      return "MosaicAverageScalarKernels";
    case Method::kPixelize:
      return "MosaicFfmpegPixelize";
    case Method::kPixelizeOnly:
      return "MosaicFfmpegPixelizeOnly";
  }
  // Reached only by a value with no case above. Without a default label, compilers can warn when
  // an enumerator is missing from the switch.
  return "MosaicUnknown";
}

// The memcpy baseline does not depend on the level, so its name has none.
std::string BenchmarkName(Method method, const Case& benchmark_case, int level) {
  // Registration and the table must both get their names here. For example, kFill at level 3 on
  // the region gives "MosaicFill/region_640x360/level_3_block_" followed by the block size.
  std::string name = std::string(MethodName(method)) + "/" + benchmark_case.name;
  if (method != Method::kMemcpy) {
    name += "/level_" + std::to_string(level) + "_block_" +
            std::to_string(video::MosaicBlockSize(level));
  }
  return name;
}

// Two bytes a pixel, widened before multiplying so the product is 64-bit: 640 * 2 * 360 = 460800
// for the region and 4147200 for the whole frame.
std::int64_t AreaBytes(const MosaicArea& area) {
  return static_cast<std::int64_t>(area.width) * 2 * area.height;
}

// Gives the first byte of row y, counted from the top of the area. For the region, row 0 lies at
// 360 * 3840 + 640 * 2 = 1383680. Nothing is checked, so y must be below the area's height and the
// area must lie inside the frame. The pointer is writable even from a const AVFrame, because the
// const does not reach the pixels.
std::uint8_t* AreaRow(const AVFrame& frame, const MosaicArea& area, int y) {
  return frame.data[0] + static_cast<std::ptrdiff_t>(area.top + y) * frame.linesize[0] +
         static_cast<std::ptrdiff_t>(area.left) * 2;
}

// The frames all benchmarks share, allocated once before any of them runs.
struct Frames {
  FramePointer source;         // Random YUY2 picture; only read.
  FramePointer copy_target;    // Where the memcpy baseline writes.
  FramePointer work;           // The mosaic fills this one in place.
  FramePointer source_planar;  // The source as yuv422p, for pixelize without conversions.
  FramePointer region;         // The 640x360 region of the source as a frame of its own.
  FramePointer region_planar;  // The same as yuv422p.
};

std::optional<Frames> MakeFrames(std::string& error) {
  Frames frames;
  frames.source = AllocateVideoFrame(kFrameWidth, kFrameHeight, AV_PIX_FMT_YUYV422);
  frames.copy_target = AllocateVideoFrame(kFrameWidth, kFrameHeight, AV_PIX_FMT_YUYV422);
  frames.work = AllocateVideoFrame(kFrameWidth, kFrameHeight, AV_PIX_FMT_YUYV422);
  if (!frames.source || !frames.copy_target || !frames.work) {
    error = "cannot allocate the 1920x1080 frames";
    return std::nullopt;
  }
  // The checked stride lets the loop below address rows with kFrameStride and write full rows
  // without touching padding or leaving gaps.
  for (const FramePointer* frame : {&frames.source, &frames.copy_target, &frames.work}) {
    if ((*frame)->linesize[0] != kFrameStride) {
      error = "unexpected frame stride " + std::to_string((*frame)->linesize[0]);
      return std::nullopt;
    }
  }
  // The fixed seed repeats the same picture on each run with the same standard library. The
  // distribution uses int because the standard does not allow it a byte type; the values are
  // narrowed afterwards.
  std::mt19937 generator(20240611);
  std::uniform_int_distribution<int> byte(0, 255);
  for (int y = 0; y < kFrameHeight; ++y) {
    std::uint8_t* row = frames.source->data[0] + static_cast<std::ptrdiff_t>(y) * kFrameStride;
    std::generate(row, row + kFrameStride,
                  [&] { return static_cast<std::uint8_t>(byte(generator)); });
  }
  // Writing both targets here also touches their memory, so the cost of first access does not fall
  // into a timed loop.
  if (av_frame_copy(frames.copy_target.get(), frames.source.get()) < 0 ||
      av_frame_copy(frames.work.get(), frames.source.get()) < 0) {
    error = "cannot copy the source frame";
    return std::nullopt;
  }
  frames.source_planar = PlanarCopyOfYuy2(*frames.source);
  frames.region = CopyOfYuy2Area(*frames.source, kCases[0].area);
  // This frame is made from the region, so a failed region gives null here instead of being
  // dereferenced, and the check below reports either failure.
  frames.region_planar = frames.region ? PlanarCopyOfYuy2(*frames.region) : nullptr;
  if (!frames.source_planar || !frames.region || !frames.region_planar) {
    error = "cannot make the frames for FFmpeg";
    return std::nullopt;
  }
  return frames;
}

void BenchmarkMemcpy(benchmark::State& state, const AVFrame& source, const AVFrame& target,
                     const MosaicArea& area) {
  const std::size_t row_bytes = static_cast<std::size_t>(area.width) * 2;
  for (auto _ : state) {
    // The whole frame is copied row by row as well, although its rows are contiguous, so both
    // cases are measured with the same access pattern.
    for (int y = 0; y < area.height; ++y) {
      std::memcpy(AreaRow(target, area, y), AreaRow(source, area, y), row_bytes);
    }
    // Makes the compiler assume that memory is observed here, so it cannot drop copies whose
    // result is never read.
    benchmark::ClobberMemory();
  }
  // Counts the bytes of the area once per iteration, not once for reading and again for writing,
  // as BenchmarkFill does too, so the reported rates are comparable.
  state.SetBytesProcessed(state.iterations() * AreaBytes(area));
}

using FillFunction = void (*)(std::uint8_t* frame, std::ptrdiff_t stride, const MosaicArea& area,
                              int block);

// Binds the scalar row kernel so that the result fits FillFunction and runs through the same
// timing loop as the production fill.
void FillWithScalarKernel(std::uint8_t* frame, std::ptrdiff_t stride, const MosaicArea& area,
                          int block) {
  video::MosaicFillWith(&video::MosaicFillRowScalar, frame, stride, area, block);
}

// The averaged mode takes a set of kernels rather than a single row function; binding the set
// gives it the same signature as the fills.
void AverageWithScalarKernels(std::uint8_t* frame, std::ptrdiff_t stride, const MosaicArea& area,
                              int block) {
  video::MosaicAverageWith(video::ScalarMosaicAverageKernels(), frame, stride, area, block);
}

void BenchmarkFill(benchmark::State& state, FillFunction fill, const AVFrame& frame,
                   const MosaicArea& area, int block) {
  // The frame is filled again and again in place; the work does not depend on its content.
  for (auto _ : state) {
    // The function gets the start of the whole frame and finds the area itself. All fills share
    // this frame, so each one starts from what the previous one left.
    fill(frame.data[0], frame.linesize[0], area, block);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * AreaBytes(area));
}

// Whether the luma of the frame's first block is one value, as pixelize's averaging makes it
// (the random source almost never is). Frames are YUY2 or yuv422p.
bool FirstBlockLumaIsFlat(const AVFrame& frame, int block) {
  // Luma is every second byte in YUY2 but every byte of plane 0 in yuv422p: the pixel at x = 3 is
  // byte 6 in the first and byte 3 in the second.
  const int step = frame.format == AV_PIX_FMT_YUYV422 ? 2 : 1;
  const std::uint8_t first = frame.data[0][0];
  // The limits keep the scan inside the frame when a block is larger than the picture.
  for (int y = 0; y < std::min(block, frame.height); ++y) {
    const std::uint8_t* row = frame.data[0] + static_cast<std::ptrdiff_t>(y) * frame.linesize[0];
    for (int x = 0; x < std::min(block, frame.width); ++x) {
      if (row[static_cast<std::ptrdiff_t>(x) * step] != first) {
        return false;
      }
    }
  }
  return true;
}

// Builds a new graph on each call, outside the timed part. A failure marks the benchmark as
// skipped and returns, so the other benchmarks still run. The input is not const because its
// timestamp is changed.
void BenchmarkPixelize(benchmark::State& state, AVFrame& input, int block, std::int64_t bytes,
                       const std::string& label) {
  std::string error;
  std::optional<PixelizeGraph> graph = PixelizeGraph::Create(
      input.width, input.height, static_cast<AVPixelFormat>(input.format), block, error);
  if (!graph) {
    state.SkipWithError(error.c_str());
    return;
  }
  FramePointer output(av_frame_alloc());
  if (!output) {
    state.SkipWithError("out of memory");
    return;
  }
  // One frame through the graph before timing: it must come back pixelated, in the input's
  // size and format.
  std::int64_t next_timestamp = 0;
  // The trial frame takes timestamp 0 and the timed frames continue from 1, so time keeps rising
  // within the graph.
  input.pts = next_timestamp++;
  const int result = graph->Process(&input, output.get());
  if (result < 0) {
    state.SkipWithError(("first frame: " + FfmpegErrorText(result)).c_str());
    return;
  }
  // The order matters: format and size are compared first, and the pixels are read only if they
  // match.
  const bool output_matches = output->format == input.format && output->width == input.width &&
                              output->height == input.height &&
                              FirstBlockLumaIsFlat(*output, block);
  // Releases the trial picture before timing, so its buffer is not held during the runs. The
  // pixels are gone after this, which is why the verdict is stored first.
  av_frame_unref(output.get());
  if (!output_matches) {
    state.SkipWithError("pixelize returned a frame of another shape or not pixelated");
    return;
  }

  TimeFilterGraph(state, *graph, input, next_timestamp);
  // The same byte count suits both formats, as yuv422p also averages two bytes a pixel: one of
  // luma and half a byte for each chroma plane.
  state.SetBytesProcessed(state.iterations() * bytes);
  state.SetLabel(label + " [" + graph->description() + "]");
}

// Only registers; the closures run later, from RunSpecified. They hold a reference or raw pointers
// to the frames, which must neither move nor be destroyed before then, while loop variables are
// captured by value because they are gone by that time.
void RegisterBenchmarks(Frames& frames) {
  for (const Case& benchmark_case : kCases) {
    const MosaicArea area = benchmark_case.area;
    const bool whole_frame = area.width == kFrameWidth && area.height == kFrameHeight;
    // The level passed here has no effect on the name. One baseline per case serves the table rows
    // of all five levels.
    benchmark::RegisterBenchmark(
        BenchmarkName(Method::kMemcpy, benchmark_case, kFirstLevel).c_str(),
        [&frames, area](benchmark::State& state) {
          BenchmarkMemcpy(state, *frames.source, *frames.copy_target, area);
        })
        ->Unit(benchmark::kMicrosecond);
    // Each level adds five fills and two pixelize runs, so a case has 5 * 7 + 1 = 36 benchmarks
    // with the baseline.
    for (int level = kFirstLevel; level <= kLastLevel; ++level) {
      const int block = video::MosaicBlockSize(level);
      const std::array<std::pair<Method, FillFunction>, 5> fills = {{
          {Method::kFill, &video::MosaicFill},
          {Method::kFillScalarKernel, &FillWithScalarKernel},
          {Method::kFillReference, &video::MosaicFillReference},
          {Method::kAverage, &video::MosaicAverage},
          {Method::kAverageScalarKernels, &AverageWithScalarKernels},
      }};
      for (const auto& [method, fill] : fills) {
        // The capture is written as fill = fill because C++17 does not let a lambda capture a
        // structured binding directly.
        benchmark::RegisterBenchmark(BenchmarkName(method, benchmark_case, level).c_str(),
                                     [&frames, fill = fill, area, block](benchmark::State& state) {
                                       BenchmarkFill(state, fill, *frames.work, area, block);
                                     })
            ->Unit(benchmark::kMicrosecond);
      }
      // pixelize has no region option; the region case pixelizes a frame of the region's size
      // cut from the source beforehand, which leaves out a crop and overlay back into the big
      // frame and so favours FFmpeg.
      const std::string where = whole_frame ? "whole frame" : "separate 640x360 frame";
      // Both pointers are borrowed from frames. The packed one makes the graph take YUY2, the
      // planar one yuv422p.
      AVFrame* packed = whole_frame ? frames.source.get() : frames.region.get();
      AVFrame* planar = whole_frame ? frames.source_planar.get() : frames.region_planar.get();
      const std::int64_t bytes = AreaBytes(area);
      benchmark::RegisterBenchmark(BenchmarkName(Method::kPixelize, benchmark_case, level).c_str(),
                                   [packed, block, bytes, where](benchmark::State& state) {
                                     BenchmarkPixelize(state, *packed, block, bytes,
                                                       where + ", YUY2 in and out, 1 thread");
                                   })
          ->Unit(benchmark::kMicrosecond);
      benchmark::RegisterBenchmark(
          BenchmarkName(Method::kPixelizeOnly, benchmark_case, level).c_str(),
          [planar, block, bytes, where](benchmark::State& state) {
            BenchmarkPixelize(state, *planar, block, bytes,
                              where + ", yuv422p in and out (no conversion), 1 thread");
          })
          ->Unit(benchmark::kMicrosecond);
    }
  }
}

void PrintRatioTable(const RecordingReporter& reporter) {
  // The headings must stay in the same order as the cells given to PrintRow below: thirteen of
  // each.
  const RatioTable table(
      "Ratios of real time per frame, all measured in this run (pixelize: whole frame, or a "
      "separate 640x360 frame for the region; 'pixelize' includes the YUY2 <-> yuv422p "
      "conversions, 'pixelize only' is yuv422p in and out)",
      {{"case", 16},
       {"level", 5},
       {"block", 5},
       {"memcpy_us", 10},
       {"fill_us", 10},
       {"fill/memcpy", 12},
       {"scalar/fill", 12},
       {"reference/fill", 14},
       {"pixelize/fill", 14},
       {"pixelize_only/fill", 19},
       {"average_us", 11},
       {"average/memcpy", 15},
       {"scalar/average", 15}});
  // The averaged mode is held to the same limit as the fill but counted separately, so each gets
  // its own summary line.
  GoalCount goal(kFillToMemcpyGoal);
  GoalCount average_goal(kFillToMemcpyGoal);
  for (const Case& benchmark_case : kCases) {
    const std::optional<double> copy =
        reporter.Microseconds(BenchmarkName(Method::kMemcpy, benchmark_case, kFirstLevel));
    for (int level = kFirstLevel; level <= kLastLevel; ++level) {
      // The result is empty when the benchmark has no recorded time, and the optional carries that
      // gap through to the cell.
      const auto time = [&](Method method) {
        return reporter.Microseconds(BenchmarkName(method, benchmark_case, level));
      };
      const std::optional<double> fill = time(Method::kFill);
      const std::optional<double> scalar = time(Method::kFillScalarKernel);
      const std::optional<double> reference = time(Method::kFillReference);
      const std::optional<double> pixelize = time(Method::kPixelize);
      const std::optional<double> pixelize_only = time(Method::kPixelizeOnly);
      const std::optional<double> average = time(Method::kAverage);
      const std::optional<double> average_scalar = time(Method::kAverageScalarKernels);
      if (!fill && !scalar && !reference && !pixelize && !pixelize_only && !average) {
        continue;  // Filtered out or failed.
      }
      // With a fill of 200 us and a memcpy of 160 us the ratio is 1.25, within the goal of 1.5. In
      // the columns divided by fill, a value above 1 means the production fill is the faster one.
      const std::optional<double> fill_to_copy = Ratio(fill, copy);
      goal.Add(fill_to_copy);
      const std::optional<double> average_to_copy = Ratio(average, copy);
      average_goal.Add(average_to_copy);
      table.PrintRow({benchmark_case.name, std::to_string(level),
                      std::to_string(video::MosaicBlockSize(level)), FormatNumber(copy, 1),
                      FormatNumber(fill, 1), FormatNumber(fill_to_copy, 2),
                      FormatNumber(Ratio(scalar, fill), 2), FormatNumber(Ratio(reference, fill), 2),
                      FormatNumber(Ratio(pixelize, fill), 1),
                      FormatNumber(Ratio(pixelize_only, fill), 1), FormatNumber(average, 1),
                      FormatNumber(average_to_copy, 2),
                      FormatNumber(Ratio(average_scalar, average), 2)});
    }
  }
  goal.Print("fill/memcpy");
  average_goal.Print("average/memcpy");
}

}  // namespace
}  // namespace kelvo::bench

int main(int argc, char** argv) {
  // Removes the flags the library knows from argv, so whatever is left is unrecognized and ends
  // the program before any frame is allocated.
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
    return 1;
  }
  std::string error;
  // Held in main until it returns, so the frames outlive the closures' runs.
  std::optional<kelvo::bench::Frames> frames = kelvo::bench::MakeFrames(error);
  if (!frames) {
    std::fprintf(stderr, "kelvo_bench: %s\n", error.c_str());
    return 1;
  }
  kelvo::bench::RegisterBenchmarks(*frames);
  kelvo::bench::RegisterTextRenderBenchmarks();
  kelvo::bench::RecordingReporter reporter;
  // Must come after both registrations and before both tables, which read their times from this
  // one reporter.
  reporter.RunSpecified();
  kelvo::bench::PrintRatioTable(reporter);
  kelvo::bench::PrintTextRenderTable(reporter);
  benchmark::Shutdown();
  // Skipped benchmarks do not change the exit code; only bad arguments or missing frames return 1.
  return 0;
}

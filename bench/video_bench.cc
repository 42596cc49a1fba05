// Benchmarks of the video overlays on a 1920x1080 YUY2 main frame with a 640x360 stream:
// the blends and conversions alone (SSE2 and scalar) beside a memcpy of the same bytes, the
// whole single-video path (intake with scaling from 1920x1080, then the blend) for YUY2 and
// BGRA, the scaling library alone on the same frames, and FFmpeg's scale and overlay filters.
// After the runs a table gives the ratios between them, all from times measured in this run.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <array>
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

#include "ffmpeg_filter_graph.h"
#include "ffmpeg_frame.h"
#include "kelvo/kelvo.h"
#include "kelvo/scaler.h"
#include "recording_reporter.h"
#include "video/bgra_intake.h"
#include "video/key_mask.h"
#include "video/single_video_overlay.h"
#include "video/video_blend.h"

namespace kelvo::bench {
namespace {

constexpr int kMainWidth = 1920;
constexpr int kMainHeight = 1080;
constexpr int kSourceWidth = 1920;
constexpr int kSourceHeight = 1080;
constexpr int kStreamWidth = 640;
constexpr int kStreamHeight = 360;
constexpr int kStreamX = 1216;
constexpr int kStreamY = 64;
constexpr std::int32_t kTransparency = 30;
// The blends should cost no more than this many times a memcpy of their bytes.
constexpr double kBlendToMemcpyGoal = 1.5;

std::vector<std::uint8_t> RandomBytes(std::size_t size, unsigned seed) {
  std::vector<std::uint8_t> bytes(size);
  std::mt19937 generator(seed);
  for (auto& b : bytes) {
    b = static_cast<std::uint8_t>(generator());
  }
  return bytes;
}

// Every buffer the benchmarks share, made once before any runs.
struct Buffers {
  std::vector<std::uint8_t> main = RandomBytes(2 * kMainWidth * kMainHeight, 1);
  std::vector<std::uint8_t> yuy2_source = RandomBytes(2 * kSourceWidth * kSourceHeight, 2);
  std::vector<std::uint8_t> bgra_source = RandomBytes(4 * kSourceWidth * kSourceHeight, 3);
  std::vector<std::uint8_t> bgra_stream = RandomBytes(4 * kStreamWidth * kStreamHeight, 4);
  std::vector<std::uint8_t> image = RandomBytes(2 * kStreamWidth * kStreamHeight + 64, 5);
  std::vector<std::uint8_t> mask = RandomBytes(kStreamWidth * kStreamHeight + 16, 6);
  std::vector<std::uint8_t> scaled = std::vector<std::uint8_t>(2 * kStreamWidth * kStreamHeight);
};

std::uint8_t* MainAt(Buffers& buffers) {
  return buffers.main.data() + kStreamY * 2 * kMainWidth + 2 * kStreamX;
}

constexpr std::int64_t kStreamYuy2Bytes = std::int64_t{2} * kStreamWidth * kStreamHeight;

void Memcpy(benchmark::State& state, Buffers& buffers) {
  for (auto _ : state) {
    for (int y = 0; y < kStreamHeight; ++y) {
      std::memcpy(MainAt(buffers) + y * 2 * kMainWidth, buffers.image.data() + y * 2 * kStreamWidth,
                  2 * kStreamWidth);
    }
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * kStreamYuy2Bytes);
}

void ConstantBlend(benchmark::State& state, Buffers& buffers,
                   video::ConstantBlendRowKernel kernel) {
  for (auto _ : state) {
    video::BlendConstant(MainAt(buffers), 2 * kMainWidth, buffers.image.data(), 2 * kStreamWidth,
                         kStreamWidth, kStreamHeight, kTransparency, kernel);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * kStreamYuy2Bytes);
}

void MaskedBlend(benchmark::State& state, Buffers& buffers, video::MaskedBlendRowKernel kernel) {
  for (auto _ : state) {
    video::BlendMasked(MainAt(buffers), 2 * kMainWidth, buffers.image.data(), 2 * kStreamWidth,
                       buffers.mask.data(), kStreamWidth, kStreamWidth, kStreamHeight, kernel);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * kStreamYuy2Bytes);
}

void Convert(benchmark::State& state, Buffers& buffers, video::BgraToYuy2RowKernel kernel) {
  for (auto _ : state) {
    video::ConvertBgraToYuy2(buffers.bgra_stream.data(), 4 * kStreamWidth, kStreamWidth,
                             kStreamHeight, buffers.image.data(), 2 * kStreamWidth, kernel);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * 2 * kStreamYuy2Bytes);
}

void Alpha(benchmark::State& state, Buffers& buffers, video::AlphaRowKernel kernel) {
  for (auto _ : state) {
    video::ExtractAlpha(buffers.bgra_stream.data(), 4 * kStreamWidth, kStreamWidth, kStreamHeight,
                        kTransparency, buffers.mask.data(), kernel);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * 2 * kStreamYuy2Bytes);
}

void KeyMask(benchmark::State& state, Buffers& buffers, video::KeyMaskRowKernel kernel) {
  const ColorKey key{100, 128, 128, 128, 0, 40, 20, 20, 0};
  for (auto _ : state) {
    video::BuildKeyMask(buffers.image.data(), 2 * kStreamWidth, kStreamWidth, kStreamHeight, key,
                        kTransparency, buffers.mask.data(), kernel);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * kStreamYuy2Bytes);
}

// The single-video overlay, as a host drives it: one frame in, one main frame out.
void SingleVideoPath(benchmark::State& state, Buffers& buffers, std::uint32_t fourcc,
                     const std::vector<std::uint8_t>& source, int width, int height) {
  CKelvoOverlaySingleVideo video;
  video.SetFrameSize(kMainWidth, kMainHeight);
  std::int32_t endless = DURATION_ENDLESS;
  video.SetParam(PARAM_DURATION, &endless);
  VideoStyle style{};
  style.version = VIDEO_STYLE_VERSION;
  style.enable = 1;
  style.left = kStreamX;
  style.top = kStreamY;
  style.width = kStreamWidth;
  style.height = kStreamHeight;
  style.transparency = kTransparency;
  video.SetParam(PARAM_STYLE, &style);
  const int bytes_per_pixel = fourcc == FOURCC_BGRA ? 4 : 2;
  VideoContent content{};
  content.version = 1;
  content.id = 1;
  content.width = width;
  content.height = height;
  content.fourcc = fourcc;
  content.data = source.data();
  content.stride = bytes_per_pixel * width;
  content.length = static_cast<std::int32_t>(source.size());
  if (video.SetParam(PARAM_CONTENT, &content) != RESULT_OK) {
    state.SkipWithError("the overlay refused the frame");
    return;
  }
  for (auto _ : state) {
    video.SetParam(PARAM_CONTENT, &content);
    video.Process(buffers.main.data(), buffers.main.data(), 2 * kMainWidth, 2 * kMainWidth);
    benchmark::ClobberMemory();
  }
}

// The scaling library on its own: the same 1920x1080 YUY2 frame to 640x360.
void ScalerAlone(benchmark::State& state, Buffers& buffers) {
  CKelvoBaseVideoProcessor* scaler = KelvoCreateVideoScalingProcessor();
  if (scaler == nullptr) {
    state.SkipWithError("no scaler");
    return;
  }
  scaler->ReservedA();
  scaler->SetFrameSize(kSourceWidth, kSourceHeight);
  std::int32_t sizes[6] = {kStreamWidth,  kStreamHeight, kStreamWidth,
                           kStreamHeight, kStreamWidth,  kStreamHeight};
  scaler->SetParam(SCALER_PARAM_OUTPUT_SIZE, sizes);
  for (auto _ : state) {
    scaler->Process(buffers.yuy2_source.data(), buffers.scaled.data(), 2 * kSourceWidth,
                    2 * kStreamWidth);
    benchmark::ClobberMemory();
  }
  delete scaler;
}

FramePointer YuyvFrameOf(const std::vector<std::uint8_t>& bytes, int width, int height) {
  FramePointer frame = AllocateVideoFrame(width, height, AV_PIX_FMT_YUYV422);
  if (frame) {
    for (int y = 0; y < height; ++y) {
      std::memcpy(frame->data[0] + static_cast<std::ptrdiff_t>(y) * frame->linesize[0],
                  bytes.data() + static_cast<std::ptrdiff_t>(y) * 2 * width, 2 * width);
    }
  }
  return frame;
}

// FFmpeg on the same frames: the source split in two, one half scaled and laid over the
// other, which stands for the main frame (both are 1920x1080 YUY2).
void FfmpegScaleOverlay(benchmark::State& state, Buffers& buffers) {
  FramePointer stream = YuyvFrameOf(buffers.yuy2_source, kSourceWidth, kSourceHeight);
  FramePointer output(av_frame_alloc());
  const std::string filters =
      "split[main][stream];[stream]scale=" + std::to_string(kStreamWidth) + ":" +
      std::to_string(kStreamHeight) +
      ":flags=bicubic+accurate_rnd[small];[main][small]overlay=x=" + std::to_string(kStreamX) +
      ":y=" + std::to_string(kStreamY) + ":format=yuv422,format=pix_fmts=yuyv422";
  std::string error;
  std::optional<FilterGraph> graph =
      FilterGraph::Create(kSourceWidth, kSourceHeight, AV_PIX_FMT_YUYV422, filters, error);
  if (!stream || !output || !graph) {
    state.SkipWithError(error.empty() ? "out of memory" : error.c_str());
    return;
  }
  std::int64_t timestamp = 0;
  for (auto _ : state) {
    stream->pts = timestamp++;
    const int result = graph->Process(stream.get(), output.get());
    if (result < 0) {
      state.SkipWithError(FfmpegErrorText(result).c_str());
      break;
    }
    av_frame_unref(output.get());
  }
  state.SetLabel("[" + graph->description() + "]");
}

struct Named {
  const char* name;
  void (*run)(benchmark::State&, Buffers&);
};

// Every name starts with "Video", so --benchmark_filter=Video keeps the baselines too.
const std::array kBenchmarks = {
    Named{"VideoMemcpyBaseline/640x360", &Memcpy},
    Named{"VideoConstantBlend/640x360",
          [](benchmark::State& s, Buffers& b) {
            ConstantBlend(s, b, video::BestConstantBlendRowKernel());
          }},
    Named{"VideoConstantBlendScalar/640x360",
          [](benchmark::State& s, Buffers& b) {
            ConstantBlend(s, b, &video::ConstantBlendRowScalar);
          }},
    Named{"VideoMaskedBlend/640x360",
          [](benchmark::State& s, Buffers& b) {
            MaskedBlend(s, b, video::BestMaskedBlendRowKernel());
          }},
    Named{"VideoMaskedBlendScalar/640x360",
          [](benchmark::State& s, Buffers& b) { MaskedBlend(s, b, &video::MaskedBlendRowScalar); }},
    Named{"VideoBgraToYuy2/640x360",
          [](benchmark::State& s, Buffers& b) { Convert(s, b, video::BestBgraToYuy2RowKernel()); }},
    Named{"VideoBgraToYuy2Scalar/640x360",
          [](benchmark::State& s, Buffers& b) { Convert(s, b, &video::BgraToYuy2RowScalar); }},
    Named{"VideoExtractAlpha/640x360",
          [](benchmark::State& s, Buffers& b) { Alpha(s, b, video::BestAlphaRowKernel()); }},
    Named{"VideoExtractAlphaScalar/640x360",
          [](benchmark::State& s, Buffers& b) { Alpha(s, b, &video::ExtractAlphaRowScalar); }},
    Named{"VideoKeyMask/640x360",
          [](benchmark::State& s, Buffers& b) { KeyMask(s, b, video::BestKeyMaskRowKernel()); }},
    Named{"VideoKeyMaskScalar/640x360",
          [](benchmark::State& s, Buffers& b) { KeyMask(s, b, &video::KeyMaskRowScalar); }},
    Named{"VideoSingleVideoPath/yuy2_1920x1080_to_640x360",
          [](benchmark::State& s, Buffers& b) {
            SingleVideoPath(s, b, FOURCC_YUY2, b.yuy2_source, kSourceWidth, kSourceHeight);
          }},
    Named{"VideoSingleVideoPath/bgra_1920x1080_to_640x360",
          [](benchmark::State& s, Buffers& b) {
            SingleVideoPath(s, b, FOURCC_BGRA, b.bgra_source, kSourceWidth, kSourceHeight);
          }},
    Named{"VideoSingleVideoPath/bgra_640x360_unscaled",
          [](benchmark::State& s, Buffers& b) {
            SingleVideoPath(s, b, FOURCC_BGRA, b.bgra_stream, kStreamWidth, kStreamHeight);
          }},
    Named{"VideoScalerAlone/yuy2_1920x1080_to_640x360", &ScalerAlone},
    Named{"VideoFfmpegScaleOverlay/yuy2_1920x1080_to_640x360", &FfmpegScaleOverlay},
};

std::optional<double> Ratio(std::optional<double> numerator, std::optional<double> denominator) {
  if (!numerator || !denominator || *denominator <= 0) {
    return std::nullopt;
  }
  return *numerator / *denominator;
}

void PrintRatio(const char* what, std::optional<double> value) {
  if (value) {
    std::printf("  %-58s %8.2f\n", what, *value);
  } else {
    std::printf("  %-58s %8s\n", what, "n/a");
  }
}

void PrintRatioTable(const RecordingReporter& reporter) {
  const auto time = [&](const char* name) { return reporter.Microseconds(name); };
  const auto copy = time("VideoMemcpyBaseline/640x360");
  const auto constant = time("VideoConstantBlend/640x360");
  const auto masked = time("VideoMaskedBlend/640x360");
  const auto path = time("VideoSingleVideoPath/yuy2_1920x1080_to_640x360");
  const auto scaler = time("VideoScalerAlone/yuy2_1920x1080_to_640x360");
  std::printf("\nRatios of real time, all measured in this run (blends: 640x360 into 1920x1080)\n");
  PrintRatio("constant blend / memcpy of its bytes", Ratio(constant, copy));
  PrintRatio("masked blend / memcpy of its bytes", Ratio(masked, copy));
  PrintRatio("constant blend scalar / SSE2",
             Ratio(time("VideoConstantBlendScalar/640x360"), constant));
  PrintRatio("masked blend scalar / SSE2", Ratio(time("VideoMaskedBlendScalar/640x360"), masked));
  PrintRatio("BGRA to YUY2 scalar / SSE2",
             Ratio(time("VideoBgraToYuy2Scalar/640x360"), time("VideoBgraToYuy2/640x360")));
  PrintRatio("alpha extraction scalar / SSE2",
             Ratio(time("VideoExtractAlphaScalar/640x360"), time("VideoExtractAlpha/640x360")));
  PrintRatio("key mask scalar / SSE2",
             Ratio(time("VideoKeyMaskScalar/640x360"), time("VideoKeyMask/640x360")));
  PrintRatio("single-video path (YUY2 intake + blend) / scaler alone", Ratio(path, scaler));
  PrintRatio("FFmpeg scale+overlay / single-video path",
             Ratio(time("VideoFfmpegScaleOverlay/yuy2_1920x1080_to_640x360"), path));
  PrintRatio("BGRA path / YUY2 path",
             Ratio(time("VideoSingleVideoPath/bgra_1920x1080_to_640x360"), path));
  const auto constant_ratio = Ratio(constant, copy);
  const auto masked_ratio = Ratio(masked, copy);
  const int over = (constant_ratio && *constant_ratio > kBlendToMemcpyGoal ? 1 : 0) +
                   (masked_ratio && *masked_ratio > kBlendToMemcpyGoal ? 1 : 0);
  std::printf("blends above %.1f x memcpy: %d of 2\n", kBlendToMemcpyGoal, over);
}

}  // namespace
}  // namespace kelvo::bench

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
    return 1;
  }
  kelvo::bench::Buffers buffers;
  for (const kelvo::bench::Named& named : kelvo::bench::kBenchmarks) {
    benchmark::RegisterBenchmark(named.name, [&buffers, run = named.run](benchmark::State& state) {
      run(state, buffers);
    })->Unit(benchmark::kMicrosecond);
  }
  const auto options = isatty(STDOUT_FILENO) != 0 ? benchmark::ConsoleReporter::OO_ColorTabular
                                                  : benchmark::ConsoleReporter::OO_Tabular;
  kelvo::bench::RecordingReporter reporter(options);
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::fflush(stdout);
  kelvo::bench::PrintRatioTable(reporter);
  benchmark::Shutdown();
  return 0;
}

// Benchmarks of one picture load with scaling (a 1920x1080 PNG to 400x225), the work the
// image overlay does when it is configured, beside FFmpeg decoding and scaling the same file;
// the ratios between them, all from this run, follow the table.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/frame.h>
#include <libswscale/swscale.h>
}

#include "platform/picture_file.h"
#include "recording_reporter.h"

namespace kelvo::bench {
namespace {

constexpr int kPictureWidth = 1920;
constexpr int kPictureHeight = 1080;
constexpr int kScaledWidth = 400;
constexpr int kScaledHeight = 225;
constexpr const char* kLoadName = "PictureLoadPng1920x1080To400x225";
constexpr const char* kDecodeName = "PictureDecodePng1920x1080";
constexpr const char* kFfmpegName = "PictureFfmpegDecodeAndBicubic1920x1080To400x225";

// A logo-like picture: smooth colour, a soft alpha edge around an opaque middle, and some fine
// detail, so that PNG compresses it as it would a real picture.
std::vector<std::uint8_t> MakePicture() {
  // Four bytes per pixel in B, G, R, A order, rows packed without padding; EncodePng reads the
  // buffer with the same index formula.
  std::vector<std::uint8_t> bgra(static_cast<std::size_t>(kPictureWidth) * kPictureHeight * 4);
  for (int y = 0; y < kPictureHeight; ++y) {
    for (int x = 0; x < kPictureWidth; ++x) {
      std::uint8_t* pixel = &bgra[(static_cast<std::size_t>(y) * kPictureWidth + x) * 4];
      // Offsets from the centre are scaled by half the width and half the height, so both run from
      // -1 to just under 1 and the alpha edge is an ellipse that fits the picture, not a circle.
      const double dx = (x - kPictureWidth / 2.0) / (kPictureWidth / 2.0);
      const double dy = (y - kPictureHeight / 2.0) / (kPictureHeight / 2.0);
      const double distance = std::sqrt(dx * dx + dy * dy);
      // The multiplication comes before the integer division, so the ramp keeps its steps: x = 960
      // gives 127 and the last column, 1919, gives 254.
      pixel[0] = static_cast<std::uint8_t>(x * 255 / kPictureWidth);
      pixel[1] = static_cast<std::uint8_t>(y * 255 / kPictureHeight);
      // A checkerboard of 16-pixel squares that alternates between 100 and 180.
      pixel[2] = static_cast<std::uint8_t>(((x / 16 + y / 16) % 2) * 80 + 100);
      // Opaque inside 0.8, clear beyond 1.0 and linear between: a distance of 0.9 gives 0.1 * 5 *
      // 255 = 127.5, stored as 127. The factor 5 stretches the 0.2-wide band over the full range,
      // so the edge joins 255 without a jump.
      pixel[3] = static_cast<std::uint8_t>(distance < 0.8   ? 255
                                           : distance > 1.0 ? 0
                                                            : (1.0 - distance) * 5 * 255);
    }
  }
  return bgra;
}

// FFmpeg's PNG encoder, at its default compression.
std::vector<std::uint8_t> EncodePng(const std::vector<std::uint8_t>& bgra) {
  // Stays empty unless every step below succeeds; RegisterBenchmarks takes an empty result as the
  // failure.
  std::vector<std::uint8_t> png;
  const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_PNG);
  AVCodecContext* context = codec != nullptr ? avcodec_alloc_context3(codec) : nullptr;
  AVFrame* frame = av_frame_alloc();
  AVPacket* packet = av_packet_alloc();
  if (context != nullptr && frame != nullptr && packet != nullptr) {
    context->width = kPictureWidth;
    context->height = kPictureHeight;
    context->pix_fmt = AV_PIX_FMT_RGBA;
    // A still picture has no timing, but libavcodec wants a time base set on a video encoder
    // before it is opened.
    context->time_base = AVRational{1, 25};
    frame->width = kPictureWidth;
    frame->height = kPictureHeight;
    frame->format = AV_PIX_FMT_RGBA;
    // The frame's size and format must be set before av_frame_get_buffer, which works out the
    // allocation from them.
    if (avcodec_open2(context, codec, nullptr) == 0 && av_frame_get_buffer(frame, 0) == 0) {
      for (int y = 0; y < kPictureHeight; ++y) {
        for (int x = 0; x < kPictureWidth; ++x) {
          const std::uint8_t* from = &bgra[(static_cast<std::size_t>(y) * kPictureWidth + x) * 4];
          // Rows are stepped by linesize, which FFmpeg may pad beyond width * 4 for alignment;
          // assuming packed rows would skew the picture.
          std::uint8_t* to = frame->data[0] + static_cast<std::ptrdiff_t>(y) * frame->linesize[0] +
                             static_cast<std::ptrdiff_t>(x) * 4;
          // Red and blue trade places, because the source is BGRA and the frame is RGBA.
          to[0] = from[2];
          to[1] = from[1];
          to[2] = from[0];
          to[3] = from[3];
        }
      }
      // The null frame tells the encoder that no more input follows, so it hands out whatever it
      // still holds; one picture then comes back as one packet.
      if (avcodec_send_frame(context, frame) == 0 && avcodec_send_frame(context, nullptr) == 0 &&
          avcodec_receive_packet(context, packet) == 0) {
        png.assign(packet->data, packet->data + packet->size);
      }
    }
  }
  // Reached on success and failure alike; these calls accept pointers that are still null. The
  // bytes in png are a copy, so they outlive the packet.
  av_packet_free(&packet);
  av_frame_free(&frame);
  avcodec_free_context(&context);
  return png;
}

// The encoded file shared by the three benchmarks. RegisterBenchmarks fills it once before any of
// them runs, and they only read it, so encoding is never part of a measured time.
std::vector<std::uint8_t>& PngBytes() {
  static std::vector<std::uint8_t> bytes;
  return bytes;
}

// Source and result are created anew in each iteration, so the time covers opening, scaling and
// releasing them. The rectangle passed to Scale spans the whole picture, so nothing is cropped.
void LoadWithScaling(benchmark::State& state) {
  const std::vector<std::uint8_t>& png = PngBytes();
  for (auto _ : state) {
    platform::PictureSource source;
    platform::PicturePixels scaled;
    if (source.OpenBytes(png.data(), png.size()) != platform::PictureStatus::kOk ||
        source.Scale({0, 0, kPictureWidth, kPictureHeight}, kScaledWidth, kScaledHeight, &scaled) !=
            platform::PictureStatus::kOk) {
      state.SkipWithError("the picture did not load");
      return;
    }
    // Keeps the compiler from treating the scaled pixels as unused and dropping work.
    benchmark::DoNotOptimize(scaled.pixels.get());
  }
}

// Does the OpenBytes step of LoadWithScaling and stops before Scale; PrintRatios divides the two
// times to show how much of a load is spent before scaling.
void DecodeOnly(benchmark::State& state) {
  const std::vector<std::uint8_t>& png = PngBytes();
  for (auto _ : state) {
    platform::PictureSource source;
    if (source.OpenBytes(png.data(), png.size()) != platform::PictureStatus::kOk) {
      state.SkipWithError("the picture did not decode");
      return;
    }
    benchmark::DoNotOptimize(source.width());
  }
}

// The peer: libavcodec's PNG decoder and libswscale's bicubic scaler to BGRA, no alpha care.
void FfmpegDecodeAndScale(benchmark::State& state) {
  const std::vector<std::uint8_t>& png = PngBytes();
  const AVCodec* codec = avcodec_find_decoder(AV_CODEC_ID_PNG);
  // Allocated once outside the timed loop, while the codec and scaler contexts are built and freed
  // in every iteration and so count towards the time.
  std::vector<std::uint8_t> scaled(static_cast<std::size_t>(kScaledWidth) * kScaledHeight * 4);
  for (auto _ : state) {
    AVCodecContext* context = avcodec_alloc_context3(codec);
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    // One thread keeps the decoding serial, and it lets the frame be received straight after its
    // only packet, where frame threading could hold it back and ask for more input.
    context->thread_count = 1;
    bool ok = avcodec_open2(context, codec, nullptr) == 0 &&
              av_new_packet(packet, static_cast<int>(png.size())) == 0;
    if (ok) {
      // av_new_packet allocates the padding that FFmpeg decoders require after the data, which the
      // png vector does not have; the copy is part of the measured time.
      std::memcpy(packet->data, png.data(), png.size());
      ok = avcodec_send_packet(context, packet) == 0 && avcodec_receive_frame(context, frame) == 0;
    }
    if (ok) {
      // Made from the decoded frame's own size and format, which are known only after decoding.
      SwsContext* scaler = sws_getContext(
          frame->width, frame->height, static_cast<AVPixelFormat>(frame->format), kScaledWidth,
          kScaledHeight, AV_PIX_FMT_BGRA, SWS_BICUBIC, nullptr, nullptr, nullptr);
      std::uint8_t* planes[4] = {scaled.data(), nullptr, nullptr, nullptr};
      const int strides[4] = {kScaledWidth * 4, 0, 0, 0};
      // sws_scale returns the number of output rows written, so anything but 225 counts as a
      // failure.
      ok = scaler != nullptr && sws_scale(scaler, frame->data, frame->linesize, 0, frame->height,
                                          planes, strides) == kScaledHeight;
      sws_freeContext(scaler);
    }
    // Freed before ok is tested, so the early return below leaks nothing.
    av_frame_free(&frame);
    av_packet_free(&packet);
    avcodec_free_context(&context);
    if (!ok) {
      state.SkipWithError("FFmpeg did not decode and scale the picture");
      return;
    }
    benchmark::DoNotOptimize(scaled.data());
  }
}

// Encodes the picture first and registers nothing when that fails. The names given here are also
// the keys PrintRatios looks up, so both sides use the same constants.
bool RegisterBenchmarks(std::string& error) {
  PngBytes() = EncodePng(MakePicture());
  if (PngBytes().empty()) {
    error = "cannot encode the 1920x1080 PNG";
    return false;
  }
  benchmark::RegisterBenchmark(kLoadName, LoadWithScaling)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark(kDecodeName, DecodeOnly)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark(kFfmpegName, FfmpegDecodeAndScale)->Unit(benchmark::kMillisecond);
  return true;
}

// Must follow the runs. Prints nothing unless all three times exist, for example when a
// command-line filter left one benchmark out.
void PrintRatios(const RecordingReporter& reporter) {
  const auto load = reporter.Microseconds(kLoadName);
  const auto decode = reporter.Microseconds(kDecodeName);
  const auto ffmpeg = reporter.Microseconds(kFfmpegName);
  if (!load || !decode || !ffmpeg) {
    return;
  }
  // The times arrive in microseconds, hence the division by 1000. With a load of 6000, decoding of
  // 4500 and FFmpeg at 8000, this prints 6.00 ms = 0.75 x FFmpeg (8.00 ms) and 75%.
  std::printf(
      "\nPicture load, 1920x1080 PNG (%zu bytes) to 400x225, measured in this run:\n"
      "  load with scaling %.2f ms = %.2f x FFmpeg decode + bicubic swscale (%.2f ms);\n"
      "  decoding alone is %.0f%% of the load\n",
      PngBytes().size(), *load / 1000, *load / *ffmpeg, *ffmpeg / 1000, 100 * *decode / *load);
}

}  // namespace
}  // namespace kelvo::bench

int main(int argc, char** argv) {
  // Takes Google Benchmark's own flags out of argv, so whatever remains is unknown and ends the
  // program below.
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
    return 1;
  }
  std::string error;
  if (!kelvo::bench::RegisterBenchmarks(error)) {
    std::fprintf(stderr, "kelvo_picture_load_bench: %s\n", error.c_str());
    return 1;
  }
  kelvo::bench::RecordingReporter reporter;
  reporter.RunSpecified();
  kelvo::bench::PrintRatios(reporter);
  benchmark::Shutdown();
  return 0;
}

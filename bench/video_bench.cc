// Benchmarks of the video overlays on a 1920x1080 YUY2 main frame with a 640x360 stream:
// the blends and conversions alone, with the kernel this processor gets and with each lesser
// one (SSE2, scalar), beside a memcpy of the stream's rows into the main frame (the bytes the
// blend writes); the same cache-cold, cycling through more main frames and streams than the
// last-level cache holds, as live video arrives; the whole single-video path (intake with
// scaling from 1920x1080, then the blend) for YUY2 and BGRA, the scaling library alone on the
// same frames, and FFmpeg's scale and overlay filters; the mixer with the same stream; the
// video buffer's unscaled intake of a whole BGRA frame, and the same work on rows in cache;
// memcpy of the bytes each of those must touch. After the runs a table gives the ratios between
// them, all from times measured in this run.
#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <vector>

extern "C" {
#include <libavutil/frame.h>
}

#include "cold_copies.h"
#include "core/color_space.h"
#include "core/cpu_features.h"
#include "ffmpeg_filter_graph.h"
#include "ffmpeg_frame.h"
#include "filter_graph_timing.h"
#include "kelvo/kelvo.h"
#include "kelvo/scaler.h"
#include "ratio_format.h"
#include "recording_reporter.h"
#include "video/bgra_intake.h"
#include "video/key_mask.h"
#include "video/single_video_overlay.h"
#include "video/video_blend.h"
#include "video/video_buffer.h"

namespace kelvo::bench {
namespace {

constexpr int kMainWidth = 1920;
constexpr int kMainHeight = 1080;
constexpr int kSourceWidth = 1920;
constexpr int kSourceHeight = 1080;
constexpr int kStreamWidth = 640;
constexpr int kStreamHeight = 360;
// The stream lies wholly inside the main frame: 1216 + 640 = 1856 of 1920 columns and 64 + 360 =
// 424 of 1080 rows. The column is even, so the rectangle starts at a whole YUY2 pixel pair.
constexpr int kStreamX = 1216;
constexpr int kStreamY = 64;
constexpr std::int32_t kTransparency = 30;
// Row strides of the main frame, the stream's YUY2 image and its BGRA frame.
constexpr std::ptrdiff_t kMainStride = std::ptrdiff_t{2} * kMainWidth;
// The rows are packed without padding: 1280 bytes for YUY2 and 2560 for BGRA, against 3840 in the
// main frame.
constexpr std::ptrdiff_t kStreamStride = std::ptrdiff_t{2} * kStreamWidth;
constexpr std::ptrdiff_t kStreamBgraStride = std::ptrdiff_t{4} * kStreamWidth;
// The blends should cost no more than this many times a memcpy of their bytes.
constexpr double kBlendToMemcpyGoal = 1.5;

// The same seed gives the same bytes in every run, so runs work on equal data. Each caller passes
// its own seed so that the buffers differ from one another.
std::vector<std::uint8_t> RandomBytes(std::size_t size, unsigned seed) {
  std::vector<std::uint8_t> bytes(size);
  std::mt19937 generator(seed);
  for (auto& b : bytes) {
    b = static_cast<std::uint8_t>(generator());
  }
  return bytes;
}

// 640 * 360 = 230400, which is also the size of a mask in bytes, at one byte per pixel.
constexpr std::size_t kStreamPixels = std::size_t{kStreamWidth} * kStreamHeight;

// Declared ahead because a member of Buffers is initialized with it, while its definition comes
// after the struct.
std::vector<std::uint8_t> KeyedMask();

// Every buffer the benchmarks share, made once before any runs.
struct Buffers {
  // The hot blends and the overlay path write into this frame in place and nothing restores it, so
  // its content depends on what ran before.
  std::vector<std::uint8_t> main = RandomBytes(std::size_t{2} * kMainWidth * kMainHeight, 1);
  std::vector<std::uint8_t> yuy2_source =
      RandomBytes(std::size_t{2} * kSourceWidth * kSourceHeight, 2);
  std::vector<std::uint8_t> bgra_source =
      RandomBytes(std::size_t{4} * kSourceWidth * kSourceHeight, 3);
  std::vector<std::uint8_t> bgra_stream =
      RandomBytes(std::size_t{4} * kStreamWidth * kStreamHeight, 4);
  // Source of the hot copy and blends, but also the target of the BGRA conversion. Benchmarks that
  // run after the conversion, such as the key mask, therefore read converted pixels and not the
  // first random bytes.
  std::vector<std::uint8_t> image = RandomBytes(kStreamStride * kStreamHeight + 64, 5);
  // Random for the plain masked blend, which is registered first. The alpha and key mask
  // benchmarks write their results here later, so moving them ahead of the blend would change the
  // mask it is timed with.
  std::vector<std::uint8_t> mask = RandomBytes(kStreamWidth * kStreamHeight + 16, 6);
  std::vector<std::uint8_t> scaled =
      std::vector<std::uint8_t>(std::size_t{2} * kStreamWidth * kStreamHeight);
  // A key mask as a green screen gives it: a keyed ellipse (0) inside opaque video (255).
  std::vector<std::uint8_t> keyed_mask = KeyedMask();
};

std::vector<std::uint8_t> KeyedMask() {
  constexpr std::uint8_t kKeyY = 145;
  constexpr std::uint8_t kKeyU = 54;
  constexpr std::uint8_t kKeyV = 34;
  std::vector<std::uint8_t> image = RandomBytes(2 * kStreamPixels, 7);
  for (int y = 0; y < kStreamHeight; ++y) {
    // Goes two pixels at a time because a YUY2 pair shares one U and one V; keying a single pixel
    // of a pair would change the color of its neighbor.
    for (int x = 0; x < kStreamWidth; x += 2) {
      // The ellipse is centered at (320, 180) with half axes of 640 / 2.5 = 256 and 360 / 2.5 =
      // 144, so it covers about half of the picture. On row 180, x = 64 gives exactly -1 and is
      // inside, while x = 62 is outside.
      const double dx = (x - kStreamWidth / 2.0) / (kStreamWidth / 2.5);
      const double dy = (y - kStreamHeight / 2.0) / (kStreamHeight / 2.5);
      if (dx * dx + dy * dy <= 1.0) {
        // A pair takes four bytes in the order Y, U, Y, V. Since x is even, the offset falls on
        // the start of a pair.
        std::uint8_t* p = &image[(static_cast<std::size_t>(y) * kStreamWidth + x) * 2];
        p[0] = kKeyY;
        p[1] = kKeyU;
        p[2] = kKeyY;
        p[3] = kKeyV;
      }
    }
  }
  std::vector<std::uint8_t> mask(kStreamPixels + 16);
  const ColorKey key{100, kKeyY, kKeyU, kKeyV, 0, 8, 8, 8, 0};
  // Uses the scalar kernel, so the mask is built the same way on each processor. The 0 stands
  // where the timed benchmark passes its transparency, so the video outside the key stays fully
  // opaque.
  video::BuildKeyMask(image.data(), kStreamStride, kStreamWidth, kStreamHeight, key, 0, mask.data(),
                      &video::KeyMaskRowScalar);
  return mask;
}

// Cache-cold working sets: main frames (only the rows the stream covers, at the main frame's
// stride), images and masks, each touched once in a cycle larger than the last-level cache.
struct ColdBuffers {
  // One main frame of the cycle holds 3840 * 360 = 1382400 bytes: full rows, but only as many as
  // the stream is high.
  static constexpr std::size_t kMainRows = std::size_t{2} * kMainWidth * kStreamHeight;
  // Bytes a masked blend touches in one copy: 460800 in the main frame, 460800 in the image and
  // 230400 in the mask, 1152000 together. The parts of the main rows beside the stream are left
  // out, since the blend skips them.
  static constexpr std::size_t kTouched = 2 * kStreamPixels * 2 + kStreamPixels;
  // Has to stay ahead of the vectors: members are initialized in the order of declaration, and the
  // three sizes below depend on it.
  int copies = ColdCopies(kTouched);
  std::vector<std::uint8_t> main = RandomBytes(kMainRows * copies, 11);
  std::vector<std::uint8_t> image = RandomBytes(2 * kStreamPixels * copies, 12);
  std::vector<std::uint8_t> mask = std::vector<std::uint8_t>(kStreamPixels * copies);

  std::uint8_t* MainAt(int copy) {
    // No row offset is added, unlike in the hot main frame, because each copy begins at the
    // stream's first row. Only the 2 * 1216 = 2432 bytes to its left are skipped.
    return main.data() + kMainRows * copy + std::size_t{2} * kStreamX;
  }
  [[nodiscard]] const std::uint8_t* ImageAt(int copy) const {
    return image.data() + 2 * kStreamPixels * copy;
  }
  [[nodiscard]] const std::uint8_t* MaskAt(int copy) const {
    return mask.data() + kStreamPixels * copy;
  }
};

// Built on first use, so that a run filtered to the hot benchmarks allocates none of it.
ColdBuffers& Cold(const Buffers& buffers) {
  // The lambda runs at the first call only; later calls get the same object and their argument
  // goes unused. The cold benchmarks thus share one set of buffers.
  static ColdBuffers cold = [&buffers] {
    ColdBuffers made;
    for (int copy = 0; copy < made.copies; ++copy) {
      // Every copy holds the same keyed mask but at its own address, so moving to the next copy
      // reads memory that the last iteration did not touch.
      std::memcpy(made.mask.data() + kStreamPixels * copy, buffers.keyed_mask.data(),
                  kStreamPixels);
    }
    return made;
  }();
  return cold;
}

std::uint8_t* MainAt(Buffers& buffers) {
  // 64 rows of 3840 bytes plus 2432 bytes: the stream starts 248192 bytes into the main frame.
  return buffers.main.data() + kStreamY * kMainStride + std::ptrdiff_t{2} * kStreamX;
}

// 460800 bytes, the amount the copy and each blend write per iteration, so their throughput
// figures can be set side by side.
constexpr std::int64_t kStreamYuy2Bytes = std::int64_t{2} * kStreamWidth * kStreamHeight;

void Memcpy(benchmark::State& state, Buffers& buffers) {
  for (auto _ : state) {
    for (int y = 0; y < kStreamHeight; ++y) {
      // Copies row by row because the strides differ: 1280 bytes are written, then the rest of the
      // 3840-byte main row is passed over. The blends walk the same target rows, which is what
      // makes this their baseline.
      std::memcpy(MainAt(buffers) + y * kMainStride, buffers.image.data() + y * kStreamStride,
                  kStreamStride);
    }
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * kStreamYuy2Bytes);
}

void ConstantBlend(benchmark::State& state, Buffers& buffers,
                   video::ConstantBlendRowKernel kernel) {
  for (auto _ : state) {
    // The kernel is an argument, so one benchmark body serves all three levels and the times
    // differ by the row kernel alone.
    video::BlendConstant(MainAt(buffers), kMainStride, buffers.image.data(), kStreamStride,
                         kStreamWidth, kStreamHeight, kTransparency, kernel);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * kStreamYuy2Bytes);
}

void MaskedBlend(benchmark::State& state, Buffers& buffers, const std::vector<std::uint8_t>& mask,
                 video::MaskedBlendRowKernel kernel) {
  for (auto _ : state) {
    // The mask is a parameter because the time may depend on its content: the caller passes either
    // random values or the keyed shape with its large areas of 0 and 255. Its stride equals the
    // width, at one byte per pixel.
    video::BlendMasked(MainAt(buffers), kMainStride, buffers.image.data(), kStreamStride,
                       mask.data(), kStreamWidth, kStreamWidth, kStreamHeight, kernel);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * kStreamYuy2Bytes);
}

// The cold forms: each iteration takes the next main frame, image and (keyed) mask of the
// cycle.
void ColdMemcpy(benchmark::State& state, Buffers& buffers) {
  // Fetched before the loop, so building the buffers at first use does not count as measured time.
  ColdBuffers& cold = Cold(buffers);
  int copy = 0;
  for (auto _ : state) {
    for (std::size_t y = 0; y < kStreamHeight; ++y) {
      std::memcpy(cold.MainAt(copy) + y * kMainStride, cold.ImageAt(copy) + y * kStreamStride,
                  std::size_t{2} * kStreamWidth);
    }
    benchmark::ClobberMemory();
    // Wraps to the first copy after the last one. With 10 copies the order is 0, 1 and so on to 9,
    // then 0 again, so a copy comes back only after all the others were used.
    copy = (copy + 1) % cold.copies;
  }
  state.SetBytesProcessed(state.iterations() * kStreamYuy2Bytes);
  state.SetLabel(std::to_string(cold.copies) + " frames in the cycle");
}

void ColdConstantBlend(benchmark::State& state, Buffers& buffers,
                       video::ConstantBlendRowKernel kernel) {
  ColdBuffers& cold = Cold(buffers);
  int copy = 0;
  for (auto _ : state) {
    // Walks the cycle in the same order as the cold copy, so that the two can be divided by each
    // other in the table.
    video::BlendConstant(cold.MainAt(copy), kMainStride, cold.ImageAt(copy), kStreamStride,
                         kStreamWidth, kStreamHeight, kTransparency, kernel);
    benchmark::ClobberMemory();
    copy = (copy + 1) % cold.copies;
  }
  state.SetBytesProcessed(state.iterations() * kStreamYuy2Bytes);
}

void ColdMaskedBlend(benchmark::State& state, Buffers& buffers,
                     video::MaskedBlendRowKernel kernel) {
  ColdBuffers& cold = Cold(buffers);
  int copy = 0;
  for (auto _ : state) {
    // Reads a third buffer per copy, the mask, which the cold copy does not. That extra memory
    // traffic is part of the ratio in the table.
    video::BlendMasked(cold.MainAt(copy), kMainStride, cold.ImageAt(copy), kStreamStride,
                       cold.MaskAt(copy), kStreamWidth, kStreamWidth, kStreamHeight, kernel);
    benchmark::ClobberMemory();
    copy = (copy + 1) % cold.copies;
  }
  state.SetBytesProcessed(state.iterations() * kStreamYuy2Bytes);
}

void Convert(benchmark::State& state, Buffers& buffers, video::BgraToYuy2RowKernel kernel) {
  for (auto _ : state) {
    video::ConvertBgraToYuy2(buffers.bgra_stream.data(), kStreamBgraStride, kStreamWidth,
                             kStreamHeight, buffers.image.data(), kStreamStride, kernel);
    benchmark::ClobberMemory();
  }
  // Counts the bytes read and not those written: BGRA has 4 bytes per pixel, twice the YUY2 size,
  // so 921600 per iteration.
  state.SetBytesProcessed(state.iterations() * 2 * kStreamYuy2Bytes);
}

// The conversion in a colour space of Kelvo's own: the same kernels with other constants.
void ConvertInColorSpace(benchmark::State& state, Buffers& buffers) {
  const YuvConstants constants = MakeYuvConstants(COLOR_MATRIX_BT709, COLOR_RANGE_LIMITED);
  for (auto _ : state) {
    video::ConvertBgraToYuy2(constants, buffers.bgra_stream.data(), kStreamBgraStride, kStreamWidth,
                             kStreamHeight, buffers.image.data(), kStreamStride);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * 2 * kStreamYuy2Bytes);
}

void Alpha(benchmark::State& state, Buffers& buffers, video::AlphaRowKernel kernel) {
  for (auto _ : state) {
    // Writes its result into the shared mask buffer, replacing the random bytes there.
    video::ExtractAlpha(buffers.bgra_stream.data(), kStreamBgraStride, kStreamWidth, kStreamHeight,
                        kTransparency, buffers.mask.data(), kernel);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * 2 * kStreamYuy2Bytes);
}

void KeyMask(benchmark::State& state, Buffers& buffers, video::KeyMaskRowKernel kernel) {
  // This key is centered on 128 in all three components, unlike the green one used to build the
  // keyed mask, and is applied to whatever the shared image holds at that moment.
  const ColorKey key{100, 128, 128, 128, 0, 40, 20, 20, 0};
  for (auto _ : state) {
    video::BuildKeyMask(buffers.image.data(), kStreamStride, kStreamWidth, kStreamHeight, key,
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
  // The parameters are passed by address, so even a single constant needs a variable of its own.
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
  // Only the two formats used here are told apart: anything other than BGRA is taken to have 2
  // bytes per pixel.
  const int bytes_per_pixel = fourcc == FOURCC_BGRA ? 4 : 2;
  VideoContent content{};
  content.version = 1;
  content.id = 1;
  content.width = width;
  content.height = height;
  content.fourcc = fourcc;
  content.data = source.data();
  // Rows are packed: 4 * 1920 = 7680 bytes for BGRA and 3840 for YUY2. The source vector must have
  // exactly this layout for the given width and height.
  content.stride = bytes_per_pixel * width;
  content.length = static_cast<std::int32_t>(source.size());
  // A first frame goes in before the timing starts, so a refusal shows up as a skipped run and the
  // work of the very first frame stays out of the loop. The calls in the loop are not checked
  // again.
  if (video.SetParam(PARAM_CONTENT, &content) != RESULT_OK) {
    state.SkipWithError("the overlay refused the frame");
    return;
  }
  for (auto _ : state) {
    // The frame is handed over anew in each iteration, so its intake is timed together with the
    // blend.
    video.SetParam(PARAM_CONTENT, &content);
    // The main frame is both input and output, so the overlay works in place and no separate copy
    // of the frame is needed.
    video.Process(buffers.main.data(), buffers.main.data(), kMainStride, kMainStride);
    benchmark::ClobberMemory();
  }
}

// What a scaled stream must touch at least: the whole source frame read and the stream's rows
// of the main frame written, as one memcpy of each.
void MemcpySourceAndDestination(benchmark::State& state, Buffers& buffers) {
  std::vector<std::uint8_t> copy(buffers.yuy2_source.size());
  for (auto _ : state) {
    std::memcpy(copy.data(), buffers.yuy2_source.data(), copy.size());
    for (int y = 0; y < kStreamHeight; ++y) {
      std::memcpy(MainAt(buffers) + y * kMainStride, buffers.scaled.data() + y * kStreamStride,
                  kStreamStride);
    }
    benchmark::ClobberMemory();
  }
}

// The mixer, as a host of the mixing call drives it: one 1920x1080 stream into 640x360.
void MixerPath(benchmark::State& state, Buffers& buffers) {
  const MixStreamDesc streams[2] = {
      {0, kMainWidth, kMainHeight, static_cast<std::int32_t>(kMainStride), 0, 0, 0, 0, 0},
      {0, kSourceWidth, kSourceHeight, 2 * kSourceWidth, kStreamX, kStreamY,
       kStreamX + kStreamWidth - 1, kStreamY + kStreamHeight - 1, kTransparency}};
  void* mixer = nullptr;
  if (KelvoMixVideoInit(&mixer, streams, 2) != RESULT_OK) {
    state.SkipWithError("the mixer refused the streams");
    return;
  }
  void* const frames[1] = {buffers.yuy2_source.data()};
  for (auto _ : state) {
    KelvoMixVideo(mixer, buffers.main.data(), frames);
    benchmark::ClobberMemory();
  }
  KelvoMixVideoUninit(mixer);
}

// The video buffer's intake of a whole 1920x1080 BGRA frame at its own size (no scaling):
// alpha, conversion and the image written.
void UnscaledBgraIntake(benchmark::State& state, Buffers& buffers) {
  COverlayVideoBuffer buffer;
  VideoStreamDesc descriptor{};
  descriptor.id = 1;
  descriptor.enable = 1;
  descriptor.sourceWidth = kSourceWidth;
  descriptor.sourceHeight = kSourceHeight;
  descriptor.fourcc = FOURCC_BGRA;
  descriptor.right = kSourceWidth - 1;
  descriptor.bottom = kSourceHeight - 1;
  descriptor.transparency = kTransparency;
  buffer.SetTargetSize(kMainWidth, kMainHeight);
  if (buffer.Configure(descriptor) != RESULT_OK) {
    state.SkipWithError("the buffer refused the stream");
    return;
  }
  VideoFrameRecord frame{1, 0, buffers.bgra_source.data(), 4 * kSourceWidth, FRAME_LENGTH_UNKNOWN,
                         0, 0};
  for (auto _ : state) {
    buffer.PushFrame(frame, FOURCC_BGRA, 0, nullptr);
    benchmark::ClobberMemory();
  }
}

// The bytes of that BGRA frame, copied once.
void MemcpyBgraFrame(benchmark::State& state, Buffers& buffers) {
  std::vector<std::uint8_t> copy(buffers.bgra_source.size());
  for (auto _ : state) {
    std::memcpy(copy.data(), buffers.bgra_source.data(), copy.size());
    benchmark::ClobberMemory();
  }
}

// The intake's work with every row in cache: the frame's first row taken as all 1080 rows, each
// written over the last. Beside the intake it shows how much of the intake's time is memory.
void BgraIntakeFromCache(benchmark::State& state, Buffers& buffers, const YuvConstants& constants) {
  std::vector<std::uint8_t> image(std::size_t{2} * kSourceWidth);
  std::vector<std::uint8_t> mask(kSourceWidth);
  const video::BgraConversion conversion(constants);
  for (auto _ : state) {
    video::TakeBgraImage(conversion, buffers.bgra_source.data(), 0, kSourceWidth, kSourceHeight,
                         kTransparency, image.data(), 0, mask.data(), 0);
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
    // Gives the source stride as 2 * 1920 = 3840 bytes and the target stride as 1280. The result
    // goes into its own buffer, so the image used by the blends is left alone.
    scaler->Process(buffers.yuy2_source.data(), buffers.scaled.data(), 2 * kSourceWidth,
                    kStreamStride);
    benchmark::ClobberMemory();
  }
  // The caller owns the scaler. The only earlier return is the one for a null pointer, where there
  // is nothing to delete.
  delete scaler;
}

// Copies row by row because FFmpeg may pad its rows beyond 2 * width. Gives back an empty pointer
// when the frame can't be allocated, which the caller has to check.
FramePointer YuyvFrameOf(const std::vector<std::uint8_t>& bytes, int width, int height) {
  FramePointer frame = AllocateVideoFrame(width, height, AV_PIX_FMT_YUYV422);
  if (frame) {
    for (int y = 0; y < height; ++y) {
      std::memcpy(frame->data[0] + static_cast<std::ptrdiff_t>(y) * frame->linesize[0],
                  bytes.data() + static_cast<std::ptrdiff_t>(y) * 2 * width,
                  std::size_t{2} * width);
    }
  }
  return frame;
}

// FFmpeg on the same frames: the source split in two, one half scaled and laid over the
// other, which stands for the main frame (both are 1920x1080 YUY2).
void FfmpegScaleOverlay(benchmark::State& state, Buffers& buffers) {
  FramePointer stream = YuyvFrameOf(buffers.yuy2_source, kSourceWidth, kSourceHeight);
  const std::string filters =
      "split[main][stream];[stream]scale=" + std::to_string(kStreamWidth) + ":" +
      std::to_string(kStreamHeight) +
      ":flags=bicubic+accurate_rnd[small];[main][small]overlay=x=" + std::to_string(kStreamX) +
      ":y=" + std::to_string(kStreamY) + ":format=yuv422,format=pix_fmts=yuyv422";
  std::string error;
  std::optional<FilterGraph> graph =
      FilterGraph::Create(kSourceWidth, kSourceHeight, AV_PIX_FMT_YUYV422, filters, error);
  if (!stream || !graph) {
    // An empty error text means that the graph reported nothing, so the failure is put down to the
    // frame allocation.
    state.SkipWithError(error.empty() ? "out of memory" : error.c_str());
    return;
  }
  TimeFilterGraph(state, *graph, *stream);
  state.SetLabel("[" + graph->description() + "]");
}

struct Named {
  std::string name;
  // Takes the buffers as an argument, so the list can be built without them; main binds the real
  // ones at registration.
  std::function<void(benchmark::State&, Buffers&)> run;
};

// A kernel family at each level: the one this processor gets (no suffix), then "Sse2" and
// "Scalar" where they differ from it.
template <typename Kernel>
struct Levels {
  Kernel best;
  Kernel sse2;
  Kernel scalar;
};

constexpr const char* kSize = "/640x360";

template <typename Kernel, typename Run>
void AddLevels(std::vector<Named>& list, const std::string& family, const Levels<Kernel>& kernels,
               Run run) {
  // Captures by value, since the kernels may come from a temporary that is gone before the
  // benchmark runs. All three levels are registered even when the best kernel is the same function
  // as one of the others.
  list.push_back(
      {family + kSize, [=](benchmark::State& s, Buffers& b) { run(s, b, kernels.best); }});
  list.push_back(
      {family + "Sse2" + kSize, [=](benchmark::State& s, Buffers& b) { run(s, b, kernels.sse2); }});
  list.push_back({family + "Scalar" + kSize,
                  [=](benchmark::State& s, Buffers& b) { run(s, b, kernels.scalar); }});
}

// Every name starts with "Video", so --benchmark_filter=Video keeps the baselines too.
std::vector<Named> Benchmarks() {
  std::vector<Named> list;
  list.push_back({std::string("VideoMemcpyBaseline") + kSize, &Memcpy});
  const Levels<video::ConstantBlendRowKernel> constant{video::BestConstantBlendRowKernel(),
                                                       &video::ConstantBlendRowSse2,
                                                       &video::ConstantBlendRowScalar};
  const Levels<video::MaskedBlendRowKernel> masked{
      video::BestMaskedBlendRowKernel(), &video::MaskedBlendRowSse2, &video::MaskedBlendRowScalar};
  AddLevels(list, "VideoConstantBlend", constant, &ConstantBlend);
  AddLevels(list, "VideoMaskedBlend", masked,
            [](benchmark::State& s, Buffers& b, video::MaskedBlendRowKernel kernel) {
              MaskedBlend(s, b, b.mask, kernel);
            });
  AddLevels(list, "VideoMaskedBlendKeyed", masked,
            [](benchmark::State& s, Buffers& b, video::MaskedBlendRowKernel kernel) {
              MaskedBlend(s, b, b.keyed_mask, kernel);
            });
  AddLevels(
      list, "VideoBgraToYuy2",
      Levels<video::BgraToYuy2RowKernel>{video::BestBgraToYuy2RowKernel(),
                                         &video::BgraToYuy2RowSse2, &video::BgraToYuy2RowScalar},
      &Convert);
  list.push_back({std::string("VideoBgraToYuy2Bt709Limited") + kSize, &ConvertInColorSpace});
  AddLevels(list, "VideoExtractAlpha",
            Levels<video::AlphaRowKernel>{video::BestAlphaRowKernel(), &video::ExtractAlphaRowSse2,
                                          &video::ExtractAlphaRowScalar},
            &Alpha);
  AddLevels(list, "VideoKeyMask",
            Levels<video::KeyMaskRowKernel>{video::BestKeyMaskRowKernel(), &video::KeyMaskRowSse2,
                                            &video::KeyMaskRowScalar},
            &KeyMask);
  list.push_back({std::string("VideoMemcpyBaseline") + kSize + "/cold", &ColdMemcpy});
  list.push_back(
      {std::string("VideoConstantBlend") + kSize + "/cold",
       [best = constant.best](benchmark::State& s, Buffers& b) { ColdConstantBlend(s, b, best); }});
  list.push_back(
      {std::string("VideoMaskedBlendKeyed") + kSize + "/cold",
       [best = masked.best](benchmark::State& s, Buffers& b) { ColdMaskedBlend(s, b, best); }});
  list.push_back(
      {"VideoSingleVideoPath/yuy2_1920x1080_to_640x360", [](benchmark::State& s, Buffers& b) {
         SingleVideoPath(s, b, FOURCC_YUY2, b.yuy2_source, kSourceWidth, kSourceHeight);
       }});
  list.push_back(
      {"VideoSingleVideoPath/bgra_1920x1080_to_640x360", [](benchmark::State& s, Buffers& b) {
         SingleVideoPath(s, b, FOURCC_BGRA, b.bgra_source, kSourceWidth, kSourceHeight);
       }});
  list.push_back(
      {"VideoSingleVideoPath/bgra_640x360_unscaled", [](benchmark::State& s, Buffers& b) {
         SingleVideoPath(s, b, FOURCC_BGRA, b.bgra_stream, kStreamWidth, kStreamHeight);
       }});
  list.push_back({"VideoScalerAlone/yuy2_1920x1080_to_640x360", &ScalerAlone});
  list.push_back({"VideoMixerPath/yuy2_1920x1080_to_640x360", &MixerPath});
  list.push_back({"VideoMemcpyBaseline/source_and_destination", &MemcpySourceAndDestination});
  list.push_back({"VideoBufferIntake/bgra_1920x1080_unscaled", &UnscaledBgraIntake});
  list.push_back({"VideoMemcpyBaseline/bgra_1920x1080", &MemcpyBgraFrame});
  list.push_back(
      {"VideoBufferIntake/bgra_1920x1080_rows_from_cache",
       [](benchmark::State& s, Buffers& b) { BgraIntakeFromCache(s, b, kStudioRangeBt601); }});
  list.push_back({"VideoBufferIntake/bgra_1920x1080_rows_from_cache_bt709_limited",
                  [](benchmark::State& s, Buffers& b) {
                    BgraIntakeFromCache(s, b,
                                        MakeYuvConstants(COLOR_MATRIX_BT709, COLOR_RANGE_LIMITED));
                  }});
  list.push_back({"VideoFfmpegScaleOverlay/yuy2_1920x1080_to_640x360", &FfmpegScaleOverlay});
  return list;
}

// Prints "n/a" in the same column width when there is no value, so a filtered run still gives an
// aligned table.
void PrintRatio(const std::string& what, std::optional<double> value) {
  if (value) {
    std::printf("  %-62s %8.2f\n", what.c_str(), *value);
  } else {
    std::printf("  %-62s %8s\n", what.c_str(), "n/a");
  }
}

const char* LevelName(SimdLevel level) {
  // There is no default case, so a compiler that checks switches can point out a level added
  // later. The "?" is reached only for a value outside the listed ones.
  switch (level) {
    case SimdLevel::kAvx2:
      return "AVX2";
    case SimdLevel::kSse2:
      return "SSE2";
    case SimdLevel::kScalar:
      return "scalar";
  }
  return "?";
}

void PrintRatioTable(const RecordingReporter& reporter) {
  const auto time = [&](const std::string& name) { return reporter.Microseconds(name); };
  const std::string best = LevelName(CpuSimdLevel());
  const auto copy = time(std::string("VideoMemcpyBaseline") + kSize);
  const auto cold_copy = time(std::string("VideoMemcpyBaseline") + kSize + "/cold");
  std::printf(
      "\nRatios of real time, all measured in this run (blends: 640x360 into 1920x1080; memcpy: "
      "the stream's rows into the main frame; the kernels this processor gets: %s)\n",
      best.c_str());
  int over = 0;
  int measured = 0;
  for (const char* family : {"VideoConstantBlend", "VideoMaskedBlend", "VideoMaskedBlendKeyed",
                             "VideoExtractAlpha", "VideoKeyMask", "VideoBgraToYuy2"}) {
    const std::string name = family;
    const std::string sse2_name = name + "Sse2" + kSize;
    const std::string scalar_name = name + "Scalar" + kSize;
    const auto kernel = time(name + kSize);
    const auto ratio = Ratio(kernel, copy);
    // The blends write the bytes the memcpy writes; the intake routines are not compared.
    if (name.find("Blend") != std::string::npos) {
      if (ratio) {
        ++measured;
        over += *ratio > kBlendToMemcpyGoal ? 1 : 0;
      }
      PrintRatio(std::string(name).append(" (").append(best).append(") / memcpy"), ratio);
      PrintRatio(name + " SSE2 / memcpy", Ratio(time(sse2_name), copy));
    }
    PrintRatio(std::string(name).append(" SSE2 / ").append(best), Ratio(time(sse2_name), kernel));
    PrintRatio(std::string(name).append(" scalar / ").append(best),
               Ratio(time(scalar_name), kernel));
  }
  PrintRatio("VideoBgraToYuy2 in limited BT.709 / in the default conversion",
             Ratio(time(std::string("VideoBgraToYuy2Bt709Limited") + kSize),
                   time(std::string("VideoBgraToYuy2") + kSize)));
  for (const char* family : {"VideoConstantBlend", "VideoMaskedBlendKeyed"}) {
    const std::string name = family;
    const auto ratio = Ratio(time(name + kSize + "/cold"), cold_copy);
    if (ratio) {
      ++measured;
      over += *ratio > kBlendToMemcpyGoal ? 1 : 0;
    }
    PrintRatio(name + " cold / memcpy cold", ratio);
  }
  PrintRatio("memcpy cold / memcpy", Ratio(cold_copy, copy));
  const auto path = time("VideoSingleVideoPath/yuy2_1920x1080_to_640x360");
  const auto scaler = time("VideoScalerAlone/yuy2_1920x1080_to_640x360");
  PrintRatio("single-video path (YUY2 intake + blend) / scaler alone", Ratio(path, scaler));
  PrintRatio("FFmpeg scale+overlay / single-video path",
             Ratio(time("VideoFfmpegScaleOverlay/yuy2_1920x1080_to_640x360"), path));
  PrintRatio("BGRA path / YUY2 path",
             Ratio(time("VideoSingleVideoPath/bgra_1920x1080_to_640x360"), path));
  const auto touched = time("VideoMemcpyBaseline/source_and_destination");
  PrintRatio("single-video path / memcpy of source and destination", Ratio(path, touched));
  PrintRatio("mixer, one stream / memcpy of source and destination",
             Ratio(time("VideoMixerPath/yuy2_1920x1080_to_640x360"), touched));
  PrintRatio("unscaled BGRA intake 1920x1080 / memcpy of the frame",
             Ratio(time("VideoBufferIntake/bgra_1920x1080_unscaled"),
                   time("VideoMemcpyBaseline/bgra_1920x1080")));
  PrintRatio("BGRA intake rows from cache in limited BT.709 / in the default conversion",
             Ratio(time("VideoBufferIntake/bgra_1920x1080_rows_from_cache_bt709_limited"),
                   time("VideoBufferIntake/bgra_1920x1080_rows_from_cache")));
  PrintRatio("unscaled BGRA intake / the same rows from cache",
             Ratio(time("VideoBufferIntake/bgra_1920x1080_unscaled"),
                   time("VideoBufferIntake/bgra_1920x1080_rows_from_cache")));
  std::printf("blends above %.1f x memcpy: %d of %d measured\n", kBlendToMemcpyGoal, over,
              measured);
}

}  // namespace
}  // namespace kelvo::bench

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
    return 1;
  }
  // Made once and captured by reference in each benchmark, so it has to live until the runs are
  // over.
  kelvo::bench::Buffers buffers;
  for (const kelvo::bench::Named& named : kelvo::bench::Benchmarks()) {
    // The list ends with this loop, so the function is copied into the lambda, while the buffers
    // are shared.
    benchmark::RegisterBenchmark(named.name.c_str(), [&buffers,
                                                      run = named.run](benchmark::State& state) {
      run(state, buffers);
    })->Unit(benchmark::kMicrosecond);
  }
  kelvo::bench::RecordingReporter reporter;
  reporter.RunSpecified();
  // Has to follow the runs, since the table reads nothing but the times that the reporter
  // recorded.
  kelvo::bench::PrintRatioTable(reporter);
  benchmark::Shutdown();
  return 0;
}

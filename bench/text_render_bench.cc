// Benchmarks of the renderings that the clock and the countdown do once a second, on a
// 1920x1080 frame at the large font size, with and without a surface for hosts that compose
// on the graphics card. The baseline, measured in the same run, is a memcpy of one whole
// 1920x1080 YUY2 frame: a rendering is quoted as the share of one frame's copy it costs.
#include "text_render_bench.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "kelvo/kelvo.h"

namespace kelvo::bench {
namespace {

constexpr int kFrameWidth = 1920;
constexpr int kFrameHeight = 1080;
// Limit for the yes or no in the last column of the table. It does not affect the runs.
constexpr double kRenderingGoalMicroseconds = 1000.0;

// Local time that moves on one second at every read of the tick, so each bounds read finds a
// new second and renders.
struct SteppingTime {
  // Advances by 1000 for each second of local time, so the two clocks handed to the overlay stay
  // in step.
  std::uint64_t ticks = 1000000;
  KelvoLocalTime local{2016, 4, 1, 11, 9, 3, 7, 0};

  // The time source takes plain functions with a context pointer, so these are static and get the
  // object back from the context. Reading changes nothing; only Step moves the time.
  static std::uint64_t Tick(void* context) { return static_cast<SteppingTime*>(context)->ticks; }
  static void Local(void* context, KelvoLocalTime* time) {
    *time = static_cast<SteppingTime*>(context)->local;
  }
  void Step() {
    ticks += 1000;
    // Second 59 becomes (59 + 1) % 60 = 0, and only then does the minute move on. The carry ends
    // at the minute, so after 3600 steps the same local time comes round again while ticks keeps
    // rising.
    local.second = static_cast<std::uint16_t>((local.second + 1) % 60);
    if (local.second == 0) {
      local.minute = static_cast<std::uint16_t>((local.minute + 1) % 60);
    }
  }
};

// Lets a unique_ptr give the device back through the library's own destroy function on every way
// out of the benchmark.
struct DeviceDeleter {
  void operator()(KelvoMemorySurfaceDevice* device) const {
    KelvoDestroyMemorySurfaceDevice(device);
  }
};

enum class Kind { kClock, kCountdown };

// Gives, for example, "TextClockRendering/with_surface". The table finds the times by these names,
// so registration must use this function as well.
std::string Name(Kind kind, bool surface) {
  return std::string(kind == Kind::kClock ? "TextClockRendering" : "TextCountdownRendering") +
         (surface ? "/with_surface" : "/mask_only");
}

constexpr const char* kMemcpyName = "TextFrameMemcpyBaseline";

// Configures one overlay outside the timed loop, then times one bounds read per new second. Setup
// errors and an invisible result are reported as skipped runs, so they leave no misleading time
// behind.
void BenchmarkRendering(benchmark::State& state, Kind kind, bool surface) {
  std::int32_t code = kind == Kind::kClock ? TYPE_TIME : TYPE_COUNTDOWN;
  std::unique_ptr<CKelvoBaseVideoProcessor> overlay(CreateVideoProcessor(&code));
  const std::unique_ptr<KelvoMemorySurfaceDevice, DeviceDeleter> device(
      KelvoCreateMemorySurfaceDevice());
  if (!overlay || !device) {
    state.SkipWithError("cannot create the overlay or the surface device");
    return;
  }
  SteppingTime time;
  // Holds a pointer to time, so each Step in the loop is seen at the overlay's next read without
  // setting the source again.
  KelvoTimeSource source{&SteppingTime::Tick, &SteppingTime::Local, &time};
  overlay->SetParam(PARAM_TIME_SOURCE, &source);
  overlay->SetFrameSize(kFrameWidth, kFrameHeight);
  // The device is created in both variants, but only this one hands it to the overlay, so the
  // variants differ in the surface alone.
  if (surface) {
    DeviceRecord record{device->d3dDevice, device->hdDevice, 0};
    overlay->SetParam(PARAM_DEVICE, &record);
  }
  std::int32_t flags = TIME_SHOW_DATE;
  // Takes the local time as it stands before the first Step. The content below points at this
  // entry, so the entry has to stay in place while the overlay is being set up.
  CountdownEntry entry{time.local, 3600};
  CountdownContent content{0, TIME_SHOW_DATE, 1, ANCHOR_CENTER, 1, 0, &entry};
  const std::int32_t set = kind == Kind::kClock ? overlay->SetParam(PARAM_CONTENT, &flags)
                                                : overlay->SetParam(PARAM_CONTENT, &content);
  OverlayLayout layout{1, FONT_LARGE, 0xFFFFFF, 50, 32, 32, ANCHOR_LEFT};
  std::int32_t endless = DURATION_ENDLESS;
  // The conditions are tested from left to right, so a refused content or layout ends the setup
  // before the duration is tried.
  if (set != 0 || overlay->SetParam(PARAM_LAYOUT, &layout) != 0 ||
      overlay->SetParam(PARAM_DURATION, &endless) != 0) {
    state.SkipWithError("the overlay refused its settings or could not render");
    return;
  }
  // Zeroed, so a read that fills in nothing leaves visible at 0 and the check after the loop
  // catches it.
  BoundsRecord bounds{};
  for (auto _ : state) {
    // Has to come before the read: without a new second there would be nothing to render and the
    // loop would time an idle call. Its few integer operations are part of the measured time.
    time.Step();
    overlay->GetParam(PARAM_BOUNDS, &bounds);  // the tick: one rendering for the new second
    benchmark::ClobberMemory();
  }
  // Looks at the bounds of the last iteration. The visible test comes first, so surfaceInfo is not
  // followed when no mask was given.
  if (bounds.visible != 1 || (surface && bounds.surfaceInfo->surface == nullptr)) {
    state.SkipWithError("the rendering did not give a visible mask (and surface)");
    return;
  }
  const KelvoRect& source_rect = bounds.surfaceInfo->source;
  state.SetLabel(std::to_string(source_rect.right - source_rect.left) + "x" +
                 std::to_string(source_rect.bottom - source_rect.top) + " mask");
}

void BenchmarkFrameMemcpy(benchmark::State& state) {
  // 1920 * 2 * 1080 = 4147200 bytes, copied in one piece because these buffers have no row
  // padding.
  const std::size_t bytes = static_cast<std::size_t>(kFrameWidth) * 2 * kFrameHeight;
  std::vector<std::uint8_t> source(bytes, 0x5A);
  // Both vectors are filled when they are made, so their memory pages are already in use before
  // the timing starts.
  std::vector<std::uint8_t> target(bytes);
  for (auto _ : state) {
    std::memcpy(target.data(), source.data(), bytes);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes));
}

}  // namespace

// Registers the baseline and four renderings, and must be called before the reporter runs. The
// lambdas copy kind and surface, since the loop variables are gone by then.
void RegisterTextRenderBenchmarks() {
  benchmark::RegisterBenchmark(kMemcpyName, &BenchmarkFrameMemcpy)->Unit(benchmark::kMicrosecond);
  for (const Kind kind : {Kind::kClock, Kind::kCountdown}) {
    for (const bool surface : {false, true}) {
      benchmark::RegisterBenchmark(Name(kind, surface).c_str(), [kind,
                                                                 surface](benchmark::State& state) {
        BenchmarkRendering(state, kind, surface);
      })->Unit(benchmark::kMicrosecond);
    }
  }
}

// Expects a reporter whose runs are finished. A rendering that was not measured gets no row.
void PrintTextRenderTable(const RecordingReporter& reporter) {
  const std::optional<double> copy = reporter.Microseconds(kMemcpyName);
  std::printf(
      "\nOne rendering of the clock and the countdown (1920x1080, large size, date shown), "
      "against a memcpy of one 1920x1080 YUY2 frame measured in this run; aim: under %.0f us\n",
      kRenderingGoalMicroseconds);
  std::printf("%-40s %12s %16s %10s\n", "rendering", "us", "frame_memcpys", "under_aim");
  for (const Kind kind : {Kind::kClock, Kind::kCountdown}) {
    for (const bool surface : {false, true}) {
      const std::optional<double> time = reporter.Microseconds(Name(kind, surface));
      if (!time) {
        continue;
      }
      std::array<char, 32> ratio{};
      // The baseline can be filtered out while the renderings ran; the ratio is then "n/a". With
      // both, 500 us against a copy of 400 us prints 1.25.
      if (copy && *copy > 0) {
        std::snprintf(ratio.data(), ratio.size(), "%.2f", *time / *copy);
      } else {
        std::snprintf(ratio.data(), ratio.size(), "n/a");
      }
      std::printf("%-40s %12.1f %16s %10s\n", Name(kind, surface).c_str(), *time, ratio.data(),
                  *time < kRenderingGoalMicroseconds ? "yes" : "no");
    }
  }
}

}  // namespace kelvo::bench

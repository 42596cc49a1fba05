// The overlay manager's frame walk with 1, 10 and 100 listed overlays on a 1920x1080 YUY2
// frame, beside the same overlays called one after another by hand (Process, then the
// display-time reading the walk makes). With overlays that draw nothing the difference is the
// manager's own cost per frame; with mosaics it is set against the work of the overlays. A
// table after the runs gives the ratios and that cost, all from times measured in this run.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "compose/overlay_manager.h"
#include "core/processor_impl.h"
#include "kelvo/kelvo.h"
#include "ratio_format.h"
#include "recording_reporter.h"

namespace kelvo::bench {
namespace {

constexpr int kFrameWidth = 1920;
constexpr int kFrameHeight = 1080;
constexpr int kFrameStride = 2 * kFrameWidth;
constexpr std::array<int, 3> kCounts = {1, 10, 100};
// The manager's own cost per frame should stay under this for 10 overlays.
constexpr double kOwnCostGoalMicroseconds = 1.0;

// An overlay that draws nothing and is shown for good: what is left is the cost of calling it.
class IdleOverlay final : public ProcessorImpl<CKelvoBaseVideoProcessor> {
 public:
  std::int32_t ReservedA() override { return 0; }
  std::int32_t ReservedB() override { return 0; }
  std::int32_t ReservedC() override { return 0; }
  std::int32_t GetParam(std::uint32_t code, void* record) override {
    if (code == PARAM_DURATION && record != nullptr) {
      *static_cast<std::int32_t*>(record) = DURATION_ENDLESS;
      return RESULT_OK;
    }
    return RESULT_NOT_HANDLED;
  }
  std::int32_t SetParam(std::uint32_t /*code*/, void* /*record*/) override { return RESULT_OK; }
  std::int32_t ReservedD() override { return 0; }
  std::int32_t Process(void* data, void* /*data2*/, std::int32_t /*stride*/,
                       std::int32_t /*extra*/) override {
    benchmark::DoNotOptimize(data);
    return RESULT_OK;
  }
};

CKelvoBaseVideoProcessor* CreateIdle(void* /*context*/, std::int32_t /*type*/) {
  return new IdleOverlay();
}

enum class Kind { kIdle, kMosaic };
enum class Caller { kManager, kByHand };

// N overlays of a kind, held by a manager or by hand.
struct Overlays {
  Overlays(Kind kind, Caller caller, int count)
      : manager(kind == Kind::kIdle ? ProcessorFactory{&CreateIdle, nullptr}
                                    : ProcessorFactory::Library()) {
    manager.SetFrameSize(kFrameWidth, kFrameHeight);
    for (int i = 0; i < count; ++i) {
      // 64 x 64 mosaics side by side, row after row, at level 2.
      MosaicRegion region{0, (i % 28) * 68, (i / 28) * 68, (i % 28) * 68 + 63, (i / 28) * 68 + 63,
                          2};
      std::int32_t endless = DURATION_ENDLESS;
      if (caller == Caller::kManager) {
        manager.AddOverlay(i, TYPE_MOSAIC, &region, endless);
        continue;
      }
      std::int32_t code = TYPE_MOSAIC;
      std::unique_ptr<CKelvoBaseVideoProcessor> overlay(
          kind == Kind::kIdle ? CreateIdle(nullptr, code) : CreateVideoProcessor(&code));
      overlay->SetFrameSize(kFrameWidth, kFrameHeight);
      overlay->SetParam(PARAM_CONTENT, &region);
      overlay->SetParam(PARAM_DURATION, &endless);
      by_hand.push_back(std::move(overlay));
    }
  }

  void Run(std::uint8_t* frame) {
    manager.Process(frame, frame, kFrameStride, kFrameStride);
    for (const auto& overlay : by_hand) {
      overlay->Process(frame, frame, kFrameStride, kFrameStride);
      std::int32_t remaining = 0;
      overlay->GetParam(PARAM_DURATION, &remaining);
      benchmark::DoNotOptimize(remaining);
    }
  }

  CKelvoOverlayManager manager;
  std::vector<std::unique_ptr<CKelvoBaseVideoProcessor>> by_hand;
};

std::string BenchmarkName(Kind kind, Caller caller, int count) {
  std::string name = kind == Kind::kIdle ? "idle" : "mosaic";
  name += caller == Caller::kManager ? "/manager/" : "/by_hand/";
  name += std::to_string(count);
  return name;
}

void RegisterBenchmarks(std::vector<std::uint8_t>& frame) {
  for (const Kind kind : {Kind::kIdle, Kind::kMosaic}) {
    for (const Caller caller : {Caller::kByHand, Caller::kManager}) {
      for (const int count : kCounts) {
        benchmark::RegisterBenchmark(BenchmarkName(kind, caller, count).c_str(),
                                     [kind, caller, count, &frame](benchmark::State& state) {
                                       Overlays overlays(kind, caller, count);
                                       for (auto _ : state) {
                                         overlays.Run(frame.data());
                                         benchmark::ClobberMemory();
                                       }
                                     })
            ->Unit(benchmark::kMicrosecond);
      }
    }
  }
}

void PrintTable(const RecordingReporter& reporter) {
  std::printf(
      "\nManager frame walk against the same overlays called by hand, this run (real time per "
      "frame)\n");
  std::printf("%-8s %6s %12s %12s %16s %18s\n", "overlays", "count", "by_hand_us", "manager_us",
              "manager/by_hand", "own_cost_ns/frame");
  for (const Kind kind : {Kind::kIdle, Kind::kMosaic}) {
    for (const int count : kCounts) {
      const auto by_hand = reporter.Microseconds(BenchmarkName(kind, Caller::kByHand, count));
      const auto managed = reporter.Microseconds(BenchmarkName(kind, Caller::kManager, count));
      const std::optional<double> ratio = Ratio(managed, by_hand);
      std::optional<double> own_ns;
      if (by_hand && managed) {
        own_ns = (*managed - *by_hand) * 1000.0;
      }
      std::printf("%-8s %6d %12s %12s %16s %18s\n", kind == Kind::kIdle ? "idle" : "mosaic", count,
                  FormatNumber(by_hand, 3).c_str(), FormatNumber(managed, 3).c_str(),
                  FormatNumber(ratio, 2).c_str(), FormatNumber(own_ns, 0).c_str());
    }
  }
  const auto idle_ten = reporter.Microseconds(BenchmarkName(Kind::kIdle, Caller::kManager, 10));
  if (idle_ten) {
    std::printf("manager walk over 10 idle overlays: %.3f us per frame (goal under %.1f us)\n",
                *idle_ten, kOwnCostGoalMicroseconds);
  }
}

}  // namespace
}  // namespace kelvo::bench

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
    return 1;
  }
  std::vector<std::uint8_t> frame(
      static_cast<std::size_t>(kelvo::bench::kFrameStride) * kelvo::bench::kFrameHeight, 0x80);
  kelvo::bench::RegisterBenchmarks(frame);
  kelvo::bench::RecordingReporter reporter;
  reporter.RunSpecified();
  kelvo::bench::PrintTable(reporter);
  benchmark::Shutdown();
  return 0;
}

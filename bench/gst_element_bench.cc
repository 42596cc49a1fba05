// Each Kelvo element against GStreamer's own element doing the same visible job (textoverlay,
// clockoverlay, gdkpixbufoverlay) and against identity, on one writable 1920x1080 YUY2 buffer
// pushed through a harness again and again with advancing timestamps: the time per buffer of
// the element alone, without a source's cost or noise. A table after the runs gives what each
// element adds to identity and the ratio of GStreamer's element to Kelvo's, from this run.
#include <benchmark/benchmark.h>
#include <gst/check/gstharness.h>
#include <gst/gst.h>

#include <cstdio>
#include <optional>
#include <string>

#include "elements.h"
#include "ratio_format.h"
#include "recording_reporter.h"

namespace kelvo::bench {
namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
constexpr GstClockTime kFrameDuration = GST_SECOND / 30;

struct Job {
  const char* name;
  std::string kelvo;
  std::string gstreamer;
};

std::string Picture() { return std::string(KELVO_BENCH_PICTURE); }

const Job kJobs[] = {
    {"text", "kelvotext text=Kelvo x=40 y=40 size=large", "textoverlay text=Kelvo"},
    {"clock", "kelvoclock x=40 y=40 size=large", "clockoverlay"},
    {"picture", "kelvoimage location=" + Picture() + " offset-x=40 offset-y=40",
     "gdkpixbufoverlay location=" + Picture() + " offset-x=40 offset-y=40"},
};
constexpr char kIdentity[] = "identity";

void PushThrough(benchmark::State& state, const std::string& description) {
  GstHarness* harness = gst_harness_new_parse(description.c_str());
  const std::string caps = "video/x-raw,format=YUY2,width=" + std::to_string(kWidth) +
                           ",height=" + std::to_string(kHeight) + ",framerate=30/1";
  gst_harness_set_src_caps_str(harness, caps.c_str());
  GstBuffer* buffer =
      gst_buffer_new_allocate(nullptr, static_cast<gsize>(kWidth) * 2 * kHeight, nullptr);
  gst_buffer_memset(buffer, 0, 0x80, gst_buffer_get_size(buffer));
  GstClockTime pts = 0;
  for (auto _ : state) {
    GST_BUFFER_PTS(buffer) = pts;
    GST_BUFFER_DURATION(buffer) = kFrameDuration;
    pts += kFrameDuration;
    if (gst_harness_push(harness, buffer) != GST_FLOW_OK) {
      state.SkipWithError("the element refused the buffer");
      buffer = nullptr;
      break;
    }
    // The same buffer comes back, writable again once the harness lets go of it.
    buffer = gst_harness_pull(harness);
  }
  if (buffer != nullptr) {
    gst_buffer_unref(buffer);
  }
  gst_harness_teardown(harness);
}

void Register() {
  benchmark::RegisterBenchmark(kIdentity, [](benchmark::State& state) {
    PushThrough(state, kIdentity);
  })->Unit(benchmark::kMicrosecond);
  for (const Job& job : kJobs) {
    for (const std::string* description : {&job.kelvo, &job.gstreamer}) {
      const std::string element = description->substr(0, description->find(' '));
      benchmark::RegisterBenchmark(
          (std::string(job.name) + "/" + element).c_str(),
          [description](benchmark::State& state) { PushThrough(state, *description); })
          ->Unit(benchmark::kMicrosecond);
    }
  }
}

void PrintTable(const RecordingReporter& reporter) {
  const std::optional<double> identity = reporter.Microseconds(kIdentity);
  std::printf("\n%-8s %-18s %12s %12s %18s\n", "job", "element", "us/buffer", "added us",
              "GStreamer/Kelvo");
  for (const Job& job : kJobs) {
    std::optional<double> added[2];
    int index = 0;
    for (const std::string* description : {&job.kelvo, &job.gstreamer}) {
      const std::string element = description->substr(0, description->find(' '));
      const auto time = reporter.Microseconds(std::string(job.name) + "/" + element);
      if (time && identity) {
        added[index] = *time - *identity;
      }
      std::printf("%-8s %-18s %12s %12s %18s\n", index == 0 ? job.name : "", element.c_str(),
                  FormatNumber(time, 1).c_str(), FormatNumber(added[index], 1).c_str(),
                  index == 0 ? "" : FormatNumber(Ratio(added[1], added[0]), 1).c_str());
      ++index;
    }
  }
}

}  // namespace
}  // namespace kelvo::bench

int main(int argc, char** argv) {
  gst_init(&argc, &argv);
  kelvo_gst::RegisterElements(nullptr);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
    return 1;
  }
  kelvo::bench::Register();
  kelvo::bench::RecordingReporter reporter;
  reporter.RunSpecified();
  kelvo::bench::PrintTable(reporter);
  benchmark::Shutdown();
  return 0;
}

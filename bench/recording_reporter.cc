/*
 * Passes runs on to the console reporter while keeping their times in two maps, one of single
 * repetitions and one of medians. ReportRuns fills the maps during RunSpecified, so Microseconds
 * has answers only after that; it prefers the library's median and otherwise works one out from
 * the repetitions.
 */
#include "recording_reporter.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>

namespace kelvo::bench {

RecordingReporter::RecordingReporter()
    : benchmark::ConsoleReporter(isatty(STDOUT_FILENO) != 0 ? OO_ColorTabular : OO_Tabular) {}

void RecordingReporter::RunSpecified() {
  benchmark::RunSpecifiedBenchmarks(this);
  std::fflush(stdout);
}
namespace {

double RealMicroseconds(const benchmark::BenchmarkReporter::Run& run) {
  // The adjusted time is in the run's own unit and the multiplier is units per second: 2.5 ms
  // gives 2.5 / 1e3 * 1e6 = 2500.
  return run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit) * 1e6;
}

}  // namespace

void RecordingReporter::ReportRuns(const std::vector<Run>& reports) {
  benchmark::ConsoleReporter::ReportRuns(reports);
  for (const Run& run : reports) {
    if (run.error_occurred) {
      continue;
    }
    // The registered name, without the suffixes Google Benchmark adds for its own settings.
    const std::string& name = run.run_name.function_name;
    if (run.run_type == Run::RT_Iteration) {
      repetition_microseconds_[name].push_back(RealMicroseconds(run));
    } else if (run.aggregate_name == "median" && run.aggregate_unit == benchmark::kTime) {
      median_microseconds_[name] = RealMicroseconds(run);
    }
  }
}

std::optional<double> RecordingReporter::Microseconds(const std::string& name) const {
  if (const auto median = median_microseconds_.find(name); median != median_microseconds_.end()) {
    return median->second;
  }
  const auto repetitions = repetition_microseconds_.find(name);
  if (repetitions == repetition_microseconds_.end() || repetitions->second.empty()) {
    return std::nullopt;
  }
  std::vector<double> sorted = repetitions->second;
  std::sort(sorted.begin(), sorted.end());
  const std::size_t middle = sorted.size() / 2;
  // An even count averages the middle two: 1, 2, 3 and 10 give 2.5.
  return sorted.size() % 2 != 0 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
}

}  // namespace kelvo::bench

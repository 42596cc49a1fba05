// A console reporter that also keeps the real time per iteration of every run, by benchmark
// name, so ratios between benchmarks of the same run can be printed afterwards.
#ifndef KELVO_BENCH_RECORDING_REPORTER_H_
#define KELVO_BENCH_RECORDING_REPORTER_H_

#include <benchmark/benchmark.h>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace kelvo::bench {

class RecordingReporter : public benchmark::ConsoleReporter {
 public:
  // Tabular output, in colour only on a terminal so that piped output stays plain text.
  RecordingReporter();

  // Runs every registered benchmark the command line selects and flushes the console, so
  // that tables printed afterwards follow the runs.
  void RunSpecified();

  void ReportRuns(const std::vector<Run>& reports) override;

  // Real time per iteration in microseconds of the benchmark registered under name: the
  // median over its repetitions (Google Benchmark's median when only aggregates are
  // reported). Nothing when it did not run or reported an error.
  std::optional<double> Microseconds(const std::string& name) const;

 private:
  std::map<std::string, std::vector<double>, std::less<>> repetition_microseconds_;
  std::map<std::string, double, std::less<>> median_microseconds_;
};

}  // namespace kelvo::bench

#endif  // KELVO_BENCH_RECORDING_REPORTER_H_

// Ratios between measured times and their printed form, for the tables the benchmark
// programs print after their runs.
#ifndef KELVO_BENCH_RATIO_FORMAT_H_
#define KELVO_BENCH_RATIO_FORMAT_H_

#include <optional>
#include <string>

namespace kelvo::bench {

// numerator / denominator; nothing when either is missing or the denominator is not positive.
std::optional<double> Ratio(std::optional<double> numerator, std::optional<double> denominator);

// The value with the given number of decimals, or "n/a".
std::string FormatNumber(std::optional<double> value, int decimals);

}  // namespace kelvo::bench

#endif  // KELVO_BENCH_RATIO_FORMAT_H_

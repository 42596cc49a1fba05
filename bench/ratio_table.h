// The table of times and ratios that a benchmark program prints after its runs: headed
// columns, the first left-aligned and the others right-aligned, and a count of the cases whose
// ratio to the memcpy baseline is above the goal.
#ifndef KELVO_BENCH_RATIO_TABLE_H_
#define KELVO_BENCH_RATIO_TABLE_H_

#include <optional>
#include <string>
#include <vector>

namespace kelvo::bench {

class RatioTable {
 public:
  // Each column is as wide as its heading, at least width characters.
  struct Column {
    std::string heading;
    int width;
  };

  // Prints the title and the headings.
  RatioTable(const std::string& title, std::vector<Column> columns);

  // One row of cells, one a column (missing cells print empty), then the note.
  void PrintRow(const std::vector<std::string>& cells, const std::string& note = "") const;

 private:
  std::vector<Column> columns_;
};

// Counts measured ratios against a goal.
class GoalCount {
 public:
  explicit GoalCount(double goal) : goal_(goal) {}

  // Counts a measured ratio; true when it is above the goal. Missing ratios count nothing.
  bool Add(std::optional<double> ratio);

  // "<what> above <goal> in <n> of <m> measured cases"
  void Print(const std::string& what) const;

 private:
  double goal_;
  int measured_ = 0;
  int over_ = 0;
};

}  // namespace kelvo::bench

#endif  // KELVO_BENCH_RATIO_TABLE_H_

/*
 * Prints a table to stdout row by row and tallies ratios against a goal. The constructor stores
 * the columns before it prints, because the headings go through the same PrintRow as later rows.
 */
#include "ratio_table.h"

#include <algorithm>
#include <cstdio>
#include <utility>

namespace kelvo::bench {
namespace {

int Width(const RatioTable::Column& column) {
  return std::max(column.width, static_cast<int>(column.heading.size()));
}

}  // namespace

RatioTable::RatioTable(const std::string& title, std::vector<Column> columns)
    : columns_(std::move(columns)) {
  std::printf("\n%s\n", title.c_str());
  std::vector<std::string> headings;
  headings.reserve(columns_.size());
  for (const Column& column : columns_) {
    headings.push_back(column.heading);
  }
  PrintRow(headings);
}

void RatioTable::PrintRow(const std::vector<std::string>& cells, const std::string& note) const {
  std::string line;
  for (std::size_t i = 0; i < columns_.size(); ++i) {
    const std::string cell = i < cells.size() ? cells[i] : std::string();
    // The subtraction is signed and clamped at zero, as an unsigned one would wrap for a cell
    // wider than its column; such a cell prints whole and shifts the rest of its row.
    const auto pad =
        static_cast<std::size_t>(std::max(0, Width(columns_[i]) - static_cast<int>(cell.size())));
    if (i == 0) {
      line += cell + std::string(pad, ' ');
    } else {
      line += ' ' + std::string(pad, ' ') + cell;
    }
  }
  std::printf("%s%s\n", line.c_str(), note.c_str());
}

bool GoalCount::Add(std::optional<double> ratio) {
  if (!ratio) {
    return false;
  }
  ++measured_;
  // Strictly above: with a goal of 2.0, a ratio of 2.0 is measured but not over.
  const bool over = *ratio > goal_;
  over_ += over ? 1 : 0;
  return over;
}

void GoalCount::Print(const std::string& what) const {
  std::printf("%s above %.1f in %d of %d measured cases\n", what.c_str(), goal_, over_, measured_);
}

}  // namespace kelvo::bench

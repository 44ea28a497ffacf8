// What the benchmarks share beyond the test support libraries (word matching, for the error
// rate, is support/word_matching.h): plain-text tables and order statistics.
#pragma once

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace vornic::bench {

// The buffer holds 63 characters and the terminator; snprintf cuts longer text there.
inline std::string fixed(double value, int decimals) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  return text;
}

// Takes its own copy because it sorts. Gives 0 for no values and the mean of the two middle ones
// for an even count: 4, 1, 3, 2 gives 2.5.
inline double median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const std::size_t middle = values.size() / 2;
  return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// Linear interpolation between the order statistics; 0 for no values.
inline double percentile(std::vector<double> values, double fraction) {
  // Must come before size() - 1, which would wrap around for an empty vector.
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  // fraction must lie in 0 to 1, or the indexes leave the vector. Four values at 0.95 give
  // position 2.85: 85% of the way from the third to the fourth.
  const double position = fraction * static_cast<double>(values.size() - 1);
  const auto below = static_cast<std::size_t>(position);
  // At fraction 1, below is already the last index, so above stays there too.
  const std::size_t above = std::min(below + 1, values.size() - 1);
  return values[below] + (position - static_cast<double>(below)) * (values[above] - values[below]);
}

// A plain-text table: the first column left-aligned, the others right-aligned.
class Table {
 public:
  explicit Table(std::vector<std::string> header) { rows.push_back(std::move(header)); }
  void add(std::vector<std::string> row) { rows.push_back(std::move(row)); }
  // An empty row stands for a rule; print() draws dashes for it.
  void rule() { rows.emplace_back(); }

  void print(std::FILE* out = stdout) const {
    std::vector<std::size_t> widths;
    for (const auto& row : rows) {
      // Rows may differ in length; the widths only ever grow, new columns starting at 0.
      widths.resize(std::max(widths.size(), row.size()));
      for (std::size_t i = 0; i < row.size(); ++i) widths[i] = std::max(widths[i], row[i].size());
    }
    std::size_t total = 0;
    // The 2 is the gap printed after each column, the last included: widths 4 and 6 give 16
    // dashes.
    for (std::size_t width : widths) total += width + 2;
    auto printRule = [&] { std::fprintf(out, "%s\n", std::string(total, '-').c_str()); };
    for (std::size_t r = 0; r < rows.size(); ++r) {
      if (rows[r].empty()) {
        printRule();
        continue;
      }
      for (std::size_t i = 0; i < rows[r].size(); ++i) {
        const int width = static_cast<int>(widths[i]);
        std::fprintf(out, i == 0 ? "%-*s  " : "%*s  ", width, rows[r][i].c_str());
      }
      std::fprintf(out, "\n");
      if (r == 0) printRule();
    }
  }

 private:
  std::vector<std::vector<std::string>> rows;
};

}  // namespace vornic::bench

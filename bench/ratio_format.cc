/*
 * Divides optional times and turns optional numbers into text, so a time that was not measured
 * passes through Ratio as nothing and comes out of FormatNumber as "n/a".
 */
#include "ratio_format.h"

#include <array>
#include <cstdio>

namespace kelvo::bench {

std::optional<double> Ratio(std::optional<double> numerator, std::optional<double> denominator) {
  if (!numerator || !denominator || *denominator <= 0) {
    return std::nullopt;
  }
  return *numerator / *denominator;
}

std::string FormatNumber(std::optional<double> value, int decimals) {
  if (!value) {
    return "n/a";
  }
  std::array<char, 32> text{};
  std::snprintf(text.data(), text.size(), "%.*f", decimals, *value);
  return text.data();
}

}  // namespace kelvo::bench

/*
 * Plain C++ row kernels that add source rows into 32-bit column sums and divide groups of those
 * sums into output bytes, plus the functions that choose between these and the SIMD forms. In the
 * two-pass path a widen or blend call starts the sums, add calls extend them and an average call
 * divides them. The reduce kernels do both passes at once and share the same rounding division, so
 * both paths give equal bytes. Nothing is kept between calls; the divisor is computed beforehand
 * and passed in.
 */
#include "resample_rows.h"

#include <initializer_list>

#include "core/cpu_features.h"

namespace kelvo::scaler {

// Overwrites sums, so a column total starts here without being cleared first; AddRowScalar then
// accumulates onto it.
void WidenRowScalar(const std::uint8_t* row, std::uint32_t* sums, int count) {
  for (int i = 0; i < count; ++i) {
    sums[i] = row[i];
  }
}

void AddRowScalar(const std::uint8_t* row, std::uint32_t* sums, int count) {
  for (int i = 0; i < count; ++i) {
    sums[i] += row[i];
  }
}

void WidenWeightedRowScalar(const std::uint8_t* row, std::uint32_t* sums, int count, int weight) {
  const auto factor = static_cast<std::uint32_t>(weight);
  for (int i = 0; i < count; ++i) {
    sums[i] = row[i] * factor;
  }
}

// Weights that total less than 2^24 keep a column within 32 bits, since 255 * (2^24 - 1) is below
// 2^32.
void AddWeightedRowScalar(const std::uint8_t* row, std::uint32_t* sums, int count, int weight) {
  const auto factor = static_cast<std::uint32_t>(weight);
  for (int i = 0; i < count; ++i) {
    sums[i] += row[i] * factor;
  }
}

// The sums come out scaled by kBlendOne: bytes 100 and 200 at fraction 64 give 100 * 192 + 200 *
// 64 = 32000, which is 125 * 256. second is read even at fraction 0.
void BlendRowsScalar(const std::uint8_t* first, const std::uint8_t* second, std::uint32_t* sums,
                     int count, int fraction) {
  const auto first_weight = static_cast<std::uint32_t>(kBlendOne - fraction);
  const auto second_weight = static_cast<std::uint32_t>(fraction);
  for (int i = 0; i < count; ++i) {
    sums[i] = first[i] * first_weight + second[i] * second_weight;
  }
}

// total must be at least 1, as it divides below. For 9, log ends at 3 and shift at 34, and 2^34 /
// 9 rounds to the multiplier 1908874354.
Divisor DivisorOf(std::uint32_t total) {
  int log = 0;
  while ((std::uint64_t{2} << log) <= total) {
    ++log;
  }
  // 2^shift / total lies in (2^30, 2^31].
  const int shift = 31 + log;
  const std::uint64_t scaled = std::uint64_t{1} << shift;
  return Divisor{static_cast<std::uint32_t>((scaled + total / 2) / total), shift};
}

namespace {

// A sum below 2^32 times a multiplier of at most 2^31 fits in 64 bits. The sum must not exceed 255
// times the divisor's total, or the cast drops high bits.
std::uint8_t Divide(std::uint64_t sum, const Divisor& divisor) {
  return static_cast<std::uint8_t>(
      (sum * divisor.multiplier + (std::uint64_t{1} << (divisor.shift - 1))) >> divisor.shift);
}

// The four sums of an output macro-pixel: Y0 from the first span luma samples of its source
// macro-pixels, Y1 from the other span, U and V from all.
struct MacroPixelSums {
  std::uint64_t first = 0;
  std::uint64_t u = 0;
  std::uint64_t second = 0;
  std::uint64_t v = 0;

  // Adds the span source macro-pixels (Y0 U Y1 V each) from samples on.
  template <typename Sample>
  void Add(const Sample* samples, int span) {
    // An odd span splits its middle macro-pixel: with span 3, luma samples 0 to 2 go to first and
    // 3 to 5 to second.
    for (int m = 0; m < span; ++m) {
      const Sample* macro_pixel = samples + std::ptrdiff_t{4} * m;
      // Luma samples 2m and 2m + 1 of the 2 * span.
      (2 * m < span ? first : second) += macro_pixel[0];
      (2 * m + 1 < span ? first : second) += macro_pixel[2];
      u += macro_pixel[1];
      v += macro_pixel[3];
    }
  }

  // One divisor serves all four bytes because each sum gathers span samples per row.
  void Store(std::uint8_t* destination, const Divisor& divisor) const {
    destination[0] = Divide(first, divisor);
    destination[1] = Divide(u, divisor);
    destination[2] = Divide(second, divisor);
    destination[3] = Divide(v, divisor);
  }
};

}  // namespace

void AverageMacroPixelsScalar(const std::uint32_t* sums, std::uint8_t* destination, int pairs,
                              int span, const Divisor& divisor) {
  for (int p = 0; p < pairs; ++p, sums += std::ptrdiff_t{4} * span, destination += 4) {
    MacroPixelSums box;
    box.Add(sums, span);
    box.Store(destination, divisor);
  }
}

void SumRowsScalar(const std::uint8_t* first, std::ptrdiff_t stride, int rows, std::uint32_t* sums,
                   int count) {
  // The first row is taken without a check, so rows must be at least 1.
  WidenRowScalar(first, sums, count);
  for (int row = 1; row < rows; ++row) {
    AddRowScalar(first + row * stride, sums, count);
  }
}

void AverageBoxesScalar(const std::uint32_t* sums, std::uint8_t* destination, int count, int span,
                        const Divisor& divisor) {
  for (int x = 0; x < count; ++x, sums += span) {
    std::uint64_t sum = 0;
    for (int k = 0; k < span; ++k) {
      sum += sums[k];
    }
    destination[x] = Divide(sum, divisor);
  }
}

// Adds every row of a box before dividing once, so rounding happens a single time per output byte.
void ReduceMacroPixelRowsScalar(const std::uint8_t* first, std::ptrdiff_t stride, int rows,
                                std::uint8_t* destination, int pairs, int span,
                                const BoxDivisor& divisor) {
  for (int p = 0; p < pairs; ++p, first += std::ptrdiff_t{4} * span, destination += 4) {
    MacroPixelSums box;
    for (int r = 0; r < rows; ++r) {
      box.Add(first + r * stride, span);
    }
    box.Store(destination, divisor.exact);
  }
}

void ReduceBoxRowsScalar(const std::uint8_t* first, std::ptrdiff_t stride, int rows,
                         std::uint8_t* destination, int count, int span,
                         const BoxDivisor& divisor) {
  for (int x = 0; x < count; ++x, first += span) {
    std::uint64_t sum = 0;
    for (int r = 0; r < rows; ++r) {
      const std::uint8_t* row = first + r * stride;
      for (int k = 0; k < span; ++k) {
        sum += row[k];
      }
    }
    destination[x] = Divide(sum, divisor.exact);
  }
}

// Searches for a multiplier and proves it by trying every possible sum. For total 9, shift 3 is
// the first to fit: 2^19 / 9 rounded up is 58255, and with bias 4 it matches throughout.
WordDivisor WordDivisorOf(std::uint32_t total, const Divisor& exact) {
  constexpr std::uint32_t kLargestWord = 0xFFFF;
  if (total < 2 || total > kLargestWord / 255) {
    return WordDivisor{};
  }
  const std::uint32_t largest_sum = 255 * total;
  // The finest multiplier first; the bias rounds to nearest, ties up or down.
  for (int shift = 15; shift >= 0; --shift) {
    const std::uint64_t scaled = std::uint64_t{1} << (16 + shift);
    const std::uint64_t multiplier = (scaled + total - 1) / total;
    if (multiplier > kLargestWord) {
      continue;
    }
    // Ties follow the rounding of exact's multiplier. For total 6 exact takes sum 3 to 0, so bias
    // 3, which gives 1, fails and bias 2 is kept.
    for (const std::uint32_t bias : {total / 2, (total - 1) / 2}) {
      // The vector code adds the bias in 16-bit lanes, which would wrap. Total 257 is dropped
      // here, as 65535 + 128 does not fit.
      if (largest_sum + bias > kLargestWord) {
        continue;
      }
      bool agrees = true;
      for (std::uint32_t sum = 0; sum <= largest_sum && agrees; ++sum) {
        agrees = ((sum + bias) * multiplier) >> (16 + shift) == Divide(sum, exact);
      }
      if (agrees) {
        return WordDivisor{static_cast<std::uint16_t>(multiplier), static_cast<std::uint16_t>(bias),
                           shift};
      }
    }
  }
  return WordDivisor{};
}

// A nonzero word multiplier also means that a box's sums fit the 16-bit lanes. Span 4 over 65 rows
// totals 260, has no word form and is refused.
bool ReducesInVectors(bool plane, int span, int rows, const BoxDivisor& divisor) {
  const bool taken = (span >= 2 && span <= 4) || (!plane && (span == 6 || span == 8));
  return taken && rows >= 1 && divisor.word.multiplier != 0;
}

// The entries are positional and must follow the field order of RowKernels.
RowKernels ScalarRowKernels() {
  return {&WidenRowScalar,
          &AddRowScalar,
          &WidenWeightedRowScalar,
          &AddWeightedRowScalar,
          &BlendRowsScalar,
          &AverageMacroPixelsScalar,
          &SumRowsScalar,
          &AverageBoxesScalar,
          nullptr,
          nullptr};
}

// Unlike the table's reduce entries, this result is never null.
ReduceMacroPixelRowsKernel BestReduceMacroPixelRowsKernel() {
#if defined(__SSE2__)
  if (HasAvx2()) {
    return &ReduceMacroPixelRowsAvx2;
  }
#endif
  return &ReduceMacroPixelRowsScalar;
}

ReduceBoxRowsKernel BestReduceBoxRowsKernel() {
#if defined(__SSE2__)
  if (HasAvx2()) {
    return &ReduceBoxRowsAvx2;
  }
#endif
  return &ReduceBoxRowsScalar;
}

RowKernels BestRowKernels() {
#if defined(__SSE2__)
  // The SIMD functions are declared only under __SSE2__, and AVX2 is tested at run time because
  // its instructions fault on processors without it.
  if (HasSse2()) {
    return {&WidenRowSse2,
            &AddRowSse2,
            &WidenWeightedRowSse2,
            &AddWeightedRowSse2,
            &BlendRowsSse2,
            &AverageMacroPixelsSse2,
            &SumRowsSse2,
            &AverageBoxesSse2,
            HasAvx2() ? &ReduceMacroPixelRowsAvx2 : nullptr,
            HasAvx2() ? &ReduceBoxRowsAvx2 : nullptr};
  }
#endif
  return ScalarRowKernels();
}

}  // namespace kelvo::scaler

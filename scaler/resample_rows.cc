#include "resample_rows.h"

namespace kelvo::scaler {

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

void AddWeightedRowScalar(const std::uint8_t* row, std::uint32_t* sums, int count, int weight) {
  const auto factor = static_cast<std::uint32_t>(weight);
  for (int i = 0; i < count; ++i) {
    sums[i] += row[i] * factor;
  }
}

void BlendRowsScalar(const std::uint8_t* first, const std::uint8_t* second, std::uint32_t* sums,
                     int count, int fraction) {
  const auto first_weight = static_cast<std::uint32_t>(kBlendOne - fraction);
  const auto second_weight = static_cast<std::uint32_t>(fraction);
  for (int i = 0; i < count; ++i) {
    sums[i] = first[i] * first_weight + second[i] * second_weight;
  }
}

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

std::uint8_t Divide(std::uint64_t sum, const Divisor& divisor) {
  return static_cast<std::uint8_t>(
      (sum * divisor.multiplier + (std::uint64_t{1} << (divisor.shift - 1))) >> divisor.shift);
}

}  // namespace

void AverageMacroPixelsScalar(const std::uint32_t* sums, std::uint8_t* destination, int pairs,
                              int span, const Divisor& divisor) {
  for (int p = 0; p < pairs; ++p, sums += std::ptrdiff_t{4} * span, destination += 4) {
    std::uint64_t first = 0;  // the luma of the first span samples
    std::uint64_t second = 0;
    std::uint64_t u = 0;
    std::uint64_t v = 0;
    for (int m = 0; m < span; ++m) {
      const std::uint32_t* macro_pixel = sums + std::ptrdiff_t{4} * m;
      // Luma samples 2m and 2m + 1 of the 2 * span.
      (2 * m < span ? first : second) += macro_pixel[0];
      (2 * m + 1 < span ? first : second) += macro_pixel[2];
      u += macro_pixel[1];
      v += macro_pixel[3];
    }
    destination[0] = Divide(first, divisor);
    destination[1] = Divide(u, divisor);
    destination[2] = Divide(second, divisor);
    destination[3] = Divide(v, divisor);
  }
}

void SumRowsScalar(const std::uint8_t* first, std::ptrdiff_t stride, int rows, std::uint32_t* sums,
                   int count) {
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

RowKernels ScalarRowKernels() {
  return {&WidenRowScalar,       &AddRowScalar,      &WidenWeightedRowScalar,
          &AddWeightedRowScalar, &BlendRowsScalar,   &AverageMacroPixelsScalar,
          &SumRowsScalar,        &AverageBoxesScalar};
}

RowKernels BestRowKernels() {
#if defined(__SSE2__)
  return {&WidenRowSse2,       &AddRowSse2,      &WidenWeightedRowSse2,
          &AddWeightedRowSse2, &BlendRowsSse2,   &AverageMacroPixelsSse2,
          &SumRowsSse2,        &AverageBoxesSse2};
#else
  return ScalarRowKernels();
#endif
}

}  // namespace kelvo::scaler

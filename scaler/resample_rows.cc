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

RowKernels ScalarRowKernels() {
  return {&WidenRowScalar, &AddRowScalar, &WidenWeightedRowScalar, &AddWeightedRowScalar,
          &BlendRowsScalar};
}

RowKernels BestRowKernels() {
#if defined(__SSE2__)
  return {&WidenRowSse2, &AddRowSse2, &WidenWeightedRowSse2, &AddWeightedRowSse2, &BlendRowsSse2};
#else
  return ScalarRowKernels();
#endif
}

}  // namespace kelvo::scaler

// Row routines of the area and bilinear resampler's vertical pass: source rows of bytes
// widened, summed or blended into 32-bit sums, one sum per byte of the row.
#ifndef KELVO_SCALER_RESAMPLE_ROWS_H_
#define KELVO_SCALER_RESAMPLE_ROWS_H_

#include <cstdint>

namespace kelvo::scaler {

// The weight of a bilinear blend: fractions run from 0 to kBlendOne - 1.
inline constexpr int kBlendOne = 256;

// sums[i] = row[i] for the count bytes of row.
using WidenRowKernel = void (*)(const std::uint8_t* row, std::uint32_t* sums, int count);
// sums[i] += row[i].
using AddRowKernel = void (*)(const std::uint8_t* row, std::uint32_t* sums, int count);
// sums[i] = row[i] * weight, and sums[i] += row[i] * weight; weights run from 1 to
// kLargestRowWeight.
inline constexpr int kLargestRowWeight = 32767;
using WidenWeightedRowKernel = void (*)(const std::uint8_t* row, std::uint32_t* sums, int count,
                                        int weight);
using AddWeightedRowKernel = void (*)(const std::uint8_t* row, std::uint32_t* sums, int count,
                                      int weight);
// sums[i] = first[i] * (kBlendOne - fraction) + second[i] * fraction.
using BlendRowsKernel = void (*)(const std::uint8_t* first, const std::uint8_t* second,
                                 std::uint32_t* sums, int count, int fraction);

struct RowKernels {
  WidenRowKernel widen;
  AddRowKernel add;
  WidenWeightedRowKernel widen_weighted;
  AddWeightedRowKernel add_weighted;
  BlendRowsKernel blend;
};

void WidenRowScalar(const std::uint8_t* row, std::uint32_t* sums, int count);
void AddRowScalar(const std::uint8_t* row, std::uint32_t* sums, int count);
void WidenWeightedRowScalar(const std::uint8_t* row, std::uint32_t* sums, int count, int weight);
void AddWeightedRowScalar(const std::uint8_t* row, std::uint32_t* sums, int count, int weight);
void BlendRowsScalar(const std::uint8_t* first, const std::uint8_t* second, std::uint32_t* sums,
                     int count, int fraction);
#if defined(__SSE2__)
// Sixteen bytes a step, the rest of a row through the scalar routines; rows and sums need
// not be aligned, and nothing past a row's count bytes is read.
void WidenRowSse2(const std::uint8_t* row, std::uint32_t* sums, int count);
void AddRowSse2(const std::uint8_t* row, std::uint32_t* sums, int count);
void WidenWeightedRowSse2(const std::uint8_t* row, std::uint32_t* sums, int count, int weight);
void AddWeightedRowSse2(const std::uint8_t* row, std::uint32_t* sums, int count, int weight);
void BlendRowsSse2(const std::uint8_t* first, const std::uint8_t* second, std::uint32_t* sums,
                   int count, int fraction);
#endif

RowKernels ScalarRowKernels();
// SSE2 where the build targets it (every x86-64 processor has it), else the scalar ones.
RowKernels BestRowKernels();

}  // namespace kelvo::scaler

#endif  // KELVO_SCALER_RESAMPLE_ROWS_H_

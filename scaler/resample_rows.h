// Row routines of the area and bilinear resampler's vertical pass: source rows of bytes
// widened, summed or blended into 32-bit sums, one sum per byte of the row.
#ifndef KELVO_SCALER_RESAMPLE_ROWS_H_
#define KELVO_SCALER_RESAMPLE_ROWS_H_

#include <cstddef>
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

// Division with rounding by one total weight: (sum * multiplier + 2^(shift - 1)) >> shift,
// for sums below 2^32 and totals below 2^24.
struct Divisor {
  std::uint32_t multiplier = 0;
  int shift = 0;
};
// The divisor of a total weight; exact for every sum within 255 times the total but ties.
Divisor DivisorOf(std::uint32_t total);

// sums[i] = the sum of row[i] over rows rows, stride bytes apart, from first; at most
// kLargestRowSum rows (the sums of a column stay within 16 bits on the way).
inline constexpr int kLargestRowSum = 257;
using SumRowsKernel = void (*)(const std::uint8_t* first, std::ptrdiff_t stride, int rows,
                               std::uint32_t* sums, int count);

// The YUY2 output row of a whole-number reduction across by span: output macro-pixel p from
// the sums of source macro-pixels span * p to span * p + span - 1 (4 sums each: Y0 U Y1 V);
// its Y0 from the first span of their luma samples, Y1 from the other span, U and V from all,
// each divided by divisor. Writes 4 * pairs bytes.
using AverageMacroPixelsKernel = void (*)(const std::uint32_t* sums, std::uint8_t* destination,
                                          int pairs, int span, const Divisor& divisor);

// The plane output row of a whole-number reduction across by span: output sample x is the
// sum of sums[span * x] to sums[span * x + span - 1], divided by divisor. Writes count bytes.
using AverageBoxesKernel = void (*)(const std::uint32_t* sums, std::uint8_t* destination, int count,
                                    int span, const Divisor& divisor);

// A divisor in 16 bits, for sums below 2^16: (sum + bias) * multiplier >> (16 + shift);
// multiplier 0 for none.
struct WordDivisor {
  std::uint16_t multiplier = 0;
  std::uint16_t bias = 0;
  int shift = 0;
};
// The divisor of a whole-number box of total samples, and its 16-bit form where one gives the
// same quotients.
struct BoxDivisor {
  Divisor exact;
  WordDivisor word;
};
// The 16-bit form that gives exact's quotient for every sum from 0 to 255 * total, or none (a
// total below 2 or above 257, or no multiplier agrees on every sum).
WordDivisor WordDivisorOf(std::uint32_t total, const Divisor& exact);

// The YUY2 output row of a whole-number reduction by span across and rows down, read straight
// from rows source rows, stride bytes apart, from first: what SumRows followed by
// AverageMacroPixels gives, without the row of sums. Writes 4 * pairs bytes and reads the
// 4 * span * pairs bytes of each row only.
using ReduceMacroPixelRowsKernel = void (*)(const std::uint8_t* first, std::ptrdiff_t stride,
                                            int rows, std::uint8_t* destination, int pairs,
                                            int span, const BoxDivisor& divisor);
// The plane output row of the same reduction: output sample x from span * x to
// span * x + span - 1 of each row. Writes count bytes and reads the span * count bytes of each
// row only.
using ReduceBoxRowsKernel = void (*)(const std::uint8_t* first, std::ptrdiff_t stride, int rows,
                                     std::uint8_t* destination, int count, int span,
                                     const BoxDivisor& divisor);
// Whether the SIMD forms take a span and box in vectors (spans 2 to 4, and 6 and 8 for YUY2; a
// 16-bit divisor); the resampler reduces other boxes in two passes.
bool ReducesInVectors(bool plane, int span, int rows, const BoxDivisor& divisor);

struct RowKernels {
  WidenRowKernel widen;
  AddRowKernel add;
  WidenWeightedRowKernel widen_weighted;
  AddWeightedRowKernel add_weighted;
  BlendRowsKernel blend;
  AverageMacroPixelsKernel average_macro_pixels;
  SumRowsKernel sum_rows;
  AverageBoxesKernel average_boxes;
  // Null where the level has no such kernels: the resampler then sums rows and averages.
  ReduceMacroPixelRowsKernel reduce_macro_pixel_rows;
  ReduceBoxRowsKernel reduce_box_rows;
};

void WidenRowScalar(const std::uint8_t* row, std::uint32_t* sums, int count);
void AddRowScalar(const std::uint8_t* row, std::uint32_t* sums, int count);
void WidenWeightedRowScalar(const std::uint8_t* row, std::uint32_t* sums, int count, int weight);
void AddWeightedRowScalar(const std::uint8_t* row, std::uint32_t* sums, int count, int weight);
void BlendRowsScalar(const std::uint8_t* first, const std::uint8_t* second, std::uint32_t* sums,
                     int count, int fraction);
void AverageMacroPixelsScalar(const std::uint32_t* sums, std::uint8_t* destination, int pairs,
                              int span, const Divisor& divisor);
void SumRowsScalar(const std::uint8_t* first, std::ptrdiff_t stride, int rows, std::uint32_t* sums,
                   int count);
void AverageBoxesScalar(const std::uint32_t* sums, std::uint8_t* destination, int count, int span,
                        const Divisor& divisor);
// Divides by divisor.exact; any span and rows.
void ReduceMacroPixelRowsScalar(const std::uint8_t* first, std::ptrdiff_t stride, int rows,
                                std::uint8_t* destination, int pairs, int span,
                                const BoxDivisor& divisor);
void ReduceBoxRowsScalar(const std::uint8_t* first, std::ptrdiff_t stride, int rows,
                         std::uint8_t* destination, int count, int span, const BoxDivisor& divisor);
#if defined(__SSE2__)
// Sixteen bytes a step, the rest of a row through the scalar routines; rows and sums need
// not be aligned, and nothing past a row's count bytes is read.
void WidenRowSse2(const std::uint8_t* row, std::uint32_t* sums, int count);
void AddRowSse2(const std::uint8_t* row, std::uint32_t* sums, int count);
void WidenWeightedRowSse2(const std::uint8_t* row, std::uint32_t* sums, int count, int weight);
void AddWeightedRowSse2(const std::uint8_t* row, std::uint32_t* sums, int count, int weight);
void BlendRowsSse2(const std::uint8_t* first, const std::uint8_t* second, std::uint32_t* sums,
                   int count, int fraction);
// Sixteen columns of every row a step, summed in registers and stored once.
void SumRowsSse2(const std::uint8_t* first, std::ptrdiff_t stride, int rows, std::uint32_t* sums,
                 int count);
// Four outputs a step for spans of 2, 3 and 4 (the sums regrouped by shuffles); other spans
// through the scalar routine.
void AverageBoxesSse2(const std::uint32_t* sums, std::uint8_t* destination, int count, int span,
                      const Divisor& divisor);
// One output macro-pixel a step: its source macro-pixels summed as vectors.
void AverageMacroPixelsSse2(const std::uint32_t* sums, std::uint8_t* destination, int pairs,
                            int span, const Divisor& divisor);
// AVX2 (built with -mavx2, called only where HasAvx2() holds): 32 output bytes a step, each
// source row's bytes regrouped by shuffles and summed in 16-bit lanes, divided by
// divisor.word; boxes ReducesInVectors does not take, and the rest of a row, through the
// scalar routines.
void ReduceMacroPixelRowsAvx2(const std::uint8_t* first, std::ptrdiff_t stride, int rows,
                              std::uint8_t* destination, int pairs, int span,
                              const BoxDivisor& divisor);
void ReduceBoxRowsAvx2(const std::uint8_t* first, std::ptrdiff_t stride, int rows,
                       std::uint8_t* destination, int count, int span, const BoxDivisor& divisor);
#endif

RowKernels ScalarRowKernels();
// The kernels of the processor's SIMD level, chosen when called (src/core/cpu_features.h):
// SSE2 on every x86-64 processor, with the AVX2 reduction where it has AVX2.
RowKernels BestRowKernels();
// The reductions of that level: AVX2 or the scalar ones.
ReduceMacroPixelRowsKernel BestReduceMacroPixelRowsKernel();
ReduceBoxRowsKernel BestReduceBoxRowsKernel();

}  // namespace kelvo::scaler

#endif  // KELVO_SCALER_RESAMPLE_ROWS_H_

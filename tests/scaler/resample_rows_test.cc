// The resampler's SIMD row routines against their scalar twins, byte for byte, and whole
// pictures resampled with either set.
#include "resample_rows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

#include "resample_scaler.h"
#include "support/guarded_buffer.h"
#include "support/random_bytes.h"
#include "support/simd_check.h"

namespace kelvo::scaler {
namespace {

using kelvo::testing::RandomBytes;
using kelvo::testing::RandomInt;

// Sums of a row under test, with guard sums after the count that no routine may change.
constexpr int kGuardSums = 9;

std::vector<std::uint32_t> RandomSums(std::mt19937& random, int count) {
  std::vector<std::uint32_t> sums(static_cast<std::size_t>(count) + kGuardSums);
  for (auto& sum : sums) {
    sum = static_cast<std::uint32_t>(RandomInt(random, 0, 1 << 30));
  }
  return sums;
}

TEST(ResampleRows, SimdRoutinesMatchTheirScalarTwins) {
  const RowKernels scalar = ScalarRowKernels();
  const RowKernels best = BestRowKernels();
  std::mt19937 random(15);
  for (int iteration = 0; iteration < 2000; ++iteration) {
    const int count = RandomInt(random, 0, 100);
    // Rows start at any byte, sums at any 32-bit word.
    const int offset = RandomInt(random, 0, 15);
    const std::vector<std::uint8_t> first = RandomBytes(random, offset + count);
    const std::vector<std::uint8_t> second = RandomBytes(random, offset + count);
    const std::uint8_t* a = first.data() + offset;
    const std::uint8_t* b = second.data() + offset;
    const int weight = iteration % 3 == 0 ? kLargestRowWeight : RandomInt(random, 1, 300);
    const int fraction = RandomInt(random, 0, kBlendOne - 1);
    const int at = RandomInt(random, 0, 3);
    // Rows for the row sums: up to the most they take, each row_stride apart.
    const int row_count = iteration % 5 == 0 ? kLargestRowSum : RandomInt(random, 1, 6);
    const std::ptrdiff_t row_stride = count + RandomInt(random, 0, 9);
    const std::vector<std::uint8_t> rows =
        RandomBytes(random, offset + row_stride * (row_count - 1) + count);
    const std::vector<std::uint32_t> original = RandomSums(random, at + count);
    SCOPED_TRACE(::testing::Message() << "count " << count << " offset " << offset << " weight "
                                      << weight << " fraction " << fraction);

    const auto run = [&](const RowKernels& kernels, int routine) {
      std::vector<std::uint32_t> sums = original;
      std::uint32_t* out = sums.data() + at;
      switch (routine) {
        case 0:
          kernels.widen(a, out, count);
          break;
        case 1:
          kernels.add(a, out, count);
          break;
        case 2:
          kernels.widen_weighted(a, out, count, weight);
          break;
        case 3:
          kernels.add_weighted(a, out, count, weight);
          break;
        case 4:
          kernels.blend(a, b, out, count, fraction);
          break;
        default:
          kernels.sum_rows(rows.data() + offset, row_stride, row_count, out, count);
          break;
      }
      return sums;
    };
    for (int routine = 0; routine < 6; ++routine) {
      const std::vector<std::uint32_t> expected = run(scalar, routine);
      ASSERT_EQ(run(best, routine), expected) << "routine " << routine;
      // The scalar twin itself: the guards and the words before the row are untouched.
      for (int i = 0; i < at; ++i) {
        ASSERT_EQ(expected[i], original[i]);
      }
      for (std::size_t i = at + count; i < expected.size(); ++i) {
        ASSERT_EQ(expected[i], original[i]);
      }
    }
  }
}

// Whole-number reductions across: the SIMD macro-pixel average against its scalar twin on
// random sums, and the twin against the rounded mean of each output byte's samples.
TEST(ResampleRows, MacroPixelAveragesMatchTheirScalarTwin) {
  const RowKernels scalar = ScalarRowKernels();
  const RowKernels best = BestRowKernels();
  std::mt19937 random(17);
  for (int iteration = 0; iteration < 2000; ++iteration) {
    const int span = RandomInt(random, 1, 9);
    const int pairs = RandomInt(random, 0, 20);
    const std::uint32_t rows = iteration % 4 == 0 ? 65536 : RandomInt(random, 1, 300);
    const std::uint32_t total = rows * static_cast<std::uint32_t>(span);
    const Divisor divisor = DivisorOf(total);
    std::vector<std::uint32_t> sums(static_cast<std::size_t>(4) * span * pairs + 1);
    for (auto& sum : sums) {
      sum = static_cast<std::uint32_t>(RandomInt(random, 0, 255)) * rows;
    }
    std::vector<std::uint8_t> expected(4 * static_cast<std::size_t>(pairs) + 8, 0xA5);
    std::vector<std::uint8_t> actual = expected;
    scalar.average_macro_pixels(sums.data(), expected.data() + 1, pairs, span, divisor);
    best.average_macro_pixels(sums.data(), actual.data() + 1, pairs, span, divisor);
    ASSERT_EQ(actual, expected) << "span " << span << " pairs " << pairs << " rows " << rows;
    EXPECT_EQ(expected[0], 0xA5);
    EXPECT_EQ(expected[4 * static_cast<std::size_t>(pairs) + 1], 0xA5);
    for (int p = 0; p < pairs; ++p) {
      // Y0 from luma samples 0 to span - 1 of the 2 * span, Y1 from the rest.
      double luma[2] = {0, 0};
      double u = 0;
      double v = 0;
      for (int m = 0; m < span; ++m) {
        const std::uint32_t* macro_pixel = &sums[4 * (static_cast<std::size_t>(p) * span + m)];
        luma[2 * m < span ? 0 : 1] += macro_pixel[0];
        luma[2 * m + 1 < span ? 0 : 1] += macro_pixel[2];
        u += macro_pixel[1];
        v += macro_pixel[3];
      }
      const std::uint8_t* out = &expected[1 + 4 * static_cast<std::size_t>(p)];
      EXPECT_NEAR(out[0], luma[0] / total, 0.5 + 1e-6);
      EXPECT_NEAR(out[1], u / total, 0.5 + 1e-6);
      EXPECT_NEAR(out[2], luma[1] / total, 0.5 + 1e-6);
      EXPECT_NEAR(out[3], v / total, 0.5 + 1e-6);
    }
  }
}

// Whole-number reductions of planes: the SIMD box average against its scalar twin, spans 1 to
// 9 (2, 3 and 4 have vector forms) and counts that leave every tail.
TEST(ResampleRows, BoxAveragesMatchTheirScalarTwin) {
  const RowKernels scalar = ScalarRowKernels();
  const RowKernels best = BestRowKernels();
  std::mt19937 random(19);
  for (int iteration = 0; iteration < 2000; ++iteration) {
    const int span = RandomInt(random, 1, 9);
    const int count = RandomInt(random, 0, 23);
    const std::uint32_t rows = iteration % 4 == 0 ? 65536 : RandomInt(random, 1, 300);
    const std::uint32_t total = rows * static_cast<std::uint32_t>(span);
    const Divisor divisor = DivisorOf(total);
    std::vector<std::uint32_t> sums(static_cast<std::size_t>(span) * count + 1);
    for (auto& sum : sums) {
      sum = static_cast<std::uint32_t>(RandomInt(random, 0, 255)) * rows;
    }
    std::vector<std::uint8_t> expected(static_cast<std::size_t>(count) + 8, 0x5A);
    std::vector<std::uint8_t> actual = expected;
    scalar.average_boxes(sums.data(), expected.data() + 1, count, span, divisor);
    best.average_boxes(sums.data(), actual.data() + 1, count, span, divisor);
    ASSERT_EQ(actual, expected) << "span " << span << " count " << count << " rows " << rows;
    EXPECT_EQ(expected[0], 0x5A);
    EXPECT_EQ(expected[static_cast<std::size_t>(count) + 1], 0x5A);
    for (int x = 0; x < count; ++x) {
      double sum = 0;
      for (int k = 0; k < span; ++k) {
        sum += sums[static_cast<std::size_t>(x) * span + k];
      }
      EXPECT_NEAR(expected[1 + static_cast<std::size_t>(x)], sum / total, 0.5 + 1e-6);
    }
  }
}

BoxDivisor BoxDivisorOf(std::uint32_t total) {
  BoxDivisor divisor;
  divisor.exact = DivisorOf(total);
  divisor.word = WordDivisorOf(total, divisor.exact);
  return divisor;
}

// The one-pass reductions against their scalar twins: spans 1 to 8 (in vectors 2 to 4, and 6
// and 8 for YUY2), up to the most rows 16-bit sums take, rows that end at an inaccessible page,
// and guard bytes on both sides of the output row. units: output macro-pixels (YUY2) or
// samples (planes).
template <typename Kernel>
void CheckReduceRows(Kernel kernel, Kernel reference, PixelLayout layout) {
  const bool plane = layout == PixelLayout::kPlane;
  const int unit_bytes = plane ? 1 : 4;
  std::mt19937 random(plane ? 22 : 21);
  for (int iteration = 0; iteration < 3000; ++iteration) {
    const int span = RandomInt(random, 1, 8);
    const int largest_rows = 257 / span;
    const int rows =
        iteration % 7 == 0 ? largest_rows : RandomInt(random, 1, std::min(5, largest_rows));
    const int units = RandomInt(random, 0, plane ? 120 : 40);
    const std::ptrdiff_t row_bytes = std::ptrdiff_t{unit_bytes} * span * units;
    const std::ptrdiff_t stride = row_bytes + RandomInt(random, 0, 9);
    const std::vector<std::uint8_t> bytes =
        RandomBytes(random, static_cast<std::size_t>(stride * (rows - 1) + row_bytes));
    kelvo_test::GuardedBuffer source(bytes.size());
    ASSERT_NE(source.data(), nullptr);
    std::copy(bytes.begin(), bytes.end(), source.data());
    // Some boxes all white, for the largest sums.
    if (iteration % 5 == 0) {
      std::fill(source.data(), source.data() + source.size(), 255);
    }
    const BoxDivisor divisor = BoxDivisorOf(static_cast<std::uint32_t>(rows * span));
    const std::size_t output_bytes = static_cast<std::size_t>(unit_bytes) * units;
    const auto reduce = [&](Kernel routine) {
      std::vector<std::uint8_t> output(output_bytes + 8, 0xA5);
      routine(source.data(), stride, rows, output.data() + 3, units, span, divisor);
      return output;
    };
    const std::vector<std::uint8_t> expected = reduce(reference);
    ASSERT_EQ(reduce(kernel), expected)
        << "span " << span << " rows " << rows << " units " << units << " stride " << stride;
    // The twin gives what the two passes give: the rows summed, then the boxes averaged.
    std::vector<std::uint32_t> sums(static_cast<std::size_t>(row_bytes) + 1);
    SumRowsScalar(source.data(), stride, rows, sums.data(), static_cast<int>(row_bytes));
    std::vector<std::uint8_t> two_passes(expected.size(), 0xA5);
    if (plane) {
      AverageBoxesScalar(sums.data(), two_passes.data() + 3, units, span, divisor.exact);
    } else {
      AverageMacroPixelsScalar(sums.data(), two_passes.data() + 3, units, span, divisor.exact);
    }
    ASSERT_EQ(expected, two_passes);
  }
}

void CheckReduceMacroPixelRows(ReduceMacroPixelRowsKernel kernel,
                               ReduceMacroPixelRowsKernel reference) {
  CheckReduceRows(kernel, reference, PixelLayout::kYuy2);
}
KELVO_CHECK_SIMD_KERNEL(ReduceMacroPixelRows, BestReduceMacroPixelRowsKernel,
                        &ReduceMacroPixelRowsScalar, CheckReduceMacroPixelRows);

void CheckReduceBoxRows(ReduceBoxRowsKernel kernel, ReduceBoxRowsKernel reference) {
  CheckReduceRows(kernel, reference, PixelLayout::kPlane);
}
KELVO_CHECK_SIMD_KERNEL(ReduceBoxRows, BestReduceBoxRowsKernel, &ReduceBoxRowsScalar,
                        CheckReduceBoxRows);

// The 16-bit divisors: given for the boxes of the usual whole reductions (2 to 4 across, 1 to
// 4 down), and where given, the quotient of the exact divisor for every sum a box can have.
TEST(ResampleRows, WordDivisorsAgreeWithTheExactOnes) {
  for (const std::uint32_t total : {2U, 3U, 4U, 6U, 8U, 9U, 12U, 16U}) {
    EXPECT_NE(BoxDivisorOf(total).word.multiplier, 0) << "total " << total;
  }
  EXPECT_EQ(BoxDivisorOf(1).word.multiplier, 0);
  EXPECT_EQ(BoxDivisorOf(258).word.multiplier, 0);  // sums beyond 16 bits
  for (std::uint32_t total = 2; total <= 257; ++total) {
    const BoxDivisor divisor = BoxDivisorOf(total);
    if (divisor.word.multiplier == 0) {
      continue;
    }
    for (std::uint32_t sum = 0; sum <= 255 * total; ++sum) {
      std::uint8_t exact = 0;
      AverageBoxesScalar(&sum, &exact, 1, 1, divisor.exact);
      const std::uint32_t word =
          ((sum + divisor.word.bias) * divisor.word.multiplier) >> (16 + divisor.word.shift);
      ASSERT_LE(sum + divisor.word.bias, 0xFFFFU);
      ASSERT_EQ(word, exact) << "total " << total << " sum " << sum;
    }
  }
}

// The scalar twins compute what their names say.
TEST(ResampleRows, ScalarRoutinesWidenAddAndBlend) {
  const std::uint8_t first[3] = {0, 200, 255};
  const std::uint8_t second[3] = {255, 100, 255};
  std::uint32_t sums[3] = {7, 7, 7};
  AddRowScalar(first, sums, 3);
  EXPECT_EQ(std::vector<std::uint32_t>(sums, sums + 3), (std::vector<std::uint32_t>{7, 207, 262}));
  AddWeightedRowScalar(second, sums, 3, 3);
  EXPECT_EQ(std::vector<std::uint32_t>(sums, sums + 3),
            (std::vector<std::uint32_t>{772, 507, 1027}));
  WidenWeightedRowScalar(first, sums, 3, 2);
  EXPECT_EQ(std::vector<std::uint32_t>(sums, sums + 3), (std::vector<std::uint32_t>{0, 400, 510}));
  BlendRowsScalar(first, second, sums, 3, 64);
  EXPECT_EQ(std::vector<std::uint32_t>(sums, sums + 3),
            (std::vector<std::uint32_t>{64 * 255, 192 * 200 + 64 * 100, 256 * 255}));
}

// Whole pictures, odd widths and rows that start anywhere: the same bytes with either set.
TEST(ResampleRows, PicturesAreTheSameWithEitherSet) {
  std::mt19937 random(16);
  for (int iteration = 0; iteration < 200; ++iteration) {
    const bool yuy2 = iteration % 2 == 0;
    const int pixel_bytes = yuy2 ? 2 : 1;
    const auto dimension = [&]() { return RandomInt(random, 1, 90) * (yuy2 ? 2 : 1); };
    ScaleSizes sizes{dimension(), RandomInt(random, 1, 90), dimension(), RandomInt(random, 1, 90)};
    if (iteration % 4 == 0) {  // a whole-number reduction across, and every other time down
      sizes.source_width = sizes.output_width * RandomInt(random, 1, 5);
      if (iteration % 8 == 0) {
        sizes.source_height = sizes.output_height * RandomInt(random, 1, 5);
      }
    }
    const auto filter = [&]() {
      return RandomInt(random, 0, 1) == 0 ? AxisFilter::kArea : AxisFilter::kBilinear;
    };
    const AxisFilter across = filter();
    const AxisFilter down = filter();
    const int source_pitch = pixel_bytes * sizes.source_width + RandomInt(random, 0, 5);
    const int pitch = pixel_bytes * sizes.output_width + RandomInt(random, 0, 5);
    const int offset = RandomInt(random, 0, 15);
    const std::vector<std::uint8_t> source =
        RandomBytes(random, offset + static_cast<std::size_t>(source_pitch) * sizes.source_height);
    const PixelLayout layout = yuy2 ? PixelLayout::kYuy2 : PixelLayout::kPlane;
    const auto scale = [&](const RowKernels& kernels) {
      ResampleScaler scaler;
      std::vector<std::uint8_t> output(static_cast<std::size_t>(pitch) * sizes.output_height + 16);
      EXPECT_TRUE(scaler.Prepare(sizes, layout, across, down));
      scaler.Scale(source.data() + offset, source_pitch, output.data() + 1, pitch, kernels);
      return output;
    };
    ASSERT_EQ(scale(BestRowKernels()), scale(ScalarRowKernels()))
        << sizes.source_width << "x" << sizes.source_height << " -> " << sizes.output_width << "x"
        << sizes.output_height;
  }
}

}  // namespace
}  // namespace kelvo::scaler

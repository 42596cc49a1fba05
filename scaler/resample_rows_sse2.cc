// SSE2 forms of the vertical pass: sixteen bytes widened to four vectors of 32-bit lanes.
#include <emmintrin.h>

#include <cstring>

#include "resample_rows.h"

namespace kelvo::scaler {
namespace {

__m128i Load(const std::uint8_t* bytes) {
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes));
}

__m128i LoadSums(const std::uint32_t* sums) {
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(sums));
}

void StoreSums(std::uint32_t* sums, __m128i value) {
  _mm_storeu_si128(reinterpret_cast<__m128i*>(sums), value);
}

// Eight 16-bit lanes as two vectors of four 32-bit lanes stored at sums.
void StoreWords(std::uint32_t* sums, __m128i words) {
  const __m128i zero = _mm_setzero_si128();
  StoreSums(sums, _mm_unpacklo_epi16(words, zero));
  StoreSums(sums + 4, _mm_unpackhi_epi16(words, zero));
}

void AddWords(std::uint32_t* sums, __m128i words) {
  const __m128i zero = _mm_setzero_si128();
  StoreSums(sums, _mm_add_epi32(LoadSums(sums), _mm_unpacklo_epi16(words, zero)));
  StoreSums(sums + 4, _mm_add_epi32(LoadSums(sums + 4), _mm_unpackhi_epi16(words, zero)));
}

// Eight 16-bit lanes times weight (the low half of each 32-bit lane of weights; the high half
// 0), as two vectors of four 32-bit products.
__m128i WeightedLow(__m128i words, __m128i weights) {
  return _mm_madd_epi16(_mm_unpacklo_epi16(words, _mm_setzero_si128()), weights);
}
__m128i WeightedHigh(__m128i words, __m128i weights) {
  return _mm_madd_epi16(_mm_unpackhi_epi16(words, _mm_setzero_si128()), weights);
}

}  // namespace

void WidenRowSse2(const std::uint8_t* row, std::uint32_t* sums, int count) {
  const __m128i zero = _mm_setzero_si128();
  int i = 0;
  for (; i + 16 <= count; i += 16) {
    const __m128i bytes = Load(row + i);
    StoreWords(sums + i, _mm_unpacklo_epi8(bytes, zero));
    StoreWords(sums + i + 8, _mm_unpackhi_epi8(bytes, zero));
  }
  WidenRowScalar(row + i, sums + i, count - i);
}

void AddRowSse2(const std::uint8_t* row, std::uint32_t* sums, int count) {
  const __m128i zero = _mm_setzero_si128();
  int i = 0;
  for (; i + 16 <= count; i += 16) {
    const __m128i bytes = Load(row + i);
    AddWords(sums + i, _mm_unpacklo_epi8(bytes, zero));
    AddWords(sums + i + 8, _mm_unpackhi_epi8(bytes, zero));
  }
  AddRowScalar(row + i, sums + i, count - i);
}

void WidenWeightedRowSse2(const std::uint8_t* row, std::uint32_t* sums, int count, int weight) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i weights = _mm_set1_epi32(weight);
  int i = 0;
  for (; i + 16 <= count; i += 16) {
    const __m128i bytes = Load(row + i);
    const __m128i low = _mm_unpacklo_epi8(bytes, zero);
    const __m128i high = _mm_unpackhi_epi8(bytes, zero);
    StoreSums(sums + i, WeightedLow(low, weights));
    StoreSums(sums + i + 4, WeightedHigh(low, weights));
    StoreSums(sums + i + 8, WeightedLow(high, weights));
    StoreSums(sums + i + 12, WeightedHigh(high, weights));
  }
  WidenWeightedRowScalar(row + i, sums + i, count - i, weight);
}

void AddWeightedRowSse2(const std::uint8_t* row, std::uint32_t* sums, int count, int weight) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i weights = _mm_set1_epi32(weight);
  const auto add = [sums](int at, __m128i value) {
    StoreSums(sums + at, _mm_add_epi32(LoadSums(sums + at), value));
  };
  int i = 0;
  for (; i + 16 <= count; i += 16) {
    const __m128i bytes = Load(row + i);
    const __m128i low = _mm_unpacklo_epi8(bytes, zero);
    const __m128i high = _mm_unpackhi_epi8(bytes, zero);
    add(i, WeightedLow(low, weights));
    add(i + 4, WeightedHigh(low, weights));
    add(i + 8, WeightedLow(high, weights));
    add(i + 12, WeightedHigh(high, weights));
  }
  AddWeightedRowScalar(row + i, sums + i, count - i, weight);
}

void BlendRowsSse2(const std::uint8_t* first, const std::uint8_t* second, std::uint32_t* sums,
                   int count, int fraction) {
  // 255 * kBlendOne fits in 16 bits, so the weighted sum of two bytes does too.
  const __m128i zero = _mm_setzero_si128();
  const __m128i first_weight = _mm_set1_epi16(static_cast<short>(kBlendOne - fraction));
  const __m128i second_weight = _mm_set1_epi16(static_cast<short>(fraction));
  const auto blend = [&](__m128i a, __m128i b) {
    return _mm_add_epi16(_mm_mullo_epi16(a, first_weight), _mm_mullo_epi16(b, second_weight));
  };
  int i = 0;
  for (; i + 16 <= count; i += 16) {
    const __m128i a = Load(first + i);
    const __m128i b = Load(second + i);
    StoreWords(sums + i, blend(_mm_unpacklo_epi8(a, zero), _mm_unpacklo_epi8(b, zero)));
    StoreWords(sums + i + 8, blend(_mm_unpackhi_epi8(a, zero), _mm_unpackhi_epi8(b, zero)));
  }
  BlendRowsScalar(first + i, second + i, sums + i, count - i, fraction);
}

namespace {

// The loop of AverageMacroPixelsSse2, with the span fixed at compile time (kSpan > 0) or not.
template <int kSpan>
void AverageMacroPixelsOfSpan(const std::uint32_t* sums, std::uint8_t* destination, int pairs,
                              int runtime_span, const Divisor& divisor) {
  const int span = kSpan > 0 ? kSpan : runtime_span;
  const int half_span = span / 2;
  const __m128i lane0 = _mm_setr_epi32(-1, 0, 0, 0);
  const __m128i multiplier = _mm_set1_epi32(static_cast<int>(divisor.multiplier));
  const __m128i half = _mm_set1_epi64x(std::int64_t{1} << (divisor.shift - 1));
  const __m128i shift = _mm_cvtsi32_si128(divisor.shift);
  for (int p = 0; p < pairs; ++p, sums += std::ptrdiff_t{4} * span, destination += 4) {
    // All macro-pixels summed give U and V. The first half of them gives its luma to Y0 only,
    // the second half to Y1 only, a middle one (odd spans) its Y0 to Y0 and its Y1 to Y1: so
    // Y0 is the sum of the Y0 lanes plus d, Y1 that of the Y1 lanes minus d, with d the first
    // half's Y1 less the second half's Y0.
    __m128i first = _mm_setzero_si128();
    __m128i second = _mm_setzero_si128();
    for (int m = 0; m < half_span; ++m) {
      first = _mm_add_epi32(first, LoadSums(sums + std::ptrdiff_t{4} * m));
      second = _mm_add_epi32(second, LoadSums(sums + std::ptrdiff_t{4} * (span - 1 - m)));
    }
    __m128i all = _mm_add_epi32(first, second);
    if (span % 2 != 0) {
      all = _mm_add_epi32(all, LoadSums(sums + std::ptrdiff_t{4} * half_span));
    }
    const __m128i d = _mm_and_si128(
        _mm_sub_epi32(_mm_shuffle_epi32(first, _MM_SHUFFLE(3, 2, 1, 2)), second), lane0);
    const __m128i totals =
        _mm_sub_epi32(_mm_add_epi32(all, d), _mm_shuffle_epi32(d, _MM_SHUFFLE(1, 0, 1, 1)));
    // Lanes 0 and 2, then 1 and 3, as 64-bit products, rounded and shifted down.
    const __m128i even =
        _mm_srl_epi64(_mm_add_epi64(_mm_mul_epu32(totals, multiplier), half), shift);
    const __m128i odd = _mm_srl_epi64(
        _mm_add_epi64(_mm_mul_epu32(_mm_srli_epi64(totals, 32), multiplier), half), shift);
    const __m128i values = _mm_or_si128(even, _mm_slli_epi64(odd, 32));
    const __m128i bytes = _mm_packus_epi16(_mm_packs_epi32(values, values), values);
    const int word = _mm_cvtsi128_si32(bytes);
    std::memcpy(destination, &word, 4);
  }
}

}  // namespace

void AverageMacroPixelsSse2(const std::uint32_t* sums, std::uint8_t* destination, int pairs,
                            int span, const Divisor& divisor) {
  switch (span) {
    case 1:
      return AverageMacroPixelsOfSpan<1>(sums, destination, pairs, span, divisor);
    case 2:
      return AverageMacroPixelsOfSpan<2>(sums, destination, pairs, span, divisor);
    case 3:
      return AverageMacroPixelsOfSpan<3>(sums, destination, pairs, span, divisor);
    case 4:
      return AverageMacroPixelsOfSpan<4>(sums, destination, pairs, span, divisor);
    default:
      return AverageMacroPixelsOfSpan<0>(sums, destination, pairs, span, divisor);
  }
}

void SumRowsSse2(const std::uint8_t* first, std::ptrdiff_t stride, int rows, std::uint32_t* sums,
                 int count) {
  const __m128i zero = _mm_setzero_si128();
  int i = 0;
  // 32 columns a step: two loads from each row in flight.
  for (; i + 32 <= count; i += 32) {
    __m128i words[4] = {zero, zero, zero, zero};
    const std::uint8_t* row = first + i;
    for (int r = 0; r < rows; ++r, row += stride) {
      const __m128i low_bytes = Load(row);
      const __m128i high_bytes = Load(row + 16);
      words[0] = _mm_add_epi16(words[0], _mm_unpacklo_epi8(low_bytes, zero));
      words[1] = _mm_add_epi16(words[1], _mm_unpackhi_epi8(low_bytes, zero));
      words[2] = _mm_add_epi16(words[2], _mm_unpacklo_epi8(high_bytes, zero));
      words[3] = _mm_add_epi16(words[3], _mm_unpackhi_epi8(high_bytes, zero));
    }
    for (int k = 0; k < 4; ++k) {
      StoreWords(sums + i + std::ptrdiff_t{8} * k, words[k]);
    }
  }
  for (; i + 16 <= count; i += 16) {
    __m128i low = zero;
    __m128i high = zero;
    const std::uint8_t* row = first + i;
    for (int r = 0; r < rows; ++r, row += stride) {
      const __m128i bytes = Load(row);
      low = _mm_add_epi16(low, _mm_unpacklo_epi8(bytes, zero));
      high = _mm_add_epi16(high, _mm_unpackhi_epi8(bytes, zero));
    }
    StoreWords(sums + i, low);
    StoreWords(sums + i + 8, high);
  }
  if (i < count) {
    SumRowsScalar(first + i, stride, rows, sums + i, count - i);
  }
}

namespace {

// Four sums of 32-bit lanes divided by divisor and written as four bytes.
void StoreQuotients(__m128i totals, const Divisor& divisor, std::uint8_t* destination) {
  const __m128i multiplier = _mm_set1_epi32(static_cast<int>(divisor.multiplier));
  const __m128i half = _mm_set1_epi64x(std::int64_t{1} << (divisor.shift - 1));
  const __m128i shift = _mm_cvtsi32_si128(divisor.shift);
  const __m128i even = _mm_srl_epi64(_mm_add_epi64(_mm_mul_epu32(totals, multiplier), half), shift);
  const __m128i odd = _mm_srl_epi64(
      _mm_add_epi64(_mm_mul_epu32(_mm_srli_epi64(totals, 32), multiplier), half), shift);
  const __m128i values = _mm_or_si128(even, _mm_slli_epi64(odd, 32));
  const __m128i bytes = _mm_packus_epi16(_mm_packs_epi32(values, values), values);
  const int word = _mm_cvtsi128_si32(bytes);
  std::memcpy(destination, &word, 4);
}

// Lanes picked from two vectors as _mm_shuffle_ps picks them: result lanes 0 and 1 from low,
// 2 and 3 from high (the bits are moved, not read as numbers).
template <int kOrder>
__m128i Pick(__m128i low, __m128i high) {
  return _mm_castps_si128(_mm_shuffle_ps(_mm_castsi128_ps(low), _mm_castsi128_ps(high), kOrder));
}

// The sums of the four boxes of kSpan samples that start at sums, one box a lane.
template <int kSpan>
__m128i FourBoxes(const std::uint32_t* sums) {
  const __m128i a = LoadSums(sums);
  const __m128i b = LoadSums(sums + 4);
  if constexpr (kSpan == 2) {
    return _mm_add_epi32(Pick<_MM_SHUFFLE(2, 0, 2, 0)>(a, b), Pick<_MM_SHUFFLE(3, 1, 3, 1)>(a, b));
  } else if constexpr (kSpan == 3) {
    // Samples 0 to 11 in a, b, c; the boxes are (0 1 2) (3 4 5) (6 7 8) (9 10 11).
    const __m128i c = LoadSums(sums + 8);
    const __m128i firsts =  // 0 3 6 9
        Pick<_MM_SHUFFLE(2, 0, 3, 0)>(a, Pick<_MM_SHUFFLE(1, 1, 2, 2)>(b, c));
    const __m128i seconds =  // 1 4 7 10
        Pick<_MM_SHUFFLE(2, 0, 2, 0)>(Pick<_MM_SHUFFLE(0, 0, 1, 1)>(a, b),
                                      Pick<_MM_SHUFFLE(2, 2, 3, 3)>(b, c));
    const __m128i thirds =  // 2 5 8 11
        Pick<_MM_SHUFFLE(2, 0, 2, 0)>(Pick<_MM_SHUFFLE(1, 1, 2, 2)>(a, b),
                                      Pick<_MM_SHUFFLE(3, 3, 0, 0)>(c, c));
    return _mm_add_epi32(_mm_add_epi32(firsts, seconds), thirds);
  } else {
    // Boxes of four: the rows of a 4 x 4 matrix, transposed and added.
    const __m128i c = LoadSums(sums + 8);
    const __m128i d = LoadSums(sums + 12);
    const __m128i ab_low = _mm_unpacklo_epi32(a, b);
    const __m128i ab_high = _mm_unpackhi_epi32(a, b);
    const __m128i cd_low = _mm_unpacklo_epi32(c, d);
    const __m128i cd_high = _mm_unpackhi_epi32(c, d);
    return _mm_add_epi32(
        _mm_add_epi32(_mm_unpacklo_epi64(ab_low, cd_low), _mm_unpackhi_epi64(ab_low, cd_low)),
        _mm_add_epi32(_mm_unpacklo_epi64(ab_high, cd_high), _mm_unpackhi_epi64(ab_high, cd_high)));
  }
}

template <int kSpan>
void AverageBoxesOfSpan(const std::uint32_t* sums, std::uint8_t* destination, int count,
                        const Divisor& divisor) {
  int x = 0;
  for (; x + 4 <= count; x += 4) {
    StoreQuotients(FourBoxes<kSpan>(sums + std::ptrdiff_t{kSpan} * x), divisor, destination + x);
  }
  AverageBoxesScalar(sums + std::ptrdiff_t{kSpan} * x, destination + x, count - x, kSpan, divisor);
}

}  // namespace

void AverageBoxesSse2(const std::uint32_t* sums, std::uint8_t* destination, int count, int span,
                      const Divisor& divisor) {
  switch (span) {
    case 2:
      return AverageBoxesOfSpan<2>(sums, destination, count, divisor);
    case 3:
      return AverageBoxesOfSpan<3>(sums, destination, count, divisor);
    case 4:
      return AverageBoxesOfSpan<4>(sums, destination, count, divisor);
    default:
      return AverageBoxesScalar(sums, destination, count, span, divisor);
  }
}

}  // namespace kelvo::scaler

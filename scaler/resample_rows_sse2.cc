// SSE2 forms of the vertical pass: sixteen bytes widened to four vectors of 32-bit lanes.
#include <emmintrin.h>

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

}  // namespace kelvo::scaler

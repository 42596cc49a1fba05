// AVX2 forms of the whole-number reductions of YUY2 and planes: each source row's bytes are
// shuffled within 128-bit lanes so that the samples of one output byte sit side by side, summed
// in pairs into 16-bit lanes (multiply-add by ones) and added down the rows; a last in-lane add
// completes spans 3 and 4. A lane holds the source bytes of four output bytes (spans 3 and 4:
// 12 or 16 bytes) or of eight (span 2); a YUY2 box of span 6 or 8 (24 or 32 bytes) takes a
// vector or one and a half. Built with -mavx2; called only where HasAvx2() holds.
#include <immintrin.h>

#include <cstddef>
#include <cstdint>

#include "resample_rows.h"

namespace kelvo::scaler {
namespace {

constexpr char kZero = static_cast<char>(0x80);  // a shuffle index that gives 0

__m128i Load(const std::uint8_t* bytes) {
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes));
}

__m256i LoadLanes(const std::uint8_t* low, const std::uint8_t* high) {
  return _mm256_inserti128_si256(_mm256_castsi128_si256(Load(low)), Load(high), 1);
}

__m256i Load256(const std::uint8_t* bytes) {
  return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bytes));
}

// The order of a lane's bytes that pairs the samples of its output bytes, for boxes from
// byte start of the lane. YUY2, span 2 (two boxes a lane, 8 bytes each): Y0 = b0 + b2,
// U = b1 + b5, Y1 = b4 + b6, V = b3 + b7. Span 3: Y0 = b0 + b2 + b4, U = b1 + b5 + b9,
// Y1 = b6 + b8 + b10, V = b3 + b7 + b11, as pairs (b0 b2) (b1 b5) (b6 b8) (b3 b7) and singles
// b4 b9 b10 b11. Span 4: Y0 = b0 + b2 + b4 + b6, U = b1 + b5 + b9 + b13,
// Y1 = b8 + b10 + b12 + b14, V = b3 + b7 + b11 + b15, as two sets of four pairs. Planes: eight
// pairs (span 2); four pairs and four singles (span 3); two sets of four pairs (span 4).
__m128i LaneOrder(bool plane, int span, int start) {
  const auto at = [start](int index) { return static_cast<char>(start + index); };
  if (plane) {
    if (span == 2) {
      return _mm_setr_epi8(at(0), at(1), at(2), at(3), at(4), at(5), at(6), at(7), at(8), at(9),
                           at(10), at(11), at(12), at(13), at(14), at(15));
    }
    if (span == 3) {
      return _mm_setr_epi8(at(0), at(1), at(3), at(4), at(6), at(7), at(9), at(10), at(2), kZero,
                           at(5), kZero, at(8), kZero, at(11), kZero);
    }
    return _mm_setr_epi8(at(0), at(1), at(4), at(5), at(8), at(9), at(12), at(13), at(2), at(3),
                         at(6), at(7), at(10), at(11), at(14), at(15));
  }
  if (span == 2) {
    return _mm_setr_epi8(at(0), at(2), at(1), at(5), at(4), at(6), at(3), at(7), at(8), at(10),
                         at(9), at(13), at(12), at(14), at(11), at(15));
  }
  if (span == 3) {
    return _mm_setr_epi8(at(0), at(2), at(1), at(5), at(6), at(8), at(3), at(7), at(4), kZero,
                         at(9), kZero, at(10), kZero, at(11), kZero);
  }
  return _mm_setr_epi8(at(0), at(2), at(1), at(5), at(8), at(10), at(3), at(7), at(4), at(6), at(9),
                       at(13), at(12), at(14), at(11), at(15));
}

__m256i Lanes(__m128i low, __m128i high) {
  return _mm256_inserti128_si256(_mm256_castsi128_si256(low), high, 1);
}

// One row's bytes of eight output macro-pixels, shuffled and paired, added to sums.
template <int kSpan>
void AddRow(const std::uint8_t* row, bool row_start, const __m256i orders[2], __m256i sums[4]) {
  const __m256i ones = _mm256_set1_epi8(1);
  const auto add = [&](int k, __m256i bytes, __m256i order) {
    sums[k] =
        _mm256_add_epi16(sums[k], _mm256_maddubs_epi16(_mm256_shuffle_epi8(bytes, order), ones));
  };
  if constexpr (kSpan == 2) {
    add(0, Load256(row), orders[0]);
    add(1, Load256(row + 32), orders[0]);
  } else if constexpr (kSpan == 3) {
    // Lane g's 12 bytes come from a load at 12 g - 4, which stays within the row, but for the
    // first lane of the row: that one is loaded at its start.
    add(0, LoadLanes(row_start ? row : row - 4, row + 8), orders[row_start ? 1 : 0]);
    add(1, LoadLanes(row + 20, row + 32), orders[0]);
    add(2, LoadLanes(row + 44, row + 56), orders[0]);
    add(3, LoadLanes(row + 68, row + 80), orders[0]);
  } else {
    for (int k = 0; k < 4; ++k) {
      add(k, Load256(row + std::ptrdiff_t{32} * k), orders[0]);
    }
  }
}

__m256i DivideWords(__m256i sums, const WordDivisor& divisor) {
  const __m256i bias = _mm256_set1_epi16(static_cast<short>(divisor.bias));
  const __m256i multiplier = _mm256_set1_epi16(static_cast<short>(divisor.multiplier));
  return _mm256_srl_epi16(_mm256_mulhi_epu16(_mm256_add_epi16(sums, bias), multiplier),
                          _mm_cvtsi32_si128(divisor.shift));
}

// 32 output bytes a step from 32 * kSpan bytes of each row; the rest of the row through tail.
template <int kSpan, bool kPlane>
void ReduceOfSpan(const std::uint8_t* first, std::ptrdiff_t stride, int rows,
                  std::uint8_t* destination, int count, const BoxDivisor& divisor) {
  const WordDivisor& word = divisor.word;
  const __m128i order = LaneOrder(kPlane, kSpan, kSpan == 3 ? 4 : 0);
  const __m256i orders[2] = {Lanes(order, order), Lanes(LaneOrder(kPlane, kSpan, 0), order)};
  constexpr int kStep = 32;  // output bytes a step
  int x = 0;
  for (; x + kStep <= count; x += kStep) {
    const std::uint8_t* box = first + std::ptrdiff_t{kSpan} * x;
    __m256i sums[4] = {_mm256_setzero_si256(), _mm256_setzero_si256(), _mm256_setzero_si256(),
                       _mm256_setzero_si256()};
    for (int r = 0; r < rows; ++r) {
      AddRow<kSpan>(box + r * stride, x == 0, orders, sums);
    }
    __m256i bytes;
    if constexpr (kSpan == 2) {
      // Lanes hold quarters (0 1 | 2 3) and (4 5 | 6 7); packed: (0 1 4 5 | 2 3 6 7).
      bytes = _mm256_permute4x64_epi64(
          _mm256_packus_epi16(DivideWords(sums[0], word), DivideWords(sums[1], word)), 0xD8);
    } else {
      // Each lane's four sums in words 0 to 3 with the rest in words 4 to 7.
      for (auto& sum : sums) {
        sum = _mm256_add_epi16(sum, _mm256_srli_si256(sum, 8));
      }
      // Eighths (0 2 | 1 3) and (4 6 | 5 7); packed: (0 2 4 6 | 1 3 5 7).
      const __m256i low = _mm256_unpacklo_epi64(sums[0], sums[1]);
      const __m256i high = _mm256_unpacklo_epi64(sums[2], sums[3]);
      bytes = _mm256_permutevar8x32_epi32(
          _mm256_packus_epi16(DivideWords(low, word), DivideWords(high, word)),
          _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7));
    }
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(destination + x), bytes);
  }
  if (x < count) {
    const std::uint8_t* rest = first + std::ptrdiff_t{kSpan} * x;
    if constexpr (kPlane) {
      ReduceBoxRowsScalar(rest, stride, rows, destination + x, count - x, kSpan, divisor);
    } else {
      ReduceMacroPixelRowsScalar(rest, stride, rows, destination + x, (count - x) / 4, kSpan,
                                 divisor);
    }
  }
}

template <bool kPlane>
void Reduce(const std::uint8_t* first, std::ptrdiff_t stride, int rows, std::uint8_t* destination,
            int count, int span, const BoxDivisor& divisor) {
  switch (span) {
    case 2:
      return ReduceOfSpan<2, kPlane>(first, stride, rows, destination, count, divisor);
    case 3:
      return ReduceOfSpan<3, kPlane>(first, stride, rows, destination, count, divisor);
    default:
      return ReduceOfSpan<4, kPlane>(first, stride, rows, destination, count, divisor);
  }
}

// YUY2 boxes of six or eight macro-pixels (24 or 32 bytes), whose pairs fill one vector, its
// low lane loaded from the box's byte 0 and its high lane from byte 8, and for eight a second
// vector's low lane from byte 16. Words k and k + 4 of every lane add up to output byte k.
// Six: the low lane pairs (b0 b2) (b1 b5) (b12 b14) (b3 b7) (b4 b6) (b9 b13) - (b11 b15), the
// high lane (b8 b10) (b17 b21) (b16 b18) (b19 b23) - - (b20 b22) -. Eight: the low lane
// (b0 b2) (b1 b5) - (b3 b7) (b4 b6) (b9 b13) - (b11 b15), the high lane (b8 b10) (b17 b21)
// (b16 b18) (b19 b23) (b12 b14) - (b20 b22) -, the second low lane - (b25 b29) (b24 b26)
// (b27 b31) - - (b28 b30) -.
template <int kSpan>
void ReduceWideBoxes(const std::uint8_t* first, std::ptrdiff_t stride, int rows,
                     std::uint8_t* destination, int pairs, const BoxDivisor& divisor) {
  static_assert(kSpan == 6 || kSpan == 8);
  const __m256i order =
      kSpan == 6
          ? Lanes(_mm_setr_epi8(0, 2, 1, 5, 12, 14, 3, 7, 4, 6, 9, 13, kZero, kZero, 11, 15),
                  _mm_setr_epi8(0, 2, 9, 13, 8, 10, 11, 15, kZero, kZero, kZero, kZero, 12, 14,
                                kZero, kZero))
          : Lanes(_mm_setr_epi8(0, 2, 1, 5, kZero, kZero, 3, 7, 4, 6, 9, 13, kZero, kZero, 11, 15),
                  _mm_setr_epi8(0, 2, 9, 13, 8, 10, 11, 15, 4, 6, kZero, kZero, 12, 14, kZero,
                                kZero));
  // Only the low lane of the second vector is loaded; the high lane's order gives zeros.
  const __m256i second_order = Lanes(_mm_setr_epi8(kZero, kZero, 9, 13, 8, 10, 11, 15, kZero, kZero,
                                                   kZero, kZero, 12, 14, kZero, kZero),
                                     _mm_set1_epi8(kZero));
  const __m256i ones = _mm256_set1_epi8(1);
  const auto paired = [&ones](__m256i bytes, __m256i lane_order) {
    return _mm256_maddubs_epi16(_mm256_shuffle_epi8(bytes, lane_order), ones);
  };
  constexpr int kStep = 8;  // output macro-pixels a step
  constexpr int kBoxBytes = 4 * kSpan;
  int p = 0;
  for (; p + kStep <= pairs; p += kStep) {
    const std::uint8_t* box = first + std::ptrdiff_t{kBoxBytes} * p;
    __m256i sums[kStep];
    for (auto& sum : sums) {
      sum = _mm256_setzero_si256();
    }
    for (int r = 0; r < rows; ++r) {
      const std::uint8_t* row = box + r * stride;
      for (int g = 0; g < kStep; ++g) {
        const std::uint8_t* at = row + std::ptrdiff_t{kBoxBytes} * g;
        sums[g] = _mm256_add_epi16(sums[g], paired(LoadLanes(at, at + 8), order));
        if constexpr (kSpan == 8) {
          sums[g] = _mm256_add_epi16(sums[g],
                                     paired(_mm256_castsi128_si256(Load(at + 16)), second_order));
        }
      }
    }
    // Each box's four sums in words 0 to 3 of a half vector.
    __m128i boxes[kStep];
    for (int g = 0; g < kStep; ++g) {
      const __m256i folded = _mm256_add_epi16(sums[g], _mm256_srli_si256(sums[g], 8));
      boxes[g] = _mm_add_epi16(_mm256_castsi256_si128(folded), _mm256_extracti128_si256(folded, 1));
    }
    // Boxes (0 1 | 2 3) and (4 5 | 6 7); packed: (0 1 4 5 | 2 3 6 7).
    const __m256i low =
        Lanes(_mm_unpacklo_epi64(boxes[0], boxes[1]), _mm_unpacklo_epi64(boxes[2], boxes[3]));
    const __m256i high =
        Lanes(_mm_unpacklo_epi64(boxes[4], boxes[5]), _mm_unpacklo_epi64(boxes[6], boxes[7]));
    const __m256i bytes = _mm256_permute4x64_epi64(
        _mm256_packus_epi16(DivideWords(low, divisor.word), DivideWords(high, divisor.word)), 0xD8);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(destination + std::ptrdiff_t{4} * p), bytes);
  }
  if (p < pairs) {
    ReduceMacroPixelRowsScalar(first + std::ptrdiff_t{kBoxBytes} * p, stride, rows,
                               destination + std::ptrdiff_t{4} * p, pairs - p, kSpan, divisor);
  }
}

}  // namespace

void ReduceMacroPixelRowsAvx2(const std::uint8_t* first, std::ptrdiff_t stride, int rows,
                              std::uint8_t* destination, int pairs, int span,
                              const BoxDivisor& divisor) {
  if (!ReducesInVectors(false, span, rows, divisor)) {
    return ReduceMacroPixelRowsScalar(first, stride, rows, destination, pairs, span, divisor);
  }
  if (span == 6) {
    return ReduceWideBoxes<6>(first, stride, rows, destination, pairs, divisor);
  }
  if (span == 8) {
    return ReduceWideBoxes<8>(first, stride, rows, destination, pairs, divisor);
  }
  Reduce<false>(first, stride, rows, destination, 4 * pairs, span, divisor);
}

void ReduceBoxRowsAvx2(const std::uint8_t* first, std::ptrdiff_t stride, int rows,
                       std::uint8_t* destination, int count, int span, const BoxDivisor& divisor) {
  if (!ReducesInVectors(true, span, rows, divisor)) {
    return ReduceBoxRowsScalar(first, stride, rows, destination, count, span, divisor);
  }
  Reduce<true>(first, stride, rows, destination, count, span, divisor);
}

}  // namespace kelvo::scaler

// SSE2 row kernel of the coverage blend: eight pixels (16 frame bytes, 8 coverage bytes) a
// step, the tail by the reference. As in the AVX2 kernel the frame's 16-bit lanes are split
// into Y (low bytes) and U or V (high bytes), each beside its weight; pmulhrsw, which SSE2
// lacks, is formed from the product's two halves. Fully covered steps store the colour.
#include <emmintrin.h>

#include <cstring>

#include "text/coverage_blend.h"

namespace kelvo::text {
namespace {

inline __m128i Repeat4(const std::uint8_t (&word)[4]) {
  std::uint32_t bytes = 0;
  std::memcpy(&bytes, word, sizeof bytes);
  return _mm_set1_epi32(static_cast<int>(bytes));
}

// The 16-bit lanes of Y U Y V words: Y0 Y1 (bytes 0 and 2) or U V (bytes 1 and 3), repeated.
inline __m128i EvenBytes(const std::uint8_t (&word)[4]) {
  return _mm_set1_epi32(static_cast<int>(word[0] | static_cast<std::uint32_t>(word[2]) << 16));
}
inline __m128i OddBytes(const std::uint8_t (&word)[4]) {
  return _mm_set1_epi32(static_cast<int>(word[1] | static_cast<std::uint32_t>(word[3]) << 16));
}

struct Lanes {
  __m128i weight;  // the video's share under the box
  __m128i luma_box;
  __m128i chroma_box;
  __m128i luma_color;
  __m128i chroma_color;
  __m128i color_bytes;
};

// (d x w + 2^14) >> 15 from the high and low halves of the 32-bit product: twice the high
// half, and (low + 2^14) >> 15 as the rounding average of low and 2^14 - 1 shifted by 14.
inline __m128i MultiplyRoundShift(__m128i difference, __m128i weights) {
  const __m128i high = _mm_mulhi_epi16(difference, weights);
  const __m128i low = _mm_mullo_epi16(difference, weights);
  return _mm_add_epi16(_mm_add_epi16(high, high),
                       _mm_srli_epi16(_mm_avg_epu16(low, _mm_set1_epi16(16383)), 14));
}

inline __m128i Over(__m128i box, __m128i color, __m128i weights) {
  return _mm_add_epi16(box, MultiplyRoundShift(_mm_sub_epi16(color, box), weights));
}

}  // namespace

void CoverageBlendRowSse2(std::uint8_t* frame_row, const std::uint8_t* coverage_row,
                          std::int32_t width, const CoverageColors& colors) {
  const Lanes lanes{_mm_set1_epi16(static_cast<short>(colors.weight)),
                    EvenBytes(colors.box),
                    OddBytes(colors.box),
                    EvenBytes(colors.color),
                    OddBytes(colors.color),
                    Repeat4(colors.color)};
  const __m128i zero = _mm_setzero_si128();
  const __m128i low_bytes = _mm_set1_epi16(0x00FF);
  const __m128i weight_scale = _mm_set1_epi16(static_cast<short>(32896));
  std::int32_t pixel = 0;
  for (; pixel + 8 <= width; pixel += 8) {
    auto* frame = reinterpret_cast<__m128i*>(frame_row + std::ptrdiff_t{2} * pixel);
    const __m128i coverage_bytes =
        _mm_loadl_epi64(reinterpret_cast<const __m128i*>(coverage_row + pixel));
    if ((_mm_movemask_epi8(_mm_cmpeq_epi8(coverage_bytes, _mm_set1_epi8(-1))) & 0xFF) == 0xFF) {
      _mm_storeu_si128(frame, lanes.color_bytes);
      continue;
    }
    // c << 8 in lane p, by pmulhuw with 32896 the weight (c x 257) >> 1; U and V take the
    // rounded mean of the pair's two weights.
    const __m128i luma_weights =
        _mm_mulhi_epu16(_mm_unpacklo_epi8(zero, coverage_bytes), weight_scale);
    const __m128i chroma_weights = _mm_avg_epu16(
        luma_weights,
        _mm_shufflehi_epi16(_mm_shufflelo_epi16(luma_weights, _MM_SHUFFLE(2, 3, 0, 1)),
                            _MM_SHUFFLE(2, 3, 0, 1)));
    const __m128i video = _mm_loadu_si128(frame);
    // (video x weight) >> 8 + box part; the video's share is 256 without a box.
    const __m128i luma_box = _mm_add_epi16(
        _mm_srli_epi16(_mm_mullo_epi16(_mm_and_si128(video, low_bytes), lanes.weight), 8),
        lanes.luma_box);
    const __m128i chroma_box =
        _mm_add_epi16(_mm_srli_epi16(_mm_mullo_epi16(_mm_srli_epi16(video, 8), lanes.weight), 8),
                      lanes.chroma_box);
    const __m128i luma = Over(luma_box, lanes.luma_color, luma_weights);
    const __m128i chroma = Over(chroma_box, lanes.chroma_color, chroma_weights);
    _mm_storeu_si128(frame, _mm_or_si128(luma, _mm_slli_epi16(chroma, 8)));
  }
  CoverageBlendRowScalar(frame_row + std::ptrdiff_t{2} * pixel, coverage_row + pixel, width - pixel,
                         colors);
}

}  // namespace kelvo::text

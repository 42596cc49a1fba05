// SSE2 row kernel of the coverage blend: eight pixels (16 frame bytes, 8 coverage bytes) a
// step in 16-bit lanes, the tail by the reference. Steps without coverage draw the box alone
// (nothing at all without a box), fully covered steps the colour alone.
#include <emmintrin.h>

#include <cstring>

#include "text/coverage_blend.h"

namespace kelvo::text {
namespace {

struct Lanes {
  __m128i weight;  // the video's share under the box
  __m128i box;     // Y U Y V of the box part
  __m128i color;   // Y U Y V of the colour
};

inline __m128i Repeat4(const std::uint8_t (&word)[4]) {
  std::uint32_t bytes = 0;
  std::memcpy(&bytes, word, sizeof bytes);
  return _mm_unpacklo_epi8(_mm_set1_epi32(static_cast<int>(bytes)), _mm_setzero_si128());
}

// The weights of eight values of four pixels: [a0, c01, a1, c01, a2, c23, a3, c23] from the
// pixels' weights and the pairs' mean weights repeated for both pixels.
inline __m128i Blend(__m128i video, __m128i weights, const Lanes& lanes) {
  const __m128i box =
      _mm_add_epi16(_mm_srli_epi16(_mm_mullo_epi16(video, lanes.weight), 8), lanes.box);
  const __m128i rest = _mm_sub_epi16(_mm_set1_epi16(256), weights);
  const __m128i sum = _mm_add_epi16(
      _mm_add_epi16(_mm_mullo_epi16(box, rest), _mm_mullo_epi16(lanes.color, weights)),
      _mm_set1_epi16(128));
  return _mm_srli_epi16(sum, 8);
}

}  // namespace

void CoverageBlendRowSse2(std::uint8_t* frame_row, const std::uint8_t* coverage_row,
                          std::int32_t width, const CoverageColors& colors) {
  const Lanes lanes{_mm_set1_epi16(static_cast<short>(colors.weight)), Repeat4(colors.box),
                    Repeat4(colors.color)};
  const __m128i zero = _mm_setzero_si128();
  const __m128i low_halves = _mm_set1_epi32(0xFFFF);
  std::int32_t pixel = 0;
  for (; pixel + 8 <= width; pixel += 8) {
    auto* frame = reinterpret_cast<__m128i*>(frame_row + 2 * pixel);
    const __m128i coverage = _mm_unpacklo_epi8(
        _mm_loadl_epi64(reinterpret_cast<const __m128i*>(coverage_row + pixel)), zero);
    const __m128i weights = _mm_add_epi16(coverage, _mm_srli_epi16(coverage, 7));
    // Each pair's mean in the low half of its 32 bits, then in both halves.
    const __m128i mean = _mm_srli_epi32(
        _mm_add_epi32(
            _mm_add_epi32(_mm_and_si128(weights, low_halves), _mm_srli_epi32(weights, 16)),
            _mm_set1_epi32(1)),
        1);
    const __m128i chroma = _mm_or_si128(mean, _mm_slli_epi32(mean, 16));
    const __m128i video = _mm_loadu_si128(frame);
    const __m128i low =
        Blend(_mm_unpacklo_epi8(video, zero), _mm_unpacklo_epi16(weights, chroma), lanes);
    const __m128i high =
        Blend(_mm_unpackhi_epi8(video, zero), _mm_unpackhi_epi16(weights, chroma), lanes);
    _mm_storeu_si128(frame, _mm_packus_epi16(low, high));
  }
  CoverageBlendRowScalar(frame_row + 2 * pixel, coverage_row + pixel, width - pixel, colors);
}

}  // namespace kelvo::text

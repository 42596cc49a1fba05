// AVX2 row kernel of the coverage blend: sixteen pixels (32 frame bytes, 16 coverage bytes) a
// step in 16-bit lanes, the tail by the SSE2 kernel.
#include <immintrin.h>

#include <cstring>

#include "text/coverage_blend.h"

namespace kelvo::text {
namespace {

struct Lanes {
  __m256i weight;
  __m256i box;
  __m256i color;
};

inline __m256i Repeat4(const std::uint8_t (&word)[4]) {
  std::uint32_t bytes = 0;
  std::memcpy(&bytes, word, sizeof bytes);
  return _mm256_unpacklo_epi8(_mm256_set1_epi32(static_cast<int>(bytes)), _mm256_setzero_si256());
}

inline __m256i Blend(__m256i video, __m256i weights, const Lanes& lanes) {
  const __m256i box =
      _mm256_add_epi16(_mm256_srli_epi16(_mm256_mullo_epi16(video, lanes.weight), 8), lanes.box);
  const __m256i rest = _mm256_sub_epi16(_mm256_set1_epi16(256), weights);
  const __m256i sum = _mm256_add_epi16(
      _mm256_add_epi16(_mm256_mullo_epi16(box, rest), _mm256_mullo_epi16(lanes.color, weights)),
      _mm256_set1_epi16(128));
  return _mm256_srli_epi16(sum, 8);
}

}  // namespace

void CoverageBlendRowAvx2(std::uint8_t* frame_row, const std::uint8_t* coverage_row,
                          std::int32_t width, const CoverageColors& colors) {
  const Lanes lanes{_mm256_set1_epi16(static_cast<short>(colors.weight)), Repeat4(colors.box),
                    Repeat4(colors.color)};
  const __m256i zero = _mm256_setzero_si256();
  const __m256i low_halves = _mm256_set1_epi32(0xFFFF);
  std::int32_t pixel = 0;
  for (; pixel + 16 <= width; pixel += 16) {
    auto* frame = reinterpret_cast<__m256i*>(frame_row + 2 * pixel);
    // Pixels 0 to 7 in the low 128 bits and 8 to 15 in the high, as the frame's bytes lie.
    const __m256i coverage = _mm256_cvtepu8_epi16(
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(coverage_row + pixel)));
    const __m256i weights = _mm256_add_epi16(coverage, _mm256_srli_epi16(coverage, 7));
    const __m256i mean = _mm256_srli_epi32(
        _mm256_add_epi32(
            _mm256_add_epi32(_mm256_and_si256(weights, low_halves), _mm256_srli_epi32(weights, 16)),
            _mm256_set1_epi32(1)),
        1);
    const __m256i chroma = _mm256_or_si256(mean, _mm256_slli_epi32(mean, 16));
    const __m256i video = _mm256_loadu_si256(frame);
    const __m256i low =
        Blend(_mm256_unpacklo_epi8(video, zero), _mm256_unpacklo_epi16(weights, chroma), lanes);
    const __m256i high =
        Blend(_mm256_unpackhi_epi8(video, zero), _mm256_unpackhi_epi16(weights, chroma), lanes);
    _mm256_storeu_si256(frame, _mm256_packus_epi16(low, high));
  }
  CoverageBlendRowSse2(frame_row + 2 * pixel, coverage_row + pixel, width - pixel, colors);
}

}  // namespace kelvo::text

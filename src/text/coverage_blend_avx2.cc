// AVX2 row kernel of the coverage blend: sixteen pixels (32 frame bytes, 16 coverage bytes) a
// step in 16-bit lanes, the tail by the SSE2 kernel. Steps without coverage draw the box
// alone (nothing at all without a box), fully covered steps the colour alone; the others
// blend with pmulhrsw: (d x (a << 7) + 2^14) >> 15 is (d x a + 128) >> 8 for the difference d
// of colour and box, with a of 256 taken as 255.99 (the product is then d itself). An opaque
// box and no box each get a loop of their own, without the video's weighing.
#include <immintrin.h>

#include <cstring>

#include "text/coverage_blend.h"

namespace kelvo::text {
namespace {

enum class BoxKind { kOpaque, kNone, kWeighted };

inline __m256i Repeat4(const std::uint8_t (&word)[4]) {
  std::uint32_t bytes = 0;
  std::memcpy(&bytes, word, sizeof bytes);
  return _mm256_set1_epi32(static_cast<int>(bytes));
}

struct Lanes {
  __m256i weight;  // the video's share under the box, 16-bit lanes
  __m256i box;     // Y U Y V of the box part, 16-bit lanes
  __m256i color;   // Y U Y V of the colour, 16-bit lanes
  __m256i color_bytes;
  __m256i box_bytes;
  __m256i opaque_difference;  // colour - box, for an opaque box
};

// (video x weight) >> 8 + box in 16-bit lanes, from the video in the high bytes of its lanes:
// the high half of (video x 256) x weight.
inline __m256i Box(__m256i video_high, const Lanes& lanes) {
  return _mm256_add_epi16(_mm256_mulhi_epu16(video_high, lanes.weight), lanes.box);
}

// video holds the video in the low bytes of its lanes without a box, in the high bytes with
// a weighted one.
template <BoxKind kind>
inline __m256i Blend(__m256i video, __m256i weights, const Lanes& lanes) {
  if constexpr (kind == BoxKind::kOpaque) {
    return _mm256_add_epi16(lanes.box, _mm256_mulhrs_epi16(lanes.opaque_difference, weights));
  } else {
    const __m256i box = kind == BoxKind::kNone ? video : Box(video, lanes);
    return _mm256_add_epi16(box, _mm256_mulhrs_epi16(_mm256_sub_epi16(lanes.color, box), weights));
  }
}

// Weights of 0 to 256 as 0 to 32768, the top one made 32767.
inline __m256i Scaled(__m256i weights) {
  const __m256i shifted = _mm256_slli_epi16(weights, 7);
  return _mm256_sub_epi16(shifted, _mm256_srli_epi16(shifted, 15));
}

template <BoxKind kind>
std::int32_t BlendSteps(std::uint8_t* frame_row, const std::uint8_t* coverage_row,
                        std::int32_t width, const Lanes& lanes) {
  const __m256i zero = _mm256_setzero_si256();
  const __m256i low_halves = _mm256_set1_epi32(0xFFFF);
  std::int32_t pixel = 0;
  for (; pixel + 16 <= width; pixel += 16) {
    auto* frame = reinterpret_cast<__m256i*>(frame_row + 2 * pixel);
    const __m128i coverage_bytes =
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(coverage_row + pixel));
    if (_mm_testz_si128(coverage_bytes, coverage_bytes) != 0) {
      if constexpr (kind == BoxKind::kOpaque) {
        _mm256_storeu_si256(frame, lanes.box_bytes);
      } else if constexpr (kind == BoxKind::kWeighted) {
        const __m256i video = _mm256_loadu_si256(frame);
        _mm256_storeu_si256(frame,
                            _mm256_packus_epi16(Box(_mm256_unpacklo_epi8(zero, video), lanes),
                                                Box(_mm256_unpackhi_epi8(zero, video), lanes)));
      }
      continue;
    }
    if (_mm_movemask_epi8(_mm_cmpeq_epi8(coverage_bytes, _mm_set1_epi8(-1))) == 0xFFFF) {
      _mm256_storeu_si256(frame, lanes.color_bytes);
      continue;
    }
    // Pixels 0 to 7 in the low 128 bits and 8 to 15 in the high, as the frame's bytes lie.
    const __m256i coverage = _mm256_cvtepu8_epi16(coverage_bytes);
    const __m256i weights = _mm256_add_epi16(coverage, _mm256_srli_epi16(coverage, 7));
    const __m256i mean = _mm256_avg_epu16(weights, _mm256_srli_epi32(weights, 16));
    const __m256i chroma =
        _mm256_or_si256(_mm256_and_si256(mean, low_halves), _mm256_slli_epi32(mean, 16));
    const __m256i pixel_weights = Scaled(weights);
    const __m256i pair_weights = Scaled(chroma);
    __m256i video = zero;
    if constexpr (kind != BoxKind::kOpaque) {
      video = _mm256_loadu_si256(frame);
    }
    const bool high_bytes = kind == BoxKind::kWeighted;
    const __m256i low = Blend<kind>(
        high_bytes ? _mm256_unpacklo_epi8(zero, video) : _mm256_unpacklo_epi8(video, zero),
        _mm256_unpacklo_epi16(pixel_weights, pair_weights), lanes);
    const __m256i high = Blend<kind>(
        high_bytes ? _mm256_unpackhi_epi8(zero, video) : _mm256_unpackhi_epi8(video, zero),
        _mm256_unpackhi_epi16(pixel_weights, pair_weights), lanes);
    _mm256_storeu_si256(frame, _mm256_packus_epi16(low, high));
  }
  return pixel;
}

}  // namespace

void CoverageBlendRowAvx2(std::uint8_t* frame_row, const std::uint8_t* coverage_row,
                          std::int32_t width, const CoverageColors& colors) {
  const __m256i zero = _mm256_setzero_si256();
  Lanes lanes{};
  lanes.weight = _mm256_set1_epi16(static_cast<short>(colors.weight));
  lanes.box = _mm256_unpacklo_epi8(Repeat4(colors.box), zero);
  lanes.color = _mm256_unpacklo_epi8(Repeat4(colors.color), zero);
  lanes.color_bytes = Repeat4(colors.color);
  lanes.box_bytes = Repeat4(colors.box);
  lanes.opaque_difference = _mm256_sub_epi16(lanes.color, lanes.box);
  std::int32_t done = 0;
  if (colors.weight == 0) {
    done = BlendSteps<BoxKind::kOpaque>(frame_row, coverage_row, width, lanes);
  } else if (colors.weight == 256) {
    done = BlendSteps<BoxKind::kNone>(frame_row, coverage_row, width, lanes);
  } else {
    done = BlendSteps<BoxKind::kWeighted>(frame_row, coverage_row, width, lanes);
  }
  CoverageBlendRowSse2(frame_row + 2 * done, coverage_row + done, width - done, colors);
}

}  // namespace kelvo::text

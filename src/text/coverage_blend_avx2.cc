// AVX2 row kernel of the coverage blend: sixteen pixels (32 frame bytes, 16 coverage bytes) a
// step. The frame's 16-bit lanes are split into their low bytes (Y) and high bytes (U or V),
// so each lane's weight sits in the same lane of a weight vector: the pixel's own for Y, the
// pair's for U and V, both made from the coverage by byte shuffles. The blend is pmulhrsw,
// (d x w + 2^14) >> 15 for the difference d of colour and box.
//
// Most of a text rectangle is without coverage, so groups of 32 pixels are tested first: one
// without coverage draws the box alone (nothing at all without a box), one fully covered the
// colour alone. A row whose width is no multiple of 16 ends with a step over its last 16
// pixels, blended from the video as it was before the row was drawn; it writes the pixels it
// shares with the step before it with the same values. Rows below 16 pixels go to the SSE2
// kernel.
#include <immintrin.h>

#include <bit>
#include <cstring>

#include "text/coverage_blend.h"

namespace kelvo::text {
namespace {

enum class BoxKind { kOpaque, kNone, kWeighted, kShifted };

constexpr std::int32_t kStepPixels = 16;
constexpr std::int32_t kGroupPixels = 32;

inline __m256i Repeat4(const std::uint8_t (&word)[4]) {
  std::uint32_t bytes = 0;
  std::memcpy(&bytes, word, sizeof bytes);
  return _mm256_set1_epi32(static_cast<int>(bytes));
}

// The 16-bit lanes of Y U Y V words: Y0 Y1 (bytes 0 and 2) or U V (bytes 1 and 3), repeated.
inline __m256i EvenBytes(const std::uint8_t (&word)[4]) {
  return _mm256_set1_epi32(static_cast<int>(word[0] | static_cast<std::uint32_t>(word[2]) << 16));
}
inline __m256i OddBytes(const std::uint8_t (&word)[4]) {
  return _mm256_set1_epi32(static_cast<int>(word[1] | static_cast<std::uint32_t>(word[3]) << 16));
}

struct Lanes {
  __m256i weight;  // the video's share under the box, 16-bit lanes
  // Y (in 16-bit lanes) and U V of the colour less the box part: colour - box for an opaque
  // box, the colour's own without a box, colour - box part over the weighed video.
  __m256i luma_color;
  __m256i chroma_color;
  __m256i color_bytes;
  __m256i box_bytes;
  __m128i shift;      // for a weight of 2^k: 8 - k
  __m256i kept_bits;  // for a weight of 2^k: 0xFF >> (8 - k) in every byte
  // Shuffles of 16 coverage bytes held in both halves: pixel p's coverage c in both bytes of
  // lane p (c x 257; pixels 0-7 in the low half, 8-15 in the high), and the swap of the two
  // lanes of every pair.
  __m256i own_coverage;
  __m256i pair_swap;
};

// The weight's shift k where weight is 256 >> k (1 to 7), else 0.
inline int WeightShift(std::int32_t weight) {
  if (weight <= 0 || weight >= 256 || (weight & (weight - 1)) != 0) {
    return 0;
  }
  return 8 - std::countr_zero(static_cast<unsigned>(weight));
}

inline Lanes LanesOf(const CoverageColors& colors) {
  Lanes lanes{};
  lanes.weight = _mm256_set1_epi16(static_cast<short>(colors.weight));
  lanes.color_bytes = Repeat4(colors.color);
  lanes.box_bytes = Repeat4(colors.box);
  lanes.luma_color = EvenBytes(colors.color);
  lanes.chroma_color = OddBytes(colors.color);
  if (colors.weight != 256) {
    lanes.luma_color = _mm256_sub_epi16(lanes.luma_color, EvenBytes(colors.box));
    lanes.chroma_color = _mm256_sub_epi16(lanes.chroma_color, OddBytes(colors.box));
  }
  const int shift = WeightShift(colors.weight);
  lanes.shift = _mm_cvtsi32_si128(shift);
  lanes.kept_bits = _mm256_set1_epi8(static_cast<char>(0xFF >> shift));
  lanes.own_coverage = _mm256_setr_epi8(0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7, 8, 8, 9, 9,
                                        10, 10, 11, 11, 12, 12, 13, 13, 14, 14, 15, 15);
  lanes.pair_swap = _mm256_setr_epi8(2, 3, 0, 1, 6, 7, 4, 5, 10, 11, 8, 9, 14, 15, 12, 13, 2, 3, 0,
                                     1, 6, 7, 4, 5, 10, 11, 8, 9, 14, 15, 12, 13);
  return lanes;
}

// The box alone over the 16 pixels of video, as bytes.
template <BoxKind kind>
inline __m256i BoxBytes(__m256i video, const Lanes& lanes) {
  if constexpr (kind == BoxKind::kOpaque) {
    return lanes.box_bytes;
  } else if constexpr (kind == BoxKind::kNone) {
    return video;
  } else if constexpr (kind == BoxKind::kShifted) {
    // v >> (8 - k), the bits that crossed from the byte above masked off.
    return _mm256_add_epi8(_mm256_and_si256(_mm256_srl_epi16(video, lanes.shift), lanes.kept_bits),
                           lanes.box_bytes);
  } else {
    // (v x weight) >> 8 as the high half of (v x 256) x weight.
    const __m256i zero = _mm256_setzero_si256();
    const __m256i low = _mm256_mulhi_epu16(_mm256_unpacklo_epi8(zero, video), lanes.weight);
    const __m256i high = _mm256_mulhi_epu16(_mm256_unpackhi_epi8(zero, video), lanes.weight);
    return _mm256_add_epi8(_mm256_packus_epi16(low, high), lanes.box_bytes);
  }
}

// The blend of 16 pixels of video by their 16 coverage bytes. With b the box, b = v' + p for
// the weighed video v' (0 for an opaque box) and the box part p, each value is
// p + v' + ((colour - p - v') x w + 2^14) >> 15; the parts above p, possibly below 0, are
// formed for Y and for U V and put together with p in 16-bit lanes, where the sum of each lane
// is the Y byte plus 256 times the U or V byte, both of them from 0 to 255.
template <BoxKind kind>
inline __m256i Blend(__m256i video, __m128i coverage_bytes, const Lanes& lanes) {
  const __m256i coverage = _mm256_broadcastsi128_si256(coverage_bytes);
  // (c x 257) >> 1 for Y, and the rounded mean of the pair's two for U and V.
  const __m256i luma_weights =
      _mm256_srli_epi16(_mm256_shuffle_epi8(coverage, lanes.own_coverage), 1);
  const __m256i chroma_weights =
      _mm256_avg_epu16(luma_weights, _mm256_shuffle_epi8(luma_weights, lanes.pair_swap));
  __m256i luma;
  __m256i chroma;
  __m256i base;
  if constexpr (kind == BoxKind::kOpaque) {
    luma = _mm256_mulhrs_epi16(lanes.luma_color, luma_weights);
    chroma = _mm256_mulhrs_epi16(lanes.chroma_color, chroma_weights);
    base = lanes.box_bytes;
  } else {
    __m256i luma_video;
    __m256i chroma_video;
    if constexpr (kind == BoxKind::kNone) {
      luma_video = _mm256_and_si256(video, _mm256_set1_epi16(0x00FF));
      chroma_video = _mm256_srli_epi16(video, 8);
      base = video;
    } else {
      luma_video = _mm256_mulhi_epu16(_mm256_slli_epi16(video, 8), lanes.weight);
      chroma_video = _mm256_mulhi_epu16(
          _mm256_and_si256(video, _mm256_set1_epi16(static_cast<short>(0xFF00))), lanes.weight);
      base = lanes.box_bytes;
    }
    luma = _mm256_mulhrs_epi16(_mm256_sub_epi16(lanes.luma_color, luma_video), luma_weights);
    chroma =
        _mm256_mulhrs_epi16(_mm256_sub_epi16(lanes.chroma_color, chroma_video), chroma_weights);
    if constexpr (kind != BoxKind::kNone) {
      luma = _mm256_add_epi16(luma, luma_video);
      chroma = _mm256_add_epi16(chroma, chroma_video);
    }
  }
  return _mm256_add_epi16(_mm256_add_epi16(luma, _mm256_slli_epi16(chroma, 8)), base);
}

inline __m256i* FrameAt(std::uint8_t* frame_row, std::int32_t pixel) {
  return reinterpret_cast<__m256i*>(frame_row + 2 * static_cast<std::ptrdiff_t>(pixel));
}
inline __m128i CoverageAt(const std::uint8_t* coverage_row, std::int32_t pixel) {
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(coverage_row + pixel));
}

template <BoxKind kind>
inline void BlendStep(std::uint8_t* frame_row, const std::uint8_t* coverage_row, std::int32_t pixel,
                      const Lanes& lanes) {
  __m256i* frame = FrameAt(frame_row, pixel);
  const __m256i video =
      kind == BoxKind::kOpaque ? _mm256_setzero_si256() : _mm256_loadu_si256(frame);
  _mm256_storeu_si256(frame, Blend<kind>(video, CoverageAt(coverage_row, pixel), lanes));
}

// width is at least 16.
template <BoxKind kind>
void BlendRow(std::uint8_t* frame_row, const std::uint8_t* coverage_row, std::int32_t width,
              const CoverageColors& colors) {
  const Lanes lanes = LanesOf(colors);
  const std::int32_t last = width - kStepPixels;
  const __m256i last_video = _mm256_loadu_si256(FrameAt(frame_row, last));
  std::int32_t pixel = 0;
  for (; pixel + kGroupPixels <= width; pixel += kGroupPixels) {
    const __m256i coverage =
        _mm256_loadu_si256(reinterpret_cast<const __m256i*>(coverage_row + pixel));
    __m256i* frame = FrameAt(frame_row, pixel);
    if (_mm256_testz_si256(coverage, coverage) != 0) {
      if constexpr (kind != BoxKind::kNone) {
        _mm256_storeu_si256(frame, BoxBytes<kind>(_mm256_loadu_si256(frame), lanes));
        _mm256_storeu_si256(frame + 1, BoxBytes<kind>(_mm256_loadu_si256(frame + 1), lanes));
      }
      continue;
    }
    if (_mm256_movemask_epi8(_mm256_cmpeq_epi8(coverage, _mm256_set1_epi8(-1))) == -1) {
      _mm256_storeu_si256(frame, lanes.color_bytes);
      _mm256_storeu_si256(frame + 1, lanes.color_bytes);
      continue;
    }
    BlendStep<kind>(frame_row, coverage_row, pixel, lanes);
    BlendStep<kind>(frame_row, coverage_row, pixel + kStepPixels, lanes);
  }
  if (pixel + kStepPixels <= width) {
    BlendStep<kind>(frame_row, coverage_row, pixel, lanes);
    pixel += kStepPixels;
  }
  if (pixel < width) {
    _mm256_storeu_si256(FrameAt(frame_row, last),
                        Blend<kind>(last_video, CoverageAt(coverage_row, last), lanes));
  }
}

}  // namespace

void CoverageBlendRowAvx2(std::uint8_t* frame_row, const std::uint8_t* coverage_row,
                          std::int32_t width, const CoverageColors& colors) {
  if (width < kStepPixels) {
    CoverageBlendRowSse2(frame_row, coverage_row, width, colors);
    return;
  }
  if (colors.weight == 0) {
    BlendRow<BoxKind::kOpaque>(frame_row, coverage_row, width, colors);
  } else if (colors.weight == 256) {
    BlendRow<BoxKind::kNone>(frame_row, coverage_row, width, colors);
  } else if (WeightShift(colors.weight) != 0) {
    BlendRow<BoxKind::kShifted>(frame_row, coverage_row, width, colors);
  } else {
    BlendRow<BoxKind::kWeighted>(frame_row, coverage_row, width, colors);
  }
}

}  // namespace kelvo::text

// AVX2 row kernel of the text blend: sixteen pixels (32 frame bytes, two mask bytes) a step,
// the two 128-bit halves each taking one mask byte. The select mask comes from the mask bytes
// spread over their pixels' bytes and tested against each pixel's bit. A final group of 8 or 4
// pixels goes through the SSE2 kernel. Built with -mavx2; called only where HasAvx2() holds.
#include <immintrin.h>

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "text/text_blend.h"

namespace kelvo::text {
namespace {

enum class Box { kOpaque, kKeep, kWeighted, kShifted };

struct Words {
  __m256i text;
  __m256i background;
  __m256i weight;
  __m128i shift;      // for kShifted: 8 - log2(weight)
  __m256i kept_bits;  // for kShifted: 0xFF >> shift in every byte
};

__m256i Repeat8(const std::uint8_t (&word)[8]) {
  long long value = 0;
  std::memcpy(&value, word, sizeof value);
  return _mm256_set1_epi64x(value);
}

// 0xFF for both bytes of every glyph pixel of the 16 pixels whose bits are mask[0] (low half)
// and mask[1] (high half), bit 7 first.
__m256i Select(const std::uint8_t* mask) {
  std::uint16_t two = 0;
  std::memcpy(&two, mask, sizeof two);
  const __m256i spread =
      _mm256_shuffle_epi8(_mm256_set1_epi16(static_cast<short>(two)),
                          _mm256_setr_epi64x(0, 0, 0x0101010101010101, 0x0101010101010101));
  // Bytes 2j and 2j + 1 of each half test bit 7 - j.
  const __m256i pixel_bits = _mm256_setr_epi64x(0x1010202040408080, 0x0101020204040808,
                                                0x1010202040408080, 0x0101020204040808);
  return _mm256_cmpeq_epi8(_mm256_and_si256(spread, pixel_bits), pixel_bits);
}

// text where select is set, box elsewhere: one byte blend, the select bytes being 0 or 0xFF.
__m256i Choose(__m256i select, __m256i text, __m256i box) {
  return _mm256_blendv_epi8(box, text, select);
}

// The box bytes over the frame bytes: ((v x a) >> 8) + background, or for a weight 2^k the
// shift v >> (8 - k) with the bits that crossed from the neighbouring byte masked off.
template <Box kBox>
__m256i BoxOf(__m256i frame, const Words& words) {
  if constexpr (kBox == Box::kOpaque) {
    return words.background;
  } else if constexpr (kBox == Box::kKeep) {
    return frame;
  } else if constexpr (kBox == Box::kShifted) {
    return _mm256_add_epi8(_mm256_and_si256(_mm256_srl_epi16(frame, words.shift), words.kept_bits),
                           words.background);
  } else {
    const __m256i zero = _mm256_setzero_si256();
    const __m256i low = _mm256_mulhi_epu16(_mm256_unpacklo_epi8(zero, frame), words.weight);
    const __m256i high = _mm256_mulhi_epu16(_mm256_unpackhi_epi8(zero, frame), words.weight);
    return _mm256_add_epi8(_mm256_packus_epi16(low, high), words.background);
  }
}

__m256i* At(std::uint8_t* frame_row, std::ptrdiff_t step) {
  return reinterpret_cast<__m256i*>(frame_row + 32 * step);
}

template <Box kBox>
void Step(std::uint8_t* frame_row, const std::uint8_t* mask_row, std::ptrdiff_t step,
          const Words& words) {
  __m256i* p = At(frame_row, step);
  const __m256i select = Select(mask_row + 2 * step);
  if constexpr (kBox == Box::kOpaque) {
    _mm256_storeu_si256(p, Choose(select, words.text, words.background));
  } else {
    _mm256_storeu_si256(p, Choose(select, words.text, BoxOf<kBox>(_mm256_loadu_si256(p), words)));
  }
}

template <Box kBox>
void BlendRow(std::uint8_t* frame_row, const std::uint8_t* mask_row, std::ptrdiff_t steps,
              const Words& words) {
  std::ptrdiff_t step = 0;
  // Four steps (64 pixels, 8 mask bytes) without a glyph need no select.
  for (; step + 4 <= steps; step += 4) {
    std::uint64_t bytes = 0;
    std::memcpy(&bytes, mask_row + 2 * step, sizeof bytes);
    if (bytes == 0) {
      if constexpr (kBox != Box::kKeep) {
        for (std::ptrdiff_t i = step; i < step + 4; ++i) {
          _mm256_storeu_si256(At(frame_row, i),
                              BoxOf<kBox>(_mm256_loadu_si256(At(frame_row, i)), words));
        }
      }
      continue;
    }
    for (std::ptrdiff_t i = step; i < step + 4; ++i) {
      Step<kBox>(frame_row, mask_row, i, words);
    }
  }
  for (; step < steps; ++step) {
    Step<kBox>(frame_row, mask_row, step, words);
  }
}

}  // namespace

void TextBlendRowAvx2(std::uint8_t* frame_row, const std::uint8_t* mask_row, std::int32_t width,
                      const ColorCache& cache) {
  const __m256i text = Repeat8(cache.text_word);
  const __m256i background = Repeat8(cache.background_word);
  const int shift = TextBlendWeightShift(cache.weight);
  const Words words{text, background, _mm256_set1_epi16(static_cast<short>(cache.weight)),
                    _mm_cvtsi32_si128(shift), _mm256_set1_epi8(static_cast<char>(0xFF >> shift))};
  const std::ptrdiff_t steps = width / 16;
  if (cache.weight == 0) {
    BlendRow<Box::kOpaque>(frame_row, mask_row, steps, words);
  } else if (cache.weight == 256) {
    BlendRow<Box::kKeep>(frame_row, mask_row, steps, words);
  } else if (shift != 0) {
    BlendRow<Box::kShifted>(frame_row, mask_row, steps, words);
  } else {
    BlendRow<Box::kWeighted>(frame_row, mask_row, steps, words);
  }
  const std::int32_t done = static_cast<std::int32_t>(steps) * 16;
  if (done < width) {
    TextBlendRowSse2(frame_row + 2 * static_cast<std::ptrdiff_t>(done), mask_row + done / 8,
                     width - done, cache);
  }
}

}  // namespace kelvo::text

// SSE2 row kernel of the text blend: eight pixels (16 frame bytes, one mask byte) per step.
// The mask byte selects, per pixel, the text bytes or the box bytes through a table of select
// masks; eight steps without a glyph skip the select, and with the box left out (weight 256)
// touch nothing. A weight that is a power of two (transparency 1, 25 and 50) weighs the video
// with a shift instead of multiplies.
#include <emmintrin.h>

#include <array>
#include <cstddef>
#include <cstring>

#include "text/text_blend.h"

namespace kelvo::text {
namespace {

enum class Box { kOpaque, kKeep, kWeighted, kShifted };

// For each mask byte, 16 bytes: 0xFF for both bytes of every glyph pixel (bit 7 first).
constexpr std::array<std::array<std::uint8_t, 16>, 256> MakeSelectTable() {
  std::array<std::array<std::uint8_t, 16>, 256> table{};
  for (std::size_t mask = 0; mask < 256; ++mask) {
    for (std::size_t pixel = 0; pixel < 8; ++pixel) {
      const bool glyph = ((mask >> (7 - pixel)) & 1u) != 0;
      table[mask][2 * pixel] = glyph ? 0xFF : 0;
      table[mask][2 * pixel + 1] = glyph ? 0xFF : 0;
    }
  }
  return table;
}

alignas(16) constexpr std::array<std::array<std::uint8_t, 16>, 256> kSelect = MakeSelectTable();

inline __m128i Select(std::uint8_t mask_byte) {
  return _mm_load_si128(reinterpret_cast<const __m128i*>(kSelect[mask_byte].data()));
}

struct Words {
  __m128i text;
  __m128i background;
  __m128i weight;
  __m128i difference;  // text ^ background
  __m128i shift;       // for kShifted: 8 - log2(weight)
  __m128i kept_bits;   // for kShifted: 0xFF >> shift in every byte
};

inline __m128i Repeat8(const std::uint8_t (&word)[8]) {
  const __m128i low = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(word));
  return _mm_unpacklo_epi64(low, low);
}

// ((v x a) >> 8) + background for each byte v: v moves into the high byte of a 16-bit lane,
// and the high half of its product with a is (v x 256 x a) >> 16.
inline __m128i WeightedBox(__m128i frame, const Words& words) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i low = _mm_mulhi_epu16(_mm_unpacklo_epi8(zero, frame), words.weight);
  const __m128i high = _mm_mulhi_epu16(_mm_unpackhi_epi8(zero, frame), words.weight);
  return _mm_add_epi8(_mm_packus_epi16(low, high), words.background);
}

// The same for a weight 2^k: (v x 2^k) >> 8 is v >> (8 - k), shifted in 16-bit lanes with
// the bits that crossed from the neighbouring byte masked off.
inline __m128i ShiftedBox(__m128i frame, const Words& words) {
  return _mm_add_epi8(_mm_and_si128(_mm_srl_epi16(frame, words.shift), words.kept_bits),
                      words.background);
}

template <Box kBox>
inline __m128i BoxOf(__m128i frame, const Words& words) {
  if constexpr (kBox == Box::kShifted) {
    return ShiftedBox(frame, words);
  } else {
    return WeightedBox(frame, words);
  }
}

// text where select is set, box elsewhere.
inline __m128i Choose(__m128i select, __m128i text, __m128i box) {
  return _mm_xor_si128(box, _mm_and_si128(_mm_xor_si128(box, text), select));
}

// The 16 (or, for a final group of 4 pixels, the low 8) bytes of one step; pixels are the
// mask bits that belong to the row.
template <Box kBox, bool kHalf>
inline void Step(std::uint8_t* p, std::uint8_t mask_byte, std::uint8_t pixels, const Words& words) {
  auto* vector = reinterpret_cast<__m128i*>(p);
  const auto load = [vector] { return kHalf ? _mm_loadl_epi64(vector) : _mm_loadu_si128(vector); };
  const auto store = [vector](__m128i value) {
    if constexpr (kHalf) {
      _mm_storel_epi64(vector, value);
    } else {
      _mm_storeu_si128(vector, value);
    }
  };
  static_cast<void>(pixels);
  const __m128i select = Select(mask_byte);
  if constexpr (kBox == Box::kKeep) {
    store(Choose(select, words.text, load()));
  } else if constexpr (kBox == Box::kOpaque) {
    store(_mm_xor_si128(words.background, _mm_and_si128(words.difference, select)));
  } else {
    store(Choose(select, words.text, BoxOf<kBox>(load(), words)));
  }
}

template <Box kBox>
void BlendRow(std::uint8_t* frame_row, const std::uint8_t* mask_row, std::int32_t width,
              const Words& words) {
  const std::ptrdiff_t groups = width / 8;
  std::ptrdiff_t group = 0;
  // Eight steps without a glyph (the rows above and below the letters, the gaps between
  // words) need no select: the box alone, or nothing at all when the video stays.
  for (; group + 8 <= groups; group += 8) {
    std::uint64_t bytes = 0;
    std::memcpy(&bytes, mask_row + group, sizeof bytes);
    if (bytes == 0) {
      if constexpr (kBox == Box::kOpaque) {
        for (std::ptrdiff_t i = 0; i < 8; ++i) {
          _mm_storeu_si128(reinterpret_cast<__m128i*>(frame_row + 16 * (group + i)),
                           words.background);
        }
      } else if constexpr (kBox != Box::kKeep) {
        for (std::ptrdiff_t i = 0; i < 8; ++i) {
          auto* p = reinterpret_cast<__m128i*>(frame_row + 16 * (group + i));
          _mm_storeu_si128(p, BoxOf<kBox>(_mm_loadu_si128(p), words));
        }
      }
      continue;
    }
    for (std::ptrdiff_t i = 0; i < 8; i += 2) {
      Step<kBox, false>(frame_row + 16 * (group + i), mask_row[group + i], 0xFF, words);
      Step<kBox, false>(frame_row + 16 * (group + i + 1), mask_row[group + i + 1], 0xFF, words);
    }
  }
  // Two steps an iteration: independent work for the processor to overlap.
  for (; group + 2 <= groups; group += 2) {
    Step<kBox, false>(frame_row + 16 * group, mask_row[group], 0xFF, words);
    Step<kBox, false>(frame_row + 16 * group + 16, mask_row[group + 1], 0xFF, words);
  }
  for (; group < groups; ++group) {
    Step<kBox, false>(frame_row + 16 * group, mask_row[group], 0xFF, words);
  }
  if (width % 8 != 0) {
    Step<kBox, true>(frame_row + 16 * group, mask_row[group], 0xF0, words);
  }
}

}  // namespace

void TextBlendRowSse2(std::uint8_t* frame_row, const std::uint8_t* mask_row, std::int32_t width,
                      const ColorCache& cache) {
  const __m128i text = Repeat8(cache.text_word);
  const __m128i background = Repeat8(cache.background_word);
  const int shift = TextBlendWeightShift(cache.weight);
  const Words words{text,
                    background,
                    _mm_set1_epi16(static_cast<short>(cache.weight)),
                    _mm_xor_si128(text, background),
                    _mm_cvtsi32_si128(shift),
                    _mm_set1_epi8(static_cast<char>(0xFF >> shift))};
  if (cache.weight == 0) {
    BlendRow<Box::kOpaque>(frame_row, mask_row, width, words);
  } else if (cache.weight == 256) {
    BlendRow<Box::kKeep>(frame_row, mask_row, width, words);
  } else if (shift != 0) {
    BlendRow<Box::kShifted>(frame_row, mask_row, width, words);
  } else {
    BlendRow<Box::kWeighted>(frame_row, mask_row, width, words);
  }
}

}  // namespace kelvo::text

// SSE2 row copy: 16-byte units, then the row's remaining bytes one by one.
#include <emmintrin.h>

#include "video/row_copy.h"

namespace kelvo::video {

void CopyRowSse2(const std::uint8_t* source, std::uint8_t* destination, std::ptrdiff_t bytes) {
  std::ptrdiff_t i = 0;
  for (; i + 16 <= bytes; i += 16) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(destination + i),
                     _mm_loadu_si128(reinterpret_cast<const __m128i*>(source + i)));
  }
  for (; i < bytes; ++i) {
    destination[i] = source[i];
  }
}

}  // namespace kelvo::video

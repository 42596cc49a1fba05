/*
 * Blends an image over a frame of two-byte pixels, weighted either by a mask with one byte per
 * pixel or by one transparency for the whole picture. BlendMasked and BlendConstant walk the rows,
 * prefetch some rows ahead when that is wanted, and leave the arithmetic to a row kernel passed in
 * by the caller. The Best functions pick such a kernel from the processor's features.
 */
#include "video/video_blend.h"

#include <algorithm>
#include <cstring>

#include "core/cpu_features.h"
#include "core/dcheck.h"
#include "core/prefetch.h"
#include "video/percent.h"

namespace kelvo::video {

void MaskedBlendRowScalar(std::uint8_t* frame, const std::uint8_t* image, const std::uint8_t* mask,
                          int width) {
  KELVO_DCHECK(width % 2 == 0);
  const int pairs_end = 2 * (width & ~1);   // bytes of whole macro-pixels
  const int groups_end = 2 * (width & ~3);  // bytes of whole groups of four pixels
  // Whole groups of four use weights out of 256, the remaining pair weights out of 255, so results
  // can differ slightly: with mask 255 an image byte of 200 gives 199 here but 200 in the tail. At
  // width 6, pixels 4 and 5 form the tail.
  for (int k = 0; k < groups_end; ++k) {
    const int m = mask[k / 2];
    frame[k] = static_cast<std::uint8_t>(((frame[k] * (256 - m)) >> 8) + ((image[k] * m) >> 8));
  }
  for (int k = groups_end; k < pairs_end; ++k) {
    const int m = mask[k / 2];
    frame[k] = static_cast<std::uint8_t>(((255 - m) * frame[k] + m * image[k]) / 255);
  }
}

void ConstantBlendRowScalar(std::uint8_t* frame, const std::uint8_t* image, int width, int factor) {
  const int bytes = 2 * width;
  for (int k = 0; k < bytes; ++k) {
    // Each product is shifted on its own, so both fractions are lost: frame 101 and image 51 at
    // factor 128 give 50 + 25 = 75, not 76. The weights add up to 256, so the sum fits a byte.
    frame[k] =
        static_cast<std::uint8_t>(((frame[k] * factor) >> 8) + ((image[k] * (256 - factor)) >> 8));
  }
}

int ConstantBlendFactor(std::int32_t transparency) {
  // The factor is the frame's weight, rounded down: 0 gives 0, 33 gives 84, 50 gives 128 and 100
  // gives 256.
  return ClampPercent(transparency) * 256 / 100;
}

MaskedBlendRowKernel BestMaskedBlendRowKernel() {
#if defined(__SSE2__)
  // AVX2 is asked first, because a processor that has it also passes the SSE2 test.
  if (HasAvx2()) {
    return &MaskedBlendRowAvx2;
  }
  if (HasSse2()) {
    return &MaskedBlendRowSse2;
  }
#endif
  return &MaskedBlendRowScalar;
}

ConstantBlendRowKernel BestConstantBlendRowKernel() {
#if defined(__SSE2__)
  if (HasAvx2()) {
    return &ConstantBlendRowAvx2;
  }
  if (HasSse2()) {
    return &ConstantBlendRowSse2;
  }
#endif
  return &ConstantBlendRowScalar;
}

void BlendMasked(std::uint8_t* frame, std::ptrdiff_t stride, const std::uint8_t* image,
                 std::ptrdiff_t image_pitch, const std::uint8_t* mask, std::ptrdiff_t mask_pitch,
                 int width, int height, MaskedBlendRowKernel kernel) {
  KELVO_DCHECK(height <= 0 || width % 2 == 0);
  // A negative width would turn into a huge unsigned size, so it counts as 0.
  const auto row_bytes = 2 * static_cast<std::size_t>(std::max(width, 0));
  const bool prefetch = RowsWantPrefetch(stride, row_bytes);
  for (int y = 0; y < height; ++y) {
    // Rows past the end of the picture are not prefetched.
    if (const int ahead = y + kPrefetchRows; prefetch && ahead < height) {
      PrefetchRow(frame + ahead * stride, row_bytes);
      PrefetchRow(image + ahead * image_pitch, row_bytes);
      PrefetchRow(mask + ahead * mask_pitch, row_bytes / 2);
    }
    kernel(frame + y * stride, image + y * image_pitch, mask + y * mask_pitch, width);
  }
}

void BlendConstant(std::uint8_t* frame, std::ptrdiff_t stride, const std::uint8_t* image,
                   std::ptrdiff_t image_pitch, int width, int height, std::int32_t transparency,
                   ConstantBlendRowKernel kernel) {
  // Factor 0 gives the image bytes exactly and factor 256 the frame bytes: a copy, and
  // nothing to do.
  const int factor = ConstantBlendFactor(transparency);
  if (factor == 256) {
    return;
  }
  const auto row_bytes = 2 * static_cast<std::size_t>(std::max(width, 0));
  // Opaque rows are copied without the kernel, so image and frame must not overlap.
  if (factor == 0) {
    for (int y = 0; y < height; ++y) {
      std::memcpy(frame + y * stride, image + y * image_pitch, row_bytes);
    }
    return;
  }
  const bool prefetch = RowsWantPrefetch(stride, row_bytes);
  for (int y = 0; y < height; ++y) {
    if (const int ahead = y + kPrefetchRows; prefetch && ahead < height) {
      PrefetchRow(frame + ahead * stride, row_bytes);
      PrefetchRow(image + ahead * image_pitch, row_bytes);
    }
    kernel(frame + y * stride, image + y * image_pitch, width, factor);
  }
}

}  // namespace kelvo::video

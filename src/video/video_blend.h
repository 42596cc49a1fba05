// Blends of a converted stream frame into the main YUY2 frame, byte by byte (chroma
// included): with a per-pixel mask, or with one constant transparency.
#ifndef KELVO_VIDEO_VIDEO_BLEND_H_
#define KELVO_VIDEO_VIDEO_BLEND_H_

#include <cstddef>
#include <cstdint>

namespace kelvo::video {

// Blends width pixels (width even) of image into frame with mask, one byte a pixel. Y0 and U
// of a macro-pixel take the first pixel's mask byte, Y1 and V the second's. Pixels in whole
// groups of four: ((F * (256 - m)) >> 8) + ((I * m) >> 8); the last two pixels of a row whose
// width is not a multiple of four: ((255 - m) * F + m * I) / 255.
using MaskedBlendRowKernel = void (*)(std::uint8_t* frame, const std::uint8_t* image,
                                      const std::uint8_t* mask, int width);
void MaskedBlendRowScalar(std::uint8_t* frame, const std::uint8_t* image, const std::uint8_t* mask,
                          int width);
#if defined(__SSE2__)
void MaskedBlendRowSse2(std::uint8_t* frame, const std::uint8_t* image, const std::uint8_t* mask,
                        int width);
// Sixteen pixels a step; only where HasAvx2() holds.
void MaskedBlendRowAvx2(std::uint8_t* frame, const std::uint8_t* image, const std::uint8_t* mask,
                        int width);
#endif
MaskedBlendRowKernel BestMaskedBlendRowKernel();

// Blends width pixels of image into frame: ((F * f) >> 8) + ((I * (256 - f)) >> 8) with the
// factor f = ConstantBlendFactor(t); f = 0 copies the image.
using ConstantBlendRowKernel = void (*)(std::uint8_t* frame, const std::uint8_t* image, int width,
                                        int factor);
void ConstantBlendRowScalar(std::uint8_t* frame, const std::uint8_t* image, int width, int factor);
#if defined(__SSE2__)
void ConstantBlendRowSse2(std::uint8_t* frame, const std::uint8_t* image, int width, int factor);
// Sixteen pixels a step; only where HasAvx2() holds.
void ConstantBlendRowAvx2(std::uint8_t* frame, const std::uint8_t* image, int width, int factor);
#endif
ConstantBlendRowKernel BestConstantBlendRowKernel();

// t * 256 / 100 for the transparency t, limited to 0 to 100 first.
int ConstantBlendFactor(std::int32_t transparency);

// Blends width x height pixels; frame, image and mask rows advance by their own pitches.
// A height of 0 or less changes nothing.
void BlendMasked(std::uint8_t* frame, std::ptrdiff_t stride, const std::uint8_t* image,
                 std::ptrdiff_t image_pitch, const std::uint8_t* mask, std::ptrdiff_t mask_pitch,
                 int width, int height, MaskedBlendRowKernel kernel = BestMaskedBlendRowKernel());
// Transparency 0 copies the image over the frame; 100 leaves the frame as it is.
void BlendConstant(std::uint8_t* frame, std::ptrdiff_t stride, const std::uint8_t* image,
                   std::ptrdiff_t image_pitch, int width, int height, std::int32_t transparency,
                   ConstantBlendRowKernel kernel = BestConstantBlendRowKernel());

}  // namespace kelvo::video

#endif  // KELVO_VIDEO_VIDEO_BLEND_H_

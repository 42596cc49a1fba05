// One libswscale context, owned, for one source size, output size and pixel format.
#ifndef KELVO_SCALER_SWSCALE_CONTEXT_H_
#define KELVO_SCALER_SWSCALE_CONTEXT_H_

#include <cstdint>
#include <memory>
#include <vector>

#include "scale_sizes.h"

extern "C" {
#include <libavutil/pixfmt.h>
}

struct SwsContext;

namespace kelvo::scaler {

class SwscaleContext {
 public:
  // libswscale's flags for SCALE_FILTER_BEST (bicubic with accurate rounding) and
  // SCALE_FILTER_FAST (its fast bilinear filter).
  static constexpr int kBestFlags = 4 | 0x40000;  // SWS_BICUBIC | SWS_ACCURATE_RND
  static constexpr int kFastFlags = 1;            // SWS_FAST_BILINEAR
  // Its bilinear filter with accurate rounding, for SCALE_FILTER_BALANCED where an axis grows.
  static constexpr int kBilinearFlags = 2 | 0x40000;  // SWS_BILINEAR | SWS_ACCURATE_RND

  // Makes the context scale between the given sizes in format with the flags; keeps the
  // present one when nothing changed. False when libswscale refuses or runs out of memory.
  bool Prepare(const ScaleSizes& sizes, AVPixelFormat format, int flags);
  // Scales one whole frame or plane; the context must be prepared. Reads and writes only the
  // pixels of the two pictures, never the bytes past a row's end. False on failure.
  bool Scale(const std::uint8_t* source, std::int32_t source_stride, std::uint8_t* destination,
             std::int32_t destination_stride);
  void Reset();

 private:
  // libswscale's SIMD row routines read and write whole vectors: up to some bytes past the
  // end of a row. It writes the last two rows of a picture exactly. The scaler therefore
  // hands it the last source rows from a padded copy, and writes straight into the
  // destination only when the overshoot lands in the next row, which is written later.
  static constexpr std::size_t kOvershoot = 128;

  bool WritesStraight(std::int32_t destination_stride) const;
  const std::uint8_t* CopyTail(const std::uint8_t* source, std::int32_t source_stride);

  struct Deleter {
    void operator()(SwsContext* context) const;
  };

  std::unique_ptr<SwsContext, Deleter> context_;
  ScaleSizes sizes_;
  AVPixelFormat format_ = AV_PIX_FMT_NONE;
  int flags_ = 0;
  std::size_t source_row_bytes_ = 0;
  std::size_t output_row_bytes_ = 0;
  std::int32_t tail_rows_ = 0;        // source rows scaled from the padded copy
  std::size_t padded_row_bytes_ = 0;  // row pitch of both copies
  std::vector<std::uint8_t> source_tail_;
  std::vector<std::uint8_t> output_copy_;  // only for destinations written through a copy
};

}  // namespace kelvo::scaler

#endif  // KELVO_SCALER_SWSCALE_CONTEXT_H_

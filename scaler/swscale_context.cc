/*
 * Scales a picture through libswscale while keeping its vector-wide reads and writes inside memory
 * this code controls. Prepare builds a context and works out the row sizes and padding that Scale
 * relies on, so it must succeed first. Scale feeds the upper source rows directly and the last
 * ones from a padded copy, and writes either into the destination or into a padded output copy
 * that is then copied out row by row. The buffers are kept between pictures, so one object serves
 * one scaling at a time.
 */
#include "swscale_context.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <new>

extern "C" {
#include <libavutil/log.h>
#include <libswscale/swscale.h>
}

namespace kelvo::scaler {
namespace {

// Every format but YUYV422 counts as one byte per pixel; another multi-byte format needs its size
// here before Prepare can take it.
std::size_t BytesPerPixel(AVPixelFormat format) { return format == AV_PIX_FMT_YUYV422 ? 2 : 1; }

// Sizes the buffer to bytes zeros; false, with the buffer empty, when memory runs out.
bool Allocate(std::vector<std::uint8_t>& buffer, std::size_t bytes) {
  try {
    buffer.assign(bytes, 0);
    return true;
  } catch (const std::bad_alloc&) {
    buffer.clear();
    return false;
  }
}

// qnscaler.dll links its own copy of libavutil, whose notices would go to the host's standard
// error; nothing else uses that copy, so it is silenced. On Linux libavutil is the system's,
// shared with the host, and its log settings stay the host's.
void SilencePrivateLog() {
#if defined(_WIN32)
  static std::once_flag once;
  std::call_once(once, [] { av_log_set_level(AV_LOG_QUIET); });
#endif
}

}  // namespace

// The header spells these flags as numbers because it only forward-declares SwsContext; a mismatch
// with libswscale's own values stops the build here.
static_assert(SwscaleContext::kBestFlags == (SWS_BICUBIC | SWS_ACCURATE_RND));
static_assert(SwscaleContext::kFastFlags == SWS_FAST_BILINEAR);
static_assert(SwscaleContext::kBilinearFlags == (SWS_BILINEAR | SWS_ACCURATE_RND));

void SwscaleContext::Deleter::operator()(SwsContext* context) const { sws_freeContext(context); }

bool SwscaleContext::Prepare(const ScaleSizes& sizes, AVPixelFormat format, int flags) {
  if (context_ != nullptr && sizes == sizes_ && format == format_ && flags == flags_) {
    return true;
  }
  // Resetting first means a failed Prepare leaves no context, so Scale then returns false instead
  // of using the old sizes.
  Reset();
  // libswscale's sliced scaling reads outside its buffers for reductions far beyond 32 to 1
  // (640x3600 to 80x80 crashes); such pictures are refused.
  constexpr std::int64_t kLargestReduction = 32;
  // The 64-bit constant makes both products 64-bit. For 640x3600 to 80x80 the height decides: 3600
  // exceeds 32 * 80 = 2560.
  if (sizes.source_width > kLargestReduction * sizes.output_width ||
      sizes.source_height > kLargestReduction * sizes.output_height) {
    return false;
  }
  SilencePrivateLog();
  context_.reset(sws_getContext(sizes.source_width, sizes.source_height, format, sizes.output_width,
                                sizes.output_height, format, flags, nullptr, nullptr, nullptr));
  if (context_ == nullptr) {
    return false;
  }
  sizes_ = sizes;
  format_ = format;
  flags_ = flags;
  const std::size_t pixel_bytes = BytesPerPixel(format);
  source_row_bytes_ = pixel_bytes * static_cast<std::size_t>(sizes.source_width);
  output_row_bytes_ = pixel_bytes * static_cast<std::size_t>(sizes.output_width);
  // Rounds the longer row up to a multiple of 64, so one pitch suits both copies: rows of 100 and
  // 50 bytes give 128.
  padded_row_bytes_ = (std::max(source_row_bytes_, output_row_bytes_) + 63) / 64 * 64;
  // Enough whole rows to cover the overshoot, rounded up: 100-byte rows need 2. Reads past the
  // last directly fed row then still land in source rows. A picture with fewer rows is scaled
  // wholly from the copy.
  const std::size_t rows_for_overshoot = (kOvershoot + source_row_bytes_ - 1) / source_row_bytes_;
  tail_rows_ = static_cast<std::int32_t>(
      std::min<std::size_t>(rows_for_overshoot, static_cast<std::size_t>(sizes.source_height)));
  if (!Allocate(source_tail_,
                padded_row_bytes_ * static_cast<std::size_t>(tail_rows_) + kOvershoot)) {
    Reset();
    return false;
  }
  return true;
}

bool SwscaleContext::WritesStraight(std::int32_t destination_stride) const {
  // Any gap between rows would receive overshoot that no later row overwrites, hence the exact
  // match. A negative stride turns into a huge unsigned value and so also takes the copy.
  return static_cast<std::size_t>(destination_stride) == output_row_bytes_ &&
         output_row_bytes_ >= kOvershoot;
}

const std::uint8_t* SwscaleContext::CopyTail(const std::uint8_t* source,
                                             std::int32_t source_stride) {
  const std::int32_t first = sizes_.source_height - tail_rows_;
  for (std::int32_t row = 0; row < tail_rows_; ++row) {
    std::memcpy(&source_tail_[static_cast<std::size_t>(row) * padded_row_bytes_],
                source + static_cast<std::ptrdiff_t>(first + row) * source_stride,
                source_row_bytes_);
  }
  return source_tail_.data();
}

bool SwscaleContext::Scale(const std::uint8_t* source, std::int32_t source_stride,
                           std::uint8_t* destination, std::int32_t destination_stride) {
  if (context_ == nullptr) {
    return false;
  }
  const bool straight = WritesStraight(destination_stride);
  // Allocated at the first picture that needs it and kept until Reset. Prepare resets on every
  // change, so a non-empty copy always fits the present sizes.
  if (!straight && output_copy_.empty() &&
      !Allocate(output_copy_,
                padded_row_bytes_ * static_cast<std::size_t>(sizes_.output_height) + kOvershoot)) {
    return false;
  }
  std::uint8_t* const destinations[4] = {straight ? destination : output_copy_.data(), nullptr,
                                         nullptr, nullptr};
  const int destination_strides[4] = {
      straight ? destination_stride : static_cast<int>(padded_row_bytes_), 0, 0, 0};

  // Two slices: the rows up to the tail straight from the source, then the tail's copy.
  const std::int32_t tail_start = sizes_.source_height - tail_rows_;
  // Stays 0 when the tail is the whole picture and the first slice is skipped.
  int rows_out = 0;
  if (tail_start > 0) {
    const std::uint8_t* const sources[4] = {source, nullptr, nullptr, nullptr};
    const int source_strides[4] = {source_stride, 0, 0, 0};
    rows_out = sws_scale(context_.get(), sources, source_strides, 0, tail_start, destinations,
                         destination_strides);
    if (rows_out < 0) {
      return false;
    }
  }
  const std::uint8_t* const tail[4] = {CopyTail(source, source_stride), nullptr, nullptr, nullptr};
  const int tail_strides[4] = {static_cast<int>(padded_row_bytes_), 0, 0, 0};
  // Both slices get the destination's first row, as libswscale itself tracks where output
  // continues; they must therefore go in from top to bottom.
  const int tail_rows_out = sws_scale(context_.get(), tail, tail_strides, tail_start, tail_rows_,
                                      destinations, destination_strides);
  // Each call returns the rows it wrote, and only a sum equal to the output height means a
  // complete picture.
  if (tail_rows_out < 0 || rows_out + tail_rows_out != sizes_.output_height) {
    return false;
  }
  if (!straight) {
    for (std::int32_t row = 0; row < sizes_.output_height; ++row) {
      std::memcpy(destination + static_cast<std::ptrdiff_t>(row) * destination_stride,
                  &output_copy_[static_cast<std::size_t>(row) * padded_row_bytes_],
                  output_row_bytes_);
    }
  }
  return true;
}

// An empty output_copy_ is what makes Scale allocate it again at the new size.
void SwscaleContext::Reset() {
  context_.reset();
  sizes_ = ScaleSizes{};
  format_ = AV_PIX_FMT_NONE;
  flags_ = 0;
  source_row_bytes_ = 0;
  output_row_bytes_ = 0;
  tail_rows_ = 0;
  padded_row_bytes_ = 0;
  source_tail_.clear();
  output_copy_.clear();
}

}  // namespace kelvo::scaler

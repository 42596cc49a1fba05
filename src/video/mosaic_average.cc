/*
 * Pixelates a rectangle of a YUY2 frame in place, replacing the pixels of a block with their
 * rounded mean. The area is walked in block rows, cut into strips so that the column sums fit a
 * fixed stack buffer. A strip first goes to the whole-block kernel if the set has one; what
 * remains is summed down its columns, averaged into its top row and copied to the rows below.
 * Kernels are chosen by processor features, with scalar versions as the fallback, while a separate
 * reference routine gets its means by plain division.
 */
#include "video/mosaic_average.h"

#include <algorithm>
#include <cstring>

#include "core/cpu_features.h"
#include "kelvo/codes.h"

namespace kelvo::video {
namespace {

constexpr int kBytesPerPixel = 2;

// Both luma bytes take the one mean, so the pair becomes uniform. Narrowing loses nothing, as a
// mean of bytes is at most 255.
void StoreMean(std::uint8_t* p, std::uint32_t y, std::uint32_t u, std::uint32_t v) {
  p[0] = static_cast<std::uint8_t>(y);
  p[1] = static_cast<std::uint8_t>(u);
  p[2] = static_cast<std::uint8_t>(y);
  p[3] = static_cast<std::uint8_t>(v);
}

}  // namespace

bool IsMosaicMode(std::int32_t mode) {
  return mode == MOSAIC_MODE_SAMPLE || mode == MOSAIC_MODE_AVERAGE;
}

// Count must not be 0. For 12 pixels the multiplier is 357913942 and half is 6, so a sum of 100
// gives 106 * 357913942 >> 32 = 8, the rounded 8.33.
MosaicDivisor MakeMosaicDivisor(std::uint32_t count) {
  // ceil(2^32 / count): the error stays below one part in 2^14 for sums below 2^18.
  const std::uint64_t multiplier = ((std::uint64_t{1} << 32) + count - 1) / count;
  return MosaicDivisor{count / 2, multiplier};
}

// Sums keep the byte order Y U Y V of the row, which the mean kernels index by. With 32 rows a sum
// reaches at most 32 * 255 = 8160.
void MosaicSumRowScalar(const std::uint8_t* first_row, std::ptrdiff_t stride, int rows, int width,
                        std::uint16_t* sums) {
  for (std::ptrdiff_t i = 0; i < static_cast<std::ptrdiff_t>(width) * kBytesPerPixel; ++i) {
    std::uint32_t sum = 0;
    for (int r = 0; r < rows; ++r) {
      sum += first_row[r * stride + i];
    }
    sums[i] = static_cast<std::uint16_t>(sum);
  }
}

void MosaicMeanRowScalar(const std::uint16_t* sums, int width, int block, int rows,
                         std::uint8_t* row) {
  // Blocks starting before full_width have the full width and share the two divisors made once
  // below. With width 20 and block 8 it is 16, and the last 4 pixels form a narrower block with
  // divisors of its own.
  const int full_width = width - width % block;
  const MosaicDivisor luma = MakeMosaicDivisor(static_cast<std::uint32_t>(block * rows));
  const MosaicDivisor chroma = MakeMosaicDivisor(static_cast<std::uint32_t>(block / 2 * rows));
  for (int x = 0; x < width; x += block) {
    const int block_width = std::min(block, width - x);
    const std::uint16_t* column = sums + static_cast<std::ptrdiff_t>(x) * kBytesPerPixel;
    std::uint32_t y = 0;
    std::uint32_t u = 0;
    std::uint32_t v = 0;
    // Four sums make one macro-pixel: two luma and one each of U and V. Chroma is therefore
    // divided by half the pixel count.
    for (int i = 0; i < 2 * block_width; i += 4) {
      y += static_cast<std::uint32_t>(column[i] + column[i + 2]);
      u += column[i + 1];
      v += column[i + 3];
    }
    const bool whole = x < full_width;
    const MosaicDivisor y_divisor =
        whole ? luma : MakeMosaicDivisor(static_cast<std::uint32_t>(block_width * rows));
    const MosaicDivisor c_divisor =
        whole ? chroma : MakeMosaicDivisor(static_cast<std::uint32_t>(block_width / 2 * rows));
    std::uint8_t* first = row + static_cast<std::ptrdiff_t>(x) * kBytesPerPixel;
    for (int i = 0; i < block_width; i += 2) {
      StoreMean(first + static_cast<std::ptrdiff_t>(i) * kBytesPerPixel, MosaicMean(y, y_divisor),
                MosaicMean(u, c_divisor), MosaicMean(v, c_divisor));
    }
  }
}

MosaicAverageKernels ScalarMosaicAverageKernels() {
  // A null whole kernel sends all blocks through sum and mean.
  return {&MosaicSumRowScalar, &MosaicMeanRowScalar, nullptr};
}

MosaicAverageKernels BestMosaicAverageKernels() {
#if defined(__SSE2__)
  if (HasAvx2()) {
    return {&MosaicSumRowAvx2, &MosaicMeanRowSse2, &MosaicBlockRowAvx2};
  }
  if (HasSse2()) {
    return {&MosaicSumRowSse2, &MosaicMeanRowSse2, nullptr};
  }
#endif
  return ScalarMosaicAverageKernels();
}

void MosaicAverageWith(const MosaicAverageKernels& kernels, std::uint8_t* frame,
                       std::ptrdiff_t stride, const MosaicArea& area, int block) {
  if (block <= 0 || area.width <= 0 || area.height <= 0) {
    return;
  }
  // Holds one strip's sums at a time, so mean must use them up before the next strip is summed.
  std::uint16_t sums[kMosaicAverageStripPixels * kBytesPerPixel];
  std::uint8_t* first =
      frame + area.top * stride + static_cast<std::ptrdiff_t>(area.left) * kBytesPerPixel;
  for (int y = 0; y < area.height; y += block) {
    const int rows = std::min(block, area.height - y);
    std::uint8_t* block_row = first + y * stride;
    for (int x = 0; x < area.width; x += kMosaicAverageStripPixels) {
      int width = std::min(kMosaicAverageStripPixels, area.width - x);
      std::uint8_t* strip = block_row + static_cast<std::ptrdiff_t>(x) * kBytesPerPixel;
      // The whole kernel takes block as its row count too, so a shorter last block row must skip
      // it or it would write below the area.
      if (rows == block && kernels.whole != nullptr) {
        // The rest of the strip, still on the grid, goes the general way.
        const int done = kernels.whole(strip, stride, width, block);
        strip += static_cast<std::ptrdiff_t>(done) * kBytesPerPixel;
        width -= done;
        if (width == 0) {
          continue;
        }
      }
      // All rows are summed before mean overwrites the strip's first row, which is also input.
      kernels.sum(strip, stride, rows, width, sums);
      kernels.mean(sums, width, block, rows, strip);
      const std::size_t strip_bytes = static_cast<std::size_t>(width) * kBytesPerPixel;
      // Row 0 already holds the means, so copying starts at row 1.
      for (int r = 1; r < rows; ++r) {
        std::memcpy(strip + r * stride, strip, strip_bytes);
      }
    }
  }
}

void MosaicAverage(std::uint8_t* frame, std::ptrdiff_t stride, const MosaicArea& area, int block) {
  MosaicAverageWith(BestMosaicAverageKernels(), frame, stride, area, block);
}

void MosaicAverageReference(std::uint8_t* frame, std::ptrdiff_t stride, const MosaicArea& area,
                            int block) {
  if (block <= 0) {
    return;
  }
  for (int by = 0; by < area.height; by += block) {
    for (int bx = 0; bx < area.width; bx += block) {
      std::uint8_t* corner = frame + (area.top + by) * stride +
                             static_cast<std::ptrdiff_t>(area.left + bx) * kBytesPerPixel;
      const int block_height = std::min(block, area.height - by);
      const int block_width = std::min(block, area.width - bx);
      std::uint32_t sum[4] = {};
      for (int y = 0; y < block_height; ++y) {
        for (int x = 0; x < block_width * kBytesPerPixel; ++x) {
          // The corner must lie on a macro-pixel boundary: then x % 4 sorts bytes into Y0, U, Y1
          // and V.
          sum[x % 4] += corner[y * stride + x];
        }
      }
      const auto pixels = static_cast<std::uint32_t>(block_width * block_height);
      const std::uint32_t pairs = pixels / 2;
      // Adding half the divisor rounds to nearest: a 4 x 3 block with luma sum 100 gives (100 + 6)
      // / 12 = 8, as the multiplier form does.
      const std::uint32_t y_mean = (sum[0] + sum[2] + pixels / 2) / pixels;
      const std::uint32_t u_mean = (sum[1] + pairs / 2) / pairs;
      const std::uint32_t v_mean = (sum[3] + pairs / 2) / pairs;
      for (int y = 0; y < block_height; ++y) {
        for (int x = 0; x < block_width; x += 2) {
          StoreMean(corner + y * stride + static_cast<std::ptrdiff_t>(x) * kBytesPerPixel, y_mean,
                    u_mean, v_mean);
        }
      }
    }
  }
}

}  // namespace kelvo::video

/*
 * Copies random rows through CopyRows with the scalar kernel and with the one BestCopyRowKernel
 * returns, then checks every byte of the destination. Both kernels get the same source and a fresh
 * copy of the same destination, so the bytes of a row must match the source, while the bytes
 * before, between and after the rows must stay as they were.
 */
#include "video/row_copy.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "support/random_bytes.h"

namespace kelvo::video {
namespace {

using testing::RandomBytes;
using testing::RandomInt;
using testing::SameRange;

TEST(RowCopy, KernelsCopyExactlyTheRowBytes) {
  std::mt19937 random(31);
  std::vector<CopyRowKernel> kernels = {&CopyRowScalar, BestCopyRowKernel()};
  for (int iteration = 0; iteration < 3000; ++iteration) {
    const std::ptrdiff_t bytes = RandomInt(random, 0, 100);
    // Counts of -1 and 0 must write nothing; the buffers are still sized for one row, so a stray
    // write lands in checked bytes.
    const int rows = RandomInt(random, -1, 4);
    const std::ptrdiff_t source_pitch = bytes + RandomInt(random, 0, 17);
    const std::ptrdiff_t destination_pitch = bytes + RandomInt(random, 0, 17);
    const std::size_t offset = RandomInt(random, 0, 15);
    const std::vector<std::uint8_t> source =
        RandomBytes(random, offset + source_pitch * std::max(rows, 1));
    // The 16 extra bytes catch a store that runs past the last row.
    const std::vector<std::uint8_t> original =
        RandomBytes(random, offset + destination_pitch * std::max(rows, 1) + 16);
    for (CopyRowKernel kernel : kernels) {
      std::vector<std::uint8_t> destination = original;
      CopyRows(source.data() + offset, source_pitch, destination.data() + offset, destination_pitch,
               bytes, rows, kernel);
      ASSERT_TRUE(SameRange(destination, original, 0, offset));
      for (int y = 0; y < std::max(rows, 0); ++y) {
        const std::size_t to = offset + y * destination_pitch;
        const std::size_t from = offset + y * source_pitch;
        for (std::ptrdiff_t i = 0; i < bytes; ++i) {
          ASSERT_EQ(destination[to + i], source[from + i]) << "row " << y << " byte " << i;
        }
        ASSERT_TRUE(SameRange(destination, original, to + bytes, to + destination_pitch));
      }
      const std::size_t end = offset + destination_pitch * std::max(rows, 0);
      ASSERT_TRUE(SameRange(destination, original, end, destination.size()));
    }
  }
}

}  // namespace
}  // namespace kelvo::video

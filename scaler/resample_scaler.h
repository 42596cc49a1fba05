// Separable resampling of YUY2 frames and 8-bit planes, each axis with its own filter: an area
// (box) filter, whose output pixel is the mean of the source pixels its footprint covers, each
// weighted by the part it covers (every source pixel is read once), or bilinear interpolation
// between pixel centres. Rows are
// first combined into one row of 32-bit sums (SIMD), then the sums of each output row are
// resampled across and divided once (scalar). Reductions by 2, 3 or 4 across and a whole
// number down go in one pass from the source rows to the output row where the processor has
// AVX2. Exact sizes are read and written: nothing past a row's last pixel or the last row, on
// either side.
#ifndef KELVO_SCALER_RESAMPLE_SCALER_H_
#define KELVO_SCALER_RESAMPLE_SCALER_H_

#include <cstddef>
#include <cstdint>
#include <vector>

#include "resample_rows.h"
#include "scale_sizes.h"

namespace kelvo::scaler {

enum class PixelLayout { kYuy2, kPlane };
enum class AxisFilter { kArea, kBilinear };

class ResampleScaler {
 public:
  // Sets the scaler up for the sizes, layout and filters; keeps the present set-up when nothing
  // changed. Sizes run from 1 to 16384 (YUY2 widths even). False when memory runs out.
  bool Prepare(const ScaleSizes& sizes, PixelLayout layout, AxisFilter horizontal,
               AxisFilter vertical);
  // Scales one picture; Prepare must have succeeded. kernels: the vertical pass's routines.
  void Scale(const std::uint8_t* source, std::ptrdiff_t source_stride, std::uint8_t* destination,
             std::ptrdiff_t destination_stride, const RowKernels& kernels = BestRowKernels());
  void Reset();

 private:
  // One output sample of a line: count samples from first, step bytes apart, weighted by the
  // count weights from weights[weight_index] on.
  struct Tap {
    std::int32_t first = 0;
    std::int32_t count = 0;
    std::int32_t step = 0;
    std::int32_t weight_index = 0;
  };
  struct Line {
    std::vector<Tap> taps;
    std::vector<std::uint16_t> weights;
    std::vector<std::uint32_t> totals;  // the sum of each tap's weights
  };
  // Fills line with the taps of a channel: output_size samples from source_size ones.
  static void AddChannel(Line& line, AxisFilter filter, std::int32_t source_size,
                         std::int32_t output_size, std::int32_t offset, std::int32_t step);
  bool BuildTables();
  // Resamples one row of sums across into destination; table: the row's reciprocal table.
  void ScaleRow(const std::uint32_t* sums, std::size_t table, std::uint8_t* destination,
                const RowKernels& kernels) const;

  ScaleSizes sizes_;
  PixelLayout layout_ = PixelLayout::kPlane;
  AxisFilter horizontal_ = AxisFilter::kArea;
  AxisFilter vertical_ = AxisFilter::kArea;
  bool prepared_ = false;
  std::int32_t source_row_bytes_ = 0;
  std::int32_t output_row_bytes_ = 0;
  std::int32_t whole_span_ = 0;  // samples a box holds across when the ratio is whole, else 0
  Line columns_;                 // one tap per output byte of a row, in the row's order
  Line rows_;                    // one tap per output row
  // Reciprocals of the total weight of each output byte, one table per distinct row total.
  std::vector<std::uint32_t> row_totals_;
  std::vector<std::vector<std::uint64_t>> reciprocals_;
  std::vector<Divisor> divisors_;         // for each table, of whole-number reductions across
  std::vector<BoxDivisor> box_divisors_;  // the same with their 16-bit forms
  std::vector<std::uint8_t> row_table_;   // index into reciprocals_ for each output row
  std::vector<std::uint8_t> unit_rows_;   // 1 for output rows whose source rows all weigh 1
  std::vector<std::uint32_t> sums_;
  // The area taps across of a ratio that is not whole, padded to padded_count_ (2 to 4) each:
  // offsets into the row of sums, and weights (0 for padding, whose offset is the tap's first).
  // padded_count_ is 0 where taps are longer or the filter is another.
  std::int32_t padded_count_ = 0;
  std::vector<std::int32_t> padded_offsets_;
  std::vector<std::uint32_t> padded_weights_;
};

}  // namespace kelvo::scaler

#endif  // KELVO_SCALER_RESAMPLE_SCALER_H_

/*
 * Resizes 8-bit planes or YUY2 rows with area averaging or bilinear blending, chosen separately
 * for each axis. Prepare turns the sizes into tables of taps, weights and reciprocals, and Scale
 * then works through the image one output row at a time. For each row the kernels combine the
 * source rows into 32-bit sums, one per source byte, and ScaleRow reduces these across and divides
 * once by the combined weight of both axes. Whole-number ratios take shorter paths, one of which
 * skips the row of sums. Scale writes nothing until Prepare has succeeded, and it reuses one sums
 * buffer, so calls on the same object must not overlap.
 */
#include "resample_scaler.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <numeric>

namespace kelvo::scaler {
namespace {

// Means are taken as (sum * reciprocal + half) >> kReciprocalBits with the rounded reciprocal
// of the total weight. Sums stay below 255 * 2^28, so the products fit in 64 bits, and the
// reciprocal's error moves a mean by less than 1/32.
constexpr int kReciprocalBits = 40;
constexpr std::uint64_t kReciprocalHalf = std::uint64_t{1} << (kReciprocalBits - 1);

// The reciprocal is rounded to nearest, and weight must not be 0. For weight 3 it is 366503875925,
// slightly under 2^40 / 3, so a sum of 765 gives a product 255 short of 255 * 2^40. Adding
// kReciprocalHalf before the shift brings that back to 255, where plain truncation would give 254.
std::uint64_t Reciprocal(std::uint64_t weight) {
  return ((std::uint64_t{1} << kReciprocalBits) + weight / 2) / weight;
}

}  // namespace

void ResampleScaler::AddChannel(Line& line, AxisFilter filter, std::int32_t source_size,
                                std::int32_t output_size, std::int32_t offset, std::int32_t step) {
  const std::int64_t source = source_size;
  const std::int64_t output = output_size;
  // Area: in units of 1/(output / g) of a source pixel, output pixel k covers
  // [k * span, (k + 1) * span) and source pixel c covers [c * width, (c + 1) * width).
  const std::int64_t g = std::gcd(source, output);
  const std::int64_t span = source / g;
  const std::int64_t width = output / g;
  for (std::int64_t k = 0; k < output; ++k) {
    Tap tap;
    tap.step = step;
    tap.weight_index = static_cast<std::int32_t>(line.weights.size());
    if (filter == AxisFilter::kArea) {
      // Going from 5 samples to 2 gives span 5 and width 2. Output 0 covers [0, 5), so it takes
      // samples 0, 1 and 2 with weights 2, 2 and 1; output 1 covers [5, 10) and takes samples 2, 3
      // and 4 with weights 1, 2 and 2.
      const std::int64_t begin = k * span;
      const std::int64_t end = begin + span;
      const std::int64_t first = begin / width;
      // The end is exclusive: without the - 1, a source pixel that starts exactly at end would
      // join the tap with weight 0, and for the last output it would lie past the row.
      const std::int64_t last = (end - 1) / width;
      for (std::int64_t c = first; c <= last; ++c) {
        const std::int64_t covered = std::min(end, (c + 1) * width) - std::max(begin, c * width);
        line.weights.push_back(static_cast<std::uint16_t>(covered));
      }
      tap.first = static_cast<std::int32_t>(offset + first * step);
      tap.count = static_cast<std::int32_t>(last - first + 1);
      line.totals.push_back(static_cast<std::uint32_t>(span));
    } else {
      // The output sample's centre on the source, in 1/kBlendOne of a sample.
      const std::int64_t centre = (2 * k + 1) * source * kBlendOne / (2 * output) - kBlendOne / 2;
      // Outer centres can fall outside the source when enlarging. From 2 samples to 4 the centres
      // are -0.25, 0.25, 0.75 and 1.25 samples, and the clamp makes the first 0 and the last 1, so
      // the edge samples are repeated.
      const std::int64_t position = std::clamp<std::int64_t>(centre, 0, (source - 1) * kBlendOne);
      const std::int64_t index = position / kBlendOne;
      const std::int64_t fraction = position % kBlendOne;
      tap.first = static_cast<std::int32_t>(offset + index * step);
      tap.count = 2;
      // On the last source sample there is no right-hand neighbour, so step 0 makes both reads hit
      // the same sample. The clamp has already made the fraction 0 there, but the second sample is
      // still read.
      tap.step = index + 1 < source ? step : 0;
      line.weights.push_back(static_cast<std::uint16_t>(kBlendOne - fraction));
      line.weights.push_back(static_cast<std::uint16_t>(fraction));
      line.totals.push_back(kBlendOne);
    }
    line.taps.push_back(tap);
  }
}

// Repeating the settings of the last successful call costs nothing, as the tables are kept.
// Running out of memory is reported as false, and the object is then left empty.
bool ResampleScaler::Prepare(const ScaleSizes& sizes, PixelLayout layout, AxisFilter horizontal,
                             AxisFilter vertical) {
  if (prepared_ && sizes == sizes_ && layout == layout_ && horizontal == horizontal_ &&
      vertical == vertical_) {
    return true;
  }
  // BuildTables appends to most of its tables, so entries from earlier settings have to go first.
  Reset();
  sizes_ = sizes;
  layout_ = layout;
  horizontal_ = horizontal;
  vertical_ = vertical;
  try {
    prepared_ = BuildTables();
  } catch (const std::bad_alloc&) {
    prepared_ = false;
  }
  // An allocation can fail halfway through, so the partly built tables are dropped.
  if (!prepared_) {
    Reset();
  }
  return prepared_;
}

// The order matters: the reciprocals and divisors built with the row tables need the column totals
// and whole_span_, so the horizontal part has to come first.
bool ResampleScaler::BuildTables() {
  const bool yuy2 = layout_ == PixelLayout::kYuy2;
  const std::int32_t pixel_bytes = yuy2 ? 2 : 1;
  source_row_bytes_ = pixel_bytes * sizes_.source_width;
  output_row_bytes_ = pixel_bytes * sizes_.output_width;

  // Across: the taps of each output byte, in the order of the row's bytes.
  if (yuy2) {
    Line luma;
    Line u;
    Line v;
    // YUY2 stores Y0 U Y1 V, so luma sits at bytes 0, 2, 4 and so on, U at 1, 5, 9 and V at 3, 7,
    // 11. Each chroma channel has half the luma's width.
    AddChannel(luma, horizontal_, sizes_.source_width, sizes_.output_width, 0, 2);
    AddChannel(u, horizontal_, sizes_.source_width / 2, sizes_.output_width / 2, 1, 4);
    AddChannel(v, horizontal_, sizes_.source_width / 2, sizes_.output_width / 2, 3, 4);
    for (std::int32_t pair = 0; pair < sizes_.output_width / 2; ++pair) {
      for (const auto& [line, index] : {std::pair{&luma, 2 * pair}, std::pair{&u, pair},
                                        std::pair{&luma, 2 * pair + 1}, std::pair{&v, pair}}) {
        Tap tap = line->taps[index];
        const auto weights = line->weights.begin() + tap.weight_index;
        // The tap's weights are copied to the end of columns_, so its index must be rebased from
        // the channel's own line; it is taken before the insert, while size() is still where the
        // copy will start.
        tap.weight_index = static_cast<std::int32_t>(columns_.weights.size());
        columns_.weights.insert(columns_.weights.end(), weights, weights + tap.count);
        columns_.taps.push_back(tap);
        columns_.totals.push_back(line->totals[index]);
      }
    }
  } else {
    AddChannel(columns_, horizontal_, sizes_.source_width, sizes_.output_width, 0, 1);
  }

  // A whole-number reduction across (for YUY2 in luma and chroma alike): boxes of whole
  // samples, all weights 1.
  const std::int32_t luma_span = sizes_.source_width / sizes_.output_width;
  const bool whole = horizontal_ == AxisFilter::kArea &&
                     sizes_.source_width % sizes_.output_width == 0 &&
                     (!yuy2 || (sizes_.source_width / 2) % (sizes_.output_width / 2) == 0);
  // Zero stands for a ratio that is not whole or a filter that is not area, and ScaleRow and Scale
  // test for it. Equal widths with the area filter give 1.
  whole_span_ = whole ? luma_span : 0;

  // Other area reductions across: taps of a fixed length, without a loop for each.
  constexpr std::int32_t kLongestPaddedTap = 4;
  std::int32_t longest = 0;
  for (const Tap& tap : columns_.taps) {
    longest = std::max(longest, tap.count);
  }
  if (horizontal_ == AxisFilter::kArea && !whole && longest <= kLongestPaddedTap) {
    // Enlarging by a whole factor gives taps of one sample, which are padded to two because the
    // shortest loop ScaleRow picks is AverageFixedTaps<2>.
    padded_count_ = std::max(longest, 2);
    const std::size_t entries = columns_.taps.size() * static_cast<std::size_t>(padded_count_);
    padded_offsets_.resize(entries);
    padded_weights_.resize(entries);
    for (std::size_t j = 0; j < columns_.taps.size(); ++j) {
      const Tap& tap = columns_.taps[j];
      for (std::int32_t k = 0; k < padded_count_; ++k) {
        const std::size_t entry = j * static_cast<std::size_t>(padded_count_) + k;
        // Going from 5 samples to 3 gives weights (3 2), (1 3 1) and (2 3), so the outer taps get
        // a third entry. It points at the tap's own first sample, which keeps the read inside the
        // row, and its weight 0 leaves the sum unchanged.
        const bool real = k < tap.count;
        padded_offsets_[entry] = tap.first + (real ? k * tap.step : 0);
        padded_weights_[entry] = real
                                     ? columns_.weights[static_cast<std::size_t>(tap.weight_index) +
                                                        static_cast<std::size_t>(k)]
                                     : 0;
      }
    }
  }

  // Down: the taps of each output row, and the reciprocals for each distinct row total.
  AddChannel(rows_, vertical_, sizes_.source_height, sizes_.output_height, 0, 1);
  unit_rows_.resize(rows_.taps.size());
  for (std::size_t row = 0; row < rows_.taps.size(); ++row) {
    const Tap& tap = rows_.taps[row];
    const auto weights = rows_.weights.begin() + tap.weight_index;
    // This is decided row by row: from 2 rows to 3 the weights are (2), (1 1) and (2), so only the
    // middle row qualifies. The limit on count matters because sum_rows may add in narrow lanes;
    // the SSE2 form uses 16 bits, which hold at most 257 rows of 255.
    const bool unit =
        vertical_ == AxisFilter::kArea && tap.count <= kLargestRowSum &&
        std::all_of(weights, weights + tap.count, [](std::uint16_t weight) { return weight == 1; });
    unit_rows_[row] = unit ? 1 : 0;
  }
  row_table_.resize(rows_.taps.size());
  // All the rows come from one AddChannel call and so share one total: the span for area,
  // kBlendOne for bilinear. The tables are therefore built at the first row and found again by the
  // later ones.
  for (std::size_t row = 0; row < rows_.taps.size(); ++row) {
    const std::uint32_t total = rows_.totals[row];
    auto known = std::find(row_totals_.begin(), row_totals_.end(), total);
    if (known == row_totals_.end()) {
      row_totals_.push_back(total);
      std::vector<std::uint64_t>& table = reciprocals_.emplace_back(columns_.totals.size());
      // Whole-number reductions across have one total for the row; divisors take sums below
      // 2^32 (no divisor, shift 0, beyond).
      const std::uint64_t whole_total =
          std::uint64_t{total} * static_cast<std::uint32_t>(whole_span_);
      // A box of white samples sums to 255 * whole_total, the largest value a divisor can meet, so
      // the test keeps every sum within a 32-bit lane.
      divisors_.push_back(whole_span_ > 0 && whole_total * 255 < (std::uint64_t{1} << 32)
                              ? DivisorOf(static_cast<std::uint32_t>(whole_total))
                              : Divisor{});
      // Boxes of unit rows may also be reduced straight from the source rows.
      BoxDivisor& box = box_divisors_.emplace_back();
      box.exact = divisors_.back();
      // Scale reads box_divisors_ only for unit rows, and those exist only with the area filter.
      if (box.exact.shift > 0 && vertical_ == AxisFilter::kArea) {
        box.word = WordDivisorOf(static_cast<std::uint32_t>(whole_total), box.exact);
      }
      for (std::size_t j = 0; j < table.size(); ++j) {
        // A sum carries the row weights times the column weights, so one division by the product
        // of both totals finishes the mean and rounds only once.
        table[j] = Reciprocal(std::uint64_t{total} * columns_.totals[j]);
      }
      // The push_back may have moved row_totals_ to new storage, so the iterator from the search
      // can't be used any more.
      known = row_totals_.end() - 1;
    }
    row_table_[row] = static_cast<std::uint8_t>(known - row_totals_.begin());
  }
  sums_.resize(static_cast<std::size_t>(source_row_bytes_));
  return true;
}

namespace {

// Output samples out_step bytes apart, each the sum of span samples kStep apart, from the
// sums of a row whose boxes all hold span whole samples (the ratio is a whole number).
template <int kStep>
void AverageWholeBoxes(const std::uint32_t* sums, std::int32_t span, std::int32_t outputs,
                       std::int32_t out_step, std::uint64_t reciprocal, std::uint8_t* destination) {
  // Boxes follow each other span * kStep entries apart. U with span 3 starts at sums + 1 and adds
  // entries 1, 5 and 9 of the row, then 13, 17 and 21.
  for (std::int32_t x = 0; x < outputs; ++x, sums += std::ptrdiff_t{span} * kStep) {
    std::uint64_t sum = 0;
    for (std::int32_t k = 0; k < span; ++k) {
      sum += sums[std::ptrdiff_t{k} * kStep];
    }
    destination[std::ptrdiff_t{x} * out_step] =
        static_cast<std::uint8_t>((sum * reciprocal + kReciprocalHalf) >> kReciprocalBits);
  }
}

// Output bytes whose taps all have kCount samples (offsets into sums, weights), each the
// weighted sum times its reciprocal.
template <int kCount>
void AverageFixedTaps(const std::uint32_t* sums, const std::int32_t* offsets,
                      const std::uint32_t* weights, const std::uint64_t* reciprocals,
                      std::uint8_t* destination, std::int32_t count) {
  // Offsets and weights hold kCount entries for each output byte, so kCount must equal the
  // padded_count_ they were built with.
  for (std::int32_t j = 0; j < count; ++j, offsets += kCount, weights += kCount) {
    std::uint64_t sum = 0;
    for (int k = 0; k < kCount; ++k) {
      sum += std::uint64_t{sums[offsets[k]]} * weights[k];
    }
    destination[j] =
        static_cast<std::uint8_t>((sum * reciprocals[j] + kReciprocalHalf) >> kReciprocalBits);
  }
}

}  // namespace

// Takes the first path that fits: divisor kernels for whole ratios, scalar boxes when the total is
// too large for a divisor, padded taps, bilinear pairs, and last the general loop. The table
// argument picks the reciprocals and divisor that match the weights already in sums.
void ResampleScaler::ScaleRow(const std::uint32_t* sums, std::size_t table,
                              std::uint8_t* destination, const RowKernels& kernels) const {
  const Tap* taps = columns_.taps.data();
  const std::int32_t count = output_row_bytes_;
  const std::uint64_t* reciprocals = reciprocals_[table].data();
  if (whole_span_ > 0 && divisors_[table].shift > 0) {
    if (layout_ == PixelLayout::kYuy2) {
      kernels.average_macro_pixels(sums, destination, count / 4, whole_span_, divisors_[table]);
    } else {
      kernels.average_boxes(sums, destination, count, whole_span_, divisors_[table]);
    }
    return;
  }
  if (whole_span_ > 0) {
    // Every output byte has the same total weight, so reciprocals[0] serves them all.
    if (layout_ == PixelLayout::kPlane) {
      AverageWholeBoxes<1>(sums, whole_span_, count, 1, reciprocals[0], destination);
    } else {
      // Each pair is four output bytes: two luma samples, one U and one V.
      const std::int32_t pairs = count / 4;
      AverageWholeBoxes<2>(sums, whole_span_, 2 * pairs, 2, reciprocals[0], destination);
      AverageWholeBoxes<4>(sums + 1, whole_span_, pairs, 4, reciprocals[0], destination + 1);
      AverageWholeBoxes<4>(sums + 3, whole_span_, pairs, 4, reciprocals[0], destination + 3);
    }
    return;
  }
  if (padded_count_ > 0) {
    const std::int32_t* offsets = padded_offsets_.data();
    const std::uint32_t* padded = padded_weights_.data();
    switch (padded_count_) {
      case 2:
        return AverageFixedTaps<2>(sums, offsets, padded, reciprocals, destination, count);
      case 3:
        return AverageFixedTaps<3>(sums, offsets, padded, reciprocals, destination, count);
      default:
        return AverageFixedTaps<4>(sums, offsets, padded, reciprocals, destination, count);
    }
  }
  const std::uint16_t* weights = columns_.weights.data();
  if (horizontal_ == AxisFilter::kBilinear) {
    for (std::int32_t j = 0; j < count; ++j) {
      const Tap& tap = taps[j];
      const std::uint16_t* weight = weights + tap.weight_index;
      const std::uint64_t sum = std::uint64_t{sums[tap.first]} * weight[0] +
                                std::uint64_t{sums[tap.first + tap.step]} * weight[1];
      destination[j] =
          static_cast<std::uint8_t>((sum * reciprocals[j] + kReciprocalHalf) >> kReciprocalBits);
    }
    return;
  }
  // What remains is area reduction by a ratio that is not whole, with some tap longer than four
  // samples.
  for (std::int32_t j = 0; j < count; ++j) {
    const Tap& tap = taps[j];
    const std::uint32_t* sample = sums + tap.first;
    const std::uint16_t* weight = weights + tap.weight_index;
    std::uint64_t sum = 0;
    for (std::int32_t k = 0; k < tap.count; ++k, sample += tap.step) {
      sum += std::uint64_t{*sample} * weight[k];
    }
    destination[j] =
        static_cast<std::uint8_t>((sum * reciprocals[j] + kReciprocalHalf) >> kReciprocalBits);
  }
}

void ResampleScaler::Scale(const std::uint8_t* source, std::ptrdiff_t source_stride,
                           std::uint8_t* destination, std::ptrdiff_t destination_stride,
                           const RowKernels& kernels) {
  if (!prepared_) {
    return;
  }
  // Both filters would reproduce the source here: area taps hold one sample of weight 1, and
  // bilinear centres fall exactly on samples with fraction 0.
  if (sizes_.source_width == sizes_.output_width && sizes_.source_height == sizes_.output_height) {
    for (std::int32_t y = 0; y < sizes_.output_height; ++y) {
      std::memcpy(destination + y * destination_stride, source + y * source_stride,
                  static_cast<std::size_t>(output_row_bytes_));
    }
    return;
  }
  std::uint32_t* const sums = sums_.data();
  const std::int32_t bytes = source_row_bytes_;
  // The layout's one-pass reduction of whole-ratio boxes, if this level has one.
  const bool plane = layout_ == PixelLayout::kPlane;
  const ReduceBoxRowsKernel reduce_rows =
      whole_span_ > 0 ? (plane ? kernels.reduce_box_rows : kernels.reduce_macro_pixel_rows)
                      : nullptr;
  // The plane kernel counts output bytes, the YUY2 one macro-pixels of four bytes.
  const int reduced_count = plane ? output_row_bytes_ : output_row_bytes_ / 4;
  for (std::int32_t y = 0; y < sizes_.output_height; ++y) {
    const Tap& tap = rows_.taps[static_cast<std::size_t>(y)];
    const std::uint16_t* weights = &rows_.weights[static_cast<std::size_t>(tap.weight_index)];
    const std::uint8_t* first = source + tap.first * source_stride;
    if (vertical_ == AxisFilter::kBilinear) {
      // Only the second row's weight is passed, since the first row's is kBlendOne minus it. On
      // the last source row tap.step is 0 and the row is blended with itself.
      kernels.blend(first, first + tap.step * source_stride, sums, bytes, weights[1]);
    } else if (unit_rows_[static_cast<std::size_t>(y)] != 0) {
      const BoxDivisor& box = box_divisors_[row_table_[static_cast<std::size_t>(y)]];
      std::uint8_t* const output = destination + y * destination_stride;
      // One pass over the rows: no row of sums.
      if (reduce_rows != nullptr && ReducesInVectors(plane, whole_span_, tap.count, box)) {
        reduce_rows(first, source_stride, tap.count, output, reduced_count, whole_span_, box);
        // The output row is already written, and sums was not filled for it, so ScaleRow must be
        // skipped.
        continue;
      }
      kernels.sum_rows(first, source_stride, tap.count, sums, bytes);
    } else {
      for (std::int32_t k = 0; k < tap.count; ++k) {
        const std::uint8_t* row = first + k * source_stride;
        // The first row has to overwrite, because sums still holds the previous output row; later
        // rows add to it. Weight 1 takes the kernels that need no multiplication.
        if (weights[k] == 1) {
          (k == 0 ? kernels.widen : kernels.add)(row, sums, bytes);
        } else {
          (k == 0 ? kernels.widen_weighted : kernels.add_weighted)(row, sums, bytes, weights[k]);
        }
      }
    }
    ScaleRow(sums, row_table_[static_cast<std::size_t>(y)], destination + y * destination_stride,
             kernels);
  }
}

// The layout and filters keep their old values, which is harmless because Prepare compares them
// only while prepared_ is true.
void ResampleScaler::Reset() {
  prepared_ = false;
  sizes_ = ScaleSizes{};
  source_row_bytes_ = 0;
  output_row_bytes_ = 0;
  whole_span_ = 0;
  columns_ = Line{};
  rows_ = Line{};
  row_totals_.clear();
  reciprocals_.clear();
  divisors_.clear();
  box_divisors_.clear();
  row_table_.clear();
  unit_rows_.clear();
  sums_.clear();
  padded_count_ = 0;
  padded_offsets_.clear();
  padded_weights_.clear();
}

}  // namespace kelvo::scaler

// The scaling library's filters: the filter parameter; a table of ratios, from 16384 to 1 down
// to 1 to 16384 in either axis, where every scaling succeeds, stays inside its buffers, and
// reductions give the mean of each output pixel's source area; aliasing on a zone plate.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "kelvo/codes.h"
#include "kelvo/scaler.h"
#include "support/guarded_buffer.h"
#include "support/reference_scaler.h"

namespace {

using Scaler = std::unique_ptr<CKelvoBaseVideoProcessor>;

constexpr std::uint8_t kUntouched = 0xA7;
constexpr int kGuardRows = 2;
constexpr int kGuardBytes = 7;  // past each output row

struct Ratio {
  const char* name;
  int source_width;
  int source_height;
  int output_width;
  int output_height;
  bool frames;  // YUY2 frames as well as planes (even widths)
};

constexpr Ratio kRatios[] = {
    {"1:1", 640, 360, 640, 360, true},
    {"2:1", 1280, 720, 640, 360, true},
    {"3:1", 1920, 1080, 640, 360, true},
    {"32:1", 2560, 2560, 80, 80, true},
    {"33:1", 2640, 2640, 80, 80, true},
    {"4K to 80x80", 3840, 2160, 80, 80, true},
    {"640x3600 to 80x80", 640, 3600, 80, 80, true},
    {"1:4", 80, 80, 320, 320, true},
    {"1x1 to 16384x16", 1, 1, 16384, 16, false},
    {"2x1 to 16384x16", 2, 1, 16384, 16, true},
    {"odd widths", 1001, 999, 333, 250, false},
    {"odd pair count", 1922, 1081, 640, 361, true},
    {"16384:1 across, 1:16384 down", 16384, 1, 1, 16384, false},
    {"8192:1 across, 1:16384 down", 16384, 1, 2, 16384, true},
    {"1:16384 across, 16384:1 down", 1, 16384, 16384, 1, false},
};

Scaler MakeScaler(std::int32_t filter, const Ratio& r) {
  Scaler scaler(KelvoCreateVideoScalingProcessor());
  if (scaler == nullptr) {
    return scaler;
  }
  scaler->ReservedA();
  KelvoScalerOutputSize size{r.output_width, r.output_height, {}};
  if (scaler->SetParam(PARAM_SCALE_FILTER, &filter) != RESULT_OK ||
      scaler->SetParam(SCALER_PARAM_OUTPUT_SIZE, &size) != RESULT_OK) {
    return nullptr;
  }
  scaler->SetFrameSize(r.source_width, r.source_height);
  return scaler;
}

// The picture of one channel: size, where its samples start and how far apart they lie.
struct Channel {
  int width;
  int offset;
  int step;
};

// The share of source sample c (of size source) that output sample k (of size output) covers.
double Coverage(int k, int c, int source, int output) {
  const double scale = static_cast<double>(source) / output;
  return std::max(0.0, std::min((k + 1) * scale, c + 1.0) - std::max(k * scale, double(c)));
}

// The largest distance of an output sample from the mean of its source area.
double LargestDistanceFromAreaMeans(const std::uint8_t* source, int source_pitch,
                                    const std::uint8_t* output, int output_pitch, const Ratio& r,
                                    const Channel& in, const Channel& out) {
  double largest = 0;
  for (int y = 0; y < r.output_height; ++y) {
    const double top = static_cast<double>(y) * r.source_height / r.output_height;
    const int first_row = static_cast<int>(top);
    const int last_row = std::min(r.source_height - 1,
                                  static_cast<int>(std::ceil(static_cast<double>(y + 1) *
                                                             r.source_height / r.output_height)));
    for (int x = 0; x < out.width; ++x) {
      const int first_column = x * in.width / out.width;
      const int last_column = std::min(in.width - 1, (x + 1) * in.width / out.width + 1);
      double sum = 0;
      double weight = 0;
      for (int row = first_row; row <= last_row; ++row) {
        const double down = Coverage(y, row, r.source_height, r.output_height);
        for (int column = first_column; column <= last_column && down > 0; ++column) {
          const double share = down * Coverage(x, column, in.width, out.width);
          sum += share * source[static_cast<std::ptrdiff_t>(row) * source_pitch + in.offset +
                                static_cast<std::ptrdiff_t>(column) * in.step];
          weight += share;
        }
      }
      const double actual = output[static_cast<std::ptrdiff_t>(y) * output_pitch + out.offset +
                                   static_cast<std::ptrdiff_t>(x) * out.step];
      largest = std::max(largest, std::fabs(actual - sum / weight));
    }
  }
  return largest;
}

// True when every byte outside the output picture (past each row, and the guard rows) holds
// kUntouched.
bool GuardsUntouched(const std::vector<std::uint8_t>& output, int row_bytes, int pitch, int rows) {
  for (int y = 0; y < rows + kGuardRows; ++y) {
    for (int x = y < rows ? row_bytes : 0; x < pitch; ++x) {
      if (output[static_cast<std::size_t>(y) * pitch + x] != kUntouched) {
        return false;
      }
    }
  }
  return true;
}

// The source picture of a ratio, rows 2 * width + 2 bytes apart, made once for every filter.
const std::vector<std::uint8_t>& PatternFor(const Ratio& r) {
  static std::map<const Ratio*, std::vector<std::uint8_t>> patterns;
  auto [at, made] = patterns.try_emplace(&r);
  if (made) {
    // Integer arithmetic only, so that both platforms scale the same bytes: gradients, a fine
    // texture and hard-edged blocks.
    const std::size_t pitch = 2 * static_cast<std::size_t>(r.source_width) + 2;
    std::vector<std::uint8_t>& bytes = at->second;
    bytes.resize(pitch * r.source_height);
    for (int y = 0; y < r.source_height; ++y) {
      for (std::size_t i = 0; i < pitch; ++i) {
        const auto x = static_cast<int>(i / 2);
        const int texture = ((x * 7) ^ (y * 13)) & 31;
        const int block = ((x / 37 + y / 23) % 3) * 40;
        const int gradient =
            i % 2 == 0 ? (x * 97 / (r.source_width + 1)) : (y * 89 / (r.source_height + 1));
        bytes[static_cast<std::size_t>(y) * pitch + i] =
            static_cast<std::uint8_t>(gradient + block + texture);
      }
    }
  }
  return at->second;
}

// FNV-1a over the bytes of each output row, row after row.
void AddToDigest(std::uint64_t& digest, const std::vector<std::uint8_t>& output, int row_bytes,
                 int pitch, int rows) {
  for (int y = 0; y < rows; ++y) {
    for (int x = 0; x < row_bytes; ++x) {
      digest = (digest ^ output[static_cast<std::size_t>(y) * pitch + x]) * 0x100000001B3ull;
    }
  }
}

// Scales the table's pictures with one filter: frames and planes of each ratio from sources
// that end at their last byte (the next page faults), into outputs with guard bytes. Returns
// the digest of every output.
std::uint64_t ScaleTable(std::int32_t filter, bool check_means) {
  std::uint64_t digest = 0xCBF29CE484222325ull;
  for (const Ratio& r : kRatios) {
    for (const bool frame : {true, false}) {
      if (frame && !r.frames) {
        continue;
      }
      SCOPED_TRACE(testing::Message()
                   << "filter " << filter << ", " << r.name << ", " << (frame ? "YUY2" : "plane"));
      Scaler scaler = MakeScaler(filter, r);
      if (scaler == nullptr) {
        ADD_FAILURE() << "no scaler";
        continue;
      }
      const int pixel_bytes = frame ? 2 : 1;
      const int source_pitch = pixel_bytes * r.source_width;
      const std::vector<std::uint8_t>& pattern = PatternFor(r);
      kelvo_test::GuardedBuffer source(static_cast<std::size_t>(source_pitch) * r.source_height);
      if (source.data() == nullptr) {
        ADD_FAILURE() << "no guarded buffer";
        continue;
      }
      for (int y = 0; y < r.source_height; ++y) {
        std::memcpy(source.data() + static_cast<std::ptrdiff_t>(y) * source_pitch,
                    &pattern[static_cast<std::size_t>(y) * (2 * r.source_width + 2)],
                    static_cast<std::size_t>(source_pitch));
      }
      const int row_bytes = pixel_bytes * r.output_width;
      const int pitch = row_bytes + kGuardBytes;
      std::vector<std::uint8_t> output(
          static_cast<std::size_t>(pitch) * (r.output_height + kGuardRows), kUntouched);
      std::int32_t result = 0;
      if (frame) {
        result = scaler->Process(source.data(), output.data(), source_pitch, pitch);
      } else {
        KelvoScalerPlaneRequest request{SCALER_PLANE_8BIT, 0,    source.data(), output.data(),
                                        source_pitch,      pitch};
        result = scaler->GetParam(SCALER_PARAM_SCALE_PLANE, &request);
      }
      EXPECT_EQ(result, RESULT_OK);
      EXPECT_TRUE(GuardsUntouched(output, row_bytes, pitch, r.output_height));
      AddToDigest(digest, output, row_bytes, pitch, r.output_height);
      const bool reduces = r.source_width >= r.output_width && r.source_height >= r.output_height;
      if (!check_means || !reduces) {
        continue;
      }
      const std::vector<std::pair<Channel, Channel>> channels =
          frame ? std::vector<std::pair<Channel, Channel>>{{{r.source_width, 0, 2},
                                                            {r.output_width, 0, 2}},
                                                           {{r.source_width / 2, 1, 4},
                                                            {r.output_width / 2, 1, 4}},
                                                           {{r.source_width / 2, 3, 4},
                                                            {r.output_width / 2, 3, 4}}}
                : std::vector<std::pair<Channel, Channel>>{
                      {{r.source_width, 0, 1}, {r.output_width, 0, 1}}};
      for (const auto& [in, out] : channels) {
        EXPECT_LE(LargestDistanceFromAreaMeans(source.data(), source_pitch, output.data(), pitch, r,
                                               in, out),
                  2.0)
            << "channel at " << in.offset;
      }
    }
  }
  return digest;
}

// The digest of the balanced filter's table as Linux gives it. Windows (under Wine) gives the
// same bytes: the reductions are Kelvo's own code, and the enlargements libswscale's bilinear
// filter built from the same sources. Any change to the filters' arithmetic changes it.
constexpr std::uint64_t kBalancedTableDigest = 0xED707ABB1CE12D75ULL;

TEST(ScaleRatios, BalancedScalesEveryRatioAndAveragesAreas) {
  EXPECT_EQ(ScaleTable(SCALE_FILTER_BALANCED, true), kBalancedTableDigest);
}

TEST(ScaleRatios, FastScalesEveryRatio) { ScaleTable(SCALE_FILTER_FAST, false); }

// Bicubic within 32 to 1; reductions beyond use the area filter and so average areas too.
TEST(ScaleRatios, BestScalesEveryRatio) { ScaleTable(SCALE_FILTER_BEST, false); }

// A zone plate: rings whose frequency grows with the distance from the top-left corner, up to
// half a cycle per pixel at the far edge of each axis.
std::vector<std::uint8_t> ZonePlate(int width, int height, double amplitude) {
  std::vector<std::uint8_t> plane(static_cast<std::size_t>(width) * height);
  const double across = 0.5 / width;  // cycles per pixel gained per pixel
  const double down = 0.5 / height;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const double phase = std::numbers::pi * (across * x * x + down * y * y);
      plane[static_cast<std::size_t>(y) * width + x] =
          static_cast<std::uint8_t>(std::lround(128.0 + amplitude * std::cos(phase)));
    }
  }
  return plane;
}

// The energy left in the part of a 3 to 1 reduction of the zone plate whose rings are finer
// than the output can hold (above a third of a cycle per source pixel in either axis: the
// ideal reduction is flat grey there), as a share of the energy the source has there.
double AliasEnergyShare(std::int32_t filter) {
  constexpr int kWidth = 1920;
  constexpr int kHeight = 1080;
  constexpr double kAmplitude = 100.0;
  const Ratio r{"zone plate", kWidth, kHeight, kWidth / 3, kHeight / 3, false};
  Scaler scaler = MakeScaler(filter, r);
  if (scaler == nullptr) {
    return 1.0;
  }
  const std::vector<std::uint8_t> source = ZonePlate(kWidth, kHeight, kAmplitude);
  std::vector<std::uint8_t> output(static_cast<std::size_t>(r.output_width) * r.output_height);
  KelvoScalerPlaneRequest request{SCALER_PLANE_8BIT, 0,      source.data(),
                                  output.data(),     kWidth, r.output_width};
  if (scaler->GetParam(SCALER_PARAM_SCALE_PLANE, &request) != RESULT_OK) {
    return 1.0;
  }
  double alias = 0;
  int samples = 0;
  for (int y = 0; y < r.output_height; ++y) {
    for (int x = 0; x < r.output_width; ++x) {
      const double across = 0.5 * (3 * x + 1.5) / kWidth;  // local frequencies at the centre
      const double down = 0.5 * (3 * y + 1.5) / kHeight;
      if (across > 1.0 / 3 || down > 1.0 / 3) {
        const double level = output[static_cast<std::size_t>(y) * r.output_width + x] - 128.0;
        alias += level * level;
        ++samples;
      }
    }
  }
  const double source_energy = kAmplitude * kAmplitude / 2;  // of a cosine of that amplitude
  return alias / samples / source_energy;
}

// The area filter keeps aliases on a zone plate below 3 % of the energy; sampling (the fast
// filter) keeps most of it.
TEST(ScaleFilters, AreaReductionOfAZonePlateKeepsAliasesLow) {
  const double balanced = AliasEnergyShare(SCALE_FILTER_BALANCED);
  const double best = AliasEnergyShare(SCALE_FILTER_BEST);
  const double fast = AliasEnergyShare(SCALE_FILTER_FAST);
  RecordProperty("alias_balanced", std::to_string(balanced));
  RecordProperty("alias_best", std::to_string(best));
  RecordProperty("alias_fast", std::to_string(fast));
  EXPECT_LT(balanced, 0.03);
  EXPECT_GT(fast, 0.3);
}

TEST(ScaleFilters, TheFilterIsSetAndReadBack) {
  Scaler scaler(KelvoCreateVideoScalingProcessor());
  ASSERT_NE(scaler, nullptr);
  std::int32_t filter = -1;
  ASSERT_EQ(scaler->GetParam(PARAM_SCALE_FILTER, &filter), RESULT_OK);
  EXPECT_EQ(filter, SCALE_FILTER_BALANCED);
  for (const std::int32_t value : {SCALE_FILTER_FAST, SCALE_FILTER_BEST, SCALE_FILTER_BALANCED}) {
    std::int32_t set = value;
    ASSERT_EQ(scaler->SetParam(PARAM_SCALE_FILTER, &set), RESULT_OK);
    ASSERT_EQ(scaler->GetParam(PARAM_SCALE_FILTER, &filter), RESULT_OK);
    EXPECT_EQ(filter, value);
  }
  // Values outside the three are refused and change nothing.
  for (std::int32_t bad : {-1, 3, 0x7FFFFFFF}) {
    EXPECT_EQ(scaler->SetParam(PARAM_SCALE_FILTER, &bad), RESULT_BAD_ARGUMENT) << bad;
    ASSERT_EQ(scaler->GetParam(PARAM_SCALE_FILTER, &filter), RESULT_OK);
    EXPECT_EQ(filter, SCALE_FILTER_BALANCED);
  }
  EXPECT_EQ(scaler->SetParam(PARAM_SCALE_FILTER, nullptr), RESULT_E_POINTER);
  EXPECT_EQ(scaler->GetParam(PARAM_SCALE_FILTER, nullptr), RESULT_E_POINTER);
}

}  // namespace

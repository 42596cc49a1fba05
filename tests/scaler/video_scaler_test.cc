// The scaling library through its public header, called as the video buffer calls it.
#include "kelvo/scaler.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

extern "C" {
#include <libswscale/swscale.h>
}

#include "kelvo/codes.h"
#include "support/guarded_buffer.h"
#include "support/reference_scaler.h"

namespace {

using kelvo_test::Plane;
using Scaler = std::unique_ptr<CKelvoBaseVideoProcessor>;

// Widths are in pixels, not bytes: the tests multiply by two for YUY2 frames and by one for
// planes. Entries used for YUY2 need even widths on both sides, while heights may be odd, as in
// 98x61 to 66x43.
struct Sizes {
  int source_width;
  int source_height;
  int output_width;
  int output_height;
};

// The three sizes the library is measured on, and two less even ones.
constexpr Sizes kScalings[] = {
    {1920, 1080, 640, 360}, {1280, 720, 1920, 1080}, {720, 576, 352, 288},
    {642, 478, 1022, 766},  {98, 61, 66, 43},
};

// Destinations are filled with this byte before a call, so a byte that still holds it afterwards
// counts as not written.
constexpr std::uint8_t kUntouched = 0xA7;

constexpr std::int32_t kFilters[] = {SCALE_FILTER_FAST, SCALE_FILTER_BALANCED, SCALE_FILTER_BEST};

// A new scaler, prepared as the video buffer prepares one, with the filter when one is given.
Scaler MakeScaler(std::int32_t filter = -1) {
  // The unique_ptr owns the object from here on. A null result from the factory is passed on, so
  // callers check the pointer before they use it.
  Scaler scaler(KelvoCreateVideoScalingProcessor());
  if (scaler != nullptr) {
    scaler->ReservedA();
    // A negative filter leaves the scaler on its default. When a filter is refused the scaler is
    // dropped, so the failure surfaces in the caller's null check instead of as a test that
    // quietly runs with another filter.
    if (filter >= 0 && scaler->SetParam(PARAM_SCALE_FILTER, &filter) != RESULT_OK) {
      scaler.reset();
    }
  }
  return scaler;
}

std::int32_t SetOutputSize(CKelvoBaseVideoProcessor& scaler, std::int32_t width,
                           std::int32_t height) {
  // The four numbers in the inner braces repeat the width and height pair. The record is a local,
  // so its address is good only for the duration of the SetParam call, although the size has to
  // hold for later scaling calls.
  KelvoScalerOutputSize size{width, height, {width, height, width, height}};
  return scaler.SetParam(SCALER_PARAM_OUTPUT_SIZE, &size);
}

// Scaling a plane goes through GetParam: the request carries both pointers, the picture is written
// through the destination pointer, and the return value is only the result code. The arguments
// here pair each pointer with its pitch, whereas the record holds both pointers first and then
// both pitches.
std::int32_t RequestPlane(CKelvoBaseVideoProcessor& scaler, const std::uint8_t* source,
                          std::int32_t source_pitch, std::uint8_t* destination,
                          std::int32_t destination_pitch, std::int32_t kind = SCALER_PLANE_8BIT) {
  KelvoScalerPlaneRequest request{kind, 0, source, destination, source_pitch, destination_pitch};
  return scaler.GetParam(SCALER_PARAM_SCALE_PLANE, &request);
}

// True when every byte of each row from column `from` up to the pitch still holds kUntouched.
bool PaddingUntouched(const std::vector<std::uint8_t>& picture, int from, int pitch, int rows) {
  for (int y = 0; y < rows; ++y) {
    for (int x = from; x < pitch; ++x) {
      // The cast comes before the multiplication so that the offset is computed in size_t rather
      // than int. When `from` equals the pitch there is no padding, no byte is looked at and the
      // answer is true.
      if (picture[static_cast<std::size_t>(y) * pitch + x] != kUntouched) {
        return false;
      }
    }
  }
  return true;
}

// `step` is the distance in bytes between neighbouring samples of a row, so 1 reads a plain plane
// and 2 would read the luma of a YUY2 frame.
Plane ReferenceFor(const std::vector<std::uint8_t>& picture, int width, int height, int pitch,
                   int step, int output_width, int output_height) {
  return kelvo_test::ScalePlaneReference(
      kelvo_test::ReadPlane(picture.data(), width, height, pitch, step), output_width,
      output_height);
}

// The best filter, bicubic, stays close to a Lanczos reference at every ratio.
TEST(VideoScaler, ScalesYuy2FramesCloseToTheReference) {
  // One object through every size, as a buffer reconfigures.
  Scaler scaler = MakeScaler(SCALE_FILTER_BEST);
  ASSERT_NE(scaler, nullptr);
  for (const Sizes& s : kScalings) {
    SCOPED_TRACE(testing::Message() << s.source_width << "x" << s.source_height << " -> "
                                    << s.output_width << "x" << s.output_height);
    // Both pitches are wider than the rows, by 10 and 6 bytes, so code that assumed rows lie back
    // to back would shear the picture. For the 98 pixel wide source a row takes 196 bytes and the
    // next one starts at 206.
    const int source_pitch = 2 * s.source_width + 10;
    const int pitch = 2 * s.output_width + 6;
    const auto source = kelvo_test::MakeYuy2Pattern(s.source_width, s.source_height, source_pitch);
    std::vector<std::uint8_t> output(static_cast<std::size_t>(pitch) * s.output_height, kUntouched);
    scaler->SetFrameSize(s.source_width, s.source_height);
    ASSERT_EQ(SetOutputSize(*scaler, s.output_width, s.output_height), 0);
    // Process takes a non-const source pointer, hence the cast. The reference below is read from
    // the same buffer after this call, so the comparison relies on the source being left as it
    // was.
    ASSERT_EQ(scaler->Process(const_cast<std::uint8_t*>(source.data()), output.data(), source_pitch,
                              pitch),
              0);

    // For the 66 pixel wide output the pitch is 138 and a row fills bytes 0 to 131, so bytes 132
    // to 137 of each row must still hold the fill value.
    EXPECT_TRUE(PaddingUntouched(output, 2 * s.output_width, pitch, s.output_height));
    struct Channel {
      const char* name;
      int offset;
      int step;
      int width_divisor;
    };
    // YUY2 stores two pixels in four bytes as Y0 U Y1 V. Luma is therefore every second byte from
    // 0, and U and V are every fourth byte from 1 and 3 with half as many samples per row: a 1022
    // pixel wide output has 511 of each.
    for (const Channel& c : {Channel{"Y", 0, 2, 1}, Channel{"U", 1, 4, 2}, Channel{"V", 3, 4, 2}}) {
      const Plane expected = kelvo_test::ScalePlaneReference(
          kelvo_test::ReadPlane(source.data() + c.offset, s.source_width / c.width_divisor,
                                s.source_height, source_pitch, c.step),
          s.output_width / c.width_divisor, s.output_height);
      const Plane actual =
          kelvo_test::ReadPlane(output.data() + c.offset, s.output_width / c.width_divisor,
                                s.output_height, pitch, c.step);
      // Each channel has to pass by itself, so good luma can't hide poor chroma. For 8-bit samples
      // with a peak of 255, 42 dB means a root mean square error of about 2 levels.
      EXPECT_GT(kelvo_test::PeakSignalToNoise(expected, actual), 42.0) << c.name;
    }
  }
}

TEST(VideoScaler, ScalesPlanesCloseToTheReference) {
  Scaler scaler = MakeScaler(SCALE_FILTER_BEST);
  ASSERT_NE(scaler, nullptr);
  for (const Sizes& s : kScalings) {
    SCOPED_TRACE(testing::Message() << s.source_width << "x" << s.source_height << " -> "
                                    << s.output_width << "x" << s.output_height);
    // The luma of the pattern as a plane, with odd pitches on both sides.
    const auto frame =
        kelvo_test::MakeYuy2Pattern(s.source_width, s.source_height, 2 * s.source_width);
    const int source_pitch = s.source_width + 3;
    // The three padding bytes at the end of each source row stay zero, so a scaler that drew them
    // into the picture would darken its right edge.
    std::vector<std::uint8_t> source(static_cast<std::size_t>(source_pitch) * s.source_height);
    for (int y = 0; y < s.source_height; ++y) {
      for (int x = 0; x < s.source_width; ++x) {
        // The frame has no padding and luma sits on its even bytes, so pixel x of a row comes from
        // byte 2 * x: pixel 3 is byte 6.
        source[static_cast<std::size_t>(y) * source_pitch + x] =
            frame[static_cast<std::size_t>(y) * 2 * s.source_width + 2 * x];
      }
    }
    const int pitch = s.output_width + 5;
    std::vector<std::uint8_t> output(static_cast<std::size_t>(pitch) * s.output_height, kUntouched);
    scaler->SetFrameSize(s.source_width, s.source_height);
    ASSERT_EQ(SetOutputSize(*scaler, s.output_width, s.output_height), 0);
    ASSERT_EQ(RequestPlane(*scaler, source.data(), source_pitch, output.data(), pitch), 0);

    EXPECT_TRUE(PaddingUntouched(output, s.output_width, pitch, s.output_height));
    const Plane expected = ReferenceFor(source, s.source_width, s.source_height, source_pitch, 1,
                                        s.output_width, s.output_height);
    const Plane actual =
        kelvo_test::ReadPlane(output.data(), s.output_width, s.output_height, pitch, 1);
    EXPECT_GT(kelvo_test::PeakSignalToNoise(expected, actual), 42.0);
  }
}

// Flat pictures keep their exact values with every filter, growing and shrinking: an opaque
// or transparent mask stays so, and frame colours are not range-converted.
TEST(VideoScaler, FlatPicturesKeepTheirValues) {
  for (const std::int32_t filter : kFilters) {
    for (const Sizes& s : {Sizes{720, 576, 1280, 720}, Sizes{1280, 720, 426, 238}}) {
      SCOPED_TRACE(testing::Message()
                   << "filter " << filter << " " << s.source_width << " -> " << s.output_width);
      Scaler scaler = MakeScaler(filter);
      ASSERT_NE(scaler, nullptr);
      scaler->SetFrameSize(s.source_width, s.source_height);
      ASSERT_EQ(SetOutputSize(*scaler, s.output_width, s.output_height), 0);
      const auto source_pixels = static_cast<std::size_t>(s.source_width) * s.source_height;
      const auto output_pixels = static_cast<std::size_t>(s.output_width) * s.output_height;
      // 0, 1, 254 and 255 lie outside the limited luma range of 16 to 235, so a range conversion
      // or a clamp to that range would change them. 77 stands for the values in between.
      for (const int level : {0, 1, 77, 254, 255}) {
        const auto value = static_cast<std::uint8_t>(level);
        const std::vector<std::uint8_t> plane(source_pixels, value);
        // The output starts as the bitwise complement of the expected value, for example 178 for
        // 77, so a pixel that was not written can't pass as a correct one.
        std::vector<std::uint8_t> output(output_pixels, static_cast<std::uint8_t>(~value));
        ASSERT_EQ(
            RequestPlane(*scaler, plane.data(), s.source_width, output.data(), s.output_width), 0);
        EXPECT_EQ(output, std::vector<std::uint8_t>(output.size(), value)) << level;
      }
      // 235 is the top of limited range luma, and 16 and 240 are the ends of limited range chroma,
      // so a conversion to full range would move them. U and V differ, which also exposes a swap
      // of the two.
      const std::uint8_t pair[4] = {235, 16, 235, 240};  // Y0 U Y1 V
      std::vector<std::uint8_t> frame(2 * source_pixels);
      for (std::size_t i = 0; i < frame.size(); ++i) {
        frame[i] = pair[i % 4];
      }
      // The zero fill serves as the marker for unwritten bytes here, since none of the four
      // pattern bytes is zero.
      std::vector<std::uint8_t> output(2 * output_pixels);
      ASSERT_EQ(
          scaler->Process(frame.data(), output.data(), 2 * s.source_width, 2 * s.output_width), 0);
      for (std::size_t i = 0; i < output.size(); ++i) {
        // An ASSERT stops at the first wrong byte. With EXPECT a bad 1280x720 frame could log more
        // than 1.8 million failures.
        ASSERT_EQ(output[i], pair[i % 4]) << i;
      }
    }
  }
}

// A scaler that has been through other sizes gives the same bytes as a new one.
TEST(VideoScaler, EarlierSizesLeaveNoTrace) {
  const Sizes& last = kScalings[2];
  const auto source =
      kelvo_test::MakeYuy2Pattern(last.source_width, last.source_height, 2 * last.source_width);
  // Runs the complete sequence of source size, output size and frame on whichever scaler it is
  // given, so both objects get identical calls. It uses EXPECT because the ASSERT macros return
  // without a value and this lambda returns the picture.
  const auto scale = [&](CKelvoBaseVideoProcessor& scaler) {
    std::vector<std::uint8_t> output(2 * static_cast<std::size_t>(last.output_width) *
                                     last.output_height);
    scaler.SetFrameSize(last.source_width, last.source_height);
    EXPECT_EQ(SetOutputSize(scaler, last.output_width, last.output_height), 0);
    EXPECT_EQ(scaler.Process(const_cast<std::uint8_t*>(source.data()), output.data(),
                             2 * last.source_width, 2 * last.output_width),
              0);
    return output;
  };
  Scaler fresh = MakeScaler();
  Scaler used = MakeScaler();
  ASSERT_NE(fresh, nullptr);
  ASSERT_NE(used, nullptr);
  // Through every filter and back to the default one.
  std::int32_t filter = SCALE_FILTER_BEST;
  // The sizes go from large to small to large again, 1920x1080, 98x61 and 1280x720, before the
  // 720x576 picture that is compared. Anything kept from one size is thus reused for both bigger
  // and smaller ones.
  for (const Sizes& s : {kScalings[0], kScalings[4], kScalings[1]}) {
    ASSERT_EQ(used->SetParam(PARAM_SCALE_FILTER, &filter), 0);
    // The three rounds run with BEST, FAST and BALANCED in that order. The scaler is left on
    // BALANCED, and since `fresh` is given no filter, the comparison holds only while BALANCED is
    // what a new scaler starts with.
    filter = filter == SCALE_FILTER_BEST ? SCALE_FILTER_FAST : SCALE_FILTER_BALANCED;
    const auto other =
        kelvo_test::MakeYuy2Pattern(s.source_width, s.source_height, 2 * s.source_width);
    std::vector<std::uint8_t> output(2 * static_cast<std::size_t>(s.output_width) *
                                     s.output_height);
    used->SetFrameSize(s.source_width, s.source_height);
    ASSERT_EQ(SetOutputSize(*used, s.output_width, s.output_height), 0);
    ASSERT_EQ(used->Process(const_cast<std::uint8_t*>(other.data()), output.data(),
                            2 * s.source_width, 2 * s.output_width),
              0);
  }
  // Only here does the used scaler see the last size, so its result depends on replacing all that
  // the earlier rounds set up. The bytes must be equal, not just close.
  EXPECT_EQ(scale(*used), scale(*fresh));
}

// With the best filter the scaler hands libswscale the last source rows from a copy and may
// write through a copy of its own; the picture is still exactly that of one plain libswscale
// call (bicubic, accurate rounding) on buffers with room to spare.
TEST(VideoScaler, GivesExactlyTheBicubicPictureOfLibswscale) {
  struct Case {
    Sizes sizes;
    int extra_stride;  // bytes past each destination row
  };
  Scaler scaler = MakeScaler(SCALE_FILTER_BEST);
  ASSERT_NE(scaler, nullptr);
  // With no extra stride the last destination row ends where the buffer ends, while 8 and 2 leave
  // some bytes after each row. The 642x478 scaling runs both ways, and the last two cases have
  // only a few rows.
  for (const Case& c :
       {Case{kScalings[2], 0}, Case{kScalings[3], 0}, Case{kScalings[3], 8}, Case{kScalings[4], 0},
        Case{Sizes{4, 3, 8, 5}, 0}, Case{Sizes{30, 7, 10, 2}, 2}}) {
    const Sizes& s = c.sizes;
    SCOPED_TRACE(testing::Message()
                 << s.source_width << "x" << s.source_height << " -> " << s.output_width << "x"
                 << s.output_height << " +" << c.extra_stride);
    for (const bool plane : {false, true}) {
      const int pixel_bytes = plane ? 1 : 2;
      // The plane pass reads the start of the same YUY2 bytes as a grey picture of source_width
      // bytes per row. It doesn't matter that this is no real luma plane, because both sides scale
      // the same bytes.
      const int source_pitch = pixel_bytes * s.source_width;
      const int pitch = pixel_bytes * s.output_width + c.extra_stride;
      // Room to spare after the source for the plain call.
      auto source =
          kelvo_test::MakeYuy2Pattern(s.source_width, s.source_height, 2 * s.source_width);
      source.resize(source.size() + 4096);
      // Only the buffer for the plain call gets 4096 spare bytes. `actual` below has exactly pitch
      // times height, so the scaler has to reach the same picture without that room.
      std::vector<std::uint8_t> expected(static_cast<std::size_t>(pitch) * s.output_height + 4096);
      const AVPixelFormat format = plane ? AV_PIX_FMT_GRAY8 : AV_PIX_FMT_YUYV422;
      // The format is the same on both sides, so the call only scales. The flags have to match
      // what the scaler uses for SCALE_FILTER_BEST, or the exact comparison fails.
      SwsContext* context =
          sws_getContext(s.source_width, s.source_height, format, s.output_width, s.output_height,
                         format, SWS_BICUBIC | SWS_ACCURATE_RND, nullptr, nullptr, nullptr);
      ASSERT_NE(context, nullptr);
      // libswscale takes arrays of plane pointers and strides. Both formats keep all their data in
      // one plane, so the other entries are null with a stride of 0.
      const std::uint8_t* const sources[4] = {source.data(), nullptr, nullptr, nullptr};
      const int source_strides[4] = {source_pitch, 0, 0, 0};
      std::uint8_t* const destinations[4] = {expected.data(), nullptr, nullptr, nullptr};
      const int destination_strides[4] = {pitch, 0, 0, 0};
      // The source is passed as one slice from row 0 over its full height, so the returned number
      // of rows written must be the whole output height.
      EXPECT_EQ(sws_scale(context, sources, source_strides, 0, s.source_height, destinations,
                          destination_strides),
                s.output_height);
      // The check on sws_scale is an EXPECT, so control reaches this line and the context is
      // released even when that check fails.
      sws_freeContext(context);

      std::vector<std::uint8_t> actual(static_cast<std::size_t>(pitch) * s.output_height);
      scaler->SetFrameSize(s.source_width, s.source_height);
      ASSERT_EQ(SetOutputSize(*scaler, s.output_width, s.output_height), 0);
      ASSERT_EQ(plane ? RequestPlane(*scaler, source.data(), source_pitch, actual.data(), pitch)
                      : scaler->Process(source.data(), actual.data(), source_pitch, pitch),
                0);
      // Rows are compared over their pixels only, since bytes in the stride gap may differ between
      // the two calls. For 30x7 to 10x2 in YUY2 the pitch is 22 and the first 20 bytes of each row
      // count.
      for (int y = 0; y < s.output_height; ++y) {
        const auto row = static_cast<std::ptrdiff_t>(y) * pitch;
        ASSERT_TRUE(std::equal(actual.begin() + row,
                               actual.begin() + row + pixel_bytes * s.output_width,
                               expected.begin() + row))
            << (plane ? "plane" : "yuy2") << " row " << y;
      }
    }
  }
}

// Frames and planes that end exactly where their sizes say: nothing is read or written past
// them (the page after each buffer faults).
TEST(VideoScaler, StaysInsideBuffersThatEndAtTheirSize) {
  for (const std::int32_t filter : kFilters) {
    Scaler scaler = MakeScaler(filter);
    ASSERT_NE(scaler, nullptr);
    for (const Sizes& s : kScalings) {
      SCOPED_TRACE(testing::Message()
                   << "filter " << filter << " " << s.source_width << "x" << s.source_height
                   << " -> " << s.output_width << "x" << s.output_height);
      scaler->SetFrameSize(s.source_width, s.source_height);
      ASSERT_EQ(SetOutputSize(*scaler, s.output_width, s.output_height), 0);
      const auto pattern =
          kelvo_test::MakeYuy2Pattern(s.source_width, s.source_height, 2 * s.source_width);
      // The pitches passed below equal the row sizes, so the last pixel of the last row is also
      // the last byte of the buffer. An access beyond it ends the test process with a fault
      // instead of a failed expectation.
      kelvo_test::GuardedBuffer source(pattern.size());
      kelvo_test::GuardedBuffer output(2 * static_cast<std::size_t>(s.output_width) *
                                       s.output_height);
      ASSERT_NE(source.data(), nullptr);
      ASSERT_NE(output.data(), nullptr);
      std::memcpy(source.data(), pattern.data(), pattern.size());
      EXPECT_EQ(
          scaler->Process(source.data(), output.data(), 2 * s.source_width, 2 * s.output_width), 0);

      const std::size_t plane_bytes = static_cast<std::size_t>(s.source_width) * s.source_height;
      kelvo_test::GuardedBuffer plane(plane_bytes);
      kelvo_test::GuardedBuffer plane_output(static_cast<std::size_t>(s.output_width) *
                                             s.output_height);
      ASSERT_NE(plane.data(), nullptr);
      ASSERT_NE(plane_output.data(), nullptr);
      // The plane is filled with the first half of the YUY2 bytes. Any content will do, because
      // this test looks at the result codes and the memory accesses and not at the picture.
      std::memcpy(plane.data(), pattern.data(), plane_bytes);
      EXPECT_EQ(
          RequestPlane(*scaler, plane.data(), s.source_width, plane_output.data(), s.output_width),
          0);
    }
  }
}

// The same table serves source and output sizes. 16386 is even, so its refusal comes from the
// range and not from the rule on odd widths, while 65 is in range and fails for frames alone.
struct SizeCase {
  std::int32_t width;
  std::int32_t height;
  bool frames;  // YUY2 frames of this size are scaled
  bool planes;  // planes of this size are scaled
};

// Sizes out of range are refused, whether they come first or replace a good size; an odd
// width is refused for YUY2 frames only.
constexpr SizeCase kSizeCases[] = {
    {0, 36, false, false},     {-2, 36, false, false},      {64, 0, false, false},
    {64, -1, false, false},    {INT_MIN, 36, false, false}, {64, INT_MIN, false, false},
    {16386, 36, false, false}, {64, 16385, false, false},   {INT_MAX, INT_MAX, false, false},
    {65, 36, false, true},     {64, 36, true, true},
};

// Results and writes are recorded separately, so a call that reports a refusal after writing, or
// success without writing, is caught.
struct Outcome {
  std::int32_t frame_result;
  bool frame_written;
  std::int32_t plane_result;
  bool plane_written;
};

// Scales a 64 x 36 picture (or a plane of the source size) into destinations of 80 x 44,
// reporting the results and whether anything was written.
Outcome TryScaling(CKelvoBaseVideoProcessor& scaler, int source_width, int source_height) {
  // A size that no buffer could sensibly be made for is replaced, so the pointers passed on are
  // valid even when the scaler is expected to refuse: -2 x 36 gives a 64 x 36 picture, while 65 x
  // 36 is kept.
  const int width = source_width > 0 && source_width <= 4096 ? source_width : 64;
  const int height = source_height > 0 && source_height <= 4096 ? source_height : 36;
  // The pattern is made with an even width, but the pitch keeps the full one: for 65 the pattern
  // is 64 pixels wide with 130 bytes per row. The plane request below then reads the same buffer
  // with 65 bytes per row.
  const auto frame = kelvo_test::MakeYuy2Pattern(width & ~1, height, 2 * width);
  std::vector<std::uint8_t> output(2 * 80 * 44, kUntouched);
  Outcome outcome{};
  outcome.frame_result =
      scaler.Process(const_cast<std::uint8_t*>(frame.data()), output.data(), 2 * width, 2 * 80);
  outcome.frame_written = output != std::vector<std::uint8_t>(output.size(), kUntouched);
  std::vector<std::uint8_t> plane_output(80 * 44, kUntouched);
  outcome.plane_result = RequestPlane(scaler, frame.data(), width, plane_output.data(), 80);
  outcome.plane_written =
      plane_output != std::vector<std::uint8_t>(plane_output.size(), kUntouched);
  return outcome;
}

TEST(VideoScaler, SourceSizesOutOfRangeAreRefused) {
  for (const SizeCase& c : kSizeCases) {
    SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
    // The first round gives the size to a scaler that has had no source size yet. The second gives
    // it after a successful 64 x 36 frame, where a refused size must also cancel the good one
    // instead of letting scaling go on with it.
    for (const bool after_good_size : {false, true}) {
      Scaler scaler = MakeScaler();
      ASSERT_NE(scaler, nullptr);
      // The output size is given before any source size here, the reverse of the order in most
      // tests, and has to be accepted on its own.
      ASSERT_EQ(SetOutputSize(*scaler, 80, 44), 0);
      if (after_good_size) {
        scaler->SetFrameSize(64, 36);
        ASSERT_EQ(TryScaling(*scaler, 64, 36).frame_result, 0);
      }
      scaler->SetFrameSize(c.width, c.height);
      const Outcome outcome = TryScaling(*scaler, c.width, c.height);
      // Any nonzero code counts as a refusal, so the comparison is between two booleans and the
      // actual code is only printed on failure.
      EXPECT_EQ(outcome.frame_result == 0, c.frames) << outcome.frame_result;
      EXPECT_EQ(outcome.frame_written, c.frames);
      EXPECT_EQ(outcome.plane_result == 0, c.planes) << outcome.plane_result;
      EXPECT_EQ(outcome.plane_written, c.planes);
    }
  }
}

TEST(VideoScaler, OutputSizesOutOfRangeAreRefused) {
  for (const SizeCase& c : kSizeCases) {
    SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
    for (const bool after_good_size : {false, true}) {
      Scaler scaler = MakeScaler();
      ASSERT_NE(scaler, nullptr);
      scaler->SetFrameSize(64, 36);
      // As for source sizes, a refused output size must not leave the earlier 80 x 44 in force:
      // the calls after it have to fail and write nothing.
      if (after_good_size) {
        ASSERT_EQ(SetOutputSize(*scaler, 80, 44), 0);
        ASSERT_EQ(TryScaling(*scaler, 64, 36).frame_result, 0);
      }
      // An odd width is accepted at this point because planes can use it, so the expectation
      // follows `planes`. For 65 x 36 the refusal comes later, when a YUY2 frame is processed.
      EXPECT_EQ(SetOutputSize(*scaler, c.width, c.height) == 0, c.planes);
      // Destinations are 80 x 44; valid output sizes here fit in them.
      const bool fits = c.width <= 80 && c.height <= 44;
      const Outcome outcome = TryScaling(*scaler, 64, 36);
      EXPECT_EQ(outcome.frame_result == 0, c.frames && fits) << outcome.frame_result;
      EXPECT_EQ(outcome.frame_written, c.frames && fits);
      EXPECT_EQ(outcome.plane_result == 0, c.planes && fits) << outcome.plane_result;
      EXPECT_EQ(outcome.plane_written, c.planes && fits);
    }
  }
}

TEST(VideoScaler, BadFrameArgumentsAreRefusedAndNothingIsWritten) {
  Scaler scaler = MakeScaler();
  ASSERT_NE(scaler, nullptr);
  std::vector<std::uint8_t> source(2 * 64 * 36, 100);
  std::vector<std::uint8_t> output(2 * 80 * 44, kUntouched);
  const auto untouched = output;
  // Before any size is given.
  EXPECT_EQ(scaler->Process(source.data(), output.data(), 128, 160), RESULT_NOT_SUPPORTED);
  scaler->SetFrameSize(64, 36);
  EXPECT_EQ(scaler->Process(source.data(), output.data(), 128, 160), RESULT_NOT_SUPPORTED);
  ASSERT_EQ(SetOutputSize(*scaler, 80, 44), 0);

  // The fields follow the argument order of Process: source, destination, source pitch and
  // destination pitch, the last one under the name `extra`.
  struct Case {
    void* data;
    void* data2;
    std::int32_t stride;
    std::int32_t extra;
  };
  // Each case spoils one argument of an otherwise good call. 126 and 158 are two bytes short of a
  // row, and the negative pitches show that a picture can't be passed bottom-up.
  for (const Case& c :
       {Case{nullptr, output.data(), 128, 160}, Case{source.data(), nullptr, 128, 160},
        Case{source.data(), output.data(), 126, 160}, Case{source.data(), output.data(), -128, 160},
        Case{source.data(), output.data(), 0, 160}, Case{source.data(), output.data(), 128, 158},
        Case{source.data(), output.data(), 128, -160}}) {
    EXPECT_EQ(scaler->Process(c.data, c.data2, c.stride, c.extra), RESULT_BAD_ARGUMENT)
        << c.stride << " " << c.extra;
  }
  EXPECT_EQ(output, untouched);
  // The same object still works with the sizes set before the refusals, so a bad call must not
  // disturb its state.
  EXPECT_EQ(scaler->Process(source.data(), output.data(), 128, 160), 0);
  EXPECT_NE(output, untouched);
}

TEST(VideoScaler, BadPlaneRequestsAreRefusedAndNothingIsWritten) {
  Scaler scaler = MakeScaler();
  ASSERT_NE(scaler, nullptr);
  std::vector<std::uint8_t> source(64 * 36, 100);
  std::vector<std::uint8_t> output(80 * 44, kUntouched);
  const auto untouched = output;
  EXPECT_EQ(RequestPlane(*scaler, source.data(), 64, output.data(), 80), RESULT_NOT_SUPPORTED);
  scaler->SetFrameSize(64, 36);
  ASSERT_EQ(SetOutputSize(*scaler, 80, 44), 0);

  struct Case {
    std::int32_t kind;
    const std::uint8_t* source;
    std::uint8_t* destination;
    std::int32_t source_pitch;
    std::int32_t destination_pitch;
    std::int32_t result;
  };
  // The first two cases have good pointers and pitches, so only the kind can be the reason for
  // RESULT_NOT_SUPPORTED. The others use kind 1 with one bad argument each, such as a pitch of 63
  // or 79, a single byte short of the row.
  for (const Case& c : {Case{0, source.data(), output.data(), 64, 80, RESULT_NOT_SUPPORTED},
                        Case{2, source.data(), output.data(), 64, 80, RESULT_NOT_SUPPORTED},
                        Case{1, nullptr, output.data(), 64, 80, RESULT_BAD_ARGUMENT},
                        Case{1, source.data(), nullptr, 64, 80, RESULT_BAD_ARGUMENT},
                        Case{1, source.data(), output.data(), 63, 80, RESULT_BAD_ARGUMENT},
                        Case{1, source.data(), output.data(), -64, 80, RESULT_BAD_ARGUMENT},
                        Case{1, source.data(), output.data(), 64, 79, RESULT_BAD_ARGUMENT},
                        Case{1, source.data(), output.data(), 64, 0, RESULT_BAD_ARGUMENT}}) {
    // The pitches and pointers are interleaved here, unlike the order of the fields in Case.
    EXPECT_EQ(
        RequestPlane(*scaler, c.source, c.source_pitch, c.destination, c.destination_pitch, c.kind),
        c.result)
        << c.kind << " " << c.source_pitch << " " << c.destination_pitch;
  }
  EXPECT_EQ(output, untouched);
  EXPECT_EQ(RequestPlane(*scaler, source.data(), 64, output.data(), 80), 0);
  // A flat source of 100 must give a flat output of 100, so this one comparison shows that all 80
  // x 44 pixels were written and that the refusals left the scaler usable.
  EXPECT_EQ(output, std::vector<std::uint8_t>(output.size(), 100));
}

TEST(VideoScaler, OtherCallsAnswerAsOnEveryProcessor) {
  Scaler scaler = MakeScaler();
  ASSERT_NE(scaler, nullptr);
  // MakeScaler has already called ReservedA once, so this also covers calling it again.
  EXPECT_EQ(scaler->ReservedA(), 0);
  EXPECT_EQ(scaler->ReservedB(), 0);
  EXPECT_EQ(scaler->ReservedC(), 0);
  EXPECT_EQ(scaler->ReservedD(), 0);
  scaler->SetTag(5);

  std::int32_t record[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  const auto original = std::vector<std::int32_t>(std::begin(record), std::end(record));
  // SCALER_PARAM_OUTPUT_SIZE is accepted by SetParam only, so it counts as unhandled here. The
  // null pointer has to be checked before the code, or an unknown code with null would answer
  // RESULT_NOT_HANDLED.
  for (const std::uint32_t code : {SCALER_PARAM_OUTPUT_SIZE, PARAM_LOCK, 0u, 0xffffffffu}) {
    EXPECT_EQ(scaler->GetParam(code, record), RESULT_NOT_HANDLED) << code;
    EXPECT_EQ(scaler->GetParam(code, nullptr), RESULT_E_POINTER) << code;
  }
  // The mirror case: SCALER_PARAM_SCALE_PLANE works through GetParam only.
  for (const std::uint32_t code : {SCALER_PARAM_SCALE_PLANE, PARAM_DURATION, 0u}) {
    EXPECT_EQ(scaler->SetParam(code, record), RESULT_NOT_HANDLED) << code;
    EXPECT_EQ(scaler->SetParam(code, nullptr), RESULT_E_POINTER) << code;
  }
  // An unhandled code must leave the caller's record as it was, whichever of the two calls
  // received it.
  EXPECT_EQ(std::vector<std::int32_t>(std::begin(record), std::end(record)), original);
  EXPECT_EQ(scaler->GetParam(SCALER_PARAM_SCALE_PLANE, nullptr), RESULT_E_POINTER);
  EXPECT_EQ(scaler->SetParam(SCALER_PARAM_OUTPUT_SIZE, nullptr), RESULT_E_POINTER);
}

TEST(VideoScaler, EachCallOfTheFactoryGivesANewObject) {
  Scaler first = MakeScaler();
  Scaler second = MakeScaler();
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  // Both objects are alive at this point, so different addresses do mean different objects. Had
  // the first been released, the second could have been given its memory.
  EXPECT_NE(first.get(), second.get());
}

}  // namespace

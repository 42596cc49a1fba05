/*
 * Draws overlays through an OverlayChain onto YUY2 frames and checks the pixels that come out. The
 * simple cases look for flat mosaic blocks inside a region, unchanged bytes outside it, or the
 * ToolError that a misplaced region raises. The ordering test builds the same overlays twice, as
 * command-line requests for the chain and as separate library processors in Reference, and
 * compares whole frames byte for byte. Both sides start from the same seeded noise and get the
 * same frame time, so a difference comes from the drawing.
 */
#include "overlay_chain.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <random>
#include <variant>
#include <vector>

#include <kelvo/kelvo.h>

#include "tool_error.h"
#include "video_source.h"
#include "yuyv_blocks.h"
#include "yuyv_frame.h"

namespace kelvo_overlay {
namespace {

using testing::FirstUnevenBlock;
using testing::PixelArea;

OverlayRequest Mosaic(MosaicRequest mosaic) { return OverlayRequest{"--mosaic", mosaic}; }

// The fixed seed gives the same bytes on every call with the same size. Noise is uneven inside
// nearly every block, so a flat block afterwards is the work of a mosaic.
YuyvFrame RandomFrame(FrameSize size) {
  YuyvFrame frame(size);
  std::mt19937 random(1234);
  for (std::size_t index = 0; index < frame.byte_count(); ++index) {
    frame.data()[index] = static_cast<std::uint8_t>(random());
  }
  return frame;
}

TEST(OverlayChain, DrawsEachMosaicInItsOwnRegionOnly) {
  const FrameSize size{48, 24};
  // Right and bottom are inclusive: 0 to 15 by 0 to 7 is the 16 x 8 area checked below, and 24 to
  // 47 by 8 to 23 is 24 x 16. Level 1 gives blocks of 4 pixels, level 2 blocks of 8.
  OverlayChain chain({Mosaic({0, 0, 15, 7, 1, -1}), Mosaic({24, 8, 47, 23, 2, 30})}, size);
  EXPECT_EQ(chain.size(), 2u);
  YuyvFrame frame = RandomFrame(size);
  const YuyvFrame original = frame;
  chain.Process(frame, FrameTime{0, kFrameTimeUnitsPerSecond / 25});
  EXPECT_EQ(FirstUnevenBlock(frame.data(), size.width, PixelArea{0, 0, 16, 8}, 4), "");
  EXPECT_EQ(FirstUnevenBlock(frame.data(), size.width, PixelArea{24, 8, 24, 16}, 8), "");
  // Without this control the flat-block check could pass on a frame that was flat from the start.
  EXPECT_NE(FirstUnevenBlock(original.data(), size.width, PixelArea{0, 0, 16, 8}, 4), "");
  // Outside both regions the frame is as it was.
  for (int y = 0; y < size.height; ++y) {
    for (int x = 0; x < size.width; ++x) {
      const bool in_first = x < 16 && y < 8;
      const bool in_second = x >= 24 && y >= 8;
      if (in_first || in_second) {
        continue;
      }
      // Rows are a stride apart and pixels two bytes: with a stride of 96, pixel (20, 3) starts at
      // 3 x 96 + 40 = 328.
      const auto index = static_cast<std::size_t>(y) * static_cast<std::size_t>(frame.stride()) +
                         2 * static_cast<std::size_t>(x);
      ASSERT_EQ(frame.data()[index], original.data()[index]) << x << ", " << y;
      ASSERT_EQ(frame.data()[index + 1], original.data()[index + 1]) << x << ", " << y;
    }
  }
}

TEST(OverlayChain, RefusesARegionOutsideTheFrame) {
  for (const MosaicRequest mosaic :
       {MosaicRequest{64, 0, 70, 10, 1, -1}, MosaicRequest{0, 32, 10, 40, 1, -1}}) {
    try {
      OverlayChain chain({Mosaic(mosaic)}, FrameSize{64, 32});
      // Reached only when the constructor did not throw. It records the failure without leaving
      // the loop, so the second region is still tried.
      ADD_FAILURE() << "accepted a region at " << mosaic.left << ", " << mosaic.top;
    } catch (const ToolError& error) {
      EXPECT_EQ(error.exit_status(), kExitBadArgument);
      EXPECT_NE(std::string(error.what()).find("outside the 64x32 frame"), std::string::npos)
          << error.what();
    }
  }
}

TEST(OverlayChain, AcceptsARegionReachingPastTheFrame) {
  const FrameSize size{16, 8};
  // Only the start has to lie in the frame. The far corner is cut to column 15 and row 7, which
  // leaves the 8 x 4 area checked below.
  OverlayChain chain({Mosaic({8, 4, 1000, 1000, 1, -1})}, size);
  YuyvFrame frame = RandomFrame(size);
  chain.Process(frame, FrameTime{0, kFrameTimeUnitsPerSecond / 25});
  EXPECT_EQ(FirstUnevenBlock(frame.data(), size.width, PixelArea{8, 4, 8, 4}, 4), "");
}

// The overlays of a request, each a processor of its own drawn in turn: how a host without a
// manager draws them, and what the manager must give.
class Reference {
 public:
  explicit Reference(FrameSize size) : size_(size) {}

  // Parameters are set once here, before the first Process. A failing ASSERT returns from this
  // method alone, so the step is left out and the calling test runs on.
  void Add(const MosaicRequest& mosaic) {
    auto processor = Create(TYPE_MOSAIC);
    MosaicRegion region{0, mosaic.left, mosaic.top, mosaic.right, mosaic.bottom, mosaic.level};
    ASSERT_EQ(processor->SetParam(PARAM_CONTENT, &region), 0);
    std::int32_t seconds = mosaic.seconds;
    ASSERT_EQ(processor->SetParam(PARAM_DURATION, &seconds), 0);
    steps_.push_back(Step{std::move(processor), nullptr, 0});
  }

  void Add(const PipRequest& pip) {
    auto processor = Create(TYPE_SINGLE_VIDEO);
    VideoStyle style{};
    style.version = VIDEO_STYLE_VERSION;
    style.enable = 1;
    style.left = pip.left;
    style.top = pip.top;
    // The edges are inclusive, hence the + 1: 24 to 119 is 96 pixels wide and 8 to 71 is 64 high.
    style.width = pip.right - pip.left + 1;
    style.height = pip.bottom - pip.top + 1;
    style.transparency = pip.transparency;
    ASSERT_EQ(processor->SetParam(PARAM_STYLE, &style), 0);
    std::int32_t endless = DURATION_ENDLESS;
    ASSERT_EQ(processor->SetParam(PARAM_DURATION, &endless), 0);
    steps_.push_back(
        Step{std::move(processor), std::make_unique<VideoSource>(pip.source, size_), 0});
  }

  // One stream of a mixer of its own.
  void Add(const MixStream& stream) {
    auto processor = Create(TYPE_VIDEO_MIXER);
    // The source has to be opened before the descriptor is filled, because its real picture size
    // goes in there.
    auto source = std::make_unique<VideoSource>(stream.source, size_);
    VideoStreamDesc descriptor{
        1,           1,          source->size().width, source->size().height, FOURCC_YUY2,
        stream.left, stream.top, stream.right,         stream.bottom,         stream.transparency,
        0,           0};
    ASSERT_EQ(processor->SetParam(PARAM_STYLE, &descriptor), 0);
    steps_.push_back(Step{std::move(processor), std::move(source), 1});
  }

  // Runs the steps in the order they were added. A step with a source gets its picture for this
  // time first, then draws.
  void Process(YuyvFrame& frame, std::int64_t time) {
    for (Step& step : steps_) {
      if (step.source) {
        const YuyvFrame& picture = step.source->At(time);
        if (step.mixer_stream != 0) {
          VideoFrameRecord record{
              step.mixer_stream, 0, picture.data(), picture.stride(), FRAME_LENGTH_UNKNOWN, 0, 0};
          ASSERT_EQ(step.processor->SetParam(PARAM_CONTENT, &record), 0);
        } else {
          VideoContent content{};
          content.version = VIDEO_CONTENT_KEY_VERSION;
          content.id = 1;
          content.width = picture.size().width;
          content.height = picture.size().height;
          content.fourcc = FOURCC_YUY2;
          content.data = picture.data();
          content.stride = picture.stride();
          content.length = static_cast<std::int32_t>(picture.byte_count());
          ASSERT_EQ(step.processor->SetParam(PARAM_CONTENT, &content), 0);
        }
      }
      // Input and output are the same buffer, so each step draws over the result of the one
      // before.
      step.processor->Process(frame.data(), frame.data(), frame.stride(), frame.stride());
    }
  }

 private:
  // The source is null for a mosaic. A mixer_stream of 0 with a source means a single video; any
  // other value is the stream number sent with each picture.
  struct Step {
    std::unique_ptr<CKelvoBaseVideoProcessor> processor;
    std::unique_ptr<VideoSource> source;
    std::int32_t mixer_stream;
  };

  // The caller owns the processor. Its frame size is set here, before any other parameter.
  [[nodiscard]] std::unique_ptr<CKelvoBaseVideoProcessor> Create(std::int32_t type) const {
    std::unique_ptr<CKelvoBaseVideoProcessor> processor(CreateVideoProcessor(&type));
    processor->SetFrameSize(size_.width, size_.height);
    return processor;
  }

  FrameSize size_;
  std::vector<Step> steps_;
};

std::vector<std::uint8_t> Bytes(const YuyvFrame& frame) {
  return {frame.data(), frame.data() + frame.byte_count()};
}

// Overlapping overlays in the manager give the pixels of the same processors drawn one after
// another in command-line order, except the mixed streams, which lie under everything.
TEST(OverlayChain, TheManagerDrawsOverlappingOverlaysInCommandLineOrder) {
  const FrameSize size{160, 96};
  const MosaicRequest coarse{0, 0, 95, 63, 3, -1};
  const MosaicRequest fine{42, 18, 143, 79, 1, -1};  // blocks across the coarse ones
  const PipRequest pip{"pattern", 24, 8, 119, 71, 30, {}};
  const MixStream stream{"pattern", 32, 0, 127, 95, 0};
  using Step = std::variant<MosaicRequest, PipRequest, MixStream>;
  struct Case {
    const char* name;
    std::vector<Step> given;  // on the command line
    // Differs from the given order only in the last case, where the mixed stream moves to the
    // front.
    std::vector<Step> drawn;  // in the reference
  };
  const std::vector<Case> cases = {
      {"mosaics", {coarse, fine}, {coarse, fine}},
      {"mosaics swapped", {fine, coarse}, {fine, coarse}},
      {"pip over mosaic", {coarse, pip}, {coarse, pip}},
      {"mosaic over pip", {pip, coarse, fine}, {pip, coarse, fine}},
      {"mix first", {stream, fine}, {stream, fine}},
      {"mix under all", {fine, stream}, {stream, fine}},
  };
  std::vector<std::vector<std::uint8_t>> results;
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    std::vector<OverlayRequest> requests;
    for (const Step& step : test.given) {
      if (const auto* stream_step = std::get_if<MixStream>(&step)) {
        requests.push_back(OverlayRequest{"--mix", MixRequest{{*stream_step}}});
      } else if (const auto* pip_step = std::get_if<PipRequest>(&step)) {
        requests.push_back(OverlayRequest{"--pip", *pip_step});
      } else {
        requests.push_back(OverlayRequest{"--mosaic", std::get<MosaicRequest>(step)});
      }
    }
    Reference reference(size);
    for (const Step& step : test.drawn) {
      // The type held by the variant picks the Add overload.
      std::visit([&](const auto& request) { reference.Add(request); }, step);
    }
    OverlayChain chain(requests, size);
    // Two frames: the second videos move on between them.
    for (int round = 0; round < 2; ++round) {
      // Each round starts from fresh noise, so the second does not build on what the first drew.
      YuyvFrame frame = RandomFrame(size);
      YuyvFrame expected = frame;
      chain.Process(frame, FrameTime{round * 400'000, 400'000});
      reference.Process(expected, round * 400'000);
      ASSERT_EQ(Bytes(frame), Bytes(expected)) << "round " << round;
      if (round == 0) {
        // Kept in case order, so results[i] belongs to cases[i]. The ASSERT above leaves the test
        // on a mismatch, so the lookups after the loop find all six entries.
        results.push_back(Bytes(frame));
      }
    }
  }
  // The order shows in the pixels.
  EXPECT_NE(results[0], results[1]);
  EXPECT_NE(results[2], results[3]);
  // A mixed stream lies at the bottom wherever it was given, so both orders must look alike.
  EXPECT_EQ(results[4], results[5]);
}

}  // namespace
}  // namespace kelvo_overlay

// Calls every slot of a scaler the way a host built with MSVC does: through the object's
// table of function pointers, the object's address passed first, slot 0 being the scalar
// deleting destructor.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <io.h>
#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "abi/msvc_host.h"
#include "kelvo/codes.h"
#include "kelvo/scaler.h"

namespace {

using kelvo_test::MsvcProcessorTable;

using CreateFunction = void* (*)();

class MsvcScalerHost : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(library_.loaded());
    create_ = library_.Find<CreateFunction>("KelvoCreateVideoScalingProcessor");
    ASSERT_NE(create_, nullptr);
  }

  static const MsvcProcessorTable& Table(void* object) {
    return kelvo_test::ProcessorTable(object);
  }

  kelvo_test::LoadedLibrary library_{L"qnscaler.dll"};
  CreateFunction create_ = nullptr;
};

TEST_F(MsvcScalerHost, EveryCallOfTheVideoBufferAnswers) {
  void* scaler = create_();
  ASSERT_NE(scaler, nullptr);
  const MsvcProcessorTable& table = Table(scaler);

  kelvo_test::CallPlainSlots(table, scaler, 9, 8, 2);
  std::int32_t output_size[6] = {4, 4, 4, 4, 4, 4};
  EXPECT_EQ(table.set_param(scaler, SCALER_PARAM_OUTPUT_SIZE, output_size), 0);
  EXPECT_EQ(table.set_param(scaler, SCALER_PARAM_OUTPUT_SIZE, nullptr), E_POINTER);
  EXPECT_EQ(table.set_param(scaler, PARAM_STYLE, output_size), 1);

  // A flat 8 x 2 YUY2 frame scales to a flat 4 x 4 one, rows 8 and 12 bytes apart.
  const std::uint8_t pair[4] = {81, 90, 81, 240};
  std::vector<std::uint8_t> frame(2 * 8 * 2);
  for (std::size_t i = 0; i < frame.size(); ++i) {
    frame[i] = pair[i % 4];
  }
  std::vector<std::uint8_t> output(12 * 4, 0xA7);
  EXPECT_EQ(table.process(scaler, frame.data(), output.data(), 16, 12), 0);
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 12; ++x) {
      EXPECT_EQ(output[y * 12 + x], x < 8 ? pair[x % 4] : 0xA7) << x << "," << y;
    }
  }
  EXPECT_EQ(table.process(scaler, nullptr, output.data(), 16, 12), RESULT_BAD_ARGUMENT);

  // The plane request: 8 x 2 at pitch 8 into 4 x 4 at pitch 4.
  const std::vector<std::uint8_t> plane(8 * 2, 255);
  std::vector<std::uint8_t> mask(4 * 4, 0);
  KelvoScalerPlaneRequest request{SCALER_PLANE_8BIT, 0, plane.data(), mask.data(), 8, 4};
  EXPECT_EQ(table.get_param(scaler, SCALER_PARAM_SCALE_PLANE, &request), 0);
  EXPECT_EQ(mask, std::vector<std::uint8_t>(mask.size(), 255));
  EXPECT_EQ(table.get_param(scaler, SCALER_PARAM_SCALE_PLANE, nullptr), E_POINTER);
  EXPECT_EQ(table.get_param(scaler, PARAM_LOCK, &request), 1);

  EXPECT_EQ(table.destructor(scaler, 1), scaler);
}

// Scalers that have scaled a frame, destroyed through slot 0 with the delete flag: leaking
// the objects or their scaling state would add far more than the bound.
TEST_F(MsvcScalerHost, DeletingDestructorFreesTheScaler) {
  const auto use_and_destroy = [this] {
    void* scaler = create_();
    ASSERT_NE(scaler, nullptr);
    const MsvcProcessorTable& table = Table(scaler);
    table.set_frame_size(scaler, 32, 8);
    std::int32_t output_size[6] = {16, 4, 16, 4, 16, 4};
    table.set_param(scaler, SCALER_PARAM_OUTPUT_SIZE, output_size);
    std::vector<std::uint8_t> frame(2 * 32 * 8, 128);
    std::vector<std::uint8_t> output(2 * 16 * 4);
    ASSERT_EQ(table.process(scaler, frame.data(), output.data(), 64, 32), 0);
    ASSERT_EQ(table.destructor(scaler, 1), scaler);
  };
  kelvo_test::ExpectHeapStaysFlat(use_and_destroy, 50, 20000, 1024 * 1024);
}

// qnscaler.dll carries its own libswscale, whose messages would reach the host's standard
// error; a 4 x 4 to 8 x 8 scaling is one that makes libswscale print a notice.
TEST_F(MsvcScalerHost, WritesNothingToStandardError) {
  const std::string path = testing::TempDir() + "scaler_stderr.txt";
  std::fflush(stderr);
  const int saved = _dup(2);
  ASSERT_GE(saved, 0);
  const int file = _open(path.c_str(), _O_CREAT | _O_TRUNC | _O_WRONLY, _S_IREAD | _S_IWRITE);
  ASSERT_GE(file, 0);
  ASSERT_EQ(_dup2(file, 2), 0);

  void* scaler = create_();
  const MsvcProcessorTable& table = Table(scaler);
  table.set_frame_size(scaler, 4, 4);
  std::int32_t output_size[6] = {8, 8, 8, 8, 8, 8};
  table.set_param(scaler, SCALER_PARAM_OUTPUT_SIZE, output_size);
  std::vector<std::uint8_t> frame(2 * 4 * 4, 128);
  std::vector<std::uint8_t> output(2 * 8 * 8);
  const std::int32_t result = table.process(scaler, frame.data(), output.data(), 8, 16);
  table.destructor(scaler, 1);

  std::fflush(stderr);
  _dup2(saved, 2);
  _close(saved);
  _close(file);
  EXPECT_EQ(result, 0);
  std::FILE* written = std::fopen(path.c_str(), "rb");
  ASSERT_NE(written, nullptr);
  std::string text(256, '\0');
  text.resize(std::fread(text.data(), 1, text.size(), written));
  std::fclose(written);
  std::remove(path.c_str());
  EXPECT_EQ(text, "");
}

}  // namespace

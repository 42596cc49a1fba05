#include "core/common_parameters.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <optional>

#include "kelvo/codes.h"
#include "support/test_clock.h"

namespace kelvo {
namespace {

using Codes = CommonParameters;

constexpr std::uint32_t kEveryCode = Codes::kSetDuration | Codes::kSetLayoutShow |
                                     Codes::kSetTimeSource | Codes::kGetDuration |
                                     Codes::kGetLayoutShow | Codes::kGetLock;

// Large enough for every record of these codes: the layout (28 bytes), the time source and
// a pointer.
using Record = std::array<std::uint8_t, 32>;

Record FilledRecord() {
  Record record;
  record.fill(0xA5);
  return record;
}

// What a SetParam of these codes can change.
struct State {
  std::int32_t shown;
  void* time_context;
  bool operator==(const State&) const = default;
};

State StateOf(const CommonParameters& parameters) {
  return State{parameters.display_time.shown(), parameters.time_source.record().context};
}

struct Case {
  std::uint32_t bit;
  std::uint32_t code;
  bool set;  // SetParam; otherwise GetParam
};

constexpr std::array<Case, 6> kCases{{
    {Codes::kSetDuration, PARAM_DURATION, true},
    {Codes::kSetLayoutShow, PARAM_LAYOUT, true},
    {Codes::kSetTimeSource, PARAM_TIME_SOURCE, true},
    {Codes::kGetDuration, PARAM_DURATION, false},
    {Codes::kGetLayoutShow, PARAM_LAYOUT, false},
    {Codes::kGetLock, PARAM_LOCK, false},
}};

std::optional<std::int32_t> Handle(CommonParameters& parameters, const Case& c, Record& record) {
  return c.set ? parameters.HandleCommonSet(c.code, record.data())
               : parameters.HandleCommonGet(c.code, record.data());
}

// A code the class keeps for itself is left to it: no answer, no change, the record as it was.
TEST(CommonParameters, AnswersACodeOnlyWhenTheClassHandsItOver) {
  testing::TestClock clock(1000000);
  for (const Case& c : kCases) {
    SCOPED_TRACE(::testing::Message()
                 << "code 0x" << std::hex << c.code << (c.set ? " set" : " get"));
    CommonParameters kept(kEveryCode & ~c.bit);
    Record record = FilledRecord();
    const State before = StateOf(kept);
    EXPECT_EQ(Handle(kept, c, record), std::nullopt);
    EXPECT_EQ(record, FilledRecord());
    EXPECT_EQ(StateOf(kept), before);

    CommonParameters handed(c.bit);
    EXPECT_EQ(Handle(handed, c, record), std::optional<std::int32_t>(RESULT_OK));
    if (c.set) {
      EXPECT_NE(StateOf(handed), before);
    } else {
      EXPECT_NE(record, FilledRecord());
    }
  }
}

TEST(CommonParameters, OtherCodesAreNeverAnswered) {
  CommonParameters parameters(kEveryCode);
  for (const std::uint32_t code :
       {PARAM_CONTENT, PARAM_DEVICE, PARAM_BOUNDS, PARAM_STYLE, PARAM_MANAGER, 0x12345u}) {
    Record record = FilledRecord();
    EXPECT_EQ(parameters.HandleCommonSet(code, record.data()), std::nullopt) << code;
    EXPECT_EQ(parameters.HandleCommonGet(code, record.data()), std::nullopt) << code;
    EXPECT_EQ(record, FilledRecord());
  }
  // The lock is read only, the time source write only.
  Record record = FilledRecord();
  EXPECT_EQ(parameters.HandleCommonSet(PARAM_LOCK, record.data()), std::nullopt);
  EXPECT_EQ(parameters.HandleCommonGet(PARAM_TIME_SOURCE, record.data()), std::nullopt);
  EXPECT_EQ(record, FilledRecord());
}

}  // namespace
}  // namespace kelvo

/*
 * Checks the pure text functions behind the clock and countdown lines, with no overlay or canvas
 * involved. ClockText gives no trailing space, whereas CountdownLineText includes one.
 */
#include "text/clock_text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "kelvo/text_records.h"

namespace kelvo::text {
namespace {

// The date is fixed at 2016/04/11, so cases vary only in the time of day.
platform::LocalTime At(int hour, int minute, int second) {
  platform::LocalTime time{2016, 4, 1, 11, 0, 0, 0, 0};
  time.hour = static_cast<std::uint16_t>(hour);
  time.minute = static_cast<std::uint16_t>(minute);
  time.second = static_cast<std::uint16_t>(second);
  return time;
}

// Covers both sides of midnight and noon: hours 0 and 12 both show as 12, and the suffix turns to
// PM at 12.
TEST(ClockText, TwelveHourForm) {
  struct Case {
    int hour, minute, second;
    const char* text;
  };
  const Case cases[] = {
      {0, 0, 0, "12:00:00 AM"},  {11, 59, 59, "11:59:59 AM"}, {12, 0, 0, "12:00:00 PM"},
      {13, 5, 9, "01:05:09 PM"}, {23, 59, 59, "11:59:59 PM"}, {1, 2, 3, "01:02:03 AM"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ClockText(At(c.hour, c.minute, c.second), TIME_12_HOUR), c.text);
  }
}

// Both flags lie in the lowest two bits: 0xFFFFFFFC clears those and gives the plain form, while
// -1 sets them and gives date and suffix.
TEST(ClockText, FlagsChooseDateAndForm) {
  struct Case {
    std::int32_t flags;
    const char* text;
  };
  const Case cases[] = {
      {0, "09:03:07"},
      {TIME_SHOW_DATE, "2016/04/11 09:03:07"},
      {TIME_SHOW_DATE | TIME_12_HOUR, "2016/04/11 09:03:07 AM"},
      {4, "09:03:07"},  // a bit without meaning
      {static_cast<std::int32_t>(0xFFFFFFFCu), "09:03:07"},
      {-1, "2016/04/11 09:03:07 AM"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ClockText(At(9, 3, 7), c.flags), c.text) << c.flags;
  }
  EXPECT_EQ(ClockText(At(0, 0, 0), 0), "00:00:00");
  EXPECT_EQ(ClockText(At(23, 59, 59), 0), "23:59:59");
}

// Two digits are a minimum width, not a limit. The 12-hour form subtracts 12 once, so 65535
// becomes 65523, without wrapping into 1 to 12.
TEST(ClockText, OutOfRangeFieldsStayBounded) {
  const platform::LocalTime wild{65535, 65535, 65535, 65535, 65535, 65535, 65535, 65535};
  EXPECT_EQ(ClockText(wild, TIME_SHOW_DATE | TIME_12_HOUR),
            "65535/65535/65535 65523:65535:65535 PM");
}

// From 100 hours on, the whole text is replaced, minutes and seconds included: 123456:07:08 gives
// 99:59:59. Read as unsigned, -1 is 4294967295 and meets the same cap.
TEST(CountdownLineText, TwoDigitsEachAndACapAt100Hours) {
  struct Case {
    std::int32_t hours, minutes, seconds;
    const char* text;
  };
  const Case cases[] = {
      {0, 0, 0, "00:00:00 "},    {0, 1, 30, "00:01:30 "},  {1, 0, 0, "01:00:00 "},
      {99, 59, 59, "99:59:59 "}, {100, 0, 0, "99:59:59 "}, {123456, 7, 8, "99:59:59 "},
      {-1, 0, 0, "99:59:59 "},  // hours compare unsigned
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CountdownLineText(c.hours, c.minutes, c.seconds), c.text) << c.hours;
  }
}

}  // namespace
}  // namespace kelvo::text

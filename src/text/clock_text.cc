/*
 * Formats the clock and countdown strings with snprintf in fixed stack buffers, which Finish turns
 * into std::string.
 */
#include "text/clock_text.h"

#include <array>
#include <cstdio>

#include "kelvo/text_records.h"

namespace kelvo::text {
namespace {

// Room for the longest string that 16-bit fields can give.
using TextBuffer = std::array<char, 64>;

// snprintf returns the length the whole text would have had, so 64 or more is cut to the 63
// characters really stored. A negative length, an encoding error, gives an empty string.
std::string Finish(const TextBuffer& buffer, int length) {
  if (length < 0) {
    return {};
  }
  const auto size = static_cast<std::size_t>(length);
  return {buffer.data(), size < buffer.size() ? size : buffer.size() - 1};
}

}  // namespace

std::string ClockText(const platform::LocalTime& time, std::int32_t flags) {
  TextBuffer clock{};
  int length = 0;
  const int hour = time.hour;
  if ((flags & TIME_12_HOUR) == 0) {
    length =
        std::snprintf(clock.data(), clock.size(), "%02d:%02d:%02d", hour, time.minute, time.second);
  } else if (hour < 12) {
    // Hour 0 shows as 12 AM and hour 9 as 09 AM; below, hour 12 stays 12 PM and hour 13 becomes 01
    // PM.
    length = std::snprintf(clock.data(), clock.size(), "%02d:%02d:%02d AM", hour == 0 ? 12 : hour,
                           time.minute, time.second);
  } else {
    length = std::snprintf(clock.data(), clock.size(), "%02d:%02d:%02d PM",
                           hour == 12 ? 12 : hour - 12, time.minute, time.second);
  }
  std::string text = Finish(clock, length);
  if ((flags & TIME_SHOW_DATE) != 0) {
    TextBuffer date{};
    length =
        std::snprintf(date.data(), date.size(), "%04d/%02d/%02d ", time.year, time.month, time.day);
    text.insert(0, Finish(date, length));
  }
  return text;
}

std::string CountdownLineText(std::int32_t hours, std::int32_t minutes, std::int32_t seconds) {
  // The unsigned compare catches negative hours too: -1 turns into 4294967295 and shows as
  // 99:59:59.
  if (static_cast<std::uint32_t>(hours) >= 100u) {
    hours = 99;
    minutes = 59;
    seconds = 59;
  }
  TextBuffer line{};
  const int length =
      std::snprintf(line.data(), line.size(), "%02d:%02d:%02d ", hours, minutes, seconds);
  return Finish(line, length);
}

}  // namespace kelvo::text

/*
 * Times each blocking read between Arm and Disarm, while FFmpeg polls Check to learn whether to go
 * on waiting. A timeout sticks until Reset, which belongs before each new connection.
 */
#include "input_watch.h"

#include <cstdio>
#include <utility>

#include "interrupt.h"
#include "run_summary.h"

namespace kelvo_overlay {
namespace {

constexpr std::chrono::milliseconds kStallNotice{1000};

std::string Seconds(std::chrono::steady_clock::duration duration) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f s", std::chrono::duration<double>(duration).count());
  return text;
}

}  // namespace

InputWatch::InputWatch(std::string name, std::chrono::milliseconds timeout,
                       std::function<Clock::time_point()> now)
    : name_(std::move(name)), timeout_(timeout), now_(std::move(now)) {}

void InputWatch::Reset() {
  armed_ = false;
  reported_ = false;
  timed_out_ = false;
}

void InputWatch::Arm() {
  armed_at_ = now_();
  armed_ = true;
}

void InputWatch::Disarm() {
  // Silent after a timeout, since the read then returned because it was given up, not because data
  // came.
  if (armed_ && reported_ && !timed_out_) {
    ReportNotice(name_ + " sends again after " + Seconds(now_() - armed_at_));
  }
  armed_ = false;
  reported_ = false;
}

int InputWatch::Check(void* watch) { return static_cast<InputWatch*>(watch)->CheckNow(); }

int InputWatch::CheckNow() {
  if (Interrupted()) {
    return 1;
  }
  // Disarm leaves this flag set, so later calls on the same connection give up at once.
  if (timed_out_) {
    return 1;
  }
  if (!armed_) {
    return 0;
  }
  const Clock::duration waited = now_() - armed_at_;
  // With a 5000 ms timeout, a poll at 1.2 s reports once and returns 0; one at 5 s returns 1.
  if (!reported_ && waited >= kStallNotice) {
    reported_ = true;
    ReportNotice(name_ + " has sent nothing for " + Seconds(waited) + "; waiting up to " +
                 Seconds(timeout_) + " for it");
  }
  if (waited >= timeout_) {
    timed_out_ = true;
    return 1;
  }
  return 0;
}

}  // namespace kelvo_overlay

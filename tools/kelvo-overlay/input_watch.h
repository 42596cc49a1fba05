// Watches the blocking reads of a live input through FFmpeg's interrupt callback: a notice
// when nothing has arrived for a second, another when data comes again, and the wait given up
// after the input timeout, so that the source can open the input again.
#ifndef KELVO_OVERLAY_INPUT_WATCH_H_
#define KELVO_OVERLAY_INPUT_WATCH_H_

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>

namespace kelvo_overlay {

// Thrown by a read the watch gave up, and by a source whose input did not come back.
class InputStalled : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class InputWatch {
 public:
  using Clock = std::chrono::steady_clock;

  // name: the input as the notices name it. now: the clock (tests hand in their own).
  InputWatch(std::string name, std::chrono::milliseconds timeout,
             std::function<Clock::time_point()> now = &Clock::now);

  // A new connection: no wait has timed out yet.
  void Reset();
  // Before a call that waits for the input: the wait starts now.
  void Arm();
  // After it returned: data came (a notice if a stall was reported).
  void Disarm();

  // FFmpeg's interrupt callback: 1 to give the wait up (an interrupt, or the timeout passed).
  static int Check(void* watch);
  // True once a wait of this connection has timed out: the connection is given up.
  [[nodiscard]] bool timed_out() const { return timed_out_.load(); }
  [[nodiscard]] std::chrono::milliseconds timeout() const { return timeout_; }

 private:
  int CheckNow();

  std::string name_;
  std::chrono::milliseconds timeout_;
  std::function<Clock::time_point()> now_;
  Clock::time_point armed_at_{};
  bool armed_ = false;
  bool reported_ = false;
  std::atomic<bool> timed_out_{false};
};

}  // namespace kelvo_overlay

#endif  // KELVO_OVERLAY_INPUT_WATCH_H_

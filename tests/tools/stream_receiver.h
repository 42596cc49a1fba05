// The far side of a live stream in the tool's end-to-end tests: reads a network address with
// FFmpeg's libraries on a thread of its own and keeps every decoded frame's Y plane with the
// wall-clock time it arrived.
#ifndef KELVO_TESTS_TOOLS_STREAM_RECEIVER_H_
#define KELVO_TESTS_TOOLS_STREAM_RECEIVER_H_

#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace kelvo_overlay::testing {

struct ReceivedFrame {
  std::chrono::system_clock::time_point arrival;
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> luma;  // width x height, 8-bit formats only
};

class StreamReceiver {
 public:
  // Starts reading address; gives up after longest.
  StreamReceiver(std::string address, std::chrono::milliseconds longest);
  ~StreamReceiver();
  StreamReceiver(const StreamReceiver&) = delete;
  StreamReceiver& operator=(const StreamReceiver&) = delete;

  // Stops reading and returns every frame received.
  std::vector<ReceivedFrame> Finish();
  // How many frames have come so far.
  [[nodiscard]] std::size_t count() const;
  // The first FFmpeg failure, if reading stopped on one.
  [[nodiscard]] std::string failure() const;

 private:
  void Read();
  static int ShouldStop(void* receiver);

  std::string address_;
  std::chrono::steady_clock::time_point deadline_;
  std::atomic<bool> stop_{false};
  mutable std::mutex mutex_;
  std::vector<ReceivedFrame> frames_;
  std::string failure_;
  std::thread thread_;
};

}  // namespace kelvo_overlay::testing

#endif  // KELVO_TESTS_TOOLS_STREAM_RECEIVER_H_

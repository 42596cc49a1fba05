// The progress line on a terminal: "frame N/M, X fps", rewritten in place with \r.
#ifndef KELVO_OVERLAY_PROGRESS_LINE_H_
#define KELVO_OVERLAY_PROGRESS_LINE_H_

#include <chrono>
#include <cstdint>
#include <optional>

namespace kelvo_overlay {

class ProgressLine {
 public:
  // Shows nothing unless enabled; total is the number of frames expected, when known.
  ProgressLine(bool enabled, std::optional<std::int64_t> total);
  // Ends a line left open, so that a message that follows starts on its own line.
  ~ProgressLine();
  ProgressLine(const ProgressLine&) = delete;
  ProgressLine& operator=(const ProgressLine&) = delete;

  // Shows the count of frames done, at most ten times a second.
  void Update(std::int64_t frames);
  // Shows the final count and ends the line.
  void Finish(std::int64_t frames);

 private:
  void Show(std::int64_t frames);

  bool enabled_;
  std::optional<std::int64_t> total_;
  std::chrono::steady_clock::time_point start_;
  std::chrono::steady_clock::time_point last_shown_;
  bool line_open_ = false;
};

}  // namespace kelvo_overlay

#endif  // KELVO_OVERLAY_PROGRESS_LINE_H_

// What the stages of one run share: how the run ended early, if it did, and the frames the
// last stage finished. Safe to use from every stage's thread.
#ifndef KELVO_OVERLAY_RUN_CONTROL_H_
#define KELVO_OVERLAY_RUN_CONTROL_H_

#include <atomic>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>

#include "tool_error.h"

namespace kelvo_overlay {

class RunControl {
 public:
  // The input broke off or a stage before the outputs failed: the outputs are finished with
  // the frames before. The first reason is kept.
  void Stop(const std::string& reason);
  // An output failed: it cannot be finished, and the run fails with error. The first is kept.
  void Fail(const ToolError& error);
  // Every frame asked for is written (only stills were asked for, and they are done).
  void Enough() { enough_.store(true); }

  void CountFrame() { frames_.fetch_add(1); }
  [[nodiscard]] std::int64_t frames() const { return frames_.load(); }
  [[nodiscard]] bool enough() const { return enough_.load(); }
  [[nodiscard]] std::optional<std::string> stop_reason() const;
  [[nodiscard]] std::optional<ToolError> failure() const;

 private:
  mutable std::mutex mutex_;
  std::optional<std::string> stop_reason_;
  std::optional<ToolError> failure_;
  std::atomic<std::int64_t> frames_{0};
  std::atomic<bool> enough_{false};
};

}  // namespace kelvo_overlay

#endif  // KELVO_OVERLAY_RUN_CONTROL_H_

/*
 * Keeps the first stop reason and the first failure separately, so a run can hold both. The
 * getters return copies made under the lock.
 */
#include "run_control.h"

namespace kelvo_overlay {

void RunControl::Stop(const std::string& reason) {
  const std::lock_guard lock(mutex_);
  if (!stop_reason_) {
    stop_reason_ = reason;
  }
}

void RunControl::Fail(const ToolError& error) {
  const std::lock_guard lock(mutex_);
  if (!failure_) {
    failure_ = error;
  }
}

std::optional<std::string> RunControl::stop_reason() const {
  const std::lock_guard lock(mutex_);
  return stop_reason_;
}

std::optional<ToolError> RunControl::failure() const {
  const std::lock_guard lock(mutex_);
  return failure_;
}

}  // namespace kelvo_overlay

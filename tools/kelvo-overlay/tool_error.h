// The failure that ends a run: a one-line message and the exit status it gives.
#ifndef KELVO_OVERLAY_TOOL_ERROR_H_
#define KELVO_OVERLAY_TOOL_ERROR_H_

#include <cstdint>
#include <stdexcept>
#include <string>

namespace kelvo_overlay {

inline constexpr int kExitSuccess = 0;
inline constexpr int kExitRuntimeFailure = 1;
inline constexpr int kExitBadArgument = 2;
inline constexpr int kExitInterrupted = 130;

class ToolError : public std::runtime_error {
 public:
  ToolError(int exit_status, const std::string& message)
      : std::runtime_error(message), exit_status_(exit_status) {}

  [[nodiscard]] int exit_status() const { return exit_status_; }

 private:
  int exit_status_;
};

// A command line the tool cannot carry out (bad value, missing or unwritable file): status 2.
inline ToolError BadArgument(const std::string& message) { return {kExitBadArgument, message}; }

// A failure while the video runs (decoding, encoding, writing): status 1.
inline ToolError RuntimeFailure(const std::string& message) {
  return {kExitRuntimeFailure, message};
}

// Throws a runtime failure naming the overlay's option, what the library refused and its
// result, unless result is 0 (accepted).
inline void RequireAccepted(std::int32_t result, const std::string& argument, const char* what) {
  if (result != 0) {
    throw RuntimeFailure(argument + ": the library refused the " + what + " (result " +
                         std::to_string(result) + ")");
  }
}

}  // namespace kelvo_overlay

#endif  // KELVO_OVERLAY_TOOL_ERROR_H_

/*
 * Builds the closing summary and prints warnings and notices on standard error.
 */
#include "run_summary.h"

#include <cstdio>

#include "terminal_text.h"

namespace kelvo_overlay {

std::string FrameCount(std::int64_t frames) {
  return std::to_string(frames) + (frames == 1 ? " frame" : " frames");
}

std::string RunSummary(std::int64_t frames, double seconds, int warnings) {
  const double rate = seconds > 0 ? static_cast<double>(frames) / seconds : 0.0;
  char line[160];
  // 60 frames in 2 seconds with one warning give "60 frames in 2.00 s (30.0 fps), 1 warning".
  std::snprintf(line, sizeof line, " in %.2f s (%.1f fps), %d warning%s", seconds, rate, warnings,
                warnings == 1 ? "" : "s");
  return FrameCount(frames) + line;
}

void ReportWarning(const std::string& message) {
  // OneLine runs before the newline is added, since it would drop it.
  const std::string line = "kelvo-overlay: warning: " + OneLine(message) + "\n";
  std::fputs(line.c_str(), stderr);
}

void ReportNotice(const std::string& message) {
  const std::string line = "kelvo-overlay: notice: " + OneLine(message) + "\n";
  std::fputs(line.c_str(), stderr);
}

}  // namespace kelvo_overlay

/*
 * Rewrites one status line on standard error. line_open_ records that the cursor still stands on
 * that line: Show sets it, Finish clears it, and the destructor adds the newline if it is still
 * set.
 */
#include "progress_line.h"

#include <cinttypes>
#include <cstdio>

namespace kelvo_overlay {

ProgressLine::ProgressLine(bool enabled, std::optional<std::int64_t> total)
    : enabled_(enabled),
      total_(total),
      start_(std::chrono::steady_clock::now()),
      last_shown_(start_) {}

ProgressLine::~ProgressLine() {
  if (line_open_) {
    std::fputc('\n', stderr);
  }
}

void ProgressLine::Update(std::int64_t frames) {
  if (!enabled_) {
    return;
  }
  const auto now = std::chrono::steady_clock::now();
  // The first update passes at once, since no line is open yet. After one shown at 0 ms, a call at
  // 99 ms is dropped and one at 100 ms shown.
  if (line_open_ && now - last_shown_ < std::chrono::milliseconds(100)) {
    return;
  }
  last_shown_ = now;
  Show(frames);
}

void ProgressLine::Finish(std::int64_t frames) {
  if (!enabled_) {
    return;
  }
  Show(frames);
  std::fputc('\n', stderr);
  line_open_ = false;
}

void ProgressLine::Show(std::int64_t frames) {
  const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start_;
  // The average since construction, not the current speed.
  const double rate = elapsed.count() > 0 ? static_cast<double>(frames) / elapsed.count() : 0.0;
  // \x1b[K clears what a longer earlier line left to the right.
  if (total_) {
    std::fprintf(stderr, "\rframe %" PRId64 "/%" PRId64 ", %.1f fps\x1b[K", frames, *total_, rate);
  } else {
    std::fprintf(stderr, "\rframe %" PRId64 ", %.1f fps\x1b[K", frames, rate);
  }
  std::fflush(stderr);
  line_open_ = true;
}

}  // namespace kelvo_overlay

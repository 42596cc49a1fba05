// The line that ends every run that processed frames: "N frames in T s (R fps), W warnings".
#ifndef KELVO_OVERLAY_RUN_SUMMARY_H_
#define KELVO_OVERLAY_RUN_SUMMARY_H_

#include <cstdint>
#include <string>

namespace kelvo_overlay {

// "1 frame", "60 frames".
std::string FrameCount(std::int64_t frames);

std::string RunSummary(std::int64_t frames, double seconds, int warnings);

// Writes "kelvo-overlay: warning: MESSAGE" on standard error as one line.
void ReportWarning(const std::string& message);

// Writes "kelvo-overlay: notice: MESSAGE" on standard error as one line: something the run
// does differently from what the input has, which is not a fault.
void ReportNotice(const std::string& message);

}  // namespace kelvo_overlay

#endif  // KELVO_OVERLAY_RUN_SUMMARY_H_

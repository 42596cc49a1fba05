// One run of kelvo-overlay: opens the input, builds the overlays, opens the outputs, and
// carries every frame through them.
#ifndef KELVO_OVERLAY_PIPELINE_H_
#define KELVO_OVERLAY_PIPELINE_H_

#include "options.h"

namespace kelvo_overlay {

// Runs the parsed command line. Returns the exit status: kExitSuccess, or kExitInterrupted
// after an interrupt (the outputs closed properly). Throws ToolError for every failure.
int RunPipeline(const Options& options);

}  // namespace kelvo_overlay

#endif  // KELVO_OVERLAY_PIPELINE_H_

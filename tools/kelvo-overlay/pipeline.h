// One run of kelvo-overlay: opens the input, builds the overlays, opens the outputs, and
// carries every frame through them.
#ifndef KELVO_OVERLAY_PIPELINE_H_
#define KELVO_OVERLAY_PIPELINE_H_

#include "options.h"

namespace kelvo_overlay {

// Runs the parsed command line. Returns the exit status: kExitSuccess, 128 + the signal
// after an interrupt, kExitRuntimeFailure when the input broke off (the outputs closed
// properly, holding every frame before). Throws ToolError for every other failure.
int RunPipeline(const Options& options);

}  // namespace kelvo_overlay

#endif  // KELVO_OVERLAY_PIPELINE_H_

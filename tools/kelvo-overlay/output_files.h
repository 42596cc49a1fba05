// Checks on the files a run will write, made before anything is opened: no output may be a
// file the run reads (the input, the --control file, a --pip, --mix or --image source) or
// another output, and an existing file is overwritten only when allowed.
#ifndef KELVO_OVERLAY_OUTPUT_FILES_H_
#define KELVO_OVERLAY_OUTPUT_FILES_H_

#include <string>

#include "options.h"

namespace kelvo_overlay {

// True when both names lead to the same file: the same device and inode when the files
// exist, otherwise the same name in the same folder (by device and inode of the folder).
bool SameFile(const std::string& first, const std::string& second);

// Throws ToolError with status 2 when an output is a file the run reads or another output,
// whatever -y says.
void RejectOverlappingFiles(const Options& options);

// For each output file that exists: goes on with -y; refuses with -n; without either asks
// on the terminal when standard input and standard error are one, and refuses otherwise.
// A refusal throws ToolError with status 1.
void ConfirmOverwrites(const Options& options);

}  // namespace kelvo_overlay

#endif  // KELVO_OVERLAY_OUTPUT_FILES_H_

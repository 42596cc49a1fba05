// Ctrl-C and termination requests end the run between two frames, so that the outputs are
// still closed properly. A second request ends the program at once.
#ifndef KELVO_OVERLAY_INTERRUPT_H_
#define KELVO_OVERLAY_INTERRUPT_H_

namespace kelvo_overlay {

// Catches SIGINT and SIGTERM, and ignores SIGPIPE so that a closed pipe shows as a write
// error instead of ending the program silently.
void InstallInterruptHandling();

// True once SIGINT or SIGTERM has arrived.
bool Interrupted();

// The exit status for the request that arrived: 130 for SIGINT, 143 for SIGTERM (128 + the
// signal number, as shells report a program ended by it).
int InterruptedExitStatus();

}  // namespace kelvo_overlay

#endif  // KELVO_OVERLAY_INTERRUPT_H_

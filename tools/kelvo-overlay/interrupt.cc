#include "interrupt.h"

#include <csignal>

namespace kelvo_overlay {
namespace {

volatile std::sig_atomic_t interrupt_requested = 0;

void OnInterrupt(int /*signal_number*/) { interrupt_requested = 1; }

}  // namespace

void InstallInterruptHandling() {
  struct sigaction request {};
  request.sa_handler = OnInterrupt;
  sigemptyset(&request.sa_mask);
  // No SA_RESTART: a blocking read of standard input returns, so the run can stop. The
  // handler removes itself, so a second request takes the default action.
  request.sa_flags = SA_RESETHAND;
  sigaction(SIGINT, &request, nullptr);
  sigaction(SIGTERM, &request, nullptr);

  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(SIGPIPE, &ignore, nullptr);
}

bool Interrupted() { return interrupt_requested != 0; }

}  // namespace kelvo_overlay

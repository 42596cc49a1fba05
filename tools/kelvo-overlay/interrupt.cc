#include "interrupt.h"

#include <csignal>

namespace kelvo_overlay {
namespace {

// The signal that asked the run to stop, 0 before one arrives.
volatile std::sig_atomic_t interrupt_signal = 0;

void OnInterrupt(int signal_number) { interrupt_signal = signal_number; }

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

bool Interrupted() { return interrupt_signal != 0; }

int InterruptedExitStatus() {
  constexpr int kSignalBase = 128;
  return kSignalBase + (interrupt_signal != 0 ? static_cast<int>(interrupt_signal) : SIGINT);
}

}  // namespace kelvo_overlay

// A program run beside the test, without a shell: started at once, its standard output and
// error written to a file, signalled and waited for while the test goes on.
#ifndef KELVO_TESTS_TOOLS_BACKGROUND_CHILD_H_
#define KELVO_TESTS_TOOLS_BACKGROUND_CHILD_H_

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include <sys/types.h>

namespace kelvo_overlay::testing {

class BackgroundChild {
 public:
  // Starts program with arguments (argv[0] is program); both output streams go to log_path.
  BackgroundChild(const std::string& program, const std::vector<std::string>& arguments,
                  std::string log_path);
  // Ends the child with SIGKILL if it still runs.
  ~BackgroundChild();
  BackgroundChild(const BackgroundChild&) = delete;
  BackgroundChild& operator=(const BackgroundChild&) = delete;

  void Signal(int signal_number) const;
  // The exit status (128 + the signal for a signal), or nothing when it still runs after
  // the time given.
  std::optional<int> WaitFor(std::chrono::milliseconds longest);
  [[nodiscard]] std::string Log() const;

 private:
  pid_t pid_ = -1;
  std::optional<int> status_;
  std::string log_path_;
};

// A UDP port on 127.0.0.1 that nothing uses at the moment of asking.
int FreeUdpPort();

}  // namespace kelvo_overlay::testing

#endif  // KELVO_TESTS_TOOLS_BACKGROUND_CHILD_H_

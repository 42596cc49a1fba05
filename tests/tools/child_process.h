// Runs a program as a child process, without a shell, feeding its standard input and
// collecting its standard output and standard error.
#ifndef KELVO_TESTS_TOOLS_CHILD_PROCESS_H_
#define KELVO_TESTS_TOOLS_CHILD_PROCESS_H_

#include <cstddef>
#include <string>
#include <vector>

namespace kelvo_overlay::testing {

struct ChildResult {
  int exit_status = -1;  // 128 + the signal number when a signal ended it
  std::string standard_output;
  std::string standard_error;
};

// Where the child's standard error goes: a pipe, or a pseudo-terminal, which can also be its
// standard input (the input is then typed on that terminal).
enum class ErrorStream { kPipe, kTerminal, kTerminalWithInput };

// A signal sent to the child once its standard output has given so many bytes.
struct SignalAfterOutput {
  int signal_number = 0;  // 0: none
  std::size_t output_bytes = 0;
};

// Starts program with arguments (argv[0] is program), writes input to its standard input,
// then closes it, and waits for it to end. Standard error goes to a pipe or to a
// pseudo-terminal.
ChildResult RunChild(const std::string& program, const std::vector<std::string>& arguments,
                     const std::string& input = {}, ErrorStream error_stream = ErrorStream::kPipe,
                     SignalAfterOutput signal_request = {});

}  // namespace kelvo_overlay::testing

#endif  // KELVO_TESTS_TOOLS_CHILD_PROCESS_H_

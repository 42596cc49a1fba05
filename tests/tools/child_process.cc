/*
 * Starts a program with its standard streams on pipes or a pseudo-terminal, then feeds input and
 * collects both outputs in a single poll loop, so that neither process blocks for good on a full
 * pipe. A descriptor set to -1 marks a finished stream, and the loop ends when all three are
 * finished. Only then is the child reaped and its status translated. The small owning structs
 * release descriptors and spawn actions on the error paths too, where Fail throws.
 */
#include "child_process.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <stdexcept>
#include <system_error>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

namespace kelvo_overlay::testing {
namespace {

// Reads errno, so nothing that may change it can run between the failing call and this one.
[[noreturn]] void Fail(const char* what) {
  throw std::system_error(errno, std::generic_category(), what);
}

// Both ends of a pipe, closed on exec; -1 once closed.
struct Pipe {
  int read_end = -1;
  int write_end = -1;

  explicit Pipe(ErrorStream kind = ErrorStream::kPipe) {
    int ends[2];
    if (kind != ErrorStream::kPipe) {
      // The terminal's master side reads what the child writes to the slave side.
      if (openpty(&ends[0], &ends[1], nullptr, nullptr, nullptr) != 0 ||
          fcntl(ends[0], F_SETFD, FD_CLOEXEC) != 0 || fcntl(ends[1], F_SETFD, FD_CLOEXEC) != 0) {
        Fail("openpty");
      }
    } else if (pipe2(ends, O_CLOEXEC) != 0) {
      Fail("pipe2");
    }
    read_end = ends[0];
    write_end = ends[1];
  }
  ~Pipe() {
    Close(read_end);
    Close(write_end);
  }
  Pipe(const Pipe&) = delete;
  Pipe& operator=(const Pipe&) = delete;

  // Takes the field by reference so that it becomes -1: a second close, as in the destructor, then
  // does nothing instead of hitting a descriptor number that has been reused.
  static void Close(int& end) {
    if (end >= 0) {
      close(end);
      end = -1;
    }
  }
};

struct SpawnActions {
  posix_spawn_file_actions_t actions{};
  SpawnActions() { posix_spawn_file_actions_init(&actions); }
  ~SpawnActions() { posix_spawn_file_actions_destroy(&actions); }
  SpawnActions(const SpawnActions&) = delete;
  SpawnActions& operator=(const SpawnActions&) = delete;
};

}  // namespace

ChildResult RunChild(const std::string& program, const std::vector<std::string>& arguments,
                     const std::string& input, ErrorStream error_stream,
                     SignalAfterOutput signal_request) {
  // A reader that goes away early must not end the test with SIGPIPE.
  signal(SIGPIPE, SIG_IGN);
  Pipe to_child;
  Pipe from_child_output;
  Pipe from_child_error(error_stream);
  SpawnActions spawn;
  const bool typed_input = error_stream == ErrorStream::kTerminalWithInput;
  // The copies made by dup2 lose the close-on-exec flag, so the child keeps streams 0 to 2 while
  // the original descriptors close at exec.
  posix_spawn_file_actions_adddup2(
      &spawn.actions, typed_input ? from_child_error.write_end : to_child.read_end, STDIN_FILENO);
  posix_spawn_file_actions_adddup2(&spawn.actions, from_child_output.write_end, STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&spawn.actions, from_child_error.write_end, STDERR_FILENO);

  // argv needs writable strings that stay put until the spawn. Two arguments give three strings
  // here and four pointers, the last one null.
  std::vector<std::string> argument_copies = arguments;
  argument_copies.insert(argument_copies.begin(), program);
  std::vector<char*> argv;
  argv.reserve(argument_copies.size() + 1);
  for (std::string& argument : argument_copies) {
    argv.push_back(argument.data());
  }
  argv.push_back(nullptr);

  pid_t child = 0;
  const int spawned =
      posix_spawn(&child, program.c_str(), &spawn.actions, nullptr, argv.data(), environ);
  if (spawned != 0) {
    // posix_spawn returns its error number instead of setting errno, which Fail reads.
    errno = spawned;
    Fail("posix_spawn");
  }
  // The child's ends must be closed here: while this process held a write end, the matching read
  // would never report the end of the output.
  Pipe::Close(to_child.read_end);
  Pipe::Close(from_child_output.write_end);
  Pipe::Close(from_child_error.write_end);
  if (typed_input) {
    // The terminal keeps a typed line until the child reads it.
    if (write(from_child_error.read_end, input.data(), input.size()) !=
        static_cast<ssize_t>(input.size())) {
      Fail("write");
    }
    Pipe::Close(to_child.write_end);
  } else if (input.empty()) {
    // With no input the child sees the end of its input at once. Otherwise the pipe is made
    // non-blocking, since a child stuck writing its own output may not be reading.
    Pipe::Close(to_child.write_end);
  } else if (fcntl(to_child.write_end, F_SETFL, O_NONBLOCK) != 0) {
    Fail("fcntl");
  }

  ChildResult result;
  std::size_t input_written = 0;
  while (to_child.write_end >= 0 || from_child_output.read_end >= 0 ||
         from_child_error.read_end >= 0) {
    // poll skips negative descriptors and leaves their revents at 0, so finished streams can stay
    // in the table.
    pollfd watched[3] = {{to_child.write_end, POLLOUT, 0},
                         {from_child_output.read_end, POLLIN, 0},
                         {from_child_error.read_end, POLLIN, 0}};
    if (poll(watched, 3, -1) < 0) {
      if (errno == EINTR) {
        continue;
      }
      Fail("poll");
    }
    // An error event counts as well: the write then fails with EPIPE and the pipe is closed.
    if (watched[0].revents != 0) {
      const ssize_t count =
          write(to_child.write_end, input.data() + input_written, input.size() - input_written);
      if (count > 0) {
        input_written += static_cast<std::size_t>(count);
      }
      if ((count < 0 && errno != EAGAIN && errno != EINTR) || input_written == input.size()) {
        Pipe::Close(to_child.write_end);  // done, or the child stopped reading
      }
    }
    Pipe* const readers[2] = {&from_child_output, &from_child_error};
    std::string* const collected[2] = {&result.standard_output, &result.standard_error};
    for (int index = 0; index < 2; ++index) {
      if (watched[index + 1].revents == 0) {
        continue;
      }
      char buffer[65536];
      const ssize_t count = read(readers[index]->read_end, buffer, sizeof buffer);
      if (count > 0) {
        collected[index]->append(buffer, static_cast<std::size_t>(count));
        // Runs after data from either stream but counts standard output alone. With output_bytes
        // 10 and two chunks of 6, the signal goes out at 12. A child that writes nothing gets no
        // signal.
        if (signal_request.signal_number != 0 &&
            result.standard_output.size() >= signal_request.output_bytes) {
          // The child is not reaped until after the loop, so its process number cannot have passed
          // to another process.
          kill(child, signal_request.signal_number);
          signal_request.signal_number = 0;  // once
        }
      } else if (count == 0 || errno != EINTR) {
        // A terminal whose slave side is closed reads as an EIO error, a pipe as 0 bytes.
        Pipe::Close(readers[index]->read_end);
      }
    }
  }

  int status = 0;
  while (waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) {
      Fail("waitpid");
    }
  }
  // An exit code of 3 stays 3, and an end by SIGTERM (15) gives 143, the same value as a plain
  // exit with 143.
  result.exit_status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return result;
}

}  // namespace kelvo_overlay::testing

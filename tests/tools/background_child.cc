/*
 * Starts a program with posix_spawnp, polls for its end, reads back what it printed, and finds a
 * free UDP port. The constructor fills pid_, and status_ stays empty until WaitFor reaps the
 * child. Signal and the destructor act only while status_ is empty, because the system may give a
 * reaped pid to another process. Log reads the file afresh at each call, so it can be asked while
 * the child still writes.
 */
#include "background_child.h"

#include <cerrno>
#include <csignal>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <system_error>
#include <thread>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

namespace kelvo_overlay::testing {

BackgroundChild::BackgroundChild(const std::string& program,
                                 const std::vector<std::string>& arguments, std::string log_path)
    : log_path_(std::move(log_path)) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, log_path_.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0644);
  // File actions run in the order they were added, so standard output is already the log here; the
  // duplicate shares its file offset, and neither stream overwrites the other.
  posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
  std::vector<std::string> copies = arguments;
  copies.insert(copies.begin(), program);
  // These pointers lead into the strings of copies, which must stay unchanged until posix_spawnp
  // returns.
  std::vector<char*> argv;
  for (std::string& argument : copies) {
    argv.push_back(argument.data());
  }
  argv.push_back(nullptr);
  const int spawned = posix_spawnp(&pid_, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) {
    throw std::system_error(spawned, std::generic_category(), "posix_spawnp " + program);
  }
}

BackgroundChild::~BackgroundChild() {
  if (!status_ && pid_ > 0) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
}

void BackgroundChild::Signal(int signal_number) const {
  if (!status_) {
    kill(pid_, signal_number);
  }
}

std::optional<int> BackgroundChild::WaitFor(std::chrono::milliseconds longest) {
  const auto deadline = std::chrono::steady_clock::now() + longest;
  // The deadline is checked after waitpid, so a wait of zero still polls once; a status already
  // kept is returned without another waitpid.
  while (!status_) {
    int status = 0;
    const pid_t ended = waitpid(pid_, &status, WNOHANG);
    if (ended == pid_) {
      // An exit with 3 gives 3; an end by SIGTERM (15) gives 128 + 15 = 143.
      status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      break;
    }
    if (std::chrono::steady_clock::now() >= deadline) {
      break;
    }
    // Polls the child's end; the child's own work sets the pace, not a test clock.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return status_;
}

std::string BackgroundChild::Log() const {
  std::ifstream file(log_path_);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

int FreeUdpPort() {
  const int socket_handle = socket(AF_INET, SOCK_DGRAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  if (socket_handle < 0 ||
      bind(socket_handle, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      getsockname(socket_handle, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    throw std::system_error(errno, std::generic_category(), "a free UDP port");
  }
  close(socket_handle);
  return ntohs(address.sin_port);
}

}  // namespace kelvo_overlay::testing

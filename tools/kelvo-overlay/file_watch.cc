/*
 * Follows files by watching their folders with inotify and passes fresh contents to a callback per
 * file. Add registers a folder and makes the first read on the caller's thread; Run then sleeps in
 * poll on the inotify descriptor and a stop pipe, and calls the readers from its own thread. The
 * list of watched files has no lock, so it must be complete before Start. The destructor wakes the
 * thread through the pipe and joins it.
 */
#include "file_watch.h"

#include <cerrno>
#include <climits>
#include <cstring>
#include <fstream>
#include <sstream>

#include <fcntl.h>
#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

#include "terminal_text.h"
#include "tool_error.h"

namespace kelvo_overlay {
namespace {

// The folder and the name of a path ("." for a bare name).
std::pair<std::string, std::string> Split(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) {
    return {".", path};
  }
  // "/a" gives "/" and "a"; "dir/b" gives "dir" and "b".
  return {slash == 0 ? "/" : path.substr(0, slash), path.substr(slash + 1)};
}

}  // namespace

FileWatch::FileWatch() {
  inotify_ = inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
  if (inotify_ < 0 || pipe2(stop_, O_CLOEXEC | O_NONBLOCK) != 0) {
    throw RuntimeFailure(std::string("cannot watch files: ") + std::strerror(errno));
  }
}

FileWatch::~FileWatch() {
  if (thread_.joinable()) {
    const char stop = 1;
    (void)!write(stop_[1], &stop, 1);
    // The join comes before the descriptors are closed, because Run polls and reads them until it
    // returns.
    thread_.join();
  }
  for (const int descriptor : {inotify_, stop_[0], stop_[1]}) {
    if (descriptor >= 0) {
      close(descriptor);
    }
  }
}

void FileWatch::Add(const std::string& path, Reader reader) {
  Watched watched;
  watched.path = path;
  // The folder is watched because a rename puts a new inode under the name, and a watch on the
  // file itself would stay with the old one.
  std::tie(watched.folder, watched.name) = Split(path);
  // Complete versions only: a file closed after writing, or one renamed into place.
  watched.descriptor =
      inotify_add_watch(inotify_, watched.folder.c_str(), IN_CLOSE_WRITE | IN_MOVED_TO);
  if (watched.descriptor < 0) {
    throw BadArgument("cannot watch the folder of " + Quoted(path) + ": " + std::strerror(errno));
  }
  watched.reader = std::move(reader);
  // The watch already exists at this point, so a version that lands during this first read leaves
  // an event queued for Run.
  watched.reader(ReadWhole(path));
  watched_.push_back(std::move(watched));
}

void FileWatch::Start() {
  thread_ = std::thread([this] { Run(); });
}

std::optional<std::string> FileWatch::ReadWhole(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    return std::nullopt;
  }
  std::stringstream contents;
  contents << file.rdbuf();
  return contents.str();
}

void FileWatch::Run() {
  // Room for at least 16 events with the longest names, aligned so that the bytes can be read as
  // inotify_event.
  alignas(inotify_event) char buffer[16 * (sizeof(inotify_event) + NAME_MAX + 1)];
  while (true) {
    pollfd watched[2] = {{inotify_, POLLIN, 0}, {stop_[0], POLLIN, 0}};
    if (poll(watched, 2, -1) < 0) {
      if (errno == EINTR) {
        continue;
      }
      return;
    }
    // Stop is looked at before the events, so changes still queued at shutdown are not delivered.
    if (watched[1].revents != 0) {
      return;
    }
    const ssize_t count = read(inotify_, buffer, sizeof buffer);
    if (count <= 0) {
      continue;
    }
    // Each file whose name came up is read once for this batch of events.
    std::vector<bool> changed(watched_.size(), false);
    for (ssize_t offset = 0; offset < count;) {
      const auto* const event = reinterpret_cast<const inotify_event*>(buffer + offset);
      offset += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
      if (event->len == 0) {
        continue;
      }
      for (std::size_t index = 0; index < watched_.size(); ++index) {
        // Files in one folder share a descriptor, since inotify returns the same one for a
        // repeated folder; the name tells them apart.
        if (watched_[index].descriptor == event->wd && watched_[index].name == event->name) {
          changed[index] = true;
        }
      }
    }
    for (std::size_t index = 0; index < watched_.size(); ++index) {
      if (changed[index]) {
        watched_[index].reader(ReadWhole(watched_[index].path));
      }
    }
  }
}

}  // namespace kelvo_overlay

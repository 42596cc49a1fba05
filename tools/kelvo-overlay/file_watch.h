// Watches files that a writer replaces while the video runs (by rename, or by writing and
// closing them) with inotify on their folders, on a thread of its own, and hands each
// complete new version of a file's contents to that file's reader. A file is read only once
// its writer is done with it, never half-written.
#ifndef KELVO_OVERLAY_FILE_WATCH_H_
#define KELVO_OVERLAY_FILE_WATCH_H_

#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace kelvo_overlay {

class FileWatch {
 public:
  // Gets the whole contents of the file, or nothing when it cannot be read (missing).
  using Reader = std::function<void(const std::optional<std::string>& contents)>;

  FileWatch();
  ~FileWatch();  // stops the thread
  FileWatch(const FileWatch&) = delete;
  FileWatch& operator=(const FileWatch&) = delete;

  // Before Start: reads path now (on the caller's thread) and again whenever it is replaced.
  // Throws ToolError with status 2 when its folder cannot be watched.
  void Add(const std::string& path, Reader reader);
  // Starts watching on a thread of its own.
  void Start();

 private:
  struct Watched {
    std::string path;
    std::string folder;
    std::string name;
    int descriptor = -1;
    Reader reader;
  };

  void Run();
  static std::optional<std::string> ReadWhole(const std::string& path);

  int inotify_ = -1;
  int stop_[2] = {-1, -1};  // a pipe whose write end wakes the thread to stop
  std::vector<Watched> watched_;
  std::thread thread_;
};

}  // namespace kelvo_overlay

#endif  // KELVO_OVERLAY_FILE_WATCH_H_

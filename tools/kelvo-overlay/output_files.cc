#include "output_files.h"

#include <cstdio>
#include <optional>
#include <variant>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "live_address.h"
#include "terminal_text.h"
#include "tool_error.h"

namespace kelvo_overlay {
namespace {

// A file as the file system knows it: its own device and inode when it exists, otherwise its
// folder's with the name inside it.
struct FileIdentity {
  dev_t device = 0;
  ino_t inode = 0;
  bool exists = false;
  // Stays empty for an existing file, so two hard links with different names still compare equal.
  std::string name;  // the last part of the path, when the file does not exist

  bool operator==(const FileIdentity&) const = default;
};

std::optional<FileIdentity> IdentityOf(const std::string& path) {
  struct stat status {};
  if (stat(path.c_str(), &status) == 0) {
    return FileIdentity{status.st_dev, status.st_ino, true, {}};
  }
  const std::size_t slash = path.rfind('/');
  // The slash stays in the folder part, so "/a.png" gives "/" and not an empty path; "out/a.png"
  // gives "out/" and the name "a.png".
  const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash + 1);
  if (stat(folder.c_str(), &status) != 0) {
    return std::nullopt;
  }
  return FileIdentity{status.st_dev, status.st_ino, false,
                      slash == std::string::npos ? path : path.substr(slash + 1)};
}

bool Exists(const std::string& path) {
  struct stat status {};
  return stat(path.c_str(), &status) == 0;
}

// The files a run writes: the video file (not standard output or a network stream) and the
// stills.
std::vector<std::string> OutputFiles(const Options& options) {
  std::vector<std::string> files;
  if (!options.output_path.empty() && options.output_path != "-" &&
      !IsNetworkAddress(options.output_path)) {
    files.push_back(options.output_path);
  }
  for (const StillRequest& still : options.stills) {
    files.push_back(still.path);
  }
  return files;
}

// A file the run reads, with the option that names it.
struct InputFile {
  std::string path;
  std::string option;  // "-i" or the overlay's argument
};

// Every file the run reads from the start: the input video, the --control file and the sources
// of --pip, --mix and --image (the pattern is no file).
std::vector<InputFile> InputFiles(const Options& options) {
  std::vector<InputFile> files;
  if (options.input_kind == InputKind::kFile) {
    files.push_back(InputFile{options.input_path, "-i"});
  }
  if (!options.control_path.empty()) {
    files.push_back(InputFile{options.control_path, "--control"});
  }
  for (const OverlayRequest& request : options.overlays) {
    if (const auto* const pip = std::get_if<PipRequest>(&request.parameters)) {
      if (pip->source != kPatternSource) {
        files.push_back(InputFile{pip->source, request.argument});
      }
    } else if (const auto* const mix = std::get_if<MixRequest>(&request.parameters)) {
      for (const MixStream& stream : mix->streams) {
        if (stream.source != kPatternSource) {
          files.push_back(InputFile{stream.source, request.argument});
        }
      }
    } else if (const auto* const image = std::get_if<ImageRequest>(&request.parameters)) {
      files.push_back(InputFile{image->path, request.argument});
    }
  }
  return files;
}

bool AskToOverwrite(const std::string& path) {
  const std::string question = "kelvo-overlay: " + Quoted(path) + " exists. Overwrite? [y/N] ";
  // Standard output may be carrying raw video, so the question goes to standard error.
  std::fputs(question.c_str(), stderr);
  std::fflush(stderr);
  char answer[16] = {};
  // End of input or a read error counts as a no.
  if (std::fgets(answer, sizeof answer, stdin) == nullptr) {
    std::fputc('\n', stderr);
    return false;
  }
  // Only the first character decides: "yes" accepts, while an empty line or " y" declines.
  return answer[0] == 'y' || answer[0] == 'Y';
}

}  // namespace

bool SameFile(const std::string& first, const std::string& second) {
  const std::optional<FileIdentity> first_identity = IdentityOf(first);
  const std::optional<FileIdentity> second_identity = IdentityOf(second);
  // A path whose file and folder both fail stat has no identity and matches nothing.
  return first_identity && second_identity && *first_identity == *second_identity;
}

void RejectOverlappingFiles(const Options& options) {
  const std::vector<std::string> files = OutputFiles(options);
  const std::vector<InputFile> inputs = InputFiles(options);
  for (std::size_t index = 0; index < files.size(); ++index) {
    for (const InputFile& input : inputs) {
      if (SameFile(input.path, files[index])) {
        throw BadArgument("the output " + Quoted(files[index]) + " would overwrite " +
                          Quoted(input.path) + ", which " + input.option + " reads");
      }
    }
    for (std::size_t other = 0; other < index; ++other) {
      if (SameFile(files[other], files[index])) {
        throw BadArgument(Quoted(files[other]) + " and " + Quoted(files[index]) +
                          " are the same file; each output needs its own");
      }
    }
  }
}

void ConfirmOverwrites(const Options& options) {
  // Standard input cannot answer while it carries the frames.
  const bool can_ask = options.input_kind != InputKind::kStandardInput &&
                       isatty(STDIN_FILENO) != 0 && isatty(STDERR_FILENO) != 0;
  for (const std::string& path : OutputFiles(options)) {
    if (!Exists(path) || options.overwrite == OverwritePolicy::kAlways) {
      continue;
    }
    if (options.overwrite == OverwritePolicy::kNever) {
      throw RuntimeFailure(Quoted(path) + " exists already; -n keeps it");
    }
    // Reached only under kAsk with an existing file, so a run without a terminal still passes when
    // its outputs are new.
    if (!can_ask) {
      throw RuntimeFailure(Quoted(path) +
                           " exists already; give -y to overwrite it or -n to keep it");
    }
    if (!AskToOverwrite(path)) {
      throw RuntimeFailure("not overwriting " + Quoted(path));
    }
  }
}

}  // namespace kelvo_overlay

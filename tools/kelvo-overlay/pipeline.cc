#include "pipeline.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

#include "frame_sink.h"
#include "frame_source.h"
#include "interrupt.h"
#include "overlay_chain.h"
#include "png_writer.h"
#include "progress_line.h"
#include "raw_input.h"
#include "raw_output.h"
#include "terminal_text.h"
#include "test_pattern_source.h"
#include "tool_error.h"
#include "video_reader.h"
#include "video_writer.h"

namespace kelvo_overlay {
namespace {

std::unique_ptr<FrameSource> OpenSource(const Options& options) {
  switch (options.input_kind) {
    case InputKind::kFile:
      return VideoReader::Open(options.input_path);
    case InputKind::kStandardInput: {
      const VideoFormat format{options.size, AVRational{options.frames_per_second, 1},
                               AVCOL_SPC_UNSPECIFIED};
      return std::make_unique<RawInput>(STDIN_FILENO, format, "standard input");
    }
    case InputKind::kTestPattern:
      break;
  }
  return std::make_unique<TestPatternSource>(
      options.size, options.frames_per_second,
      options.frame_limit.value_or(kDefaultTestPatternFrames));
}

// True when both names lead to one existing file (a different spelling, a link).
bool SameExistingFile(const std::string& first, const std::string& second) {
  struct stat first_status {};
  struct stat second_status {};
  return stat(first.c_str(), &first_status) == 0 && stat(second.c_str(), &second_status) == 0 &&
         first_status.st_dev == second_status.st_dev && first_status.st_ino == second_status.st_ino;
}

// Refuses outputs that would overwrite the input file or each other.
void RejectOverlappingFiles(const Options& options) {
  const bool video_file = !options.output_path.empty() && options.output_path != "-";
  if (options.input_kind == InputKind::kFile) {
    if ((video_file && SameExistingFile(options.input_path, options.output_path)) ||
        (options.still && SameExistingFile(options.input_path, options.still->path))) {
      throw BadArgument("the output would overwrite the input file " + Quoted(options.input_path));
    }
  }
  if (video_file && options.still && SameExistingFile(options.output_path, options.still->path)) {
    throw BadArgument("--still and -o name the same file " + Quoted(options.output_path));
  }
}

std::unique_ptr<FrameSink> OpenVideoOutput(const Options& options, const VideoFormat& format) {
  if (options.output_path.empty()) {
    return nullptr;
  }
  if (options.output_path == "-") {
    if (isatty(STDOUT_FILENO) != 0) {
      throw BadArgument(
          "-o -: standard output is a terminal; send the raw frames to a file or "
          "a pipe");
    }
    return std::make_unique<RawOutput>(STDOUT_FILENO, "standard output");
  }
  return VideoWriter::Open(options.output_path, format);
}

// The number of frames the run will take, when known.
std::optional<std::int64_t> ExpectedFrames(const Options& options, const FrameSource& source) {
  const std::optional<std::int64_t> available = source.frame_count();
  if (available && options.frame_limit) {
    return std::min(*available, *options.frame_limit);
  }
  return available ? available : options.frame_limit;
}

}  // namespace

int RunPipeline(const Options& options) {
  InstallInterruptHandling();
  RejectOverlappingFiles(options);
  const std::unique_ptr<FrameSource> source = OpenSource(options);
  const VideoFormat& format = source->format();
  OverlayChain overlays(options.overlays, format.size);
  const std::unique_ptr<PngWriter> still =
      options.still ? PngWriter::Create(options.still->path) : nullptr;
  const std::unique_ptr<FrameSink> output = OpenVideoOutput(options, format);

  ProgressLine progress(isatty(STDERR_FILENO) != 0, ExpectedFrames(options, *source));
  YuyvFrame frame(format.size);
  std::int64_t done = 0;
  while ((!options.frame_limit || done < *options.frame_limit) && !Interrupted() &&
         source->Read(frame)) {
    overlays.Process(frame);
    if (output) {
      output->Write(frame);
    }
    if (still && done == options.still->frame) {
      still->Write(frame, format.color_space);
    }
    ++done;
    progress.Update(done);
    if (!output && still && still->written()) {
      break;  // only the image was asked for
    }
  }
  progress.Finish(done);
  if (output) {
    output->Finish();
  }
  if (Interrupted()) {
    std::fprintf(stderr, "kelvo-overlay: interrupted after %lld frames\n",
                 static_cast<long long>(done));
    return kExitInterrupted;
  }
  if (still && !still->written()) {
    throw RuntimeFailure("the input ended after " + std::to_string(done) +
                         " frames, before frame " + std::to_string(options.still->frame) +
                         " of --still");
  }
  return kExitSuccess;
}

}  // namespace kelvo_overlay

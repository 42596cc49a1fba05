#include "pipeline.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <unistd.h>

extern "C" {
#include <libavutil/mathematics.h>
}

#include "frame_sink.h"
#include "frame_source.h"
#include "image_writer.h"
#include "interrupt.h"
#include "output_files.h"
#include "overlay_chain.h"
#include "progress_line.h"
#include "raw_input.h"
#include "raw_output.h"
#include "run_summary.h"
#include "terminal_text.h"
#include "test_pattern_source.h"
#include "tool_error.h"
#include "video_clock.h"
#include "video_reader.h"
#include "video_writer.h"

namespace kelvo_overlay {
namespace {

std::unique_ptr<FrameSource> OpenSource(const Options& options) {
  const AVRational frame_rate{static_cast<int>(options.frame_rate.numerator),
                              static_cast<int>(options.frame_rate.denominator)};
  switch (options.input_kind) {
    case InputKind::kFile:
      return VideoReader::Open(options.input_path);
    case InputKind::kStandardInput: {
      const VideoFormat format{options.size, frame_rate, av_inv_q(frame_rate),
                               AVCOL_SPC_UNSPECIFIED};
      return std::make_unique<RawInput>(STDIN_FILENO, format, "standard input");
    }
    case InputKind::kTestPattern:
      break;
  }
  return std::make_unique<TestPatternSource>(
      options.size, frame_rate, options.frame_limit.value_or(kDefaultTestPatternFrames));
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
  return VideoWriter::Open(options.output_path, format, options.encoder);
}

// The number of frames the run will take, when known.
std::optional<std::int64_t> ExpectedFrames(const Options& options, const FrameSource& source) {
  const std::optional<std::int64_t> available = source.frame_count();
  if (available && options.frame_limit) {
    return std::min(*available, *options.frame_limit);
  }
  return available ? available : options.frame_limit;
}

// The frame after which nothing more is needed: the last still when there is no video output.
std::optional<std::int64_t> LastStillFrame(const Options& options) {
  if (!options.output_path.empty() || options.stills.empty()) {
    return std::nullopt;
  }
  std::int64_t last = 0;
  for (const StillRequest& still : options.stills) {
    last = std::max(last, still.frame);
  }
  return last;
}

// The time from first to timestamp in whole milliseconds (0 for an earlier timestamp).
std::uint64_t MillisecondsSince(std::int64_t first, std::int64_t timestamp, AVRational time_base) {
  if (timestamp <= first) {
    return 0;
  }
  return static_cast<std::uint64_t>(
      av_rescale_q_rnd(timestamp - first, time_base, AVRational{1, 1000}, AV_ROUND_DOWN));
}

}  // namespace

int RunPipeline(const Options& options) {
  const auto start = std::chrono::steady_clock::now();
  InstallInterruptHandling();
  RejectOverlappingFiles(options);
  ConfirmOverwrites(options);
  const std::unique_ptr<FrameSource> source = OpenSource(options);
  const VideoFormat& format = source->format();
  // Overlays run on the video's time unless the real clock is asked for.
  VideoClock clock(options.start_time.value_or(CurrentLocalTime()));
  const KelvoTimeSource time_source = clock.record();
  OverlayChain overlays(options.overlays, format.size, options.realtime ? nullptr : &time_source);
  std::vector<std::unique_ptr<ImageWriter>> stills;
  stills.reserve(options.stills.size());
  for (const StillRequest& still : options.stills) {
    stills.push_back(ImageWriter::Create(still.path, still.format));
  }
  const std::unique_ptr<FrameSink> output = OpenVideoOutput(options, format);
  const std::optional<std::int64_t> last_still = LastStillFrame(options);

  ProgressLine progress(isatty(STDERR_FILENO) != 0, ExpectedFrames(options, *source));
  YuyvFrame frame(format.size);
  std::int64_t timestamp = 0;
  std::optional<std::int64_t> first_timestamp;
  std::int64_t done = 0;
  int warnings = 0;
  std::string read_failure;
  while ((!options.frame_limit || done < *options.frame_limit) && !Interrupted()) {
    try {
      if (!source->Read(frame, timestamp)) {
        break;
      }
    } catch (const ToolError& error) {
      // What was read so far is kept: the outputs are finished below.
      read_failure = error.what();
      break;
    }
    if (!first_timestamp) {
      first_timestamp = timestamp;
    }
    clock.SetFrameTime(MillisecondsSince(*first_timestamp, timestamp, format.time_base));
    overlays.Process(frame);
    if (output) {
      output->Write(frame);
    }
    for (std::size_t index = 0; index < stills.size(); ++index) {
      if (options.stills[index].frame == done) {
        stills[index]->Write(frame, format.color_space);
      }
    }
    ++done;
    progress.Update(done);
    if (last_still && done > *last_still) {
      break;  // only images were asked for, and they are written
    }
  }
  progress.Finish(done);
  if (output) {
    output->Finish();
  }
  const auto summary = [&] {
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    const std::string line = "kelvo-overlay: " + RunSummary(done, elapsed.count(), warnings) + "\n";
    std::fputs(line.c_str(), stderr);
  };
  if (Interrupted()) {
    std::fprintf(stderr, "kelvo-overlay: interrupted after %lld frames\n",
                 static_cast<long long>(done));
    return InterruptedExitStatus();
  }
  if (!read_failure.empty()) {
    ++warnings;
    ReportWarning("stopped after " + FrameCount(done) + ": " + read_failure);
    summary();
    return kExitRuntimeFailure;
  }
  if (done == 0) {
    throw RuntimeFailure("the input holds no frames");
  }
  for (std::size_t index = 0; index < stills.size(); ++index) {
    if (!stills[index]->written()) {
      throw RuntimeFailure("the input ended after " + std::to_string(done) +
                           " frames, before frame " + std::to_string(options.stills[index].frame) +
                           " of --still");
    }
  }
  summary();
  return kExitSuccess;
}

}  // namespace kelvo_overlay

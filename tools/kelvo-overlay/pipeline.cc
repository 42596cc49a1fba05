/*
 * Runs one job from input to exit status: it opens the source, sets up the overlays, opens the
 * outputs and then passes frames through a chain of threads joined by bounded queues. RunPipeline
 * does the setup and the final judgement on the calling thread; RunStages, in between, returns
 * once the stage threads have ended. The stages share the frame pool, the run control and the
 * progress line through the StageContext. Failure, stop reason and frame count are read back from
 * the run control afterwards. An exception during setup ends the run before a stage thread starts.
 */
#include "pipeline.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <variant>
#include <vector>

#include <pthread.h>
#include <unistd.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/avutil.h>
#include <libavutil/pixdesc.h>
}

#include "control_file.h"
#include "file_watch.h"
#include "frame_sink.h"
#include "frame_source.h"
#include "image_writer.h"
#include "interrupt.h"
#include "live_source.h"
#include "look.h"
#include "output_files.h"
#include "overlay_chain.h"
#include "pipeline_stages.h"
#include "progress_line.h"
#include "raw_input.h"
#include "raw_output.h"
#include "run_control.h"
#include "run_summary.h"
#include "terminal_text.h"
#include "test_pattern_source.h"
#include "text_file.h"
#include "tool_error.h"
#include "video_clock.h"
#include "video_reader.h"
#include "video_writer.h"
#include "yuyv_frame_pool.h"

namespace kelvo_overlay {
namespace {

// Frames (or packets) each queue between two stages holds.
constexpr std::size_t kQueueCapacity = 4;

// Picks the source by input kind. A live input gets a function instead of an open reader, which
// lets LiveSource open the input more than once and pass its own watch to each reader. That
// function holds options by reference, so options must outlive the source.
std::unique_ptr<FrameSource> OpenSource(const Options& options) {
  const AVRational frame_rate{static_cast<int>(options.frame_rate.numerator),
                              static_cast<int>(options.frame_rate.denominator)};
  switch (options.input_kind) {
    case InputKind::kFile:
      if (options.live) {
        return std::make_unique<LiveSource>(
            Quoted(options.input_path),
            [&options](InputWatch& watch) -> std::unique_ptr<FrameSource> {
              return VideoReader::Open(
                  options.input_path,
                  InputSettings{options.input_format, &watch, options.autorotate});
            },
            std::chrono::seconds(options.input_timeout_seconds), options.reconnect_attempts);
      }
      return VideoReader::Open(options.input_path,
                               InputSettings{options.input_format, nullptr, options.autorotate});
    case InputKind::kStandardInput: {
      VideoFormat format;
      format.size = options.size;
      format.frame_rate = frame_rate;
      // One tick lasts one frame: a rate of 25/1 gives a time base of 1/25.
      format.time_base = av_inv_q(frame_rate);
      return std::make_unique<RawInput>(STDIN_FILENO, format, "standard input");
    }
    case InputKind::kTestPattern:
      break;
  }
  return std::make_unique<TestPatternSource>(
      options.size, frame_rate, options.frame_limit.value_or(kDefaultTestPatternFrames));
}

// Notes the audio, subtitle and data streams an output that holds only video leaves out.
void NoteStreamsLeftOut(const Options& options, const FrameSource& source, const char* output) {
  std::size_t count = 0;
  // Video streams and attachments are not counted, as NoteVideoStreamsLeftOut has already named
  // them by the time this runs.
  for (const AVStream* const stream : source.other_streams()) {
    const AVMediaType type = stream->codecpar->codec_type;
    count +=
        type == AVMEDIA_TYPE_AUDIO || type == AVMEDIA_TYPE_SUBTITLE || type == AVMEDIA_TYPE_DATA
            ? 1
            : 0;
  }
  if (count > 0 && !options.no_audio) {
    ReportNotice(std::string(output) + " holds video only; " +
                 (count == 1 ? "one stream" : std::to_string(count) + " streams") +
                 " of the input left out");
  }
}

// Notes the input's video streams besides the one the overlays take (and attachments such as
// cover art): no output holds them.
void NoteVideoStreamsLeftOut(const FrameSource& source) {
  std::string names;
  int count = 0;
  for (const AVStream* const stream : source.other_streams()) {
    const AVMediaType type = stream->codecpar->codec_type;
    if (type != AVMEDIA_TYPE_VIDEO && type != AVMEDIA_TYPE_ATTACHMENT) {
      continue;
    }
    // FFmpeg returns null for a type it has no name for, and a null pointer must not be appended
    // to a std::string.
    const char* const type_name = av_get_media_type_string(type);
    // Builds a list such as "#2 mjpeg video, #3 ttf attachment".
    names += std::string(names.empty() ? "" : ", ") + "#" + std::to_string(stream->index) + " " +
             avcodec_get_name(stream->codecpar->codec_id) + " " +
             (type_name != nullptr ? type_name : "");
    ++count;
  }
  if (count > 0) {
    ReportNotice("the overlays take one video stream of the input; " +
                 (count == 1 ? std::string("one more") : std::to_string(count) + " more") + " (" +
                 names + ") left out");
  }
}

// Says once that samples deeper than 8 bits lose their low bits: the overlays draw into 8-bit
// YUY2 frames, which the encoder gets back in the input's format.
void NoteDepthCut(const VideoFormat& format, const std::string& output) {
  const AVPixFmtDescriptor* const descriptor = av_pix_fmt_desc_get(format.pixel_format);
  // The null test has to come before the depth is read, since a format such as AV_PIX_FMT_NONE has
  // no descriptor. The first component decides: yuv420p10le has a depth of 10 and brings the
  // notice, yuv420p has 8 and does not.
  if (!format.from_file || descriptor == nullptr || descriptor->comp[0].depth <= 8) {
    return;
  }
  ReportNotice("the input's " + std::string(descriptor->name) + " has " +
               std::to_string(descriptor->comp[0].depth) +
               "-bit samples; the overlays draw in 8-bit YUY2, so " + Quoted(output) +
               " keeps only their top 8 bits");
}

// Returns null when no output path is given, and RunStages then leaves out the prepare and write
// stages. The path "-" means raw frames on standard output; other paths go to a VideoWriter.
std::unique_ptr<FrameSink> OpenVideoOutput(const Options& options, FrameSource& source) {
  if (options.output_path.empty()) {
    return nullptr;
  }
  NoteVideoStreamsLeftOut(source);
  const VideoFormat& format = source.format();
  if (options.output_path == "-") {
    if (isatty(STDOUT_FILENO) != 0) {
      throw BadArgument(
          "-o -: standard output is a terminal; send the raw frames to a file or "
          "a pipe");
    }
    // YUY2 stores two pixels in 4 bytes with one U and one V between them, so a row of 641 pixels
    // would end in half a pair.
    if (format.size.width % 2 != 0) {
      throw BadArgument("-o -: raw YUY2 stores pixels in pairs, and the video is " +
                        std::to_string(format.size.width) + "x" +
                        std::to_string(format.size.height) + "; write a video file instead");
    }
    NoteStreamsLeftOut(options, source, "raw YUY2 output");
    return std::make_unique<RawOutput>(STDOUT_FILENO, "standard output");
  }
  NoteDepthCut(format, options.output_path);
  std::unique_ptr<VideoWriter> writer =
      VideoWriter::Open(options.output_path, format, options.encoder, source.other_streams(),
                        !options.no_audio, options.output_format);
  // The writer settles which streams it copies, so the source can be told only once the writer is
  // open, and it must be told before the source stage starts to read.
  source.CopyStreams(writer->copied_streams());
  return writer;
}

// The number of frames the run will take, when known.
std::optional<std::int64_t> ExpectedFrames(const Options& options, const FrameSource& source) {
  // With 300 frames available and a limit of 100 the answer is 100. When one of the two is known
  // it is that one, and when neither is, the result stays empty.
  const std::optional<std::int64_t> available = source.frame_count();
  if (available && options.frame_limit) {
    return std::min(*available, *options.frame_limit);
  }
  return available ? available : options.frame_limit;
}

// Keeps SIGINT and SIGTERM from this thread and the threads started while it lives (the
// source stage takes them), and lets them in again at its end.
class InterruptsBlocked {
 public:
  InterruptsBlocked() {
    sigset_t interrupts;
    sigemptyset(&interrupts);
    sigaddset(&interrupts, SIGINT);
    sigaddset(&interrupts, SIGTERM);
    // A new thread inherits the signal mask of the thread that starts it, which is how the block
    // reaches threads created later. The old mask is saved for the destructor.
    pthread_sigmask(SIG_BLOCK, &interrupts, &previous_);
  }
  // Putting back the saved mask, rather than unblocking both signals, keeps one blocked that was
  // blocked before this object existed.
  ~InterruptsBlocked() { pthread_sigmask(SIG_SETMASK, &previous_, nullptr); }
  // A copy would put the mask back a second time, at the wrong moment.
  InterruptsBlocked(const InterruptsBlocked&) = delete;
  InterruptsBlocked& operator=(const InterruptsBlocked&) = delete;

 private:
  sigset_t previous_{};
};

// Runs the stages on their threads and waits for all of them.
void RunStages(const Options& options, FrameSource& source, FrameSink* sink,
               const OverlayStageSetup& overlays, StageContext& context) {
  // The queues are declared before the threads that refer to them, so they still exist until those
  // threads have been joined.
  ItemQueue read(kQueueCapacity);
  ItemQueue converted(kQueueCapacity);
  ItemQueue drawn(kQueueCapacity);
  ItemQueue prepared(kQueueCapacity);
  const bool decoded = source.format().from_file;
  // Only frames of a format marked from_file need the convert stage. For the others the overlay
  // stage takes its input straight from the source stage's queue.
  ItemQueue& overlay_input = decoded ? converted : read;
  std::vector<std::jthread> threads;
  threads.emplace_back([&] { RunSourceStage(source, options.frame_limit, read, context); });
  if (decoded) {
    threads.emplace_back([&] { RunConvertStage(source.format().size, read, converted, context); });
  }
  threads.emplace_back([&] {
    // Without a sink there is no stage to empty the drawn queue, which would be full after 4
    // frames, so the overlay stage gets null in its place.
    RunOverlayStage(overlays, overlay_input, sink != nullptr ? &drawn : nullptr, context);
  });
  if (sink != nullptr) {
    threads.emplace_back([&] { RunPrepareStage(*sink, drawn, prepared, context); });
    threads.emplace_back([&] { RunWriteStage(*sink, prepared, context); });
  }
  threads.clear();  // joins them
}

}  // namespace

// Returns an exit status for a run that finished, was interrupted or stopped early with some
// frames done, and throws ToolError otherwise. After the stages, a failure outranks an interrupt,
// and an interrupt outranks a stop reason.
int RunPipeline(const Options& options) {
  const auto start = std::chrono::steady_clock::now();
  InstallInterruptHandling();
  avformat_network_init();
  // Both calls come before the input and the outputs are opened, and before the signals are
  // blocked, so an interrupt still gets through while they run.
  RejectOverlappingFiles(options);
  ConfirmOverwrites(options);
  // From here the threads FFmpeg and the stages start leave SIGINT and SIGTERM to the source
  // stage, so that a read waiting for input returns when one arrives.
  std::optional<InterruptsBlocked> blocked(std::in_place);
  const std::unique_ptr<FrameSource> source = OpenSource(options);
  const VideoFormat& format = source->format();
  // The overlay chain, the live overlays and the frame pool must all use this one size, because
  // the overlays draw into the pool's frames.
  const FrameSize library_size = LibraryFrameSize(format.size);
  // Overlays run on the video's time unless the real clock is asked for.
  VideoClock clock(options.start_time.value_or(CurrentLocalTime()));
  const KelvoTimeSource time_source = clock.record();
  // Null makes the overlays read the system clock.
  const KelvoTimeSource* const overlay_time = options.realtime ? nullptr : &time_source;
  const std::vector<ExtensionSetting> extensions = LookExtensions(options.look, format);
  // The fourth argument is true when there is a control file, since a marquee may come from it
  // later and needs the logo ready.
  OverlayChain overlays(options.overlays, library_size, overlay_time, !options.control_path.empty(),
                        options.scale_filter, extensions);
  // The overlays that change while the video runs: texts read from files and the control
  // file's, made on the watching thread. The watch stops before the readers go.
  std::unique_ptr<LiveOverlays> live;
  // Locals are destroyed last to first, so this order also keeps live until after the readers,
  // which hold on to it.
  std::vector<std::unique_ptr<TextFile>> text_files;
  std::unique_ptr<ControlFile> control_file;
  std::unique_ptr<FileWatch> watch;
  std::vector<const OverlayRequest*> file_texts;
  for (const OverlayRequest& request : options.overlays) {
    const auto* text = std::get_if<TextRequest>(&request.parameters);
    if (text != nullptr && !text->file.empty()) {
      file_texts.push_back(&request);
    }
  }
  if (!file_texts.empty() || !options.control_path.empty()) {
    // One place for each text file and one more for the control file: with two texts, the texts
    // take 0 and 1 and the control file takes 2.
    live = std::make_unique<LiveOverlays>(file_texts.size() + 1);
    watch = std::make_unique<FileWatch>();
    for (const OverlayRequest* request : file_texts) {
      text_files.push_back(std::make_unique<TextFile>(*request, library_size, overlay_time, *live,
                                                      text_files.size(), extensions));
      // The callback keeps a plain pointer, which stays valid when the vector grows because the
      // reader itself lives on the heap.
      TextFile* const reader = text_files.back().get();
      watch->Add(std::get<TextRequest>(request->parameters).file,
                 [reader](const std::optional<std::string>& contents) { reader->Read(contents); });
    }
    if (!options.control_path.empty()) {
      control_file = std::make_unique<ControlFile>(options.control_path, library_size, overlay_time,
                                                   *live, file_texts.size(), extensions);
      ControlFile* const reader = control_file.get();
      watch->Add(options.control_path,
                 [reader](const std::optional<std::string>& contents) { reader->Read(contents); });
    }
    // Started after the last Add, so the set of watched files is complete before the watching
    // thread runs.
    watch->Start();
  }
  std::vector<StillOutput> stills;
  stills.reserve(options.stills.size());
  for (const StillRequest& still : options.stills) {
    // Stills keep the order of options.stills, and the check at the end relies on it to find a
    // frame number by index.
    stills.push_back(StillOutput{still.frame, ImageWriter::Create(still.path, still.format)});
  }
  // An overlay that the library refuses has already thrown by now, before the video output is
  // opened.
  const std::unique_ptr<FrameSink> sink = OpenVideoOutput(options, *source);

  YuyvFramePool pool(library_size);
  RunControl control;
  ProgressLine progress(isatty(STDERR_FILENO) != 0, ExpectedFrames(options, *source));
  StageContext context{pool, control, progress};
  RunStages(options, *source, sink.get(),
            OverlayStageSetup{overlays, clock, format, stills, live.get()}, context);
  blocked.reset();  // a request that came after the source stage ended is taken now
  const std::int64_t done = control.frames();
  progress.Finish(done);

  // An exception cannot leave a stage's thread, so the failure recorded there is thrown again
  // here, on the calling thread, with its own exit status.
  if (const std::optional<ToolError> failure = control.failure()) {
    throw ToolError(failure->exit_status(), failure->what());
  }
  if (Interrupted()) {
    std::fprintf(stderr, "kelvo-overlay: interrupted after %lld frames\n",
                 static_cast<long long>(done));
    return InterruptedExitStatus();
  }
  int warnings = 0;
  const std::string damage = source->ConcealedDamage();
  // Concealed damage counts as one warning and does not change the exit status.
  if (!damage.empty()) {
    ReportWarning(damage);
    ++warnings;
  }
  // A lambda, because the elapsed time and the warning count are taken at the moment of the call;
  // the stop path below adds a warning first.
  const auto summary = [&] {
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    const std::string line = "kelvo-overlay: " + RunSummary(done, elapsed.count(), warnings) + "\n";
    std::fputs(line.c_str(), stderr);
  };
  // An early stop with frames done still gets a summary, along with the failure status. With no
  // frames there is nothing to sum up, so the reason itself becomes the error.
  if (const std::optional<std::string> reason = control.stop_reason()) {
    if (done == 0) {
      throw RuntimeFailure(*reason);
    }
    ReportWarning("stopped after " + FrameCount(done) + ": " + *reason);
    ++warnings;
    summary();
    return kExitRuntimeFailure;
  }
  if (done == 0) {
    throw RuntimeFailure("the input holds no frames");
  }
  // A still that was not written lies past the end of the input: with 50 frames done and a still
  // asked of frame 80, the run fails although its frames went through.
  for (std::size_t index = 0; index < stills.size(); ++index) {
    if (!stills[index].writer->written()) {
      throw RuntimeFailure("the input ended after " + std::to_string(done) +
                           " frames, before frame " + std::to_string(options.stills[index].frame) +
                           " of --still");
    }
  }
  summary();
  return kExitSuccess;
}

}  // namespace kelvo_overlay

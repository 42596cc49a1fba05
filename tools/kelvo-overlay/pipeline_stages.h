// The stages of a run, each on its own thread, joined by bounded queues:
//   source -> [convert to YUY2] -> overlays and stills -> [prepare for the encoder] -> write
// A stage that fails before the outputs stops the stages before it and lets the later ones
// finish the outputs with what they have; a failing output stops everything.
#ifndef KELVO_OVERLAY_PIPELINE_STAGES_H_
#define KELVO_OVERLAY_PIPELINE_STAGES_H_

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

extern "C" {
#include <libavutil/rational.h>
}

#include "frame_sink.h"
#include "frame_source.h"
#include "image_writer.h"
#include "live_overlays.h"
#include "overlay_chain.h"
#include "pipeline_item.h"
#include "progress_line.h"
#include "run_control.h"
#include "video_clock.h"
#include "work_queue.h"
#include "yuyv_frame_pool.h"

namespace kelvo_overlay {

using ItemQueue = WorkQueue<PipelineItem>;

// What every stage reaches.
struct StageContext {
  YuyvFramePool& pool;
  RunControl& control;
  ProgressLine& progress;  // the last stage's
};

// One --still: the frame and its file.
struct StillOutput {
  std::int64_t frame = 0;
  std::unique_ptr<ImageWriter> writer;
};

// Reads the source until its end, frame_limit frames or an interrupt.
void RunSourceStage(FrameSource& source, std::optional<std::int64_t> frame_limit, ItemQueue& output,
                    StageContext& context);

// Converts decoded pictures to YUY2 pictures of the given size.
void RunConvertStage(FrameSize picture, ItemQueue& input, ItemQueue& output, StageContext& context);

struct OverlayStageSetup {
  OverlayChain& chain;
  VideoClock& clock;
  const VideoFormat& format;
  std::vector<StillOutput>& stills;
  LiveOverlays* live = nullptr;  // the overlays that change while the video runs, if any
};

// Sets the video clock to each frame's time, runs the overlays over it with the frame's
// timestamp and duration (from the video's own timestamps and frame rate) and writes the stills
// of that frame. With no output after it (output null) it is the last stage, and it ends the
// run once the last still is written.
void RunOverlayStage(const OverlayStageSetup& setup, ItemQueue& input, ItemQueue* output,
                     StageContext& context);

// Readies each frame for the sink (sink.Prepare).
void RunPrepareStage(FrameSink& sink, ItemQueue& input, ItemQueue& output, StageContext& context);

// Writes frames and copied packets to the sink and finishes it at the end.
void RunWriteStage(FrameSink& sink, ItemQueue& input, StageContext& context);

}  // namespace kelvo_overlay

#endif  // KELVO_OVERLAY_PIPELINE_STAGES_H_

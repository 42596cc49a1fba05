/*
 * Carries video frames and copied packets from a source to a sink, each function being the loop of
 * one thread. A stage pops an item, works on it in place and pushes it on, so an item belongs to
 * one stage at a time. Closing a queue tells the stage after it that no more will come; cancelling
 * it tells the stage before it to give up, which that stage learns from a false Push. The stages
 * share the pool, where used YUY2 pictures go back, and the run control, which records why a run
 * ended early. Copied packets pass through unchanged.
 */
#include "pipeline_stages.h"

#include <csignal>
#include <exception>
#include <new>
#include <string>
#include <utility>
#include <variant>

#include <pthread.h>

extern "C" {
#include <libavutil/mathematics.h>
}

#include "frame_converter.h"
#include "frame_time.h"
#include "interrupt.h"
#include "tool_error.h"

namespace kelvo_overlay {
namespace {

// The message of the exception being handled.
std::string CurrentErrorMessage() {
  try {
    // Rethrowing lets one place sort the exception by type, but only while a handler is active:
    // with no current exception, this statement ends the program. std::bad_alloc must be caught
    // before std::exception, its base.
    throw;
  } catch (const std::bad_alloc&) {
    return "out of memory";
  } catch (const std::exception& error) {
    return error.what();
  } catch (...) {
    return "unknown failure";
  }
}

// The length of one frame at the video's frame rate; without a usable rate, the gap to the
// previous frame, and 1 when there is none, so that the timed overlays always count frames.
std::int64_t FrameDuration(AVRational frame_rate, std::int64_t gap) {
  if (frame_rate.num > 0 && frame_rate.den > 0) {
    // A rate of 25/1 is inverted to 1/25 s, which gives kFrameTimeUnitsPerSecond / 25. A rate so
    // high that the result rounds to 0 falls through to the gap.
    const std::int64_t duration =
        av_rescale_q(1, av_inv_q(frame_rate), AVRational{1, kFrameTimeUnitsPerSecond});
    if (duration > 0) {
      return duration;
    }
  }
  return gap > 0 ? gap : 1;
}

// Runs work on each item of input and hands it to output. A failure stops the stages before
// (input cancelled) and lets the later ones finish (output closed).
template <typename Work>
void PassItems(ItemQueue& input, ItemQueue& output, RunControl& control, Work work) {
  try {
    // An item whose work throws is never pushed, so later stages see only items finished here.
    while (std::optional<PipelineItem> item = input.Pop()) {
      work(*item);
      if (!output.Push(std::move(*item))) {
        input.Cancel();  // a later stage stopped the run
        break;
      }
    }
  } catch (...) {
    control.Stop(CurrentErrorMessage());
    input.Cancel();
  }
  // Every way out of the loop ends here; without it the next stage would wait for items that never
  // come.
  output.Close();
}

}  // namespace

void RunSourceStage(FrameSource& source, std::optional<std::int64_t> frame_limit, ItemQueue& output,
                    StageContext& context) {
  // Interrupts are taken on this thread, so that a read waiting for input returns.
  sigset_t interrupts;
  sigemptyset(&interrupts);
  sigaddset(&interrupts, SIGINT);
  sigaddset(&interrupts, SIGTERM);
  pthread_sigmask(SIG_UNBLOCK, &interrupts, nullptr);
  try {
    std::int64_t frames = 0;
    // Only video frames count towards the limit: with a limit of 2 the loop ends right after the
    // second frame, however many packets went by. A limit of 0 reads nothing.
    while ((!frame_limit || frames < *frame_limit) && !Interrupted()) {
      PipelineItem item;
      if (!source.Next(item, context.pool)) {
        break;
      }
      // Taken before the push, because the item is moved away by it.
      const bool frame = std::holds_alternative<VideoFrameItem>(item);
      if (!output.Push(std::move(item))) {
        break;  // a later stage stopped the run
      }
      frames += frame ? 1 : 0;
    }
  } catch (...) {
    // A read that fails because of an interrupt is not recorded as a broken input.
    if (!Interrupted()) {
      context.control.Stop(CurrentErrorMessage());
    }
  }
  output.Close();
}

void RunConvertStage(FrameSize picture, ItemQueue& input, ItemQueue& output,
                     StageContext& context) {
  FrameConverter converter;
  PassItems(input, output, context.control, [&](PipelineItem& item) {
    auto* const frame = std::get_if<VideoFrameItem>(&item);
    // Packets, and frames that come without a decoded picture, go on as they are.
    if (frame == nullptr || !frame->decoded) {
      return;
    }
    frame->picture = context.pool.Take();
    converter.ToYuyv(*frame->decoded, picture, *frame->picture);
    frame->decoded.reset();
  });
}

void RunOverlayStage(const OverlayStageSetup& setup, ItemQueue& input, ItemQueue* output,
                     StageContext& context) {
  std::optional<std::int64_t> first_timestamp;
  std::int64_t previous_timestamp = 0;
  // Ends as the highest still number, so stills may be listed in any order: 10 and 3 give 10.
  std::int64_t last_still = -1;
  for (const StillOutput& still : setup.stills) {
    last_still = std::max(last_still, still.frame);
  }
  const auto draw = [&](PipelineItem& item) {
    auto* const frame = std::get_if<VideoFrameItem>(&item);
    if (frame == nullptr) {
      return;
    }
    // Overlay time counts from the first frame that arrives, whatever its timestamp in the source.
    if (!first_timestamp) {
      first_timestamp = frame->timestamp;
    }
    const std::int64_t timestamp =
        FrameTimeUnitsSince(*first_timestamp, frame->timestamp, setup.format.time_base);
    const FrameTime time{timestamp,
                         FrameDuration(setup.format.frame_rate, timestamp - previous_timestamp)};
    previous_timestamp = timestamp;
    // The clock is set before the chain runs, so overlays that read it see this frame's time, in
    // whole milliseconds.
    setup.clock.SetFrameTime(static_cast<std::uint64_t>(timestamp / kFrameTimeUnitsPerMillisecond));
    setup.chain.Process(*frame->picture, time, setup.live);
    for (StillOutput& still : setup.stills) {
      if (still.frame == frame->number) {
        still.writer->Write(*frame->picture, setup.format.size, setup.format.color_space);
      }
    }
  };
  if (output != nullptr) {
    PassItems(input, *output, context.control, draw);
    return;
  }
  // The last stage: only stills are written.
  try {
    while (std::optional<PipelineItem> item = input.Pop()) {
      draw(*item);
      auto* const frame = std::get_if<VideoFrameItem>(&*item);
      if (frame == nullptr) {
        continue;
      }
      context.pool.Give(std::move(frame->picture));
      context.control.CountFrame();
      context.progress.Update(context.control.frames());
      if (frame->number >= last_still) {
        context.control.Enough();
        break;
      }
    }
  } catch (...) {
    context.control.Stop(CurrentErrorMessage());
  }
  // Done after a normal end too: it releases the earlier stages, which may still be pushing
  // frames.
  input.Cancel();
}

void RunPrepareStage(FrameSink& sink, ItemQueue& input, ItemQueue& output, StageContext& context) {
  PassItems(input, output, context.control, [&](PipelineItem& item) {
    auto* const frame = std::get_if<VideoFrameItem>(&item);
    if (frame == nullptr) {
      return;
    }
    sink.Prepare(*frame);
    // Once the encoder's copy exists the YUY2 picture can be reused; otherwise it stays with the
    // frame for the write stage.
    if (frame->encoder_frame) {
      context.pool.Give(std::move(frame->picture));
    }
  });
}

void RunWriteStage(FrameSink& sink, ItemQueue& input, StageContext& context) {
  try {
    while (std::optional<PipelineItem> item = input.Pop()) {
      if (auto* const packet = std::get_if<CopiedPacket>(&*item)) {
        sink.Copy(*packet);
        continue;
      }
      auto& frame = std::get<VideoFrameItem>(*item);
      sink.Write(frame);
      context.pool.Give(std::move(frame.picture));
      context.control.CountFrame();
      context.progress.Update(context.control.frames());
    }
    // Also reached when an earlier stage failed and closed the queue, so the outputs are completed
    // with the frames that got through.
    sink.Finish();
  } catch (const ToolError& error) {
    context.control.Fail(error);
    input.Cancel();
  } catch (...) {
    context.control.Fail(RuntimeFailure(CurrentErrorMessage()));
    input.Cancel();
  }
}

}  // namespace kelvo_overlay

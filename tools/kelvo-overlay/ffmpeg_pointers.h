// FFmpeg objects owned through std::unique_ptr, each freed by its own FFmpeg call.
#ifndef KELVO_OVERLAY_FFMPEG_POINTERS_H_
#define KELVO_OVERLAY_FFMPEG_POINTERS_H_

#include <memory>

extern "C" {
struct AVCodecContext;
struct AVFormatContext;
struct AVFrame;
struct AVPacket;
struct SwsContext;
}

namespace kelvo_overlay {

// A demuxer opened by avformat_open_input.
struct InputContainerDeleter {
  void operator()(AVFormatContext* container) const;
};
// A muxer made by avformat_alloc_output_context2, with the file it may have opened.
struct OutputContainerDeleter {
  void operator()(AVFormatContext* container) const;
};
struct CodecContextDeleter {
  void operator()(AVCodecContext* codec) const;
};
struct FrameDeleter {
  void operator()(AVFrame* frame) const;
};
struct PacketDeleter {
  void operator()(AVPacket* packet) const;
};
struct ScaleContextDeleter {
  void operator()(SwsContext* scale) const;
};

using InputContainerPointer = std::unique_ptr<AVFormatContext, InputContainerDeleter>;
using OutputContainerPointer = std::unique_ptr<AVFormatContext, OutputContainerDeleter>;
using CodecContextPointer = std::unique_ptr<AVCodecContext, CodecContextDeleter>;
using FramePointer = std::unique_ptr<AVFrame, FrameDeleter>;
using PacketPointer = std::unique_ptr<AVPacket, PacketDeleter>;
using ScaleContextPointer = std::unique_ptr<SwsContext, ScaleContextDeleter>;

// av_frame_alloc / av_packet_alloc; throw std::bad_alloc when memory runs out.
FramePointer AllocateFrame();
PacketPointer AllocatePacket();

}  // namespace kelvo_overlay

#endif  // KELVO_OVERLAY_FFMPEG_POINTERS_H_

/*
 * Frees FFmpeg objects for their unique_ptr owners and allocates frames and packets that are never
 * null. Most of the FFmpeg calls take the address of a pointer and set it to null, here the
 * deleter's own parameter.
 */
#include "ffmpeg_pointers.h"

#include <new>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/frame.h>
#include <libswscale/swscale.h>
}

namespace kelvo_overlay {

void InputContainerDeleter::operator()(AVFormatContext* container) const {
  avformat_close_input(&container);
}

void OutputContainerDeleter::operator()(AVFormatContext* container) const {
  // A muxer with AVFMT_NOFILE does its own input and output, so pb is not closed for it.
  if (container->pb != nullptr && (container->oformat->flags & AVFMT_NOFILE) == 0) {
    // This must come before the container is freed, since pb is read from it.
    avio_closep(&container->pb);
  }
  avformat_free_context(container);
}

void CodecContextDeleter::operator()(AVCodecContext* codec) const { avcodec_free_context(&codec); }

void FrameDeleter::operator()(AVFrame* frame) const { av_frame_free(&frame); }

void PacketDeleter::operator()(AVPacket* packet) const { av_packet_free(&packet); }

void ScaleContextDeleter::operator()(SwsContext* scale) const { sws_freeContext(scale); }

FramePointer AllocateFrame() {
  FramePointer frame(av_frame_alloc());
  if (!frame) {
    throw std::bad_alloc();
  }
  return frame;
}

PacketPointer AllocatePacket() {
  PacketPointer packet(av_packet_alloc());
  if (!packet) {
    throw std::bad_alloc();
  }
  return packet;
}

}  // namespace kelvo_overlay

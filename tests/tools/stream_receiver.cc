/*
 * Receives a live video stream on a background thread that opens, decodes and stores it, while the
 * caller polls or waits. The constructor starts Read, which runs until the input ends, FFmpeg
 * fails, Finish sets stop_ or the deadline passes; the last two reach FFmpeg through ShouldStop.
 * mutex_ guards the frames and the failure text shared between the threads, and Finish joins the
 * thread before it copies the frames out.
 */
#include "stream_receiver.h"

#include <cstring>
#include <utility>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/pixdesc.h>
}

namespace kelvo_overlay::testing {

// thread_ is declared last in the class, so stop_, the mutex and the results exist before Read can
// touch them.
StreamReceiver::StreamReceiver(std::string address, std::chrono::milliseconds longest)
    : address_(std::move(address)),
      deadline_(std::chrono::steady_clock::now() + longest),
      thread_([this] { Read(); }) {}

StreamReceiver::~StreamReceiver() { Finish(); }

// The join comes before the lock because Read takes the same mutex to store a frame; holding it
// here would deadlock. A second call, such as the destructor's, finds nothing to join.
std::vector<ReceivedFrame> StreamReceiver::Finish() {
  stop_ = true;
  if (thread_.joinable()) {
    thread_.join();
  }
  const std::lock_guard lock(mutex_);
  return frames_;
}

std::size_t StreamReceiver::count() const {
  const std::lock_guard lock(mutex_);
  return frames_.size();
}

std::string StreamReceiver::failure() const {
  const std::lock_guard lock(mutex_);
  return failure_;
}

int StreamReceiver::ShouldStop(void* receiver) {
  auto* const self = static_cast<StreamReceiver*>(receiver);
  return self->stop_.load() || std::chrono::steady_clock::now() >= self->deadline_ ? 1 : 0;
}

void StreamReceiver::Read() {
  const auto fail = [this](const char* what, int result) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(result, text, sizeof text);
    const std::lock_guard lock(mutex_);
    failure_ = std::string(what) + ": " + text;
  };
  avformat_network_init();
  AVFormatContext* container = avformat_alloc_context();
  // Set before the open, which can block too: FFmpeg polls this during network waits, so a silent
  // sender cannot hold up Finish.
  container->interrupt_callback = AVIOInterruptCB{&StreamReceiver::ShouldStop, this};
  AVDictionary* options = nullptr;
  av_dict_set(&options, "overrun_nonfatal", "1", 0);
  int result = avformat_open_input(&container, address_.c_str(), nullptr, &options);
  av_dict_free(&options);
  // A failed open has already freed the container, so nothing is left to release.
  if (result < 0) {
    fail("open", result);
    return;
  }
  AVCodecContext* decoder = nullptr;
  AVPacket* packet = av_packet_alloc();
  AVFrame* frame = av_frame_alloc();
  int stream_index = -1;
  const AVCodec* codec = nullptr;
  if ((result = avformat_find_stream_info(container, nullptr)) < 0) {
    fail("stream info", result);
  } else if ((stream_index =
                  av_find_best_stream(container, AVMEDIA_TYPE_VIDEO, -1, -1, &codec, 0)) < 0) {
    fail("video stream", stream_index);
  } else {
    decoder = avcodec_alloc_context3(codec);
    avcodec_parameters_to_context(decoder, container->streams[stream_index]->codecpar);
    if ((result = avcodec_open2(decoder, codec, nullptr)) < 0) {
      fail("decoder", result);
    } else {
      while (av_read_frame(container, packet) >= 0) {
        if (packet->stream_index == stream_index && avcodec_send_packet(decoder, packet) >= 0) {
          while (avcodec_receive_frame(decoder, frame) >= 0) {
            ReceivedFrame received;
            received.arrival = std::chrono::system_clock::now();
            received.width = frame->width;
            received.height = frame->height;
            const AVPixFmtDescriptor* const format =
                av_pix_fmt_desc_get(static_cast<AVPixelFormat>(frame->format));
            // Other depths leave luma empty; size and arrival are still stored.
            if (format != nullptr && format->comp[0].depth == 8) {
              received.luma.resize(static_cast<std::size_t>(frame->width) * frame->height);
              // linesize may exceed the width through padding, so rows are copied singly into a
              // tightly packed plane.
              for (int row = 0; row < frame->height; ++row) {
                std::memcpy(received.luma.data() + static_cast<std::size_t>(row) * frame->width,
                            frame->data[0] + static_cast<std::ptrdiff_t>(row) * frame->linesize[0],
                            static_cast<std::size_t>(frame->width));
              }
            }
            const std::lock_guard lock(mutex_);
            frames_.push_back(std::move(received));
          }
        }
        av_packet_unref(packet);
      }
    }
  }
  av_frame_free(&frame);
  av_packet_free(&packet);
  avcodec_free_context(&decoder);
  avformat_close_input(&container);
}

}  // namespace kelvo_overlay::testing

/*
 * Turns a BGRA test picture into one compressed packet: libswscale converts the pixels into a
 * frame of the encoder's format, and libavcodec encodes that frame. Both names are looked up
 * before anything is allocated, so an unknown one returns empty at once. A later failure in the
 * conversion or encoding chain leaves the result empty and falls through to the frees at the end.
 */
#include "platform/posix/ffmpeg_encoder.h"

#include <cstring>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/frame.h>
#include <libavutil/opt.h>
#include <libavutil/pixdesc.h>
#include <libswscale/swscale.h>
}

namespace kelvo_test {

Bytes EncodeWithFfmpeg(const TestPicture& picture, const char* encoder, const char* pixel_format,
                       const std::map<std::string, std::string>& options) {
  const AVCodec* codec = avcodec_find_encoder_by_name(encoder);
  const AVPixelFormat format = av_get_pix_fmt(pixel_format);
  if (codec == nullptr || format == AV_PIX_FMT_NONE) {
    return {};
  }
  AVCodecContext* context = avcodec_alloc_context3(codec);
  AVFrame* frame = av_frame_alloc();
  AVPacket* packet = av_packet_alloc();
  Bytes result;
  context->width = picture.width;
  context->height = picture.height;
  context->pix_fmt = format;
  context->time_base = AVRational{1, 25};
  context->color_range = AVCOL_RANGE_JPEG;
  AVDictionary* dictionary = nullptr;
  for (const auto& [key, value] : options) {
    av_dict_set(&dictionary, key.c_str(), value.c_str(), 0);
  }
  frame->width = picture.width;
  frame->height = picture.height;
  frame->format = format;
  // Source and target have the same size, so only the pixel format changes.
  SwsContext* scaler = sws_getContext(
      picture.width, picture.height, AV_PIX_FMT_BGRA, picture.width, picture.height, format,
      SWS_POINT | SWS_ACCURATE_RND | SWS_FULL_CHR_H_INT, nullptr, nullptr, nullptr);
  if (avcodec_open2(context, codec, &dictionary) == 0 && av_frame_get_buffer(frame, 0) == 0 &&
      scaler != nullptr) {
    const std::uint8_t* planes[4] = {picture.bgra.data(), nullptr, nullptr, nullptr};
    // Rows are packed at four bytes a pixel: a width of 24 gives a stride of 96.
    const int strides[4] = {picture.width * 4, 0, 0, 0};
    sws_scale(scaler, planes, strides, 0, picture.height, frame->data, frame->linesize);
    // The null frame starts draining, so an encoder that holds frames back gives up its packet
    // now.
    if (avcodec_send_frame(context, frame) == 0 && avcodec_send_frame(context, nullptr) == 0 &&
        avcodec_receive_packet(context, packet) == 0) {
      result.assign(packet->data, packet->data + packet->size);
    }
  }
  sws_freeContext(scaler);
  av_dict_free(&dictionary);
  av_packet_free(&packet);
  av_frame_free(&frame);
  avcodec_free_context(&context);
  return result;
}

}  // namespace kelvo_test

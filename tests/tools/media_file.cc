/*
 * Builds short media files with FFmpeg, joins them and reads them back, so that a test can make
 * its own input and inspect a result. Writing turns each described frame into a picture, sends it
 * through an encoder and hands the packets to the container; joining copies packets without
 * decoding; probing decodes and collects timestamps, sample counts and, on request, luma. The two
 * writers report failure through gtest assertions, while the probe reports it in its result.
 * Timestamps change units between encoder, stream and caller, so each crossing rescales them.
 */
#include "media_file.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/display.h>
#include <libavutil/log.h>
#include <libavutil/pixdesc.h>
#include <libswscale/swscale.h>
}

#include "ffmpeg_pointers.h"

namespace kelvo_overlay::testing {
namespace {

// Writes every packet the encoder has for stream (frame null: drains it).
void EncodeAndWrite(AVFormatContext* container, AVCodecContext* encoder, AVStream* stream,
                    const AVFrame* frame) {
  ASSERT_GE(avcodec_send_frame(encoder, frame), 0);
  const PacketPointer packet = AllocatePacket();
  // The loop ends on any negative result, which is the normal way out: the encoder wants another
  // frame, or it is fully drained. One frame can yield no packet now and several later.
  while (avcodec_receive_packet(encoder, packet.get()) >= 0) {
    // Needed because avformat_write_header may replace the stream's time base. If the container
    // settles on 1/1000, an audio packet at sample 1024 of 48000 per second goes from 1024 to 21.
    av_packet_rescale_ts(packet.get(), encoder->time_base, stream->time_base);
    packet->stream_index = stream->index;
    // The muxer takes over the packet's data and leaves packet blank, so the same packet serves
    // the next round without an unref.
    ASSERT_GE(av_interleaved_write_frame(container, packet.get()), 0);
  }
}

// A picture with detail everywhere that moves with the frame number (or the described flat
// quadrants), made in 8-bit 4:4:4 and converted to the described format.
FramePointer MakePicture(const VideoDescription& video, int number, SwsContext* scaler) {
  const FramePointer source = AllocateFrame();
  source->format = AV_PIX_FMT_YUV444P;
  source->width = video.width;
  source->height = video.height;
  // Format and size must be set first, since they decide the planes allocated. Rows may be padded,
  // which is why pixels below are addressed through linesize and not width.
  EXPECT_GE(av_frame_get_buffer(source.get(), 0), 0);
  for (int y = 0; y < video.height; ++y) {
    for (int x = 0; x < video.width; ++x) {
      // Flat frames win over quadrants when both are given. The index wraps, so with two luma
      // values frame 3 uses entry 1.
      if (!video.frame_luma.empty()) {
        source->data[0][y * source->linesize[0] + x] =
            video.frame_luma[static_cast<std::size_t>(number) % video.frame_luma.size()];
        source->data[1][y * source->linesize[1] + x] = 128;
        source->data[2][y * source->linesize[2] + x] = 128;
        continue;
      }
      // Any count but four falls through to the moving detail. In a 64x32 picture, pixel (40, 20)
      // gives 2 + 1 = 3, the bottom-right colour.
      if (video.quadrants.size() == 4) {
        const auto& colour =
            video.quadrants[(y >= video.height / 2 ? 2 : 0) + (x >= video.width / 2 ? 1 : 0)];
        for (int plane = 0; plane < 3; ++plane) {
          source->data[plane][y * source->linesize[plane] + x] = colour[plane];
        }
        continue;
      }
      // Unsigned arithmetic makes the multiplication below wrap instead of overflowing. The shift
      // keeps its top seven bits, 0 to 127, so luma lies in 32 to 159; pixel (0, 0) goes from 32
      // in frame 0 to 43 in frame 1.
      const auto seed = static_cast<unsigned>(x * 7 + y * 13 + number * 5);
      source->data[0][y * source->linesize[0] + x] =
          static_cast<std::uint8_t>(32 + (seed * 2654435761U >> 25) % 192);
      source->data[1][y * source->linesize[1] + x] = static_cast<std::uint8_t>(64 + (x * 3) % 128);
      source->data[2][y * source->linesize[2] + x] = static_cast<std::uint8_t>(64 + (y * 5) % 128);
    }
  }
  FramePointer picture = AllocateFrame();
  picture->format = video.pixel_format;
  picture->width = video.width;
  picture->height = video.height;
  EXPECT_GE(av_frame_get_buffer(picture.get(), 0), 0);
  sws_scale(scaler, source->data, source->linesize, 0, video.height, picture->data,
            picture->linesize);
  picture->color_range = video.tags.color_range;
  picture->colorspace = video.tags.color_space;
  picture->color_primaries = video.tags.primaries;
  picture->color_trc = video.tags.transfer;
  picture->sample_aspect_ratio = video.tags.sample_aspect_ratio;
  return picture;
}

}  // namespace

// The order matters: encoders are opened before their parameters are copied to the streams, all
// streams exist before the header, and both encoders are drained before the trailer.
void WriteMediaFile(const std::string& path, const VideoDescription& video,
                    const AudioDescription& audio) {
  av_log_set_level(AV_LOG_ERROR);
  AVFormatContext* allocated = nullptr;
  ASSERT_GE(avformat_alloc_output_context2(&allocated, nullptr, nullptr, path.c_str()), 0);
  const OutputContainerPointer container(allocated);
  ASSERT_GE(avio_open(&container->pb, path.c_str(), AVIO_FLAG_WRITE), 0);
  const bool global_header = (container->oformat->flags & AVFMT_GLOBALHEADER) != 0;

  const AVCodec* const video_codec = avcodec_find_encoder_by_name(video.encoder.c_str());
  ASSERT_NE(video_codec, nullptr) << video.encoder;
  const CodecContextPointer video_encoder(avcodec_alloc_context3(video_codec));
  video_encoder->width = video.width;
  video_encoder->height = video.height;
  video_encoder->pix_fmt = video.pixel_format;
  // Milliseconds as the unit let timestamps_ms serve as pts unchanged; frame_rate is only stated
  // alongside and spaces no frames.
  video_encoder->time_base = AVRational{1, 1000};
  video_encoder->framerate = video.frame_rate;
  video_encoder->sample_aspect_ratio = video.tags.sample_aspect_ratio;
  video_encoder->color_primaries = video.tags.primaries;
  video_encoder->color_trc = video.tags.transfer;
  video_encoder->colorspace = video.tags.color_space;
  video_encoder->color_range = video.tags.color_range;
  video_encoder->field_order = video.tags.field_order;
  // Such containers keep the codec headers once, in the file header. The encoder has to know
  // before avcodec_open2, where it prepares them.
  if (global_header) {
    video_encoder->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  }
  ASSERT_GE(avcodec_open2(video_encoder.get(), video_codec, nullptr), 0);
  AVStream* const video_stream = avformat_new_stream(container.get(), nullptr);
  ASSERT_NE(video_stream, nullptr);
  ASSERT_GE(avcodec_parameters_from_context(video_stream->codecpar, video_encoder.get()), 0);
  video_stream->time_base = video_encoder->time_base;
  video_stream->avg_frame_rate = video.frame_rate;
  video_stream->sample_aspect_ratio = video.tags.sample_aspect_ratio;
  // The matrix must be attached before the header is written. av_display_rotation_set fills all
  // nine values, so the flip has to follow it or it would be lost.
  if (video.rotation) {
    auto* const matrix = reinterpret_cast<std::int32_t*>(
        av_stream_new_side_data(video_stream, AV_PKT_DATA_DISPLAYMATRIX, 9 * sizeof(std::int32_t)));
    ASSERT_NE(matrix, nullptr);
    av_display_rotation_set(matrix, *video.rotation);
    av_display_matrix_flip(matrix, video.horizontal_flip ? 1 : 0, 0);
  }

  CodecContextPointer audio_encoder;
  AVStream* audio_stream = nullptr;
  if (audio.samples > 0) {
    const AVCodec* const audio_codec = avcodec_find_encoder(AV_CODEC_ID_PCM_S16LE);
    ASSERT_NE(audio_codec, nullptr);
    audio_encoder.reset(avcodec_alloc_context3(audio_codec));
    audio_encoder->sample_fmt = AV_SAMPLE_FMT_S16;
    audio_encoder->sample_rate = audio.sample_rate;
    av_channel_layout_default(&audio_encoder->ch_layout, 1);
    audio_encoder->time_base = AVRational{1, audio.sample_rate};
    ASSERT_GE(avcodec_open2(audio_encoder.get(), audio_codec, nullptr), 0);
    audio_stream = avformat_new_stream(container.get(), nullptr);
    ASSERT_NE(audio_stream, nullptr);
    ASSERT_GE(avcodec_parameters_from_context(audio_stream->codecpar, audio_encoder.get()), 0);
    audio_stream->time_base = audio_encoder->time_base;
  }
  ASSERT_GE(avformat_write_header(container.get(), nullptr), 0);

  SwsContext* const scaler =
      sws_getContext(video.width, video.height, AV_PIX_FMT_YUV444P, video.width, video.height,
                     video.pixel_format, SWS_POINT, nullptr, nullptr, nullptr);
  ASSERT_NE(scaler, nullptr);
  const ScaleContextPointer scaler_owner(scaler);
  for (std::size_t index = 0; index < video.timestamps_ms.size(); ++index) {
    FramePointer picture = MakePicture(video, static_cast<int>(index), scaler);
    // The times come from the caller, so uneven gaps give a variable frame rate: 0, 40, 120 leaves
    // the second frame on screen for 80 ms.
    picture->pts = video.timestamps_ms[index];
    EncodeAndWrite(container.get(), video_encoder.get(), video_stream, picture.get());
  }
  // Encoders may hold frames back; without this drain their last packets would be missing. After
  // it the encoder takes no further frame.
  EncodeAndWrite(container.get(), video_encoder.get(), video_stream, nullptr);

  if (audio_encoder) {
    constexpr int kChunk = 1024;
    for (std::int64_t written = 0; written < audio.samples; written += kChunk) {
      const FramePointer samples = AllocateFrame();
      samples->format = AV_SAMPLE_FMT_S16;
      samples->sample_rate = audio.sample_rate;
      // The last chunk is cut to fit: 2500 samples make frames of 1024, 1024 and 452.
      samples->nb_samples =
          static_cast<int>(std::min<std::int64_t>(kChunk, audio.samples - written));
      ASSERT_GE(av_channel_layout_copy(&samples->ch_layout, &audio_encoder->ch_layout), 0);
      ASSERT_GE(av_frame_get_buffer(samples.get(), 0), 0);
      auto* const data = reinterpret_cast<std::int16_t*>(samples->data[0]);
      for (int sample = 0; sample < samples->nb_samples; ++sample) {
        // The phase uses the position in the whole track, so the tone runs on without a jump
        // between chunks.
        data[sample] = static_cast<std::int16_t>(8000 * std::sin(0.05 * double(written + sample)));
      }
      samples->pts = written;
      EncodeAndWrite(container.get(), audio_encoder.get(), audio_stream, samples.get());
    }
    EncodeAndWrite(container.get(), audio_encoder.get(), audio_stream, nullptr);
  }
  ASSERT_GE(av_write_trailer(container.get()), 0);
}

void MuxMediaFiles(const std::vector<std::string>& inputs, const std::string& path) {
  AVFormatContext* allocated = nullptr;
  ASSERT_GE(avformat_alloc_output_context2(&allocated, nullptr, nullptr, path.c_str()), 0);
  const OutputContainerPointer output(allocated);
  std::vector<InputContainerPointer> opened;
  std::vector<int> first_stream;  // of each input, in the output
  for (const std::string& input : inputs) {
    AVFormatContext* raw = nullptr;
    ASSERT_GE(avformat_open_input(&raw, input.c_str(), nullptr, nullptr), 0) << input;
    opened.emplace_back(raw);
    ASSERT_GE(avformat_find_stream_info(raw, nullptr), 0);
    // Taken before the input's own streams are added: inputs with 2 and 1 streams get 0 and 2, so
    // stream 0 of the second lands in output stream 2.
    first_stream.push_back(static_cast<int>(output->nb_streams));
    for (unsigned index = 0; index < raw->nb_streams; ++index) {
      AVStream* const stream = avformat_new_stream(output.get(), nullptr);
      ASSERT_NE(stream, nullptr);
      ASSERT_GE(avcodec_parameters_copy(stream->codecpar, raw->streams[index]->codecpar), 0);
      // Tags are specific to a container format; zero lets the output's muxer pick its own.
      stream->codecpar->codec_tag = 0;
      stream->time_base = raw->streams[index]->time_base;
    }
  }
  ASSERT_GE(avio_open(&output->pb, path.c_str(), AVIO_FLAG_WRITE), 0);
  ASSERT_GE(avformat_write_header(output.get(), nullptr), 0);
  const PacketPointer packet = AllocatePacket();
  for (std::size_t input = 0; input < opened.size(); ++input) {
    AVFormatContext* const container = opened[input].get();
    while (av_read_frame(container, packet.get()) >= 0) {
      AVStream* const target = output->streams[first_stream[input] + packet->stream_index];
      av_packet_rescale_ts(packet.get(), container->streams[packet->stream_index]->time_base,
                           target->time_base);
      packet->stream_index = target->index;
      // The byte position belonged to the input and means nothing in the output.
      packet->pos = -1;
      ASSERT_GE(av_interleaved_write_frame(output.get(), packet.get()), 0);
    }
  }
  ASSERT_GE(av_write_trailer(output.get()), 0);
}

ProbedMedia ProbeMediaFile(const std::string& path, bool keep_luma) {
  ProbedMedia media;
  AVFormatContext* opened = nullptr;
  if (avformat_open_input(&opened, path.c_str(), nullptr, nullptr) < 0) {
    return media;
  }
  const InputContainerPointer container(opened);
  if (avformat_find_stream_info(container.get(), nullptr) < 0) {
    return media;
  }
  media.opened = true;
  media.stream_count = static_cast<int>(container->nb_streams);
  // Parallel to the container's streams. An empty entry marks a stream whose packets are skipped.
  std::vector<CodecContextPointer> decoders(container->nb_streams);
  for (unsigned index = 0; index < container->nb_streams; ++index) {
    const AVStream* const stream = container->streams[index];
    const AVCodecParameters& parameters = *stream->codecpar;
    const AVCodec* const codec = avcodec_find_decoder(parameters.codec_id);
    // Counted before the decoder check, so an audio stream that cannot be decoded still counts but
    // adds no samples. With several, audio_codec names the last.
    if (parameters.codec_type == AVMEDIA_TYPE_AUDIO) {
      ++media.audio_streams;
      media.audio_codec = avcodec_get_name(parameters.codec_id);
    }
    if (codec == nullptr) {
      continue;
    }
    // Only the first video stream with a decoder is described. Later ones reach the continue below
    // and get no decoder, so their frames never mix into the same lists.
    if (parameters.codec_type == AVMEDIA_TYPE_VIDEO && !media.video) {
      ProbedVideo video;
      video.codec = codec->name;
      video.width = parameters.width;
      video.height = parameters.height;
      video.pixel_format = parameters.format;
      video.tags.sample_aspect_ratio =
          av_guess_sample_aspect_ratio(container.get(), container->streams[index], nullptr);
      video.tags.primaries = parameters.color_primaries;
      video.tags.transfer = parameters.color_trc;
      video.tags.color_space = parameters.color_space;
      video.tags.color_range = parameters.color_range;
      video.tags.field_order = parameters.field_order;
      std::size_t size = 0;
      const std::uint8_t* const matrix =
          av_stream_get_side_data(stream, AV_PKT_DATA_DISPLAYMATRIX, &size);
      if (matrix != nullptr && size >= 9 * sizeof(std::int32_t)) {
        // FFmpeg reports this angle counterclockwise but av_display_rotation_set takes it
        // clockwise, so a plain 90 written above reads back as -90.
        video.rotation = av_display_rotation_get(reinterpret_cast<const std::int32_t*>(matrix));
      }
      media.video = video;
    } else if (parameters.codec_type != AVMEDIA_TYPE_AUDIO) {
      continue;
    }
    decoders[index].reset(avcodec_alloc_context3(codec));
    avcodec_parameters_to_context(decoders[index].get(), &parameters);
    decoders[index]->pkt_timebase = stream->time_base;
    if (avcodec_open2(decoders[index].get(), codec, nullptr) < 0) {
      decoders[index].reset();
    }
  }
  const PacketPointer packet = AllocatePacket();
  const FramePointer frame = AllocateFrame();
  // Empties the decoder after each send. It relies on media.video being set, which holds because a
  // non-audio decoder exists only for the described stream.
  const auto take_frames = [&](unsigned index) {
    AVCodecContext* const decoder = decoders[index].get();
    while (avcodec_receive_frame(decoder, frame.get()) >= 0) {
      if (decoder->codec_type == AVMEDIA_TYPE_AUDIO) {
        media.audio_samples += frame->nb_samples;
      } else {
        const AVRational time_base = container->streams[index]->time_base;
        media.video->timestamps_ms.push_back(
            av_rescale_q(frame->best_effort_timestamp, time_base, AVRational{1, 1000}));
        if (keep_luma) {
          // Copied row by row to drop the padding: the result has exactly width bytes per row, and
          // its index matches that of timestamps_ms.
          std::vector<std::uint8_t> luma(static_cast<std::size_t>(frame->width) * frame->height);
          for (int y = 0; y < frame->height; ++y) {
            std::memcpy(luma.data() + static_cast<std::size_t>(y) * frame->width,
                        frame->data[0] + static_cast<std::ptrdiff_t>(y) * frame->linesize[0],
                        static_cast<std::size_t>(frame->width));
          }
          media.video->luma.push_back(std::move(luma));
        }
      }
      av_frame_unref(frame.get());
    }
  };
  while (av_read_frame(container.get(), packet.get()) >= 0) {
    const auto index = static_cast<unsigned>(packet->stream_index);
    // A demuxer can add streams while reading; those lie beyond the table made above and are
    // ignored.
    if (index < decoders.size() && decoders[index]) {
      avcodec_send_packet(decoders[index].get(), packet.get());
      take_frames(index);
    }
    av_packet_unref(packet.get());
  }
  for (unsigned index = 0; index < decoders.size(); ++index) {
    if (decoders[index]) {
      // A null packet starts draining, which brings out the frames a decoder held for reordering.
      avcodec_send_packet(decoders[index].get(), nullptr);
      take_frames(index);
    }
  }
  return media;
}

}  // namespace kelvo_overlay::testing

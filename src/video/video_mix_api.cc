// KelvoMixVideoInit, KelvoMixVideo and KelvoMixVideoUninit on the multi-video mixer.
#include <cstddef>
#include <memory>
#include <new>

#include "kelvo/codes.h"
#include "kelvo/video_mix.h"
#include "video/video_mixer.h"

namespace {

// The cast names the type KelvoMixVideoInit stored, as a void pointer converts back reliably only
// to that.
kelvo::CKelvoOverlayVideo* MixerOf(void* handle) {
  return static_cast<kelvo::CKelvoOverlayVideo*>(handle);
}

}  // namespace

extern "C" KELVO_API std::int32_t KelvoMixVideoInit(void** handle, const MixStreamDesc* streams,
                                                    std::uint32_t count) {
  // An empty list is refused because streams[0] is read below for the frame size.
  if (handle == nullptr || streams == nullptr || count == 0) {
    return RESULT_BAD_ARGUMENT;
  }
  // Owned here until the end, so each early return destroys the mixer and leaves *handle
  // unwritten.
  std::unique_ptr<kelvo::CKelvoOverlayVideo> mixer(new (std::nothrow) kelvo::CKelvoOverlayVideo());
  if (!mixer) {
    return RESULT_OUT_OF_MEMORY;
  }
  // count + 1 elements in 64-bit arithmetic: a 32-bit count cannot overflow it.
  const std::size_t elements = static_cast<std::size_t>(count) + 1;
  std::unique_ptr<std::int32_t[]> table(new (std::nothrow) std::int32_t[elements]);
  if (!table) {
    return RESULT_OUT_OF_MEMORY;
  }
  // Three streams give four elements: 3, then the strides of streams 0, 1 and 2.
  table[0] = static_cast<std::int32_t>(count);
  for (std::uint32_t i = 0; i < count; ++i) {
    table[i + 1] = streams[i].stride;
  }
  mixer->SetStreamTable(std::move(table));
  // The size goes in before the streams, since SetStream hands it to each buffer it creates.
  mixer->SetFrameSize(streams[0].width, streams[0].height);
  // Stream 0 is the main frame itself and gets no buffer, so the loop starts at 1.
  for (std::uint32_t i = 1; i < count; ++i) {
    const MixStreamDesc& stream = streams[i];
    VideoStreamDesc descriptor{static_cast<std::int32_t>(i),
                               1,
                               stream.width,
                               stream.height,
                               FOURCC_YUY2,
                               stream.left,
                               stream.top,
                               stream.right,
                               stream.bottom,
                               stream.transparency,
                               0,
                               0};
    // One refused stream fails the whole call, and those already added are destroyed with the
    // mixer.
    if (mixer->SetParam(PARAM_STYLE, &descriptor) != RESULT_OK) {
      return RESULT_REJECTED;
    }
  }
  *handle = mixer.release();
  return RESULT_OK;
}

extern "C" KELVO_API std::int32_t KelvoMixVideo(void* handle, void* frame, void* const* frames) {
  if (handle == nullptr || frame == nullptr || frames == nullptr) {
    return RESULT_BAD_ARGUMENT;
  }
  kelvo::CKelvoOverlayVideo* mixer = MixerOf(handle);
  const std::int32_t* table = mixer->stream_table();
  if (table == nullptr) {
    return RESULT_BAD_ARGUMENT;
  }
  const auto count = static_cast<std::uint32_t>(table[0]);
  // frames has no entry for the main frame: with a count of 3, stream 1 takes frames[0] and
  // table[2], stream 2 takes frames[1] and table[3].
  for (std::uint32_t i = 1; i < count; ++i) {
    VideoFrameRecord record{
        static_cast<std::int32_t>(i), 0, frames[i - 1], table[i + 1], FRAME_LENGTH_UNKNOWN, 0, 0};
    mixer->SetParam(PARAM_CONTENT, &record);
  }
  mixer->Process(frame, frame, table[1], table[1]);
  return RESULT_OK;
}

extern "C" KELVO_API std::int32_t KelvoMixSetExtension(void* handle, std::uint32_t code,
                                                       void* record) {
  if (handle == nullptr || code < PARAM_EXTENSION_FIRST || code > PARAM_EXTENSION_LAST) {
    return RESULT_BAD_ARGUMENT;
  }
  return MixerOf(handle)->SetParam(code, record);
}

extern "C" KELVO_API std::int32_t KelvoMixVideoUninit(void* handle) {
  // Takes ownership back and destroys the mixer on return; for a null handle unique_ptr deletes
  // nothing.
  const std::unique_ptr<kelvo::CKelvoOverlayVideo> mixer(MixerOf(handle));
  return RESULT_OK;
}

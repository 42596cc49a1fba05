// Records of the video overlays: a stream's placement, one frame of a stream, a colour key,
// the single-video overlay's style and content, and the streams of the mixing functions.
#ifndef KELVO_VIDEO_RECORDS_H_
#define KELVO_VIDEO_RECORDS_H_

#include <cstddef>
#include <cstdint>

// Pixel format codes of video streams.
inline constexpr std::uint32_t FOURCC_YUY2 = 0x59555932;  // Y, U, Y, 2 from the top byte down
inline constexpr std::uint32_t FOURCC_BGRA = 0x41524742;  // B, G, R, A from the low byte up

// VideoStreamDesc.flags bit 0: the frame drawn is chosen by the present time.
inline constexpr std::uint32_t STREAM_FLAG_TIMED = 1;

// VideoFrameRecord.length when the host does not know how many bytes the frame has.
inline constexpr std::int32_t FRAME_LENGTH_UNKNOWN = 0x7FFFFFFF;

// Placement and source description of one stream. The rectangle is inclusive.
struct VideoStreamDesc {
  std::int32_t id;
  std::int32_t enable;
  std::int32_t sourceWidth;
  std::int32_t sourceHeight;
  std::uint32_t fourcc;
  std::int32_t left;
  std::int32_t top;
  std::int32_t right;
  std::int32_t bottom;
  std::int32_t transparency;
  std::uint32_t flags;
  std::int32_t reserved;
};

// One frame of a stream.
struct VideoFrameRecord {
  std::int32_t id;
  std::int32_t unused;
  const void* data;
  std::int32_t stride;
  std::int32_t length;
  std::int64_t timestamp;
  std::int32_t reserved;
};

// Optional colour key of a YUY2 frame; keyTransparency 0 switches keying off.
struct ColorKey {
  std::int32_t keyTransparency;
  std::uint8_t keyY;
  std::uint8_t keyU;
  std::uint8_t keyV;
  std::uint8_t unused0;
  std::uint8_t toleranceY;
  std::uint8_t toleranceU;
  std::uint8_t toleranceV;
  std::uint8_t unused1;
};

// PARAM_STYLE of the single-video overlay; read and written in place.
struct VideoStyle {
  std::uint32_t version;
  std::int32_t enable;
  std::int32_t unused0[2];
  std::int32_t transparency;
  std::int32_t left;
  std::int32_t top;
  std::int32_t mode;
  std::int32_t unused1[2];
  std::int32_t cropLeft;
  std::int32_t cropTop;
  std::int32_t cropRight;
  std::int32_t cropBottom;
  std::int32_t width;
  std::int32_t height;
  std::int32_t unused2[8];
};

// VideoStyle.mode as it is read back.
inline constexpr std::int32_t VIDEO_STYLE_MODE = 0x20000001;
// The lowest VideoStyle.version that sets or reads a placement.
inline constexpr std::uint32_t VIDEO_STYLE_VERSION = 3;
// The lowest VideoContent.version that carries a colour key.
inline constexpr std::uint32_t VIDEO_CONTENT_KEY_VERSION = 2;

// PARAM_CONTENT of the single-video overlay: one frame of the second video.
struct VideoContent {
  std::uint32_t version;
  std::int32_t id;
  std::int32_t width;
  std::int32_t height;
  std::uint32_t fourcc;
  std::int32_t unused;
  const void* data;
  std::int32_t stride;
  std::int32_t length;
  std::int64_t timestamp;
  ColorKey key;
  std::int32_t reserved;
};

// One stream of KelvoMixVideoInit; stream 0 is the main frame, whose placement is not read.
struct MixStreamDesc {
  std::int32_t reserved;
  std::int32_t width;
  std::int32_t height;
  std::int32_t stride;
  std::int32_t left;
  std::int32_t top;
  std::int32_t right;
  std::int32_t bottom;
  std::int32_t transparency;
};

static_assert(sizeof(VideoStreamDesc) == 48);
static_assert(offsetof(VideoStreamDesc, id) == 0);
static_assert(offsetof(VideoStreamDesc, enable) == 4);
static_assert(offsetof(VideoStreamDesc, sourceWidth) == 8);
static_assert(offsetof(VideoStreamDesc, sourceHeight) == 12);
static_assert(offsetof(VideoStreamDesc, fourcc) == 16);
static_assert(offsetof(VideoStreamDesc, left) == 20);
static_assert(offsetof(VideoStreamDesc, top) == 24);
static_assert(offsetof(VideoStreamDesc, right) == 28);
static_assert(offsetof(VideoStreamDesc, bottom) == 32);
static_assert(offsetof(VideoStreamDesc, transparency) == 36);
static_assert(offsetof(VideoStreamDesc, flags) == 40);
static_assert(offsetof(VideoStreamDesc, reserved) == 44);

static_assert(sizeof(VideoFrameRecord) == 40);
static_assert(offsetof(VideoFrameRecord, id) == 0);
static_assert(offsetof(VideoFrameRecord, data) == 8);
static_assert(offsetof(VideoFrameRecord, stride) == 16);
static_assert(offsetof(VideoFrameRecord, length) == 20);
static_assert(offsetof(VideoFrameRecord, timestamp) == 24);
static_assert(offsetof(VideoFrameRecord, reserved) == 32);

static_assert(sizeof(ColorKey) == 12);
static_assert(offsetof(ColorKey, keyTransparency) == 0);
static_assert(offsetof(ColorKey, keyY) == 4);
static_assert(offsetof(ColorKey, keyU) == 5);
static_assert(offsetof(ColorKey, keyV) == 6);
static_assert(offsetof(ColorKey, toleranceY) == 8);
static_assert(offsetof(ColorKey, toleranceU) == 9);
static_assert(offsetof(ColorKey, toleranceV) == 10);

static_assert(sizeof(VideoStyle) == 96);
static_assert(offsetof(VideoStyle, version) == 0);
static_assert(offsetof(VideoStyle, enable) == 4);
static_assert(offsetof(VideoStyle, transparency) == 16);
static_assert(offsetof(VideoStyle, left) == 20);
static_assert(offsetof(VideoStyle, top) == 24);
static_assert(offsetof(VideoStyle, mode) == 28);
static_assert(offsetof(VideoStyle, cropLeft) == 40);
static_assert(offsetof(VideoStyle, cropTop) == 44);
static_assert(offsetof(VideoStyle, cropRight) == 48);
static_assert(offsetof(VideoStyle, cropBottom) == 52);
static_assert(offsetof(VideoStyle, width) == 56);
static_assert(offsetof(VideoStyle, height) == 60);

static_assert(sizeof(VideoContent) == 64);
static_assert(offsetof(VideoContent, version) == 0);
static_assert(offsetof(VideoContent, id) == 4);
static_assert(offsetof(VideoContent, width) == 8);
static_assert(offsetof(VideoContent, height) == 12);
static_assert(offsetof(VideoContent, fourcc) == 16);
static_assert(offsetof(VideoContent, data) == 24);
static_assert(offsetof(VideoContent, stride) == 32);
static_assert(offsetof(VideoContent, length) == 36);
static_assert(offsetof(VideoContent, timestamp) == 40);
static_assert(offsetof(VideoContent, key) == 48);
static_assert(offsetof(VideoContent, reserved) == 60);

static_assert(sizeof(MixStreamDesc) == 36);
static_assert(offsetof(MixStreamDesc, width) == 4);
static_assert(offsetof(MixStreamDesc, height) == 8);
static_assert(offsetof(MixStreamDesc, stride) == 12);
static_assert(offsetof(MixStreamDesc, left) == 16);
static_assert(offsetof(MixStreamDesc, top) == 20);
static_assert(offsetof(MixStreamDesc, right) == 24);
static_assert(offsetof(MixStreamDesc, bottom) == 28);
static_assert(offsetof(MixStreamDesc, transparency) == 32);

#endif  // KELVO_VIDEO_RECORDS_H_

/*
 * Blends numbered YUY2 streams into a main frame. SetParam with a style or layout record creates,
 * changes or removes a stream's buffer, a content record passes a frame to the buffer found by its
 * number, and Process draws the linked buffers onto the caller's frame. The chain, the frame size,
 * the scale filter and the present time are shared between these calls under the lock in common_;
 * Find, Remove and Link take no lock and rely on their caller holding it. A stream must be set
 * before its frames are pushed, as a frame with an unknown number is refused.
 */
#include "video/video_mixer.h"

#include <cstring>
#include <new>
#include <optional>
#include <utility>

#include "core/scoped_lock.h"
#include "kelvo/codes.h"

namespace kelvo {
namespace {

// Stream rectangles, after rounding down to 16, must lie within these sides.
constexpr std::uint32_t kSmallestSide = 80;
constexpr std::uint32_t kLargestSide = 4000;

// right - left + 1 with its lowest four bits cleared, in unsigned 32-bit arithmetic.
std::uint32_t RoundedSide(std::int32_t first, std::int32_t last) {
  // Unsigned arithmetic wraps where signed overflow would be undefined. Edges 0 and 94 give 95,
  // rounded down to 80; reversed edges 10 and 0 wrap to a value near 2^32, which SetStream refuses
  // as too large.
  return (static_cast<std::uint32_t>(last) - static_cast<std::uint32_t>(first) + 1u) & ~15u;
}

// The bytes of the host context record that are read: a 64-bit value, a pointer, an int32.
constexpr std::size_t kHostContextBytes = 20;

}  // namespace

CKelvoOverlayVideo::CKelvoOverlayVideo(video::ScalerSource* scalers) : scalers_(scalers) {}

CKelvoOverlayVideo::~CKelvoOverlayVideo() {
  ScopedLock guard(&common_.lock);
  while (chain_ != nullptr) {
    // The next pointer is read before doomed goes out of scope and deletes the node.
    const std::unique_ptr<COverlayVideoBufferListNode> doomed(chain_);
    chain_ = chain_->next;
  }
}

void CKelvoOverlayVideo::SetFrameSize(std::int32_t width, std::int32_t height) {
  ScopedLock guard(&common_.lock);
  if (width == width_ && height == height_) {
    return;
  }
  width_ = width;
  height_ = height;
  if (chain_ != nullptr) {
    chain_->SetTargetSizeChain(width, height);
  }
}

COverlayVideoBufferListNode* CKelvoOverlayVideo::Find(std::int32_t id) const {
  for (COverlayVideoBufferListNode* node = chain_; node != nullptr; node = node->next) {
    if (node->id() == id) {
      return node;
    }
  }
  return nullptr;
}

void CKelvoOverlayVideo::Remove(std::int32_t id) {
  // link points at the pointer that leads to the current node, so the head is unlinked like any
  // other.
  COverlayVideoBufferListNode** link = &chain_;
  while (*link != nullptr && (*link)->id() != id) {
    link = &(*link)->next;
  }
  if (*link == nullptr) {
    return;
  }
  const std::unique_ptr<COverlayVideoBufferListNode> doomed(*link);
  *link = doomed->next;
  --stream_count_;
}

void CKelvoOverlayVideo::Link(std::unique_ptr<COverlayVideoBufferListNode> node) {
  const auto id = static_cast<std::uint32_t>(node->id());
  COverlayVideoBufferListNode** link = &chain_;
  // Compared as unsigned, a negative number sorts last: -1 becomes 4294967295 and is drawn on top.
  while (*link != nullptr && static_cast<std::uint32_t>((*link)->id()) < id) {
    link = &(*link)->next;
  }
  node->next = *link;
  *link = node.release();
  ++stream_count_;
}

std::int32_t CKelvoOverlayVideo::SetStream(const void* record) {
  VideoStreamDesc descriptor{};
  std::memcpy(&descriptor, record, sizeof descriptor);
  // Handled before the format and size checks, so a disabling record needs only its number; an
  // unknown number also answers RESULT_OK.
  if (descriptor.enable == 0) {
    ScopedLock guard(&common_.lock);
    Remove(descriptor.id);
    return RESULT_OK;
  }
  if (descriptor.fourcc != FOURCC_YUY2) {
    return RESULT_NOT_SUPPORTED;
  }
  const std::uint32_t width = RoundedSide(descriptor.left, descriptor.right);
  const std::uint32_t height = RoundedSide(descriptor.top, descriptor.bottom);
  // Sides from 80 to 4015 pixels pass, as 4015 rounds down to 4000. A refusal leaves an existing
  // stream as it was.
  if (width < kSmallestSide || height < kSmallestSide || width > kLargestSide ||
      height > kLargestSide) {
    return RESULT_NOT_SUPPORTED;
  }
  ScopedLock guard(&common_.lock);
  if (COverlayVideoBufferListNode* existing = Find(descriptor.id)) {
    existing->ConfigureLocked(descriptor);
    return RESULT_OK;
  }
  std::unique_ptr<COverlayVideoBufferListNode> node(new (std::nothrow)
                                                        COverlayVideoBufferListNode(scalers_));
  if (!node) {
    return RESULT_OUT_OF_MEMORY;
  }
  // SetFrameSize and PARAM_SCALE_FILTER reach only linked buffers, so a new one must be given the
  // current values here.
  if (scale_filter_ >= 0) {
    node->SetScaleFilter(scale_filter_);
  }
  node->SetTargetSizeChain(width_, height_);
  if (node->ConfigureLocked(descriptor) != RESULT_OK) {
    return RESULT_OK;  // no stream is added; its frames will find no buffer
  }
  Link(std::move(node));
  return RESULT_OK;
}

std::int32_t CKelvoOverlayVideo::PushFrame(const void* record) {
  VideoFrameRecord frame{};
  std::memcpy(&frame, record, sizeof frame);
  if (frame.data == nullptr) {
    return RESULT_BAD_ARGUMENT;
  }
  ScopedLock guard(&common_.lock);
  COverlayVideoBufferListNode* node = Find(frame.id);
  if (node == nullptr) {
    return RESULT_BAD_ARGUMENT;
  }
  // A frame the stream does not take (another size or stream) is dropped without a word, as
  // ever; one it takes but could not convert is reported.
  const std::int32_t pushed = node->PushFrame(frame, 0, 0, nullptr);
  return pushed == RESULT_REJECTED ? RESULT_OK : pushed;
}

std::int32_t CKelvoOverlayVideo::SetParam(std::uint32_t code, void* record) {
  if (const std::optional<std::int32_t> answered = common_.HandleCommonSet(code, record)) {
    return *answered;
  }
  switch (code) {
    case PARAM_CONTENT:
      return PushFrame(record);
    case PARAM_DURATION:
      return RESULT_OK;  // the mixer has no display time
    case PARAM_LAYOUT:
    case PARAM_STYLE:
      return SetStream(record);
    case PARAM_DEVICE: {
      std::uint8_t bytes[kHostContextBytes];
      std::memcpy(bytes, record, sizeof bytes);
      ScopedLock guard(&common_.lock);
      // Copied field by field: with 8-byte pointers HostContext is padded to 24 bytes, and filling
      // it whole would read past the record's 20.
      std::memcpy(&host_context_.value, bytes, sizeof host_context_.value);
      std::memcpy(&host_context_.pointer, bytes + 8, sizeof host_context_.pointer);
      std::memcpy(&host_context_.number, bytes + 16, sizeof host_context_.number);
      return RESULT_OK;
    }
    case PARAM_SCALE_FILTER: {
      ScopedLock guard(&common_.lock);
      // scale_filter_ is written only for a valid value, so a refusal changes neither it nor the
      // buffers.
      const std::int32_t result = video::ReadScaleFilter(record, scale_filter_);
      if (result == RESULT_OK) {
        for (COverlayVideoBufferListNode* node = chain_; node != nullptr; node = node->next) {
          node->SetScaleFilter(scale_filter_);
        }
      }
      return result;
    }
    case PARAM_PRESENT_TIME: {
      std::int64_t present_time = 0;
      std::memcpy(&present_time, record, sizeof present_time);
      ScopedLock guard(&common_.lock);
      present_time_ = present_time;
      return RESULT_OK;
    }
    default:
      return RESULT_NOT_HANDLED;
  }
}

std::int32_t CKelvoOverlayVideo::GetParam(std::uint32_t code, void* record) {
  if (const std::optional<std::int32_t> answered = common_.HandleCommonGet(code, record)) {
    return *answered;
  }
  ScopedLock guard(&common_.lock);
  switch (code) {
    case PARAM_DURATION: {
      const std::int32_t endless = DURATION_ENDLESS;
      std::memcpy(record, &endless, sizeof endless);
      return RESULT_OK;
    }
    case PARAM_LAYOUT:
    case PARAM_STYLE: {
      // The record is both input and output: its first int32 names the stream, and on success the
      // whole descriptor overwrites it. An unknown number leaves it untouched.
      std::int32_t id = 0;
      std::memcpy(&id, record, sizeof id);
      const COverlayVideoBufferListNode* node = Find(id);
      if (node == nullptr) {
        return RESULT_REJECTED;
      }
      VideoStreamDesc descriptor{};
      node->GetDesc(&descriptor);
      std::memcpy(record, &descriptor, sizeof descriptor);
      return RESULT_OK;
    }
    case PARAM_BOUNDS:
      // Nothing is written, so the record keeps the caller's values.
      return RESULT_OK;
    case PARAM_SCALE_FILTER: {
      // Reports the balanced filter while none has been given; scale_filter_ itself stays
      // negative.
      const std::int32_t filter = scale_filter_ >= 0 ? scale_filter_ : SCALE_FILTER_BALANCED;
      std::memcpy(record, &filter, sizeof filter);
      return RESULT_OK;
    }
    default:
      return RESULT_NOT_HANDLED;
  }
}

std::int32_t CKelvoOverlayVideo::Process(void* data, void* /*data2*/, std::int32_t stride,
                                         std::int32_t /*extra*/) {
  if (data == nullptr) {
    return RESULT_OK;
  }
  ScopedFrameLock guard(&common_.lock);
  // With no streams the main frame stays as it came.
  if (chain_ == nullptr) {
    return RESULT_OK;
  }
  return chain_->DrawChain(static_cast<std::uint8_t*>(data), stride, present_time_);
}

}  // namespace kelvo

// Drives an overlay manager with any sequence of adds, moves, restyles, records, fixed slots,
// surface lists, frame sizes and frames (timestamps jumping back, huge, zero, durations of 0
// or less), on the library's mosaics, marquees, images, drawings and video mixers (listed and
// in the fixed slot) or on fake processors whose results, failures and display times the
// input scripts. Frames lose a side after overlays were placed on them, and rows fall short
// of the frame's width. The library's overlays start on a frame of a real size, so that
// marquees get clipping rectangles they can move in and pictures land on the frame. After
// every frame walk over fakes the list is checked: every listed overlay was drawn, in
// priority order, and no overlay is owned twice or lost.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <memory>
#include <set>
#include <vector>

#include "compose/overlay_manager.h"
#include "fuzz_extensions.h"
#include "fuzz_input.h"
#include "fuzz_pictures.h"
#include "fuzz_text_extensions.h"
#include "fuzz_time.h"
#include "kelvo/kelvo.h"
#include "support/fake_processor.h"

namespace {

using kelvo::CKelvoOverlayManager;
using kelvo::testing::FakeFactory;
using kelvo::testing::FakeProcessor;
using kelvo_fuzz::Drawings;
using kelvo_fuzz::FuzzInput;
using kelvo_fuzz::Pictures;
using kelvo_fuzz::SetPictureExtension;

constexpr int kIds = 12;
constexpr int kSlots = 5;

// a + b, wrapping around as the host's clock value might.
std::int64_t Wrapped(std::int64_t a, std::int64_t b) {
  return static_cast<std::int64_t>(static_cast<std::uint64_t>(a) + static_cast<std::uint64_t>(b));
}

// value cut to 32 bits, as the host's own arithmetic on record fields would wrap.
std::int32_t Wrapped32(std::int64_t value) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(value));
}

constexpr KelvoWideChar kTicker[] = {'K', 'e', 'l', 'v', 'o', '\n', 'n', 'e', 'w', 's', 0};

// Made once: making a font reads the face from disk.
KelvoFontHandle TickerFont() {
  static KelvoFontHandle font = [] {
    KelvoLogFont description{};
    description.lfHeight = -12;
    description.lfCharSet = KELVO_DEFAULT_CHARSET;
    return KelvoCreateFont(&description);
  }();
  return font;
}

// Surfaces in memory for the pictures made from records after PARAM_DEVICE; made once.
KelvoMemorySurfaceDevice* SurfaceDevices() {
  static KelvoMemorySurfaceDevice* devices = KelvoCreateMemorySurfaceDevice();
  return devices;
}

bool IsImage(std::int32_t type) { return type == TYPE_IMAGE || type == TYPE_IMAGE_LONG; }
bool IsDrawing(std::int32_t type) { return type == TYPE_DC || type == TYPE_DC_LONG; }

// Frame sizes the library's overlays start on; the last gives none.
constexpr std::int32_t kStartSizes[][2] = {{96, 40}, {160, 64}, {64, 24}, {30, 10}, {0, 0}};

class ManagerRun {
 public:
  ManagerRun(FuzzInput& input, bool fakes)
      : input_(input),
        fakes_(fakes),
        manager_(fakes ? factory_.factory() : kelvo::ProcessorFactory::Library()) {
    factory_.log_frames = false;
    KelvoTimeSource source = time_.record();
    manager_.SetParam(PARAM_TIME_SOURCE, &source);
    if (!fakes_) {
      const auto& size = kStartSizes[Pick(static_cast<int>(std::size(kStartSizes)) - 1)];
      width_ = size[0];
      height_ = size[1];
      manager_.SetFrameSize(width_, height_);
    }
  }

  void Step() {
    switch (Pick(16)) {
      case 0:
        width_ = Pick(140) - 4;
        height_ = Pick(70) - 4;
        manager_.SetFrameSize(width_, height_);
        break;
      // The values are read in a fixed order, whatever order the compiler evaluates
      // arguments in.
      case 1: {
        const std::int32_t type = ShortType();
        const std::int32_t id = Id();
        void* const content = Content(type);
        manager_.AddOverlay(id, type, content, Duration());
        break;
      }
      case 2: {
        const std::int32_t id = Id();
        const std::int32_t type = ShortType();
        manager_.SetOverlayPriority(id, type, Priority());
        break;
      }
      case 3: {
        std::uint32_t priority = 0;
        manager_.GetOverlayPriority(Id(), Pick(7) == 0 ? nullptr : &priority);
        break;
      }
      case 4: {
        const std::int32_t id = Id();
        const std::int32_t type = ShortType();
        manager_.SetOverlayStyle(id, type, Style());
        break;
      }
      case 5: {
        std::array<std::int32_t, 32> out{};  // as large as any listed overlay's style (96 bytes)
        manager_.GetOverlayStyle(Id(), Pick(7) == 0 ? nullptr : out.data());
        break;
      }
      case 6:
        Record(PARAM_CONTENT);
        break;
      case 7:
        Record(PARAM_STYLED_OVERLAY);
        break;
      case 8:
        FixedSlot();
        break;
      case 9: {
        SurfaceList list{nullptr, 0};
        manager_.GetParam(PARAM_BOUNDS, &list);
        if (list.count < 0 || list.count > MANAGER_SURFACE_CAPACITY) {
          std::abort();
        }
        break;
      }
      case 10:
      case 11:
        Frame();
        break;
      case 12: {
        // The library's pictures get surfaces in memory; fakes get any pool.
        KelvoMemorySurfaceDevice* const devices = fakes_ ? nullptr : SurfaceDevices();
        const bool given = devices != nullptr && Pick(3) != 0;
        DeviceRecord device{given ? devices->d3dDevice : nullptr,
                            given ? devices->hdDevice : nullptr, input_.Int32()};
        manager_.SetParam(PARAM_DEVICE, Pick(7) == 0 ? nullptr : &device);
        manager_.GetParam(PARAM_DEVICE, &device);
        break;
      }
      case 13: {
        // The time source, or a text extension the manager hands on to its overlays.
        if (Pick(1) == 0) {
          KelvoTimeSource source = time_.record();
          manager_.SetParam(PARAM_TIME_SOURCE, &source);
        } else {
          kelvo_fuzz::DriveTextExtension(input_, manager_);
        }
        break;
      }
      case 15:
        SetPictureExtension(input_, manager_);
        break;
      case 14:
        // Time jumps forward by up to an hour, or back.
        time_.ticks = Pick(3) == 0
                          ? time_.ticks / 2
                          : time_.ticks + static_cast<std::uint32_t>(input_.Int32()) % 3600000;
        break;
      default:
        Script();
        break;
    }
  }

  // After the input: two frames that follow on and a surface list, so that whatever the
  // input left listed draws and reports once more.
  void Finish() {
    for (int i = 0; i < 2; ++i) {
      timestamp_ = Wrapped(timestamp_, 400000);
      const FrameTiming timing{1, 0, 400000, timestamp_};
      Draw(0, true, &timing);
    }
    SurfaceList list{nullptr, 0};
    manager_.GetParam(PARAM_BOUNDS, &list);
  }

 private:
  // A value from 0 to limit (at most 255) from one byte.
  int Pick(int limit) { return input_.Byte() % (limit + 1); }
  std::int32_t Id() { return Pick(kIds - 1); }
  std::int32_t ShortType() {
    if (!fakes_) {  // the library's overlays, or codes the interface refuses
      const std::int32_t codes[] = {TYPE_MOSAIC, TYPE_MARQUEE, TYPE_MARQUEE,    TYPE_IMAGE, TYPE_DC,
                                    8,           -1,           TYPE_MOSAIC_LONG};
      return codes[Pick(7)];
    }
    return Pick(9) - 1;
  }
  std::int32_t AnyType() {
    if (!fakes_) {
      const std::int32_t codes[] = {TYPE_MOSAIC,     TYPE_MOSAIC_LONG, TYPE_MARQUEE,    TYPE_IMAGE,
                                    TYPE_IMAGE_LONG, TYPE_DC,          TYPE_VIDEO_MIXER};
      return codes[Pick(6)];
    }
    return Pick(3) == 0 ? TYPE_TEXT_LONG + Pick(7) : Pick(8);
  }
  std::uint32_t Priority() {
    return Pick(7) != 0 ? static_cast<std::uint32_t>(Pick(4))
                        : static_cast<std::uint32_t>(input_.Int32());
  }
  std::int32_t Duration() {
    switch (Pick(7)) {
      case 0:
        return 0;
      case 1:
        return 1;
      case 2:
        return 2;
      case 3:
        return input_.Int32();
      default:
        return DURATION_ENDLESS;
    }
  }
  // Mostly near the frame; now and then any 32-bit value.
  std::int32_t Coordinate() { return Pick(15) == 0 ? input_.Int32() : Pick(255) - 60; }
  // Mostly small sizes, some negative; now and then any 32-bit value.
  std::int32_t Size() { return Pick(15) == 0 ? input_.Int32() : Pick(70) - 4; }

  // Content for an overlay of the type, or null: a marquee's content, a picture's file or a
  // drawing for the library's overlays, otherwise a mosaic region (which a fake reads as its
  // label).
  void* Content(std::int32_t type) {
    if (Pick(7) == 0) {
      return nullptr;
    }
    if (!fakes_ && IsImage(type)) {
      static const Pictures pictures;
      image_.path =
          pictures
              .names[static_cast<std::size_t>(Pick(static_cast<int>(pictures.names.size()) - 1))]
              .c_str();
      return &image_;
    }
    if (!fakes_ && IsDrawing(type)) {
      static const Drawings drawings;
      const int which = Pick(3);
      drawing_ = DrawingContent{};
      drawing_.replace = Pick(3) != 0 ? 1 : 0;
      drawing_.hdc = which < 3 ? drawings.contexts[which] : nullptr;
      drawing_.width = which < 3 && Pick(3) != 0 ? 8 + 13 * which : Size();
      drawing_.height = which < 3 && Pick(3) != 0 ? 4 + 7 * which : Size();
      kelvo_fuzz::LimitDrawingArea(&drawing_);
      drawing_.keyColor = Pick(1) == 0 ? 0x00FF00FFu : static_cast<std::uint32_t>(input_.Int32());
      drawing_.keyTransparency = Pick(110) - 5;
      drawing_.x = Coordinate();
      drawing_.y = Coordinate();
      drawing_.anchor = static_cast<std::uint32_t>(Pick(4));
      return &drawing_;
    }
    if (!fakes_ && type == TYPE_VIDEO_MIXER) {
      return StreamFrame();
    }
    if (!fakes_ && type == TYPE_MARQUEE) {
      MarqueeContent& content = marquee_;
      content = MarqueeContent{};
      content.version = Pick(3) == 0 ? static_cast<std::uint32_t>(Pick(3)) : 2;
      content.text = kTicker;
      content.font = TickerFont();
      content.x = Pick(3) == 0 ? Coordinate() : Pick(static_cast<int>(width_ > 0 ? width_ : 1));
      content.y = Pick(3) == 0 ? Coordinate() : Pick(static_cast<int>(height_ > 0 ? height_ : 1));
      content.direction = static_cast<std::uint32_t>(Pick(4));
      content.textColor = static_cast<std::uint32_t>(Pick(255)) * 0x010101u;
      content.outlineColor = 0xFF0000;
      content.backColor = 0x0000FF;
      content.outlineWidth = Pick(3);
      content.backTransparency = Pick(120) - 10;
      content.textTransparency = Pick(120) - 10;
      content.delay = static_cast<std::uint32_t>(Pick(3) * 100);
      content.scrollTime = Pick(3) == 0 ? static_cast<std::uint32_t>(input_.Int32()) : 0;
      content.speed = Pick(7) == 0 ? input_.Int32() : Pick(255) * 10 - 100;
      if (Pick(3) == 0) {
        content.clipLeft = Coordinate();
        content.clipTop = Coordinate();
        content.clipRight = Coordinate();
        content.clipBottom = Coordinate();
      } else {  // the whole frame
        content.clipRight = width_ - 1;
        content.clipBottom = height_ - 1;
      }
      return &content;
    }
    region_ = MosaicRegion{0, Coordinate(), Coordinate(), Coordinate(), Coordinate(), Pick(7)};
    return &region_;
  }
  // A frame for one of the mixer's streams, of a small size of its own; its buffer ends where
  // its length says.
  void* StreamFrame() {
    const std::int32_t width = Pick(3) == 0 ? Size() : 2 * Pick(70);
    const std::int32_t height = Pick(3) == 0 ? Size() : Pick(140);
    const std::int64_t bytes = 2 * std::int64_t{width} * height;
    stream_bytes_.assign(bytes > 0 && bytes <= (1 << 16) ? static_cast<std::size_t>(bytes) : 0,
                         static_cast<std::uint8_t>(Pick(255)));
    stream_frame_ = VideoFrameRecord{Pick(2),
                                     0,
                                     stream_bytes_.empty() ? &nothing_ : stream_bytes_.data(),
                                     Wrapped32(2 * std::int64_t{width}),
                                     static_cast<std::int32_t>(stream_bytes_.size()),
                                     input_.Int32(),
                                     0};
    return &stream_frame_;
  }
  // A stream of the mixer: 80 to 130 pixels a side, anywhere near the frame, from a source of
  // a small size.
  void* Stream() {
    const std::int32_t left = Coordinate();
    const std::int32_t top = Coordinate();
    stream_ = VideoStreamDesc{Pick(2),
                              Pick(7) != 0 ? 1 : 0,
                              Pick(3) == 0 ? Size() : 2 * Pick(70),
                              Pick(3) == 0 ? Size() : Pick(140),
                              FOURCC_YUY2,
                              left,
                              top,
                              Wrapped32(std::int64_t{left} + 79 + Pick(50)),
                              Wrapped32(std::int64_t{top} + 79 + Pick(50)),
                              Pick(120) - 10,
                              static_cast<std::uint32_t>(Pick(1)),
                              0};
    return &stream_;
  }
  // The style record for an overlay of the type: a stream for the mixer.
  void* StyleFor(std::int32_t type) {
    return !fakes_ && type == TYPE_VIDEO_MIXER && Pick(7) != 0 ? Stream() : Style();
  }
  // A style record as large as an image's: its version, then a layout whose show is the
  // second int32 as every style's is, then a crop and a size.
  void* Style() {
    if (Pick(7) == 0) {
      return nullptr;
    }
    style_ = ImageStyle{};
    style_.version =
        fakes_ || Pick(3) == 0 ? static_cast<std::uint32_t>(Pick(4)) : IMAGE_STYLE_VERSION_CROP;
    style_.layout = OverlayLayout{Pick(2), Pick(255), Pick(255), 0, 0, 0, ANCHOR_LEFT};
    if (!fakes_) {
      style_.layout.transparency = Pick(120) - 10;
      style_.layout.x = Coordinate();
      style_.layout.y = Coordinate();
      if (Pick(1) == 0) {
        style_.cropLeft = Size();
        style_.cropTop = Size();
        style_.cropRight = Size();
        style_.cropBottom = Size();
      }
      if (Pick(1) == 0) {
        style_.width = Size();
        style_.height = Size();
      }
    }
    return &style_;
  }

  void Record(std::uint32_t code) {
    OverlayRecord record{};
    record.id = Id();
    // Half the time the type last given with this id, so that records update overlays
    // rather than replace them.
    record.type = Pick(1) == 0 ? record_types_[static_cast<std::size_t>(record.id)] : AnyType();
    record_types_[static_cast<std::size_t>(record.id)] = record.type;
    record.content = Content(record.type);
    record.duration = Duration();
    record.priority = Priority();
    if (code == PARAM_CONTENT) {
      record.layout = OverlayLayout{Pick(2), 0, 0, 0, 0, 0, ANCHOR_LEFT};
      if (!fakes_) {  // where a picture lies, and how much of the video shows through it
        record.layout.transparency = Pick(120) - 10;
        record.layout.x = Coordinate();
        record.layout.y = Coordinate();
      }
    } else {
      record.styled = OverlayStyleLink{0, StyleFor(record.type)};
    }
    if (Pick(11) == 0) {
      manager_.SetParam(code, nullptr);
    } else if (code == PARAM_CONTENT && Pick(1) == 0) {
      manager_.GetParam(code, &record);
    } else {
      manager_.SetParam(code, &record);
    }
  }

  void FixedSlot() {
    // Of the library's slots, the image, the drawing and the mixer, for which this target
    // makes records, and codes that name no slot.
    const std::int32_t library_slots[] = {TYPE_IMAGE_LONG,  TYPE_DC_LONG,    TYPE_IMAGE_LONG,
                                          TYPE_DC_LONG,     TYPE_MANAGER,    TYPE_TEXT_LONG - 1,
                                          TYPE_VIDEO_MIXER, TYPE_VIDEO_MIXER};
    const std::int32_t type =
        fakes_ ? TYPE_TEXT_LONG - 1 + Pick(kSlots + 1) : library_slots[Pick(7)];
    void* const content = Content(type);
    const std::int32_t duration = Duration();
    FixedOverlayRecord fixed{0, type, content, duration, StyleFor(type)};
    const bool set = Pick(1) == 0;
    const std::int32_t result = set ? manager_.SetParam(PARAM_FIXED_OVERLAY, &fixed)
                                    : manager_.GetParam(PARAM_FIXED_OVERLAY, &fixed);
    if (result != RESULT_BAD_ARGUMENT && result != RESULT_OUT_OF_MEMORY) {
      slots_.insert(type);
    }
  }

  // A frame drawn with Process, or with ProcessEx and a timing that mostly follows on.
  void Frame() {
    const int padding = Pick(9) - 4;  // rows up to 4 bytes closer than a row, or further apart
    // The library's marquees move only in ProcessEx, and only while the frames follow on.
    if (Pick(3) == 0) {
      Draw(padding, false, nullptr);
      return;
    }
    // Mostly a frame on from the last; sometimes a jump back, to 0, far ahead or to any
    // value. The duration is mostly a frame's, sometimes 0, negative or any value.
    const std::int64_t duration = Pick(7) != 0 ? 400000 : input_.Int32();
    switch (Pick(15)) {
      case 0:
        timestamp_ = 0;
        break;
      case 1:
        timestamp_ = Wrapped(timestamp_, -10 * duration);
        break;
      case 2:
        timestamp_ = INT64_MAX - Pick(3);
        break;
      case 3:
        timestamp_ = (static_cast<std::int64_t>(input_.Int32()) << 32) | input_.Byte();
        break;
      default:
        timestamp_ = Wrapped(timestamp_, duration);
        break;
    }
    const FrameTiming timing{1, 0, duration, timestamp_};
    Draw(padding, true, Pick(5) == 0 ? nullptr : &timing);
  }

  // Runs the manager over a frame of the size it was told, as a host hands it in: exactly as
  // large as its rows, or stride x height bytes when the rows are closer than the width. A
  // size with no rows or columns comes with a small buffer, which nothing may be written to.
  void Draw(int padding, bool timed, const FrameTiming* timing) {
    const bool sized = width_ > 0 && height_ > 0;
    std::int32_t stride = 2 * width_ + padding;
    std::size_t bytes = 0;
    if (!sized) {
      bytes = 1 + static_cast<std::size_t>(Pick(63));
    } else {
      if (stride <= 0) {
        stride = 2 * width_;
      }
      const auto rows = static_cast<std::size_t>(height_);
      bytes = stride < 2 * width_ ? static_cast<std::size_t>(stride) * rows
                                  : static_cast<std::size_t>(stride) * (rows - 1) + 2 * width_;
    }
    std::vector<std::uint8_t> frame(bytes, 0x5A);
    void* const data = frame.data();
    factory_.drawn.clear();
    if (timed) {
      FrameTiming copy{};  // each call gets a record of its own, as a host would pass
      if (timing != nullptr) {
        copy = *timing;
      }
      manager_.ProcessEx(data, data, stride, stride, timing != nullptr ? &copy : nullptr);
    } else {
      manager_.Process(data, data, stride, stride);
    }
    if (fakes_ && sized) {
      CheckList();
    }
  }

  // Fakes: the results, failures and display times that the next calls meet.
  void Script() {
    if (!fakes_) {
      return;
    }
    const std::uint32_t codes[] = {PARAM_CONTENT, PARAM_DURATION, PARAM_LAYOUT, PARAM_STYLE,
                                   PARAM_DEVICE};
    switch (Pick(3)) {
      case 0: {
        const std::uint32_t code = codes[Pick(4)];
        const std::int32_t results[] = {0, 1, -3, RESULT_E_POINTER};
        factory_.set_results[code] = results[Pick(3)];
        break;
      }
      case 1: {
        const std::int32_t type = AnyType();
        if (factory_.failing_types.erase(type) == 0) {
          factory_.failing_types.insert(type);
        }
        break;
      }
      default: {
        if (factory_.live.empty()) {
          break;
        }
        auto chosen = factory_.live.begin();
        std::advance(chosen, Pick(static_cast<int>(factory_.live.size()) - 1));
        FakeProcessor& fake = **chosen;
        fake.hide_on_process = Pick(1) == 0;
        fake.answers_duration = Pick(5) != 0;
        fake.visible = Pick(2) - 1;
        fake.remaining = Duration();
        break;
      }
    }
  }

  // After a frame walk over fakes: every listed overlay drew, in priority order; each id has
  // its own processor; the fakes alive are the listed ones and the slots.
  void CheckList() {
    std::vector<std::pair<const FakeProcessor*, std::uint32_t>> listed;
    std::array<std::int32_t, 16> style{};
    for (std::int32_t id = 0; id < kIds; ++id) {
      std::uint32_t priority = 0;
      if (manager_.GetOverlayPriority(id, &priority) != 0) {
        continue;
      }
      factory_.style_reader = nullptr;
      manager_.GetOverlayStyle(id, style.data());
      if (factory_.style_reader == nullptr) {
        std::abort();
      }
      listed.emplace_back(factory_.style_reader, priority);
    }
    std::size_t next = 0;
    std::uint32_t previous_priority = 0xFFFFFFFFu;
    for (const FakeProcessor* drawn : factory_.drawn) {
      for (const auto& [processor, priority] : listed) {
        if (processor == drawn) {
          if (priority > previous_priority) {
            std::abort();  // drawn out of priority order
          }
          previous_priority = priority;
          ++next;
        }
      }
    }
    std::set<const FakeProcessor*> distinct;
    for (const auto& entry : listed) {
      distinct.insert(entry.first);
    }
    if (next != listed.size() || distinct.size() != listed.size() ||
        factory_.live.size() != listed.size() + slots_.size()) {
      std::abort();
    }
  }

  FuzzInput& input_;
  bool fakes_;
  kelvo_fuzz::FuzzTime time_;  // outlives the manager and its overlays
  FakeFactory factory_;
  CKelvoOverlayManager manager_;
  std::int64_t timestamp_ = 0;
  std::int32_t width_ = 0;
  std::int32_t height_ = 0;
  MosaicRegion region_{};
  MarqueeContent marquee_{};
  ImageContent image_{};
  DrawingContent drawing_{};
  ImageStyle style_{};
  VideoStreamDesc stream_{};
  VideoFrameRecord stream_frame_{};
  std::vector<std::uint8_t> stream_bytes_;
  std::uint8_t nothing_ = 0;  // where an empty stream frame points: nothing may be read there
  std::array<std::int32_t, kIds> record_types_{};
  std::set<std::int32_t> slots_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzInput input(data, size);
  const bool fakes = input.Byte() % 4 != 0;
  ManagerRun run(input, fakes);
  for (int step = 0; step < 64 && !input.empty(); ++step) {
    run.Step();
  }
  run.Finish();
  return 0;
}

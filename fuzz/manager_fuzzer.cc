// Drives an overlay manager with any sequence of adds, moves, restyles, records, fixed slots,
// surface lists, frame sizes and frames (timestamps jumping back, huge, zero, durations of 0
// or less), on the library's mosaics and marquees or on fake processors whose results, failures and
// display times the input scripts. After every frame walk over fakes the list is checked:
// every listed overlay was drawn, in priority order, and no overlay is owned twice or lost.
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
#include "fuzz_input.h"
#include "kelvo/kelvo.h"
#include "support/fake_processor.h"

namespace {

using kelvo::CKelvoOverlayManager;
using kelvo::testing::FakeFactory;
using kelvo::testing::FakeProcessor;
using kelvo_fuzz::FuzzInput;

constexpr int kIds = 12;
constexpr int kSlots = 5;

// a + b, wrapping around as the host's clock value might.
std::int64_t Wrapped(std::int64_t a, std::int64_t b) {
  return static_cast<std::int64_t>(static_cast<std::uint64_t>(a) + static_cast<std::uint64_t>(b));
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

std::uint64_t FuzzTicks(void* context) { return *static_cast<std::uint64_t*>(context); }

class ManagerRun {
 public:
  ManagerRun(FuzzInput& input, bool fakes)
      : input_(input),
        fakes_(fakes),
        manager_(fakes ? factory_.factory() : kelvo::ProcessorFactory::Library()) {
    factory_.log_frames = false;
  }

  void Step() {
    switch (Pick(15)) {
      case 0:
        width_ = Pick(140) - 4;
        height_ = Pick(70) - 4;
        manager_.SetFrameSize(width_, height_);
        break;
      case 1: {
        const std::int32_t type = ShortType();
        manager_.AddOverlay(Id(), type, Content(type), Duration());
        break;
      }
      case 2:
        manager_.SetOverlayPriority(Id(), ShortType(), Priority());
        break;
      case 3: {
        std::uint32_t priority = 0;
        manager_.GetOverlayPriority(Id(), Pick(7) == 0 ? nullptr : &priority);
        break;
      }
      case 4:
        manager_.SetOverlayStyle(Id(), ShortType(), Style());
        break;
      case 5: {
        std::array<std::int32_t, 32> out{};  // as large as any listed overlay's style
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
        DeviceRecord device{nullptr, nullptr, input_.Int32()};
        manager_.SetParam(PARAM_DEVICE, Pick(7) == 0 ? nullptr : &device);
        manager_.GetParam(PARAM_DEVICE, &device);
        break;
      }
      case 13: {
        KelvoTimeSource source{&FuzzTicks, nullptr, &ticks_};
        manager_.SetParam(PARAM_TIME_SOURCE, &source);
        break;
      }
      case 14:
        // Time jumps forward by up to an hour, or back.
        ticks_ = Pick(3) == 0 ? ticks_ / 2
                              : ticks_ + static_cast<std::uint32_t>(input_.Int32()) % 3600000;
        break;
      default:
        Script();
        break;
    }
  }

 private:
  // A value from 0 to limit (at most 255) from one byte.
  int Pick(int limit) { return input_.Byte() % (limit + 1); }
  std::int32_t Id() { return Pick(kIds - 1); }
  std::int32_t ShortType() {
    if (!fakes_) {  // the library's mosaic and marquee, or codes the interface refuses
      const std::int32_t codes[] = {TYPE_MOSAIC, TYPE_MOSAIC, TYPE_MARQUEE,
                                    8,           -1,          TYPE_MOSAIC_LONG};
      return codes[Pick(5)];
    }
    return Pick(9) - 1;
  }
  std::int32_t AnyType() {
    if (!fakes_) {
      const std::int32_t codes[] = {TYPE_MOSAIC, TYPE_MOSAIC_LONG, TYPE_MARQUEE};
      return codes[Pick(2)];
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
  // Content for an overlay of the type, or null: a marquee's content for the library's
  // marquee, otherwise a mosaic region (which a fake reads as its label).
  void* Content(std::int32_t type) {
    if (Pick(7) == 0) {
      return nullptr;
    }
    // Mostly near the frame; now and then any 32-bit value.
    const auto coordinate = [&] { return Pick(15) == 0 ? input_.Int32() : Pick(255) - 60; };
    if (!fakes_ && type == TYPE_MARQUEE) {
      MarqueeContent& content = marquee_;
      content = MarqueeContent{};
      content.version = Pick(3) == 0 ? static_cast<std::uint32_t>(Pick(3)) : 2;
      content.text = kTicker;
      content.font = TickerFont();
      content.x = Pick(3) == 0 ? coordinate() : Pick(static_cast<int>(width_ > 0 ? width_ : 1));
      content.y = Pick(3) == 0 ? coordinate() : Pick(static_cast<int>(height_ > 0 ? height_ : 1));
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
        content.clipLeft = coordinate();
        content.clipTop = coordinate();
        content.clipRight = coordinate();
        content.clipBottom = coordinate();
      } else {  // the whole frame
        content.clipRight = width_ - 1;
        content.clipBottom = height_ - 1;
      }
      return &content;
    }
    region_ = MosaicRegion{0, coordinate(), coordinate(), coordinate(), coordinate(), Pick(7)};
    return &region_;
  }
  void* Style() {
    if (Pick(7) == 0) {
      return nullptr;
    }
    style_ = {0, Pick(2), Pick(255), Pick(255)};
    return style_.data();
  }

  void Record(std::uint32_t code) {
    OverlayRecord record{};
    record.type = AnyType();
    record.content = Content(record.type);
    record.duration = Duration();
    record.id = Id();
    record.priority = Priority();
    if (code == PARAM_CONTENT) {
      record.layout = OverlayLayout{Pick(2), 0, 0, 0, 0, 0, ANCHOR_LEFT};
    } else {
      record.styled = OverlayStyleLink{0, Style()};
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
    // The library's slots would hold classes this target gives no valid records; fakes only.
    const std::int32_t type = fakes_ ? TYPE_TEXT_LONG - 1 + Pick(kSlots + 1) : TYPE_MANAGER;
    FixedOverlayRecord fixed{0, type, Content(type), Duration(), Style()};
    const bool set = Pick(1) == 0;
    const std::int32_t result = set ? manager_.SetParam(PARAM_FIXED_OVERLAY, &fixed)
                                    : manager_.GetParam(PARAM_FIXED_OVERLAY, &fixed);
    if (result != RESULT_BAD_ARGUMENT && result != RESULT_OUT_OF_MEMORY) {
      slots_.insert(type);
    }
  }

  // A frame of the size the manager was told, exactly as large as its rows, or no frame.
  void Frame() {
    const bool sized = width_ > 0 && height_ > 0;
    const int padding = Pick(5);
    const std::int32_t stride = sized ? 2 * width_ + padding : 0;
    std::vector<std::uint8_t> frame(
        sized ? static_cast<std::size_t>(stride) * (height_ - 1) + 2 * width_ : 0, 0x5A);
    void* const data = sized ? frame.data() : nullptr;
    factory_.drawn.clear();
    if (Pick(1) == 0) {
      manager_.Process(data, data, stride, stride);
    } else {
      // A frame on from the last, or a jump back, to 0, far ahead or to any value; the
      // duration is mostly a frame's, sometimes 0, negative or any value.
      const std::int64_t duration = Pick(7) != 0 ? 400000 : input_.Int32();
      switch (Pick(7)) {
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
      FrameTiming timing{1, 0, duration, timestamp_};
      manager_.ProcessEx(data, data, stride, stride, Pick(5) == 0 ? nullptr : &timing);
    }
    if (fakes_ && data != nullptr) {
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
        if (!factory_.failing_types.erase(type)) {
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
  FakeFactory factory_;
  CKelvoOverlayManager manager_;
  std::uint64_t ticks_ = 1000000;
  std::int64_t timestamp_ = 0;
  std::int32_t width_ = 0;
  std::int32_t height_ = 0;
  MosaicRegion region_{};
  MarqueeContent marquee_{};
  std::array<std::int32_t, 4> style_{};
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
  return 0;
}

// A picture is read with the image overlay's lock left (and, through the manager, with the
// manager's left too): frames go on while a load is held on a latch, control calls made
// meanwhile land after it in the order they were made, and the picture is ready when
// SetParam returns. Run under ThreadSanitizer too.
#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "compose/overlay_manager.h"
#include "compose/processor_factory.h"
#include "kelvo/kelvo.h"
#include "picture/image_overlay.h"
#include "picture/picture_reader.h"

namespace kelvo {
namespace {

constexpr int kWidth = 64;
constexpr int kHeight = 32;
constexpr int kStride = 2 * kWidth;

// A latch the test opens; loads that reach it wait until then.
class Latch {
 public:
  void Open() {
    const std::lock_guard<std::mutex> guard(mutex_);
    open_ = true;
    opened_.notify_all();
  }
  void Pass() {
    arrived_.fetch_add(1);
    std::unique_lock<std::mutex> guard(mutex_);
    opened_.wait(guard, [&] { return open_; });
  }
  [[nodiscard]] int arrivals() const { return arrived_.load(); }
  // Spins until count loads have reached the latch.
  void AwaitArrivals(int count) const {
    while (arrived_.load() < count) {
      std::this_thread::yield();
    }
  }

 private:
  std::mutex mutex_;
  std::condition_variable opened_;
  bool open_ = false;
  std::atomic<int> arrived_{0};
};

// Pictures named by one character: 'r' solid red, 'b' solid blue, 'x' no picture; each of
// 16 x 8 pixels, opaque. A load of a name in latched waits on the latch as it opens the file.
class LatchedReader final : public picture::PictureReader {
 public:
  Latch latch;
  std::u16string latched;
  // Loads that have passed the latch (and so have read their file).
  std::atomic<int> passed{0};

  std::unique_ptr<picture::PictureFile> NewFile() override { return std::make_unique<File>(*this); }

 private:
  class File final : public picture::PictureFile {
   public:
    explicit File(LatchedReader& reader) : reader_(reader) {}
    platform::PictureStatus Open(const platform::WideChar* path) override {
      name_ = static_cast<char16_t>(path[0]);
      if (reader_.latched.find(name_) != std::u16string::npos) {
        reader_.latch.Pass();
        reader_.passed.fetch_add(1);
      }
      return name_ == u'r' || name_ == u'b' ? platform::PictureStatus::kOk
                                            : platform::PictureStatus::kCannotOpen;
    }
    [[nodiscard]] std::int32_t width() const override { return 16; }
    [[nodiscard]] std::int32_t height() const override { return 8; }
    platform::PictureStatus Scale(const platform::PictureRect& /*source*/, std::int32_t width,
                                  std::int32_t height, platform::PicturePixels* out) override {
      if (!platform::AllocatePicturePixels(width, height, out)) {
        return platform::PictureStatus::kNoMemory;
      }
      const std::uint8_t bgra[4] = {static_cast<std::uint8_t>(name_ == u'b' ? 255 : 0), 0,
                                    static_cast<std::uint8_t>(name_ == u'r' ? 255 : 0), 255};
      for (std::int32_t i = 0; i < width * height; ++i) {
        std::memcpy(out->pixels.get() + 4 * i, bgra, 4);
      }
      return platform::PictureStatus::kOk;
    }

   private:
    LatchedReader& reader_;
    char16_t name_ = 0;
  };
};

std::int32_t SetPicture(CKelvoBaseVideoProcessor& overlay, const char16_t* name) {
  platform::WideChar path[2] = {static_cast<platform::WideChar>(name[0]), 0};
  ImageContent content{path};
  return overlay.SetParam(PARAM_CONTENT, &content);
}

std::int32_t Remaining(CKelvoBaseVideoProcessor& overlay) {
  std::int32_t remaining = 0;
  overlay.GetParam(PARAM_DURATION, &remaining);
  return remaining;
}

// The V byte of the top-left pixel pair after a frame of grey: red pictures give V 255,
// blue ones V 107, none 128.
int DrawnV(CKelvoBaseVideoProcessor& processor) {
  std::vector<std::uint8_t> frame(static_cast<std::size_t>(kStride) * kHeight, 128);
  processor.Process(frame.data(), frame.data(), kStride, kStride);
  return frame[3];
}

class ImageOverlayLoad : public ::testing::Test {
 protected:
  ImageOverlayLoad() {
    overlay_.SetPictureReader(&reader_);
    overlay_.SetFrameSize(kWidth, kHeight);
    EXPECT_EQ(RESULT_OK, SetPicture(overlay_, u"r"));
    std::int32_t endless = DURATION_ENDLESS;
    overlay_.SetParam(PARAM_DURATION, &endless);
  }

  LatchedReader reader_;
  CKelvoOverlayImage overlay_;
};

TEST_F(ImageOverlayLoad, FramesGoOnWhileAPictureIsRead) {
  ASSERT_EQ(255, DrawnV(overlay_));
  reader_.latched = u"b";
  std::int32_t result = -1;
  std::thread control([&] { result = SetPicture(overlay_, u"b"); });
  reader_.latch.AwaitArrivals(1);
  // The load is held in the middle: frames draw the picture held, and reading the display
  // time does not wait either.
  EXPECT_EQ(255, DrawnV(overlay_));
  EXPECT_EQ(-1, Remaining(overlay_));
  reader_.latch.Open();
  control.join();
  EXPECT_EQ(RESULT_OK, result);  // returned with the new picture in place
  EXPECT_EQ(107, DrawnV(overlay_));
}

TEST_F(ImageOverlayLoad, AControlCallMadeDuringALoadLandsAfterIt) {
  // A file that cannot be read hides the overlay; a display time given after it shows it
  // again, whichever thread is quicker once the load is let go.
  reader_.latched = u"x";
  std::int32_t load_result = -1;
  std::thread load([&] { load_result = SetPicture(overlay_, u"x"); });
  reader_.latch.AwaitArrivals(1);
  std::atomic<bool> later_saw_load_done{false};
  std::atomic<bool> later_done{false};
  std::thread later([&] {
    std::int32_t seconds = 30;
    overlay_.SetParam(PARAM_DURATION, &seconds);
    later_saw_load_done = reader_.passed.load() == 1;
    later_done = true;
  });
  // The later call waits for the load (or, were it not to, is done before it).
  while (overlay_.calls_held_back() == 0 && !later_done.load()) {
    std::this_thread::yield();
  }
  reader_.latch.Open();
  load.join();
  later.join();
  EXPECT_EQ(1, load_result);
  EXPECT_TRUE(later_saw_load_done);
  EXPECT_GT(Remaining(overlay_), 0);
  EXPECT_EQ(255, DrawnV(overlay_));  // the held picture stays, shown again
}

TEST_F(ImageOverlayLoad, AFrameSizeChangeDuringALoadReadsTheNewPictureForTheNewSize) {
  reader_.latched = u"b";
  std::thread load([&] { SetPicture(overlay_, u"b"); });
  reader_.latch.AwaitArrivals(1);
  std::atomic<bool> resized{false};
  std::thread resize([&] {
    overlay_.SetFrameSize(kWidth / 2, kHeight / 2);
    resized = true;
  });
  // The resize waits for the load (or, were it not to, reloads at the latch itself).
  while (overlay_.calls_held_back() == 0 && !resized.load() && reader_.latch.arrivals() < 2) {
    std::this_thread::yield();
  }
  EXPECT_EQ(1, reader_.latch.arrivals());
  reader_.latch.Open();
  load.join();
  resize.join();
  BoundsRecord bounds{};
  ASSERT_EQ(RESULT_OK, overlay_.GetParam(PARAM_BOUNDS, &bounds));
  EXPECT_EQ(1, bounds.visible);
  EXPECT_EQ(16, bounds.surfaceInfo->target.right);
  EXPECT_EQ(8, bounds.surfaceInfo->target.bottom);
  EXPECT_EQ(107, DrawnV(overlay_));
}

// Image overlays made by the manager read through the latched reader; everything else as
// the library makes it.
struct LatchedFactory {
  LatchedReader* reader = nullptr;
  static CKelvoBaseVideoProcessor* Create(void* context, std::int32_t type) {
    if (type == TYPE_IMAGE || type == TYPE_IMAGE_LONG) {
      auto* image = new CKelvoOverlayImage;
      image->SetPictureReader(static_cast<LatchedFactory*>(context)->reader);
      return image;
    }
    return CreateVideoProcessor(&type);
  }
};

TEST(ManagerPictureLoad, FramesGoOnWhilePicturesAreAdded) {
  LatchedReader reader;
  LatchedFactory factory{&reader};
  CKelvoOverlayManager manager(ProcessorFactory{&LatchedFactory::Create, &factory});
  manager.SetFrameSize(kWidth, kHeight);
  IOverlayManager* overlays = nullptr;
  ASSERT_EQ(RESULT_OK, manager.GetParam(PARAM_MANAGER, &overlays));
  platform::WideChar red[2] = {u'r', 0};
  ImageContent red_content{red};
  ASSERT_EQ(RESULT_OK, overlays->AddOverlay(1, TYPE_IMAGE, &red_content, DURATION_ENDLESS));
  ASSERT_EQ(255, DrawnV(manager));

  // A second picture over the first, held while it is read.
  reader.latched = u"b";
  platform::WideChar blue[2] = {u'b', 0};
  ImageContent blue_content{blue};
  std::int32_t added = -1;
  std::thread add([&] { added = overlays->AddOverlay(2, TYPE_IMAGE, &blue_content, 30); });
  reader.latch.AwaitArrivals(1);
  EXPECT_EQ(255, DrawnV(manager));  // the frame walk does not wait for the load
  reader.latch.Open();
  add.join();
  EXPECT_EQ(RESULT_OK, added);
  // Of equal priorities the one added later is drawn later, on top.
  EXPECT_EQ(107, DrawnV(manager));
}

// A record that removes an overlay, sent while that overlay is still being added, lands
// after the add: the overlay ends up removed, not listed after its removal.
TEST(ManagerPictureLoad, ARemovalMadeDuringAnAddLandsAfterIt) {
  LatchedReader reader;
  LatchedFactory factory{&reader};
  CKelvoOverlayManager manager(ProcessorFactory{&LatchedFactory::Create, &factory});
  manager.SetFrameSize(kWidth, kHeight);
  IOverlayManager* overlays = nullptr;
  ASSERT_EQ(RESULT_OK, manager.GetParam(PARAM_MANAGER, &overlays));
  reader.latched = u"b";
  platform::WideChar blue[2] = {u'b', 0};
  ImageContent blue_content{blue};
  std::int32_t added = -1;
  std::thread add([&] { added = overlays->AddOverlay(2, TYPE_IMAGE, &blue_content, 30); });
  reader.latch.AwaitArrivals(1);
  std::atomic<std::int32_t> removed{-1};
  std::thread remove([&] {
    OverlayRecord record{};
    record.type = TYPE_IMAGE;
    record.id = 2;
    record.layout.show = 0;
    removed = manager.SetParam(PARAM_CONTENT, &record);
  });
  // The removal waits for the add (or, were it not to, is done before it).
  while (manager.calls_held_back() == 0 && removed.load() == -1) {
    std::this_thread::yield();
  }
  reader.latch.Open();
  add.join();
  remove.join();
  EXPECT_EQ(RESULT_OK, added);
  EXPECT_EQ(RESULT_OK, removed.load());  // it found the overlay to remove
  std::uint32_t priority = 0;
  EXPECT_EQ(RESULT_BAD_ARGUMENT, overlays->GetOverlayPriority(2, &priority));
  EXPECT_EQ(128, DrawnV(manager));
}

TEST(ManagerPictureLoad, TheFixedImageSlotLoadsWithoutHoldingFramesUp) {
  LatchedReader reader;
  LatchedFactory factory{&reader};
  CKelvoOverlayManager manager(ProcessorFactory{&LatchedFactory::Create, &factory});
  manager.SetFrameSize(kWidth, kHeight);
  reader.latched = u"b";
  platform::WideChar blue[2] = {u'b', 0};
  ImageContent blue_content{blue};
  FixedOverlayRecord fixed{};
  fixed.type = TYPE_IMAGE_LONG;
  fixed.content = &blue_content;
  fixed.duration = DURATION_ENDLESS;
  std::int32_t result = -1;
  std::thread set([&] { result = manager.SetParam(PARAM_FIXED_OVERLAY, &fixed); });
  reader.latch.AwaitArrivals(1);
  EXPECT_EQ(128, DrawnV(manager));
  reader.latch.Open();
  set.join();
  EXPECT_EQ(RESULT_OK, result);
  EXPECT_EQ(107, DrawnV(manager));
}

}  // namespace
}  // namespace kelvo

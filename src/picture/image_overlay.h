// The image overlay: a picture file, optionally cropped and scaled, blended into every frame
// at its anchor point for its display time, and copied into a surface for hosts that compose
// on the graphics card.
#ifndef KELVO_PICTURE_IMAGE_OVERLAY_H_
#define KELVO_PICTURE_IMAGE_OVERLAY_H_

#include <array>
#include <cstdint>

#include "core/common_parameters.h"
#include "core/processor_impl.h"
#include "core/yuv_constants.h"
#include "kelvo/picture_records.h"
#include "picture/layer_placement.h"
#include "picture/picture_layer.h"
#include "picture/picture_reader.h"
#include "platform/picture_file.h"
#include "platform/surface.h"

namespace kelvo {

class CKelvoOverlayImage final : public ProcessorImpl<CKelvoBaseVideoProcessor> {
 public:
  CKelvoOverlayImage();
  ~CKelvoOverlayImage() override = default;

  void SetFrameSize(std::int32_t width, std::int32_t height) override;
  std::int32_t GetParam(std::uint32_t code, void* record) override;
  std::int32_t SetParam(std::uint32_t code, void* record) override;
  std::int32_t Process(void* data, void* data2, std::int32_t stride, std::int32_t extra) override;

  // Control calls waiting for a load of another thread to end.
  [[nodiscard]] std::int32_t calls_held_back() const { return common_.lock.threads_in_wait(); }

  // Picture files are read through reader from now on; null restores the platform's. The
  // reader must outlive the overlay's loads.
  void SetPictureReader(picture::PictureReader* reader) { reader_ = reader; }

 private:
  // Crop rectangle in the picture file, right and bottom inclusive; all 0: no crop.
  struct Crop {
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t right = 0;
    std::int32_t bottom = 0;

    bool operator==(const Crop&) const = default;
  };

  std::int32_t SetContent(const ImageContent& content);
  std::int32_t SetLayout(const OverlayLayout& layout);
  std::int32_t SetStyle(const ImageStyle& style);
  void WriteLayout(void* layout);
  void WriteBounds(void* record);

  // What a load reads: taken under the lock, read without it.
  struct LoadRequest {
    std::array<platform::WideChar, platform::kMaxPicturePathLength + 1> path{};
    Crop crop;
    std::int32_t requested_width = 0;
    std::int32_t requested_height = 0;
  };
  // What it read: the scaled pixels, or the failure.
  struct LoadedPicture {
    platform::PictureStatus status = platform::PictureStatus::kBadRequest;
    platform::PicturePixels pixels;
    bool crop_clamped = false;  // crop holds the request's crop clamped to the picture
    Crop crop;
  };

  // Reads, crops and scales the file: 0, 1 when the pixels or the layer cannot be
  // allocated, E_FAIL for every other failure (the held pixels then stay as they were).
  // Called under the lock; the file is read with the lock left, when this thread holds it
  // once, so that frames go on meanwhile. Other control calls wait for the load to end.
  std::int32_t LoadPicture();
  // Opens, crops and scales the file of a request; touches no state of the overlay.
  [[nodiscard]] LoadedPicture ReadPicture(const LoadRequest& request) const;
  // Takes a read picture in, under the lock.
  std::int32_t InstallPicture(const LoadRequest& request, LoadedPicture& loaded);
  // Under the lock: waits while a load of another thread is reading the file (unless this
  // thread holds the lock more than once and so cannot leave it).
  void WaitForLoad();
  // Copies the pixels into a new surface with the overall transparency applied to alpha.
  void FillPictureSurface();
  // Converts the held pixels into a new layer and places it: 0, or 1 when no pixels are held
  // or the layer cannot be allocated (no layer is held then).
  std::int32_t ConvertPicture();
  // Shown, endless and expiry all 0.
  void Hide() { common_.display_time.SetDuration(0); }

  CommonParameters common_{CommonParameters::kDisplayTime};
  std::array<platform::WideChar, platform::kMaxPicturePathLength + 1> path_{};
  std::int32_t transparency_ = 0;
  std::int32_t x_ = 0;
  std::int32_t y_ = 0;
  Crop crop_;
  std::int32_t requested_width_ = 0;
  std::int32_t requested_height_ = 0;
  platform::PicturePixels pixels_;
  // What the picture is converted with (kFullRangeBt601 by default).
  YuvConstants color_constants_ = kFullRangeBt601;
  picture::PictureLayer layer_;
  picture::LayerPlacement placement_;
  DeviceRecord device_{};
  platform::SurfaceHandle surface_;
  SurfaceInfo surface_info_{};
  picture::PictureReader* reader_ = nullptr;
  // A load is reading its file with the lock left.
  bool loading_ = false;
};

}  // namespace kelvo

#endif  // KELVO_PICTURE_IMAGE_OVERLAY_H_

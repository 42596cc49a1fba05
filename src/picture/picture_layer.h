// The premultiplied picture of a picture overlay, with a frame weight for every pixel.
#ifndef KELVO_PICTURE_PICTURE_LAYER_H_
#define KELVO_PICTURE_PICTURE_LAYER_H_

#include <cstddef>
#include <cstdint>
#include <memory>

namespace kelvo::picture {

// The weight that keeps the frame unchanged; 0 replaces it.
inline constexpr std::uint16_t kKeepFrame = 256;
// Spare bytes after each buffer, so that a 16-byte group may be read past the last pixel.
inline constexpr std::size_t kSpareBytes = 16;

// Two buffers of the same geometry: values in YUY2 order (2 bytes a pixel, each multiplied by
// the pixel's opacity) and weights (one 16-bit entry a pixel: how much of the frame stays).
// Rows follow one another without padding.
class PictureLayer {
 public:
  PictureLayer() = default;
  PictureLayer(const PictureLayer&) = delete;
  PictureLayer& operator=(const PictureLayer&) = delete;
  PictureLayer(PictureLayer&&) noexcept = default;
  PictureLayer& operator=(PictureLayer&&) noexcept = default;
  ~PictureLayer() = default;

  // Allocates an empty layer of width x height (values 0, weights 256), replacing what was
  // held. Returns false, holding nothing, when a size is negative or the buffers cannot be
  // allocated.
  bool Allocate(std::int32_t width, std::int32_t height);
  // Frees both buffers.
  void Reset();
  // Values 0 and weights 256 everywhere.
  void Clear();

  [[nodiscard]] bool held() const { return values_ != nullptr; }
  [[nodiscard]] std::int32_t width() const { return width_; }
  [[nodiscard]] std::int32_t height() const { return height_; }
  std::uint8_t* values() { return values_.get(); }
  std::uint16_t* weights() { return weights_.get(); }
  [[nodiscard]] const std::uint8_t* values() const { return values_.get(); }
  [[nodiscard]] const std::uint16_t* weights() const { return weights_.get(); }
  // Pixels of the whole layer.
  [[nodiscard]] std::size_t pixel_count() const {
    return static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_);
  }

 private:
  std::unique_ptr<std::uint8_t[]> values_;
  std::unique_ptr<std::uint16_t[]> weights_;
  std::int32_t width_ = 0;
  std::int32_t height_ = 0;
};

}  // namespace kelvo::picture

#endif  // KELVO_PICTURE_PICTURE_LAYER_H_

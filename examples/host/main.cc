// A host that pixelates a rectangle of its frames with a mosaic processor.
#include <kelvo/kelvo.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

int main() {
  constexpr int kWidth = 640;
  constexpr int kHeight = 360;
  constexpr int kStride = kWidth * 2;  // YUY2: two bytes a pixel

  std::int32_t type = TYPE_MOSAIC;
  std::unique_ptr<CKelvoBaseVideoProcessor> mosaic(CreateVideoProcessor(&type));
  if (!mosaic) {
    std::fprintf(stderr, "no mosaic processor\n");
    return 1;
  }
  mosaic->SetFrameSize(kWidth, kHeight);
  MosaicRegion region{0, 100, 50, 299, 249, 3};  // inclusive corners, 16-pixel blocks
  std::int32_t seconds = 10;                      // hidden again after 10 s (-1: never)
  if (mosaic->SetParam(PARAM_CONTENT, &region) != RESULT_OK ||
      mosaic->SetParam(PARAM_DURATION, &seconds) != RESULT_OK) {
    return 1;
  }

  std::vector<std::uint8_t> frame(static_cast<std::size_t>(kStride) * kHeight);
  for (std::size_t i = 0; i < frame.size(); ++i) {
    frame[i] = static_cast<std::uint8_t>(i * 7);
  }
  // Once per frame: the processor changes the frame in place.
  mosaic->Process(frame.data(), frame.data(), kStride, kStride);

  std::int32_t remaining = 0;
  mosaic->GetParam(PARAM_DURATION, &remaining);
  const std::uint8_t* block = &frame[50 * kStride + 100 * 2];
  const bool flat = block[0] == block[2] && block[0] == block[kStride + 4];
  std::printf("remaining %d s, block flat: %s\n", remaining, flat ? "yes" : "no");
  return flat && remaining > 0 ? 0 : 1;
}

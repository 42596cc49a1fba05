// A reference for scaled pictures: separable Lanczos-3 resampling of one plane, computed in
// double precision, pixel centres aligned, the kernel widened when shrinking, edges clamped.
#ifndef KELVO_TESTS_SUPPORT_REFERENCE_SCALER_H_
#define KELVO_TESTS_SUPPORT_REFERENCE_SCALER_H_

#include <cstdint>
#include <vector>

namespace kelvo_test {

// A plane of values, row after row.
struct Plane {
  int width = 0;
  int height = 0;
  std::vector<double> values;
};

Plane ScalePlaneReference(const Plane& source, int width, int height);

// The plane read from 8-bit samples: width x height samples, rows pitch bytes apart, the
// samples step bytes apart within a row (2 for YUY2 luma, 4 for its U or V).
Plane ReadPlane(const std::uint8_t* samples, int width, int height, int pitch, int step);

// Peak signal-to-noise ratio in dB of actual against the reference (clamped to 0 to 255).
double PeakSignalToNoise(const Plane& reference, const Plane& actual);

// A YUY2 picture with gradients, fine and coarse waves and hard-edged blocks in each plane,
// rows pitch bytes apart.
std::vector<std::uint8_t> MakeYuy2Pattern(int width, int height, int pitch);

}  // namespace kelvo_test

#endif  // KELVO_TESTS_SUPPORT_REFERENCE_SCALER_H_

/*
 * A plain, slow Lanczos scaler in double precision, with the tools to hold another scaler's output
 * against it. ReadPlane lifts one channel out of interleaved bytes, ScalePlaneReference resizes
 * it, and PeakSignalToNoise rates how close the other result came. MakeYuy2Pattern supplies a
 * repeatable source frame.
 */
#include "support/reference_scaler.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

namespace kelvo_test {
namespace {

constexpr double kLobes = 3.0;

double Sinc(double x) {
  // The limit at zero, where the division below would be 0 / 0.
  if (std::fabs(x) < 1e-12) {
    return 1.0;
  }
  const double angle = std::numbers::pi * x;
  return std::sin(angle) / angle;
}

double Lanczos(double x) { return std::fabs(x) < kLobes ? Sinc(x) * Sinc(x / kLobes) : 0.0; }

struct Tap {
  int index;
  double weight;
};

// The normalised taps of every output sample of a line of input_size samples.
std::vector<std::vector<Tap>> LineTaps(int input_size, int output_size) {
  // Shrinking 4 samples to 2 gives scale 2 and stretch 2; output 0 is then centred at 0.5 and
  // looks at inputs -6 to 7.
  const double scale = static_cast<double>(input_size) / output_size;
  // Shrinking widens the kernel to cover the inputs being merged; enlarging keeps its natural
  // width.
  const double stretch = std::max(scale, 1.0);
  std::vector<std::vector<Tap>> taps(output_size);
  for (int out = 0; out < output_size; ++out) {
    const double centre = (out + 0.5) * scale - 0.5;
    const int first = static_cast<int>(std::floor(centre - kLobes * stretch));
    const int last = static_cast<int>(std::ceil(centre + kLobes * stretch));
    double sum = 0.0;
    for (int k = first; k <= last; ++k) {
      const double weight = Lanczos((k - centre) / stretch);
      if (weight != 0.0) {
        // Positions past an end reuse the edge sample, so one index may occur in several taps.
        taps[out].push_back(Tap{std::clamp(k, 0, input_size - 1), weight});
        sum += weight;
      }
    }
    // Dividing by the sum keeps a flat line flat at the same value.
    for (Tap& tap : taps[out]) {
      tap.weight /= sum;
    }
  }
  return taps;
}

}  // namespace

// Scales across first, then down. The intermediate has the new width and the old height, and
// nothing is rounded or clamped, so results may overshoot 0 to 255.
Plane ScalePlaneReference(const Plane& source, int width, int height) {
  const auto columns = LineTaps(source.width, width);
  const auto rows = LineTaps(source.height, height);
  std::vector<double> across(static_cast<std::size_t>(width) * source.height);
  for (int y = 0; y < source.height; ++y) {
    const double* line = &source.values[static_cast<std::size_t>(y) * source.width];
    for (int x = 0; x < width; ++x) {
      double sum = 0.0;
      for (const Tap& tap : columns[x]) {
        sum += tap.weight * line[tap.index];
      }
      across[static_cast<std::size_t>(y) * width + x] = sum;
    }
  }
  Plane result{width, height, std::vector<double>(static_cast<std::size_t>(width) * height)};
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      double sum = 0.0;
      for (const Tap& tap : rows[y]) {
        sum += tap.weight * across[static_cast<std::size_t>(tap.index) * width + x];
      }
      result.values[static_cast<std::size_t>(y) * width + x] = sum;
    }
  }
  return result;
}

// The step is the distance in bytes between samples of one channel: 2 for luma in YUY2, 4 for
// either chroma.
Plane ReadPlane(const std::uint8_t* samples, int width, int height, int pitch, int step) {
  Plane plane{width, height, std::vector<double>(static_cast<std::size_t>(width) * height)};
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      plane.values[static_cast<std::size_t>(y) * width + x] =
          samples[static_cast<std::size_t>(y) * pitch + static_cast<std::size_t>(x) * step];
    }
  }
  return plane;
}

double PeakSignalToNoise(const Plane& reference, const Plane& actual) {
  if (reference.width != actual.width || reference.height != actual.height) {
    return 0.0;
  }
  double squares = 0.0;
  for (std::size_t i = 0; i < reference.values.size(); ++i) {
    // Only the reference is clamped, since its overshoot cannot be held in bytes.
    const double difference = std::clamp(reference.values[i], 0.0, 255.0) - actual.values[i];
    squares += difference * difference;
  }
  const double mean = squares / static_cast<double>(reference.values.size());
  // Identical planes would divide by zero, so 200 stands for a perfect match. An error of 1 in
  // every sample gives about 48.1 dB.
  return mean == 0.0 ? 200.0 : 10.0 * std::log10(255.0 * 255.0 / mean);
}

// The pitch must be at least 2 * width rounded up to a multiple of 4, because chroma is written
// for whole pixel pairs. Padding keeps 0x5a.
std::vector<std::uint8_t> MakeYuy2Pattern(int width, int height, int pitch) {
  std::vector<std::uint8_t> frame(static_cast<std::size_t>(pitch) * height, 0x5a);
  const auto sample = [](double value) {
    return static_cast<std::uint8_t>(std::clamp(std::lround(value), 0L, 255L));
  };
  const double tau = 2.0 * std::numbers::pi;
  for (int y = 0; y < height; ++y) {
    std::uint8_t* row = &frame[static_cast<std::size_t>(y) * pitch];
    const double fy = static_cast<double>(y) / height;
    for (int x = 0; x < width; ++x) {
      const double fx = static_cast<double>(x) / width;
      double luma = 128.0 + 50.0 * std::sin(40.0 * fx * fx + 3.0 * fy) +
                    30.0 * std::sin(tau * (25.0 * fx + 7.0 * fy)) * std::cos(12.0 * fy) +
                    20.0 * std::sin(tau * 60.0 * fx * fy);
      // Raised blocks add hard edges to the smooth waves.
      if ((x / 97 + y / 61) % 3 == 0) {
        luma += 35.0;
      }
      row[2 * x] = sample(luma);
      // Two pixels share one U and one V, computed at the left pixel and stored as Y U Y V.
      if (x % 2 == 0) {
        const double u = 128.0 + 60.0 * std::sin(9.0 * fx + 5.0 * fy) +
                         ((x / 150 + y / 90) % 2 == 0 ? 25.0 : -25.0);
        const double v = 128.0 + 50.0 * std::cos(70.0 * fx * fy) + 20.0 * std::sin(30.0 * fx);
        row[2 * x + 1] = sample(u);
        row[2 * x + 3] = sample(v);
      }
    }
  }
  return frame;
}

}  // namespace kelvo_test

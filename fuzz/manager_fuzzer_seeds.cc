// Writes the seed inputs of the overlay manager fuzz target into a folder: long scripts of
// bytes from a fixed generator, half of them on the library's overlays (a first byte that is a
// multiple of 4) and half on fakes, so that the fixed number of runs starts from sequences of
// many calls rather than from a few bytes.
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <random>
#include <string>
#include <vector>

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
    return 2;
  }
  constexpr int kSeeds = 8;
  constexpr std::size_t kBytes = 160;
  std::mt19937 random(20261223);
  for (int i = 0; i < kSeeds; ++i) {
    std::vector<std::uint8_t> input(kBytes);
    for (auto& byte : input) {
      byte = static_cast<std::uint8_t>(random());
    }
    input[0] = static_cast<std::uint8_t>(i % 2 == 0 ? 4 * (input[0] / 4) : 4 * (input[0] / 4) + 1);
    std::ofstream file(std::string(argv[1]) + "/script-" + std::to_string(i), std::ios::binary);
    file.write(reinterpret_cast<const char*>(input.data()),
               static_cast<std::streamsize>(input.size()));
    if (!file) {
      std::fprintf(stderr, "cannot write the seeds into %s\n", argv[1]);
      return 1;
    }
  }
  return 0;
}

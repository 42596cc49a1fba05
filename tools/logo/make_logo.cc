// Writes the library's logo to the file named on the command line (assets/QuenloLogo.bmp).
#include <cstdio>

#include "logo_picture.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_logo FILE.bmp\n");
    return 2;
  }
  const auto bmp = kelvo_logo::MakeLogoBmp();
  std::FILE* file = std::fopen(argv[1], "wb");
  if (file == nullptr || std::fwrite(bmp.data(), 1, bmp.size(), file) != bmp.size() ||
      std::fclose(file) != 0) {
    std::fprintf(stderr, "make_logo: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}

// Picture files and host drawings made once per process for the fuzz targets that drive the
// picture overlays: a few small pictures, a missing file, an empty and an overlong name, and
// cairo drawings of a few sizes with stripes of colours and of the key colour.
#ifndef KELVO_FUZZ_FUZZ_PICTURES_H_
#define KELVO_FUZZ_FUZZ_PICTURES_H_

#include <cairo.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

#include "kelvo/picture_records.h"
#include "platform/host_drawing.h"
#include "support/picture_files.h"

namespace kelvo_fuzz {

using Path = std::u16string;

// Picture files made once per process, and the names the fuzzer picks from.
struct Pictures {
  Pictures() {
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("kelvo-fuzz-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    const int sizes[][2] = {{12, 6}, {7, 5}, {1, 4}, {2, 2}};
    for (const auto& size : sizes) {
      const std::filesystem::path file =
          folder / (std::to_string(size[0]) + "x" + std::to_string(size[1]) + ".bmp");
      const kelvo_test::Bytes bytes =
          kelvo_test::WriteBmp24(kelvo_test::PatternPicture(size[0], size[1], false));
      std::ofstream(file, std::ios::binary)
          .write(reinterpret_cast<const char*>(bytes.data()),
                 static_cast<std::streamsize>(bytes.size()));
      names.push_back(file.u16string());
    }
    names.push_back((folder / "missing.bmp").u16string());
    names.push_back(u"");
    names.push_back(Path(300, u'x'));
    folder_ = folder;
  }
  ~Pictures() {
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }
  Pictures(const Pictures&) = delete;
  Pictures& operator=(const Pictures&) = delete;
  std::vector<Path> names;

 private:
  std::filesystem::path folder_;
};

// A drawing context of a few sizes with stripes of colours and of the key.
struct Drawings {
  Drawings() {
    for (int i = 0; i < 3; ++i) {
      surfaces[i] = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 8 + 13 * i, 4 + 7 * i);
      contexts[i] = cairo_create(surfaces[i]);
      cairo_set_source_rgb(contexts[i], 1.0, 0.0, 1.0);
      cairo_paint(contexts[i]);
      cairo_set_source_rgb(contexts[i], 0.2, 0.8, 0.4);
      cairo_rectangle(contexts[i], 0, 0, 3 + i, 40);
      cairo_fill(contexts[i]);
    }
  }
  cairo_surface_t* surfaces[3] = {};
  cairo_t* contexts[3] = {};
};

// Sizes the library accepts but that would take gigabytes to copy (two copies of up to
// 2^28 pixels of four bytes) are brought under 2^22 pixels, so that a run stays within the
// fuzzer's memory limit; sizes the library refuses are kept, to reach the refusal.
inline void LimitDrawingArea(DrawingContent* content) {
  constexpr std::int64_t kMaxFuzzPixels = std::int64_t{1} << 22;
  if (content->width > 0 && content->height > 0 &&
      kelvo::platform::DrawingSizeFits(content->width, content->height) &&
      std::int64_t{content->width} * content->height > kMaxFuzzPixels) {
    content->height =
        static_cast<std::int32_t>(std::max<std::int64_t>(1, kMaxFuzzPixels / content->width));
  }
}

}  // namespace kelvo_fuzz

#endif  // KELVO_FUZZ_FUZZ_PICTURES_H_

// Glyph images of a FreeType face: outlines loaded, widened or sheared as the face's
// simulations ask, rendered in monochrome (1 bit a pixel, as GDI draws into a monochrome
// bitmap) or in grey (8-bit coverage), and kept for the next string.
#ifndef KELVO_PLATFORM_POSIX_GLYPH_RENDERER_H_
#define KELVO_PLATFORM_POSIX_GLYPH_RENDERER_H_

#include <cstdint>
#include <unordered_map>
#include <vector>

#include <ft2build.h>
#include FT_FREETYPE_H

namespace kelvo::platform {

enum class GlyphMode : std::uint8_t {
  kMonochrome,  // 1 bit a pixel, pixel 0 of a row in bit 7 of its first byte
  kGrey,        // 1 byte a pixel: the share of the pixel the glyph covers, 0 to 255
};

// A glyph's image: bits is its top row, each next row pitch bytes on; left and top place its
// top-left corner relative to the glyph origin (top upwards).
struct GlyphImage {
  const std::uint8_t* bits = nullptr;
  std::int32_t width = 0;
  std::int32_t rows = 0;
  std::int32_t pitch = 0;
  std::int32_t left = 0;
  std::int32_t top = 0;
};

// How a face's outlines are changed before they are rendered.
struct GlyphShaping {
  FT_Pos embolden = 0;       // widening in 26.6 pixels; 0 for none
  bool transformed = false;  // matrix is applied
  FT_Matrix matrix{0x10000, 0, 0, 0x10000};
};

class GlyphRenderer {
 public:
  // The load flags a face's glyphs are hinted and measured with: those of the monochrome
  // renderer, so that both modes lay out the same advances.
  static constexpr FT_Int32 kLoadFlags = FT_LOAD_TARGET_MONO;

  // Renders glyph of face (number face_index among the font's faces) in mode, or takes it
  // from the glyphs rendered before; false when it cannot be rendered. The image stays valid
  // until the next call.
  bool Render(FT_Face face, std::size_t face_index, const GlyphShaping& shaping,
              std::uint32_t glyph, GlyphMode mode, GlyphImage* image);

 private:
  struct CachedGlyph {
    std::vector<std::uint8_t> bits;
    GlyphImage image;
  };
  // Glyph images by mode, face and glyph index; dropped whole when it holds kMaxCachedGlyphs.
  static constexpr std::size_t kMaxCachedGlyphs = 1024;
  std::unordered_map<std::uint64_t, CachedGlyph> glyphs_;
};

}  // namespace kelvo::platform

#endif  // KELVO_PLATFORM_POSIX_GLYPH_RENDERER_H_

/*
 * Turns one glyph of a FreeType face into a monochrome or grey image and remembers the result. A
 * request is looked up first; on a miss the glyph is loaded, its outline changed if asked,
 * rendered in the face's glyph slot and copied top-down into the cache. The caller's image only
 * borrows that copy, so a later call that empties the cache ends it.
 */
#include "platform/posix/glyph_renderer.h"

#include FT_OUTLINE_H

#include <cstdlib>
#include <cstring>
#include <new>

namespace kelvo::platform {

bool GlyphRenderer::Render(FT_Face face, std::size_t face_index, const GlyphShaping& shaping,
                           std::uint32_t glyph, GlyphMode mode, GlyphImage* image) {
  const bool grey = mode == GlyphMode::kGrey;
  // Bit 63 holds the mode, the bits from 32 up the face, the low 32 the glyph: grey glyph 5 of
  // face 2 gives 0x8000000200000005. The shaping is not in the key, so a face index must keep the
  // same shaping.
  const std::uint64_t key = (static_cast<std::uint64_t>(grey ? 1 : 0) << 63) |
                            (static_cast<std::uint64_t>(face_index) << 32) | glyph;
  if (const auto cached = glyphs_.find(key); cached != glyphs_.end()) {
    *image = cached->second.image;
    return true;
  }
  const bool reshaped = shaping.embolden != 0 || shaping.transformed;
  // Grey glyphs come from the outline, never from an embedded 1-bit strike.
  const FT_Int32 flags = kLoadFlags | (reshaped || grey ? FT_LOAD_NO_BITMAP : 0);
  if (FT_Load_Glyph(face, glyph, flags) != 0) {
    return false;
  }
  if (reshaped && face->glyph->format == FT_GLYPH_FORMAT_OUTLINE) {
    FT_Outline* outline = &face->glyph->outline;
    // Widened before the matrix is applied, so that a shear or turn acts on the thickened strokes.
    if (shaping.embolden != 0) {
      FT_Outline_Embolden(outline, shaping.embolden);
    }
    if (shaping.transformed) {
      FT_Outline_Transform(outline, &shaping.matrix);
    }
  }
  if (FT_Render_Glyph(face->glyph, grey ? FT_RENDER_MODE_NORMAL : FT_RENDER_MODE_MONO) != 0) {
    return false;
  }
  const FT_Bitmap& bitmap = face->glyph->bitmap;
  const unsigned char expected = grey ? FT_PIXEL_MODE_GRAY : FT_PIXEL_MODE_MONO;
  // FT_Render_Glyph leaves an embedded strike as it is, so its pixel format may not be the one
  // asked for. An empty image, such as a blank's, passes whatever its format.
  if (bitmap.pixel_mode != expected && bitmap.rows != 0 && bitmap.width != 0) {
    return false;
  }
  if (grey && bitmap.num_grays != 256 && bitmap.rows != 0 && bitmap.width != 0) {
    return false;
  }
  image->width = static_cast<std::int32_t>(bitmap.width);
  image->rows = static_cast<std::int32_t>(bitmap.rows);
  image->pitch = bitmap.pitch;
  // An upward flow stores the top row last.
  image->bits = bitmap.pitch >= 0 ? bitmap.buffer
                                  : bitmap.buffer + static_cast<std::ptrdiff_t>(image->rows - 1) *
                                                        -static_cast<std::ptrdiff_t>(bitmap.pitch);
  image->left = face->glyph->bitmap_left;
  image->top = face->glyph->bitmap_top;
  try {
    // Emptied before the insertion, so that the new entry survives its own call.
    if (glyphs_.size() >= kMaxCachedGlyphs) {
      glyphs_.clear();
    }
    // Kept top-down with a positive pitch.
    const auto row_bytes = static_cast<std::size_t>(std::abs(bitmap.pitch));
    CachedGlyph& kept = glyphs_[key];
    kept.bits.resize(row_bytes * static_cast<std::size_t>(image->rows));
    for (std::int32_t row = 0; row < image->rows; ++row) {
      std::memcpy(kept.bits.data() + static_cast<std::size_t>(row) * row_bytes,
                  image->bits + static_cast<std::ptrdiff_t>(row) * image->pitch, row_bytes);
    }
    kept.image = *image;
    // Map nodes do not move on a rehash, so this pointer holds until the entry is erased.
    kept.image.bits = kept.bits.data();
    kept.image.pitch = static_cast<std::int32_t>(row_bytes);
    *image = kept.image;
  } catch (const std::bad_alloc&) {
    glyphs_.erase(key);  // the slot's own image stays valid until the next call
  }
  return true;
}

}  // namespace kelvo::platform

// The faces behind one font on Linux: the face fontconfig matches for the description,
// faces it finds for characters that face lacks, their HarfBuzz fonts, and the GDI-style
// metrics of the size asked for. Made once per font and kept with it.
#ifndef KELVO_PLATFORM_POSIX_FONT_FACES_H_
#define KELVO_PLATFORM_POSIX_FONT_FACES_H_

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include <hb.h>

#include "kelvo/font.h"
#include "platform/posix/glyph_renderer.h"

namespace kelvo::platform {

// One glyph of a shaped string: which face, which glyph, and where its origin lies relative
// to the start of the string on the baseline, in whole pixels.
struct ShapedGlyph {
  std::size_t face = 0;
  std::uint32_t glyph = 0;
  std::int32_t x = 0;
  std::int32_t y = 0;  // upwards
};

struct ShapedText {
  std::vector<ShapedGlyph> glyphs;
  std::int64_t advance = 0;  // sum of the advance widths, pixels
};

class FontFaces {
 public:
  // Matches and loads the faces of a description; null when no face can be loaded.
  static std::unique_ptr<FontFaces> Open(const KelvoLogFont& description);
  ~FontFaces();
  FontFaces(const FontFaces&) = delete;
  FontFaces& operator=(const FontFaces&) = delete;

  // Cell metrics in pixels: ascent above the baseline, descent below it.
  [[nodiscard]] std::int32_t ascent() const { return ascent_; }
  [[nodiscard]] std::int32_t descent() const { return descent_; }
  // Lines GDI draws with the text for an underlined or struck-out description: the first row
  // of each relative to the baseline (downwards positive) and its thickness, in pixels.
  struct DecorationLine {
    bool drawn = false;
    std::int32_t offset = 0;
    std::int32_t thickness = 0;
  };
  [[nodiscard]] const DecorationLine& underline() const { return underline_; }
  [[nodiscard]] const DecorationLine& strikeout() const { return strikeout_; }
  // The escapement: the baseline's angle, counter-clockwise from the x axis, as GDI turns
  // text in a context of the compatible graphics mode (glyphs turn with the baseline).
  [[nodiscard]] bool rotated() const { return rotated_; }
  [[nodiscard]] double cosine() const { return cosine_; }
  [[nodiscard]] double sine() const { return sine_; }
  // Faces loaded so far: the main face and the fallbacks found.
  [[nodiscard]] std::size_t face_count() const { return faces_.size(); }
  // The family name of a loaded face.
  [[nodiscard]] std::string family(std::size_t face) const;

  // Shapes UTF-16 text: runs of one face, one script and one bidirectional embedding level,
  // each shaped by HarfBuzz, laid end to end in visual order (right-to-left runs reversed,
  // as GDI orders mixed text). Unpaired surrogates count as U+FFFD. False when memory runs
  // out.
  bool Shape(const char16_t* text, std::size_t length, ShapedText* shaped);
  // Renders a shaped glyph in mode, or takes it from the glyphs rendered before; false when
  // it cannot be rendered. The image stays valid until the next call.
  bool Render(const ShapedGlyph& glyph, GlyphMode mode, GlyphImage* image);

 private:
  struct Face {
    FT_Face face = nullptr;
    hb_font_t* font = nullptr;
    // GDI's simulations for a weight or slant the face lacks: outlines widened by em / 24
    // with the advance one pixel wider, and outlines sheared by a quarter of their height.
    bool embolden = false;
    bool oblique = false;
    GlyphShaping shaping;  // the outline changes these simulations and the escapement make
    ~Face();
    Face() = default;
    Face(const Face&) = delete;
    Face& operator=(const Face&) = delete;
  };
  FontFaces();
  bool OpenMain(const KelvoLogFont& description);
  // Matches the main face's file with fontconfig and keeps the pattern fallbacks are
  // matched with.
  bool MatchMain(const KelvoLogFont& description, std::string* file, int* index);
  std::unique_ptr<Face> LoadFace(const std::string& file, int index);
  // Decides the simulations and the outline matrix of a loaded face.
  void Simulate(Face* face) const;
  // The face that draws a code point: the main face when it has the character, else a
  // fallback fontconfig finds (cached), else the main face.
  std::size_t FaceFor(char32_t code_point);
  bool ShapeRun(std::size_t face, bool right_to_left, const std::vector<char32_t>& code_points,
                ShapedText* shaped);
  // Characters begin to end of the text, drawn with one face at one embedding level.
  struct Run {
    std::size_t begin = 0;
    std::size_t end = 0;
    std::size_t face = 0;
    std::int8_t level = 0;
  };
  // Puts runs in logical order into visual order (rule L2 of the bidirectional algorithm).
  static void ReorderRuns(std::vector<Run>* runs);

  GlyphRenderer renderer_;

  FT_Library library_ = nullptr;
  std::vector<std::unique_ptr<Face>> faces_;  // faces_[0]: the main face
  std::unordered_map<char32_t, std::size_t> face_of_code_point_;
  std::unordered_map<std::string, std::size_t> face_of_file_;
  hb_buffer_t* buffer_ = nullptr;          // reused by every shaping of this font
  FcPattern* fallback_pattern_ = nullptr;  // what the fallbacks are matched with
  std::int32_t em_pixels_ = 0;
  FT_F26Dot6 em_width_ = 0;  // horizontal em, 26.6 pixels: lfWidth's scale
  bool bold_ = false;        // asked for: lfWeight of 600 or more
  bool italic_ = false;
  bool rotated_ = false;
  double cosine_ = 1;
  double sine_ = 0;
  DecorationLine underline_;
  DecorationLine strikeout_;
  std::int32_t ascent_ = 0;
  std::int32_t descent_ = 0;
};

}  // namespace kelvo::platform

#endif  // KELVO_PLATFORM_POSIX_FONT_FACES_H_

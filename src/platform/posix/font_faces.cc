/*
 * Turns a font description into a set of loaded faces, then turns UTF-16 text into positioned
 * glyphs and glyph images. Opening matches the description with fontconfig, works out the sizes
 * and styles from a probe of the matched file, and loads the main face at index 0. Shaping decodes
 * the text, picks a face per character, cuts the text into runs, puts the runs in visual order and
 * lets HarfBuzz place their glyphs. Fallback faces are loaded on demand while shaping, at the size
 * and with the simulated styles fixed at opening. Rendering takes a shaped glyph back to its face
 * through the index stored in it.
 */
#include "platform/posix/font_faces.h"

#include "platform/font.h"
#include "platform/posix/fontconfig_lock.h"

#include FT_GLYPH_H
#include FT_TRUETYPE_TABLES_H
#include <fribidi.h>
#include <hb-ft.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <new>

namespace kelvo::platform {
namespace {

// The largest size in pixels per em.
constexpr std::int64_t kLargestEm = kLargestFontHeight;
// The cell height the font mapper picks for a height of 0.
constexpr std::int64_t kDefaultCellHeight = 16;

// Rounds halves up for a numerator of zero or more and a positive denominator: 96 / 64 gives (96 +
// 32) / 64 = 2, and 95 / 64 gives 1.
std::int64_t RoundedDivide(std::int64_t numerator, std::int64_t denominator) {
  return (numerator + denominator / 2) / denominator;
}

// UTF-8 of a UTF-16 face name.
std::string Utf8Name(const KelvoWideChar (&name)[32]) {
  std::string utf8;
  // The bound of 32 matters as much as the terminator: a name that fills the array has no zero at
  // its end.
  for (std::size_t i = 0; i < 32 && name[i] != 0; ++i) {
    char32_t c = static_cast<char16_t>(name[i]);
    // A surrogate pair becomes one character: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 =
    // 0x1F600. The extra increment skips the low half, and a half without its partner becomes
    // U+FFFD, so the result is valid UTF-8.
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < 32 && name[i + 1] >= 0xDC00 &&
        name[i + 1] <= 0xDFFF) {
      c = 0x10000 + ((c - 0xD800) << 10) + (static_cast<char16_t>(name[i + 1]) - 0xDC00);
      ++i;
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      c = 0xFFFD;
    }
    FcChar8 bytes[8] = {};
    const int count = FcUcs4ToUtf8(static_cast<FcChar32>(c), bytes);
    utf8.append(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(count));
  }
  return utf8;
}

// fontconfig language of a GDI character set that names a script.
const char* LanguageOf(std::uint8_t charset) {
  // A null result means that the character set puts no language into the pattern, so the face
  // name, weight and slant decide the match.
  switch (charset) {
    case 128:
      return "ja";
    case 129:
    case 130:
      return "ko";
    case 134:
      return "zh-cn";
    case 136:
      return "zh-tw";
    case 161:
      return "el";
    case 162:
      return "tr";
    case 163:
      return "vi";
    case 177:
      return "he";
    case 178:
      return "ar";
    case 186:
      return "lt";
    case 204:
      return "ru";
    case 222:
      return "th";
    default:
      return nullptr;
  }
}

// The pattern fontconfig matches a description with: its face name (or sans-serif), its
// weight and slant, and the language of its character set.
FcPattern* PatternOf(const KelvoLogFont& description) {
  // The caller owns the returned pattern and must hold the fontconfig lock, as MatchMain does.
  FcPattern* pattern = FcPatternCreate();
  if (pattern == nullptr) {
    return nullptr;
  }
  const std::string family = Utf8Name(description.lfFaceName);
  FcPatternAddString(
      pattern, FC_FAMILY,
      reinterpret_cast<const FcChar8*>(family.empty() ? "sans-serif" : family.c_str()));
  // The threshold of 600 is the same one that sets bold_ in OpenMain: 500 asks for a regular face,
  // 600 for a bold one, and Simulate makes up the difference if the match is not bold.
  FcPatternAddInteger(pattern, FC_WEIGHT,
                      description.lfWeight >= 600 ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  FcPatternAddInteger(pattern, FC_SLANT,
                      description.lfItalic != 0 ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
  if (const char* language = LanguageOf(description.lfCharSet); language != nullptr) {
    FcPatternAddString(pattern, FC_LANG, reinterpret_cast<const FcChar8*>(language));
  }
  // The configuration's rules run first and the defaults then fill in what is still unset;
  // FcFontMatch and FcFontSort expect a pattern that has had both.
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  return pattern;
}

// Copies the path, because the string fontconfig returns belongs to the pattern and goes away with
// it. A pattern without an index leaves *index at 0, the first face of the file.
bool FileOf(FcPattern* font, std::string* file, int* index) {
  FcChar8* path = nullptr;
  if (FcPatternGetString(font, FC_FILE, 0, &path) != FcResultMatch || path == nullptr) {
    return false;
  }
  *file = reinterpret_cast<const char*>(path);
  *index = 0;
  FcPatternGetInteger(font, FC_INDEX, 0, index);
  return true;
}

// Moves *i past one unit, or past two for a valid surrogate pair, so a loop over the text always
// advances. *i must be below length on entry; a high surrogate in the last place is not paired,
// since the length is tested before the next unit is read.
char32_t NextCodePoint(const char16_t* text, std::size_t length, std::size_t* i) {
  const char32_t unit = text[*i];
  ++*i;
  if (unit >= 0xD800 && unit <= 0xDBFF && *i < length && text[*i] >= 0xDC00 && text[*i] <= 0xDFFF) {
    const char32_t low = text[*i];
    ++*i;
    return 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
  }
  if (unit >= 0xD800 && unit <= 0xDFFF) {
    return 0xFFFD;
  }
  return unit;
}

// Spaces, digits, punctuation and combining marks have no script of their own; Shape lets them
// join the run around them instead of starting a new one.
bool IsRealScript(hb_script_t script) {
  return script != HB_SCRIPT_COMMON && script != HB_SCRIPT_INHERITED && script != HB_SCRIPT_UNKNOWN;
}

// The Unicode bidirectional algorithm's embedding level of each character of a left-to-right
// paragraph, as ExtTextOutW resolves it for a string drawn without ETO_RTLREADING. All 0
// when the levels cannot be resolved.
std::vector<FriBidiLevel> BidiLevels(const std::vector<char32_t>& code_points) {
  const auto count = static_cast<FriBidiStrIndex>(code_points.size());
  std::vector<FriBidiLevel> levels(code_points.size(), 0);
  // FriBidi counts in 32-bit signed integers, so a longer text keeps level 0 throughout and is
  // laid out left to right.
  if (count == 0 || code_points.size() > static_cast<std::size_t>(INT32_MAX)) {
    return levels;
  }
  std::vector<FriBidiCharType> types(code_points.size());
  std::vector<FriBidiBracketType> brackets(code_points.size());
  const auto* characters = reinterpret_cast<const FriBidiChar*>(code_points.data());
  fribidi_get_bidi_types(characters, count, types.data());
  fribidi_get_bracket_types(characters, count, types.data(), brackets.data());
  FriBidiParType direction = FRIBIDI_PAR_LTR;
  if (fribidi_get_par_embedding_levels_ex(types.data(), brackets.data(), count, &direction,
                                          levels.data()) == 0) {
    // A failed call may have written some of the levels, so they are all set back to 0.
    std::fill(levels.begin(), levels.end(), FriBidiLevel{0});
  }
  return levels;
}

}  // namespace

// The HarfBuzz font holds a reference of its own to the FreeType face, so both releases are needed
// before the face is freed.
FontFaces::Face::~Face() {
  if (font != nullptr) {
    hb_font_destroy(font);
  }
  if (face != nullptr) {
    FT_Done_Face(face);
  }
}

FontFaces::FontFaces() = default;

FontFaces::~FontFaces() {
  // The faces must go before the library: FT_Done_FreeType frees the faces still open in it, and a
  // later FT_Done_Face would then work on freed memory.
  faces_.clear();
  if (buffer_ != nullptr) {
    hb_buffer_destroy(buffer_);
  }
  if (fallback_pattern_ != nullptr) {
    const FontconfigGuard guard;
    FcPatternDestroy(fallback_pattern_);
  }
  if (library_ != nullptr) {
    FT_Done_FreeType(library_);
  }
}

// On any failure the half-built object is dropped and its destructor releases what was made so
// far, which is why that destructor tests each pointer for null.
std::unique_ptr<FontFaces> FontFaces::Open(const KelvoLogFont& description) {
  std::unique_ptr<FontFaces> faces(new (std::nothrow) FontFaces);
  if (!faces || FT_Init_FreeType(&faces->library_) != 0) {
    return nullptr;
  }
  faces->buffer_ = hb_buffer_create();
  // hb_buffer_create does not return null when memory runs out but an inert buffer, so success has
  // to be asked for separately.
  if (hb_buffer_allocation_successful(faces->buffer_) == 0) {
    return nullptr;
  }
  if (!faces->OpenMain(description)) {
    return nullptr;
  }
  return faces;
}

// Reads the size and style members, so OpenMain must set them before its first call. Fallback
// faces come through here as well and thus get the same em and the same styles as the main face.
std::unique_ptr<FontFaces::Face> FontFaces::LoadFace(const std::string& file, int index) {
  std::unique_ptr<Face> loaded(new (std::nothrow) Face);
  if (!loaded || FT_New_Face(library_, file.c_str(), index, &loaded->face) != 0) {
    return nullptr;
  }
  // At 72 dpi a point is a pixel, so the 26.6 sizes are pixels times 64: an em of 20 is passed as
  // 1280. The size must be set before the HarfBuzz font is made, since that takes its scale from
  // the face.
  if (FT_Set_Char_Size(loaded->face, em_width_, static_cast<FT_F26Dot6>(em_pixels_) * 64, 72, 72) !=
      0) {
    return nullptr;
  }
  Simulate(loaded.get());
  loaded->font = hb_ft_font_create_referenced(loaded->face);
  if (loaded->font == nullptr) {
    return nullptr;
  }
  // Advances are measured with the renderer's own load flags, so that shaping and drawing see the
  // same glyph.
  hb_ft_font_set_load_flags(loaded->font, GlyphRenderer::kLoadFlags);
  return loaded;
}

// Only what the face lacks is simulated: a bold face chosen for a bold description is not
// emboldened again. The OS/2 table can be missing, in which case the style flag alone decides.
void FontFaces::Simulate(Face* face) const {
  const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face->face, FT_SFNT_OS2));
  const bool has_bold = (face->face->style_flags & FT_STYLE_FLAG_BOLD) != 0 ||
                        (os2 != nullptr && os2->usWeightClass >= 600);
  const bool has_italic = (face->face->style_flags & FT_STYLE_FLAG_ITALIC) != 0;
  face->embolden = bold_ && !has_bold;
  face->oblique = italic_ && !has_italic;
  // 16.16 fixed point, so 0x10000 is 1. The slant is 0x4000, a quarter: a point 8 pixels above the
  // baseline moves 2 pixels to the right. The rotation is multiplied in from the left, so the
  // glyph is slanted first and the slanted shape is then turned.
  FT_Matrix matrix{0x10000, 0, 0, 0x10000};
  if (face->oblique) {
    matrix.xy = 0x10000 / 4;  // x grows by a quarter of the height above the baseline
  }
  if (rotated_) {
    FT_Matrix rotation{static_cast<FT_Fixed>(std::lround(cosine_ * 0x10000)),
                       static_cast<FT_Fixed>(std::lround(-sine_ * 0x10000)),
                       static_cast<FT_Fixed>(std::lround(sine_ * 0x10000)),
                       static_cast<FT_Fixed>(std::lround(cosine_ * 0x10000))};
    FT_Matrix_Multiply(&rotation, &matrix);  // matrix := rotation x matrix
  }
  // em / 24 wider and taller.
  face->shaping.embolden = face->embolden ? static_cast<FT_Pos>(em_pixels_) * 64 / 24 : 0;
  face->shaping.matrix = matrix;
  face->shaping.transformed = face->oblique || rotated_;
}

// The file is opened twice: a probe gives the metrics in font units, from which the em is
// computed, and only then can LoadFace open the face at that size.
bool FontFaces::OpenMain(const KelvoLogFont& description) {
  std::string file;
  int index = 0;
  if (!MatchMain(description, &file, &index)) {
    return false;
  }
  FT_Face probe = nullptr;
  if (FT_New_Face(library_, file.c_str(), index, &probe) != 0) {
    return false;
  }
  // GDI's metrics: the cell is the Windows ascent plus descent of the OS/2 table, scaled from
  // font units; a negative height is the em, a positive one the cell.
  const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(probe, FT_SFNT_OS2));
  // Used as a divisor below, so a face that reports no em size gets a nonzero one.
  std::int64_t units_per_em = probe->units_per_EM > 0 ? probe->units_per_EM : 2048;
  std::int64_t win_ascent = os2 != nullptr ? os2->usWinAscent : probe->ascender;
  // FreeType's descender is negative below the baseline; negating it makes both values distances,
  // as the OS/2 fields are.
  std::int64_t win_descent = os2 != nullptr ? os2->usWinDescent : -probe->descender;
  // Underline from the post table, strikeout from the OS/2 table (font units, upwards).
  const std::int64_t underline_position = probe->underline_position;
  const std::int64_t underline_thickness = probe->underline_thickness;
  const std::int64_t strikeout_position =
      os2 != nullptr ? os2->yStrikeoutPosition : probe->units_per_EM / 4;
  const std::int64_t strikeout_thickness =
      os2 != nullptr ? os2->yStrikeoutSize : underline_thickness;
  const std::int64_t average_width = os2 != nullptr ? os2->xAvgCharWidth : 0;
  // The OS/2 table belongs to the probe, so its values had to be copied before this point; os2
  // must not be read after it.
  FT_Done_Face(probe);
  // Keeps the sum positive, because the cell branch below divides by it.
  if (win_ascent + win_descent <= 0) {
    win_ascent = units_per_em * 4 / 5;
    win_descent = units_per_em / 5;
  }
  const std::int64_t height = description.lfHeight;
  std::int64_t em = 0;
  std::int64_t ascent = 0;
  std::int64_t descent = 0;
  // With 2048 units per em, ascent 1854 and descent 434, a height of -16 gives em 16, ascent 14
  // and descent 3. A height of 16 gives em 32768 / 2288, rounded to 14, ascent 13 and descent 3.
  if (height < 0) {
    em = std::min(-height, kLargestEm);
    ascent = RoundedDivide(win_ascent * em, units_per_em);
    descent = RoundedDivide(win_descent * em, units_per_em);
  } else {
    const std::int64_t cell = height > 0 ? std::min(height, kLargestEm) : kDefaultCellHeight;
    em = std::clamp<std::int64_t>(RoundedDivide(cell * units_per_em, win_ascent + win_descent), 1,
                                  kLargestEm);
    ascent = RoundedDivide(win_ascent * cell, win_ascent + win_descent);
    // Taken as the remainder and not rounded by itself, so that ascent and descent add up to
    // exactly the cell asked for.
    descent = cell - ascent;
  }
  em_pixels_ = static_cast<std::int32_t>(std::max<std::int64_t>(em, 1));
  // lfWidth asks for the average character width (its sign ignored): the glyphs are scaled
  // horizontally by lfWidth over the font's own average width, as GDI scales them.
  em_width_ = static_cast<FT_F26Dot6>(em_pixels_) * 64;
  // With an em of 16 and an average of 904 units in 2048, the own average is 7 pixels. An lfWidth
  // of 14 then gives 14 * 16 * 64 / 7 = 2048, an em 32 pixels wide and still 16 high. A width of
  // 0, or an average that rounds to 0, leaves the proportions alone.
  const std::int64_t own_average = RoundedDivide(average_width * em_pixels_, units_per_em);
  if (description.lfWidth != 0 && own_average > 0) {
    const std::int64_t asked = std::abs(static_cast<std::int64_t>(description.lfWidth));
    em_width_ = static_cast<FT_F26Dot6>(std::clamp<std::int64_t>(
        RoundedDivide(std::min(asked, kLargestEm) * em_pixels_ * 64, own_average), 64,
        kLargestEm * 64));
  }
  bold_ = description.lfWeight >= 600;
  italic_ = description.lfItalic != 0;
  // The escapement in tenths of a degree; lfOrientation is not read, as in GDI's compatible
  // graphics mode.
  const std::int32_t tenths = description.lfEscapement % 3600;
  if (tenths != 0) {
    const double radians = tenths * 3.14159265358979323846 / 1800.0;
    rotated_ = true;
    cosine_ = std::cos(radians);
    sine_ = std::sin(radians);
  }
  ascent_ = static_cast<std::int32_t>(ascent);
  descent_ = static_cast<std::int32_t>(descent);
  const auto pixels = [&](std::int64_t units) {
    return static_cast<std::int32_t>(RoundedDivide(units * em, units_per_em));
  };
  underline_.drawn = description.lfUnderline != 0;
  underline_.thickness = std::max(1, pixels(underline_thickness));
  // Font units count upwards and these offsets downwards, hence the minus sign. The font gives the
  // middle of the line, so half the thickness is taken off to reach its upper edge, and the result
  // is kept from rising above the baseline.
  underline_.offset = std::max(0, -pixels(underline_position) - underline_.thickness / 2);
  strikeout_.drawn = description.lfStrikeOut != 0;
  strikeout_.thickness = std::max(1, pixels(strikeout_thickness));
  // Negative for a line above the baseline: a position of 530 units at em 16 in 2048 gives 4
  // pixels and an offset of -4.
  strikeout_.offset = -pixels(strikeout_position);

  // Must follow the assignments above, since LoadFace and Simulate read em_pixels_, em_width_,
  // bold_, italic_ and the rotation.
  std::unique_ptr<Face> main = LoadFace(file, index);
  if (!main) {
    return false;
  }
  faces_.push_back(std::move(main));
  // The main face has to be entry 0, which FaceFor tries first and falls back to. The index is
  // part of the key because one collection file can hold several faces.
  face_of_file_[file + '#' + std::to_string(index)] = 0;
  return true;
}

// The pattern is kept in fallback_pattern_ for FaceFor's later searches and is released by the
// destructor, also when matching fails. fontconfig returns its nearest font, so a face name that
// is not installed still tends to give a match.
bool FontFaces::MatchMain(const KelvoLogFont& description, std::string* file, int* index) {
  const FontconfigGuard guard;
  if (FcInit() == FcFalse) {
    return false;
  }
  fallback_pattern_ = PatternOf(description);
  if (fallback_pattern_ == nullptr) {
    return false;
  }
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(nullptr, fallback_pattern_, &result);
  if (match == nullptr) {
    return false;
  }
  const bool found = FileOf(match, file, index);
  FcPatternDestroy(match);
  return found;
}

// Tries the main face, then the answers already found, and only then the slow search through
// fontconfig, so the lock is not taken for characters settled before.
std::size_t FontFaces::FaceFor(char32_t code_point) {
  if (FT_Get_Char_Index(faces_[0]->face, code_point) != 0) {
    return 0;
  }
  if (const auto known = face_of_code_point_.find(code_point); known != face_of_code_point_.end()) {
    return known->second;
  }
  std::size_t chosen = 0;
  const FontconfigGuard guard;
  // A copy, because the character set added below belongs to this one search and must not stay in
  // the kept pattern.
  FcPattern* pattern = FcPatternDuplicate(fallback_pattern_);
  FcCharSet* characters = FcCharSetCreate();
  if (pattern != nullptr && characters != nullptr &&
      FcCharSetAddChar(characters, static_cast<FcChar32>(code_point)) == FcTrue &&
      FcPatternAddCharSet(pattern, FC_CHARSET, characters) == FcTrue) {
    FcResult result = FcResultNoMatch;
    // Sorted by closeness to the description, so the first font that qualifies is the best one.
    // Trimming leaves out fonts that add no characters to those before them.
    FcFontSet* fonts = FcFontSort(nullptr, pattern, FcTrue, nullptr, &result);
    for (int i = 0; fonts != nullptr && i < fonts->nfont; ++i) {
      FcCharSet* covered = nullptr;
      if (FcPatternGetCharSet(fonts->fonts[i], FC_CHARSET, 0, &covered) != FcResultMatch ||
          FcCharSetHasChar(covered, static_cast<FcChar32>(code_point)) == FcFalse) {
        continue;
      }
      std::string file;
      int index = 0;
      if (!FileOf(fonts->fonts[i], &file, &index)) {
        continue;
      }
      const std::string key = file + '#' + std::to_string(index);
      // A file loaded for another character is used again under its existing index, so the same
      // face is not opened twice.
      if (const auto loaded = face_of_file_.find(key); loaded != face_of_file_.end()) {
        chosen = loaded->second;
        break;
      }
      std::unique_ptr<Face> face = LoadFace(file, index);
      // fontconfig's coverage is not enough by itself: the opened face must map the character too,
      // otherwise it is closed and the search goes on.
      if (face && FT_Get_Char_Index(face->face, code_point) != 0) {
        faces_.push_back(std::move(face));
        chosen = faces_.size() - 1;
        face_of_file_[key] = chosen;
        break;
      }
    }
    if (fonts != nullptr) {
      FcFontSetDestroy(fonts);
    }
  }
  if (characters != nullptr) {
    FcCharSetDestroy(characters);
  }
  if (pattern != nullptr) {
    FcPatternDestroy(pattern);
  }
  // A failed search is remembered as well, as face 0, so the character is drawn with the main
  // face's missing glyph and not searched for again.
  face_of_code_point_[code_point] = chosen;
  return chosen;
}

// Appends the run's glyphs at shaped->advance and moves that on, so the runs must be passed in
// visual order, from left to right.
bool FontFaces::ShapeRun(std::size_t face, bool right_to_left,
                         const std::vector<char32_t>& code_points, ShapedText* shaped) {
  hb_buffer_t* buffer = buffer_;
  // Also clears the direction, script and language of the previous run. They must be set again
  // before the guess below, which fills in just what is unset, here the script.
  hb_buffer_clear_contents(buffer);
  hb_buffer_add_utf32(buffer, reinterpret_cast<const std::uint32_t*>(code_points.data()),
                      static_cast<int>(code_points.size()), 0,
                      static_cast<int>(code_points.size()));
  // A right-to-left run comes out in visual order, its mirrored characters mirrored.
  hb_buffer_set_direction(buffer, right_to_left ? HB_DIRECTION_RTL : HB_DIRECTION_LTR);
  // HarfBuzz makes its default language once, published through atomics of its own; asking for
  // it behind one static here orders that first making before every later use on any thread.
  static const hb_language_t default_language = hb_language_get_default();
  hb_buffer_set_language(buffer, default_language);
  hb_buffer_guess_segment_properties(buffer);
  // GDI draws advances as they stand: no kerning, no optional ligatures.
  static constexpr hb_feature_t kFeatures[] = {
      {HB_TAG('k', 'e', 'r', 'n'), 0, HB_FEATURE_GLOBAL_START, HB_FEATURE_GLOBAL_END},
      {HB_TAG('l', 'i', 'g', 'a'), 0, HB_FEATURE_GLOBAL_START, HB_FEATURE_GLOBAL_END},
      {HB_TAG('c', 'l', 'i', 'g'), 0, HB_FEATURE_GLOBAL_START, HB_FEATURE_GLOBAL_END},
  };
  hb_shape(faces_[face]->font, buffer, kFeatures, 3);
  unsigned int count = 0;
  const hb_glyph_info_t* infos = hb_buffer_get_glyph_infos(buffer, &count);
  const hb_glyph_position_t* positions = hb_buffer_get_glyph_positions(buffer, &count);
  bool ok = hb_buffer_allocation_successful(buffer) != 0;
  // HarfBuzz positions are in 26.6 units, and each advance is rounded by itself so that the pen
  // stays on whole pixels: 640 adds 10, or 11 for a simulated bold face. After shaping, the
  // codepoint field holds a glyph index, not a character. A failed buffer adds no glyphs.
  for (unsigned int i = 0; ok && i < count; ++i) {
    const std::int64_t pen = shaped->advance;
    shaped->glyphs.push_back(
        ShapedGlyph{face, infos[i].codepoint,
                    static_cast<std::int32_t>(std::clamp<std::int64_t>(
                        pen + RoundedDivide(positions[i].x_offset, 64), INT32_MIN, INT32_MAX)),
                    static_cast<std::int32_t>(RoundedDivide(positions[i].y_offset, 64))});
    // A simulated bold glyph is one pixel wider, as GDI widens it.
    shaped->advance += RoundedDivide(positions[i].x_advance, 64) + (faces_[face]->embolden ? 1 : 0);
  }
  return ok;
}

// Runs A B C D at levels 0 1 2 1, such as a number inside Hebrew after Latin: level 2 reverses C
// alone, level 1 reverses B C D, and the result is A D C B. Whole runs are moved here; the order
// within a right-to-left run comes from HarfBuzz.
void FontFaces::ReorderRuns(std::vector<Run>* runs) {
  // From the highest level down to the lowest odd one, every stretch of runs at that level
  // or above is reversed.
  FriBidiLevel highest = 0;
  // Above any level that occurs, so text without an odd level skips the loop below and keeps its
  // order.
  FriBidiLevel lowest_odd = FRIBIDI_BIDI_MAX_EXPLICIT_LEVEL + 2;
  for (const Run& run : *runs) {
    highest = std::max(highest, run.level);
    if ((run.level & 1) != 0) {
      lowest_odd = std::min(lowest_odd, run.level);
    }
  }
  for (FriBidiLevel level = highest; level >= lowest_odd && level > 0; --level) {
    auto first = runs->begin();
    while (first != runs->end()) {
      if (first->level < level) {
        ++first;
        continue;
      }
      auto last = first;
      while (last != runs->end() && last->level >= level) {
        ++last;
      }
      std::reverse(first, last);
      first = last;
    }
  }
}

// Empty text succeeds with no glyphs and an advance of 0. After a false result *shaped may hold
// the glyphs of the first runs, so the result must be checked before it is used.
bool FontFaces::Shape(const char16_t* text, std::size_t length, ShapedText* shaped) {
  shaped->glyphs.clear();
  shaped->advance = 0;
  try {
    std::vector<char32_t> code_points;
    code_points.reserve(length);
    for (std::size_t i = 0; i < length;) {
      code_points.push_back(NextCodePoint(text, length, &i));
    }
    const std::vector<FriBidiLevel> levels = BidiLevels(code_points);
    // Runs of one face, one script and one embedding level, in logical order.
    hb_unicode_funcs_t* unicode = hb_unicode_funcs_get_default();
    std::vector<Run> runs;
    hb_script_t run_script = HB_SCRIPT_COMMON;
    for (std::size_t i = 0; i < code_points.size(); ++i) {
      const std::size_t face = FaceFor(code_points[i]);
      const hb_script_t script = hb_unicode_script(unicode, code_points[i]);
      // In "abc 12 где" the spaces and digits stay with the Latin letters, if face and level
      // allow, and the first Cyrillic letter starts a new run. HarfBuzz shapes a buffer under one
      // script, so two real scripts must not share a run.
      const bool new_script =
          IsRealScript(script) && IsRealScript(run_script) && script != run_script;
      if (runs.empty() || face != runs.back().face || levels[i] != runs.back().level ||
          new_script) {
        runs.push_back(Run{i, i, face, levels[i]});
        // The new run has no script yet; it takes that of its first character with a real one, so
        // an opening bracket joins the letters after it.
        run_script = HB_SCRIPT_COMMON;
      }
      if (IsRealScript(script)) {
        run_script = script;
      }
      runs.back().end = i + 1;
    }
    // Must come after the runs are complete and before shaping: characters are grouped in logical
    // order, but the pen moves in visual order.
    ReorderRuns(&runs);
    std::vector<char32_t> run_text;
    for (const Run& run : runs) {
      run_text.assign(code_points.begin() + static_cast<std::ptrdiff_t>(run.begin),
                      code_points.begin() + static_cast<std::ptrdiff_t>(run.end));
      if (!ShapeRun(run.face, (run.level & 1) != 0, run_text, shaped)) {
        return false;
      }
    }
    return true;
  } catch (const std::bad_alloc&) {
    return false;
  }
}

// An empty string stands for both an index out of range and a face that carries no family name.
std::string FontFaces::family(std::size_t face) const {
  if (face >= faces_.size() || faces_[face]->face->family_name == nullptr) {
    return {};
  }
  return faces_[face]->face->family_name;
}

bool FontFaces::Render(const ShapedGlyph& glyph, GlyphMode mode, GlyphImage* image) {
  // The glyph must have been shaped by this same object, since its face is an index into faces_.
  // Faces are appended and not removed while the object lives, so glyphs shaped earlier stay valid
  // when fallback faces are added.
  if (glyph.face >= faces_.size()) {
    return false;
  }
  const Face& loaded = *faces_[glyph.face];
  return renderer_.Render(loaded.face, glyph.face, loaded.shaping, glyph.glyph, mode, image);
}

}  // namespace kelvo::platform

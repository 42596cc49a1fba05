/*
 * Finds out whether fontconfig would replace a requested font family, and with what. The name is
 * first looked up as written among the installed fonts; only when that list is empty does a second
 * pattern go through fontconfig's substitution and matching to learn the replacement. Fontconfig
 * objects are held in smart pointers, so the early returns free them.
 */
#include "font_lookup.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <memory>
#include <string_view>

#include <fontconfig/fontconfig.h>

namespace kelvo_overlay {
namespace {

struct PatternDeleter {
  void operator()(FcPattern* pattern) const { FcPatternDestroy(pattern); }
};
struct ObjectSetDeleter {
  void operator()(FcObjectSet* objects) const { FcObjectSetDestroy(objects); }
};
struct FontSetDeleter {
  void operator()(FcFontSet* fonts) const { FcFontSetDestroy(fonts); }
};
using PatternPointer = std::unique_ptr<FcPattern, PatternDeleter>;
using ObjectSetPointer = std::unique_ptr<FcObjectSet, ObjectSetDeleter>;
using FontSetPointer = std::unique_ptr<FcFontSet, FontSetDeleter>;

// The names fontconfig's configuration maps to installed faces rather than a face's own.
constexpr std::array<std::string_view, 10> kGenericFamilies = {
    "sans-serif", "sans",    "serif",     "monospace", "mono",
    "cursive",    "fantasy", "system-ui", "emoji",     "math"};

// Compares in lower case, so "Sans-Serif" counts as "sans-serif".
bool IsGenericFamily(const std::string& face) {
  std::string lower = face;
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return std::find(kGenericFamilies.begin(), kGenericFamilies.end(), lower) !=
         kGenericFamilies.end();
}

PatternPointer FamilyPattern(const std::string& face) {
  PatternPointer pattern(FcPatternCreate());
  if (pattern && FcPatternAddString(pattern.get(), FC_FAMILY,
                                    reinterpret_cast<const FcChar8*>(face.c_str())) == FcFalse) {
    pattern.reset();
  }
  return pattern;
}

}  // namespace

std::optional<std::string> FamilyUsedInstead(const std::string& face) {
  // An unset result means there is no replacement to report, not proof that the face is installed:
  // an empty name or a fontconfig that fails to start also ends here.
  if (face.empty() || IsGenericFamily(face) || FcInit() == FcFalse) {
    return std::nullopt;
  }
  const PatternPointer listed_pattern = FamilyPattern(face);
  const ObjectSetPointer families(FcObjectSetBuild(FC_FAMILY, nullptr));
  if (!listed_pattern || !families) {
    return std::nullopt;
  }
  // Listing applies no substitution, so a missing family gives an empty set here, whereas
  // FcFontMatch would offer some other font.
  const FontSetPointer listed(FcFontList(nullptr, listed_pattern.get(), families.get()));
  if (!listed || listed->nfont > 0) {
    return std::nullopt;
  }
  const PatternPointer pattern = FamilyPattern(face);
  if (!pattern) {
    return std::nullopt;
  }
  // Both substitutions edit the pattern in place and must come before FcFontMatch, which expects
  // the configured aliases and defaults to be filled in.
  FcConfigSubstitute(nullptr, pattern.get(), FcMatchPattern);
  FcDefaultSubstitute(pattern.get());
  FcResult result = FcResultNoMatch;
  const PatternPointer match(FcFontMatch(nullptr, pattern.get(), &result));
  FcChar8* family = nullptr;
  if (!match || FcPatternGetString(match.get(), FC_FAMILY, 0, &family) != FcResultMatch ||
      family == nullptr) {
    return std::string();
  }
  // The string belongs to match, so it is copied before match is freed.
  return std::string(reinterpret_cast<const char*>(family));
}

}  // namespace kelvo_overlay

/*
 * Holds one line of host text and renders it through the shared overlay base. For new content the
 * old placement is cleared, the text is copied with a bound into a fixed array, and the line is
 * rendered again. The array always holds a terminating zero, which text() needs to stop.
 */
#include "text/text_overlay.h"

#include "text/text_lines.h"

namespace kelvo::text {
namespace {

constexpr TextOverlayBase::Traits kTextTraits{
    .keeps_canvas = false,
    .reports_status = false,
    .renders_same_size = false,
    .frame_size_keeps_placement = false,
    .transparency = 50,
};

bool IsHighSurrogate(KelvoWideChar unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsLowSurrogate(KelvoWideChar unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

}  // namespace

void CopyBoundedText(const KelvoWideChar* source,
                     std::array<KelvoWideChar, kTextCapacity>* destination) {
  std::size_t length = 0;
  while (length < destination->size() && source[length] != 0) {
    (*destination)[length] = source[length];
    ++length;
  }
  if (length == destination->size()) {
    length = destination->size() - 1;  // cut: the last unit read makes room for the zero
    // For 300 units the loop stops at 260 and length becomes 259. If unit 258 is a high and unit
    // 259 a low surrogate, 258 units remain. The loop has already read source[259], so the test
    // reads nothing further.
    if (IsHighSurrogate((*destination)[length - 1]) && IsLowSurrogate(source[length])) {
      --length;  // keep no half of a character that was cut in two
    }
  }
  (*destination)[length] = 0;
}

CKelvoOverlayText::CKelvoOverlayText() : TextOverlayBase(kTextTraits) {
  constexpr char16_t kDefault[] = u"Quenlo!";
  // The element count includes the literal's own zero, so the default text is terminated.
  for (std::size_t i = 0; i < sizeof kDefault / sizeof kDefault[0]; ++i) {
    text_[i] = static_cast<KelvoWideChar>(kDefault[i]);
  }
}

platform::WideText CKelvoOverlayText::text() const {
  std::size_t length = 0;
  while (text_[length] != 0) {
    ++length;
  }
  return {text_.data(), length};
}

std::int32_t CKelvoOverlayText::SetContent(const void* record) {
  raster_.ClearPlacement();
  CopyBoundedText(static_cast<const KelvoWideChar*>(record), &text_);
  return Render();
}

RenderStatus CKelvoOverlayText::RenderContent() {
  const WideLine line(text());
  return raster_.RenderTextMask(line);
}

}  // namespace kelvo::text

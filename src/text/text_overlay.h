// The static text overlay: one line of the host's text at a fixed place of every frame.
#ifndef KELVO_TEXT_TEXT_OVERLAY_H_
#define KELVO_TEXT_TEXT_OVERLAY_H_

#include <array>
#include <cstddef>
#include <cstdint>

#include "kelvo/wide_char.h"
#include "text/text_overlay_base.h"

namespace kelvo::text {

// Room for 259 UTF-16 code units and the terminating zero.
inline constexpr std::size_t kTextCapacity = 260;

class CKelvoOverlayText final : public TextOverlayBase {
 public:
  CKelvoOverlayText();
  ~CKelvoOverlayText() override = default;

  // The text held, without its terminator.
  [[nodiscard]] platform::WideText text() const;

 private:
  std::int32_t SetContent(const void* record) override;
  RenderStatus RenderContent() override;

  std::array<KelvoWideChar, kTextCapacity> text_{};
};

// Copies a zero-terminated UTF-16 string into destination, reading at most
// destination.size() units of source: a longer string is cut to destination.size() - 1
// units, and a high surrogate whose partner was cut off goes too. Always terminates.
void CopyBoundedText(const KelvoWideChar* source,
                     std::array<KelvoWideChar, kTextCapacity>* destination);

}  // namespace kelvo::text

#endif  // KELVO_TEXT_TEXT_OVERLAY_H_

// The trailer of a picture decoder fuzz input: bytes after the file that choose the calls.
#ifndef KELVO_FUZZ_PICTURE_DECODER_FUZZ_CONTROL_H_
#define KELVO_FUZZ_PICTURE_DECODER_FUZZ_CONTROL_H_

#include <cstddef>

namespace kelvo_fuzz {

inline constexpr std::size_t kControlBytes = 48;

}  // namespace kelvo_fuzz

#endif  // KELVO_FUZZ_PICTURE_DECODER_FUZZ_CONTROL_H_

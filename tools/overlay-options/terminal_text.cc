/*
 * Rewrites text byte by byte so that ASCII control bytes do not reach the terminal: Quoted shows
 * them as escapes, OneLine folds them into spaces.
 */
#include "terminal_text.h"

#include <cstddef>

namespace kelvo_overlay {
namespace {

// Takes an unsigned char because UTF-8 bytes from 0x80 up could be negative as char and pass for
// controls.
bool IsControl(unsigned char character) { return character < 0x20 || character == 0x7f; }

}  // namespace

std::string Quoted(std::string_view text) {
  constexpr std::size_t kLongestShown = 200;
  constexpr char kHexDigits[] = "0123456789abcdef";
  std::string quoted = "'";
  for (std::size_t index = 0; index < text.size(); ++index) {
    if (index == kLongestShown) {
      quoted += "...";
      break;
    }
    const auto character = static_cast<unsigned char>(text[index]);
    if (IsControl(character)) {
      quoted += "\\x";
      // High digit first: 0x1b becomes \x1b.
      quoted += kHexDigits[character >> 4];
      quoted += kHexDigits[character & 0xf];
    } else {
      quoted += static_cast<char>(character);
    }
  }
  quoted += "'";
  return quoted;
}

std::string OneLine(std::string_view text) {
  std::string line;
  bool pending_space = false;
  for (const char character : text) {
    if (IsControl(static_cast<unsigned char>(character)) || character == ' ') {
      // Stays false at the start, and a trailing run is never written.
      pending_space = !line.empty();
      continue;
    }
    if (pending_space) {
      line += ' ';
      pending_space = false;
    }
    line += character;
  }
  return line;
}

}  // namespace kelvo_overlay

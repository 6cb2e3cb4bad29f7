#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// The transceivers keep texts in bounded buffers and hand names to their libraries as bounded narrow
// texts; these cut a UTF-8 text to such a bound without cutting a character in two.

// The first maxChars - 1 characters of a UTF-8 text.
inline std::string Truncated(std::string_view text, std::size_t maxChars) {
  std::size_t chars = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const bool startsCharacter = (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80;
    if (startsCharacter && ++chars == maxChars) return std::string(text.substr(0, i));
  }
  return std::string(text);
}

// The first maxBytes - 1 bytes of a UTF-8 text.
inline std::string TruncatedBytes(std::string_view text, std::size_t maxBytes) {
  if (text.size() < maxBytes) return std::string(text);
  std::size_t end = maxBytes - 1;
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  return std::string(text.substr(0, end));
}

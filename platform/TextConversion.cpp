/*
 * Converts between wide text and UTF-8 one character at a time, replacing bad input instead of
 * reporting it. AppendUtf8 encodes and DecodeUtf8 decodes, moving the position that drives its
 * caller's loop; both reject surrogates and out-of-range values through IsScalarValue.
 */
#include "platform/TextConversion.h"

namespace {

constexpr char32_t kReplacement = 0xFFFD;

bool IsScalarValue(char32_t c) { return c <= 0x10FFFF && (c < 0xD800 || c > 0xDFFF); }

void AppendUtf8(std::string& out, char32_t c) {
  if (!IsScalarValue(c)) c = kReplacement;
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    // U+00B5 gives 0xC0 | 2 and 0x80 | 0x35, the bytes C2 B5.
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (c >> 18)));
    out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

// Decodes one character at pos and advances pos past it; a malformed sequence yields U+FFFD and
// consumes only its first byte, so decoding resynchronises at the next lead byte.
char32_t DecodeUtf8(std::string_view text, std::size_t& pos) {
  const auto lead = static_cast<unsigned char>(text[pos++]);
  if (lead < 0x80) return lead;
  int continuation = 0;
  char32_t c = 0;
  char32_t minimum = 0;
  if ((lead & 0xE0) == 0xC0) {
    // The minimum exposes overlong forms: C0 AF decodes to 0x2F, below 0x80, and is rejected.
    continuation = 1, c = lead & 0x1F, minimum = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    continuation = 2, c = lead & 0x0F, minimum = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    continuation = 3, c = lead & 0x07, minimum = 0x10000;
  } else {
    return kReplacement;
  }
  // A sequence cut off by the end of the text must not be read past it; a final E2 82 yields two
  // U+FFFD.
  if (pos + continuation > text.size()) return kReplacement;
  for (int k = 0; k < continuation; ++k) {
    const auto next = static_cast<unsigned char>(text[pos + k]);
    if ((next & 0xC0) != 0x80) return kReplacement;
    c = (c << 6) | (next & 0x3F);
  }
  // Overlong forms and surrogates are malformed, not alternative spellings.
  if (c < minimum || !IsScalarValue(c)) return kReplacement;
  // Only a valid sequence moves pos past its continuation bytes.
  pos += continuation;
  return c;
}

}  // namespace

std::string WideToMultiByte(std::wstring_view wide) {
  std::string out;
  out.reserve(wide.size());
  for (const wchar_t w : wide) AppendUtf8(out, static_cast<char32_t>(w));
  return out;
}

std::wstring MultiByteToWide(std::string_view utf8) {
  std::wstring out;
  // Each character consumes at least one byte, so the byte count is an upper bound.
  out.reserve(utf8.size());
  std::size_t pos = 0;
  while (pos < utf8.size()) out.push_back(static_cast<wchar_t>(DecodeUtf8(utf8, pos)));
  return out;
}

#pragma once

#include <string>
#include <string_view>

// Conversions between wide text (one wchar_t per Unicode character) and the UTF-8 text that all
// headless code uses. Both directions are UTF-8, so a micro sign survives a round trip as one character.
// Malformed input (a broken UTF-8 sequence, a surrogate or a value beyond U+10FFFF) becomes U+FFFD.

std::string WideToMultiByte(std::wstring_view wide);
std::wstring MultiByteToWide(std::string_view utf8);

#pragma once

#include <string_view>

// Reading numbers out of text (capture files, dialog fields, remote commands), independent of the
// process locale: a German locale must not stop "1.5" from reading as one and a half. Accepts what the
// C library's "%lf" conversion accepts: leading blanks and tabs, a '+' or '-' sign, decimals,
// exponents, "inf" and "nan".
namespace CJTextNumbers {

// Reads one number from the start of text (after blanks and tabs); on success stores it, moves text
// past it and returns true. On failure text and value stay as they were.
[[nodiscard]] bool ReadDouble(std::string_view& text, double& value);
// The same for a decimal integer (leading blanks, optional sign).
[[nodiscard]] bool ReadInt64(std::string_view& text, long long& value);
// Reads count numbers from the start of text, separated by blanks, tabs or commas; true when all
// count numbers could be read.
[[nodiscard]] bool ReadLeading(std::string_view text, double* values, int count);

}  // namespace CJTextNumbers

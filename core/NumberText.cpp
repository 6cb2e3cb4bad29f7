#include "core/NumberText.h"

#include <algorithm>
#include <charconv>

namespace {

constexpr int kMaxDecimals = 40;

std::string Format(double value, std::chars_format format, int decimals) {
  // Holds the longest fixed form of a double (309 integer digits) with kMaxDecimals decimals.
  char text[400];
  const auto result = std::to_chars(text, text + sizeof text, value, format,
                                    std::clamp(decimals, 0, kMaxDecimals));
  return std::string(text, result.ptr);
}

}  // namespace

std::string FormatFixed(double value, int decimals) {
  std::string text = Format(value, std::chars_format::fixed, decimals);
  // A small negative value that rounds to zero reads as zero: "-0.0" would claim a sign the shown
  // figure does not have.
  if (text.front() == '-' && text.find_first_of("123456789") == std::string::npos &&
      text.find('0') != std::string::npos) {
    text.erase(0, 1);
  }
  return text;
}

std::string FormatScientific(double value, int decimals) {
  return Format(value, std::chars_format::scientific, decimals);
}

std::string FormatGeneral(double value, int significantDigits) {
  return Format(value, std::chars_format::general, std::max(significantDigits, 1));
}

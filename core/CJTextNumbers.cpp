#include "core/CJTextNumbers.h"

#include <charconv>
#include <limits>
#include <type_traits>
#include <system_error>

namespace {

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

// Blanks, and commas too where the line treats them as blanks.
std::string_view SkipBlanks(std::string_view text, bool commas) {
  std::size_t i = 0;
  while (i < text.size() && (IsSpace(text[i]) || (commas && text[i] == ','))) ++i;
  return text.substr(i);
}

template <typename T, typename... Format>
bool ReadNumber(std::string_view& text, T& value, bool commas, Format... format) {
  std::string_view rest = SkipBlanks(text, commas);
  bool negative = false;
  if (!rest.empty() && (rest.front() == '+' || rest.front() == '-')) {
    negative = rest.front() == '-';
    rest.remove_prefix(1);
    // from_chars takes no sign of its own before a second sign or a blank.
    if (rest.empty() || rest.front() == '+' || rest.front() == '-') return false;
  }
  T parsed{};
  const auto [end, error] = std::from_chars(rest.data(), rest.data() + rest.size(), parsed, format...);
  if (error == std::errc::invalid_argument) return false;
  if (error == std::errc::result_out_of_range) {
    if constexpr (std::is_floating_point_v<T>) {
      // strtod's answer for a value beyond the range; denormal underflow reads as 0 there too.
      double huge = std::numeric_limits<double>::infinity();
      std::string_view digits(rest.data(), static_cast<std::size_t>(end - rest.data()));
      const auto exponent = digits.find_first_of("eE");
      const bool small = exponent != std::string_view::npos &&
                         exponent + 1 < digits.size() && digits[exponent + 1] == '-';
      parsed = small ? 0.0 : huge;
    } else {
      return false;
    }
  }
  value = negative ? -parsed : parsed;
  text = std::string_view(end, static_cast<std::size_t>(rest.data() + rest.size() - end));
  return true;
}

}  // namespace

namespace CJTextNumbers {

bool ReadDouble(std::string_view& text, double& value) {
  return ReadNumber(text, value, false, std::chars_format::general);
}

bool ReadInt64(std::string_view& text, long long& value) { return ReadNumber(text, value, false); }

bool ReadLeading(std::string_view text, double* values, int count) {
  for (int i = 0; i < count; ++i) {
    if (!ReadNumber(text, values[i], true, std::chars_format::general)) return false;
  }
  return true;
}

}  // namespace CJTextNumbers

/*
 * Turns parameter texts into values, with an empty optional for a refused text instead of an
 * exception. Numbers share one template that trims, converts and insists that the whole text was
 * used; the byte and decimal parsers then narrow its result.
 */
#include "evallink/EvalLinkValues.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace {

std::string_view Trimmed(std::string_view text) {
  constexpr std::string_view kWhiteSpace = " \t\n\v\f\r";
  const std::size_t first = text.find_first_not_of(kWhiteSpace);
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(kWhiteSpace) - first + 1);
}

// The whole of text (trimmed, a '+' sign allowed) read as one number of type T.
template <typename T>
std::optional<T> ParseNumber(std::string_view text) {
  text = Trimmed(text);
  // from_chars takes a minus sign but no plus, so one plus is dropped here. "+-5" keeps its plus
  // and is refused, where dropping it would yield -5.
  if (text.size() > 1 && text[0] == '+' && text[1] != '-') text.remove_prefix(1);
  T value{};
  const char* const end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  if (text.empty() || error != std::errc() || stop != end) return std::nullopt;
  return value;
}

// Only text is folded to lower case, so word must already be lower case.
bool EqualsIgnoringCase(std::string_view text, std::string_view word) {
  if (text.size() != word.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i] >= 'A' && text[i] <= 'Z' ? static_cast<char>(text[i] - 'A' + 'a') : text[i];
    if (c != word[i]) return false;
  }
  return true;
}

}  // namespace

namespace EvalLinkValues {

std::optional<bool> ParseBool(std::string_view text) {
  text = Trimmed(text);
  if (EqualsIgnoringCase(text, "true")) return true;
  if (EqualsIgnoringCase(text, "false")) return false;
  return std::nullopt;
}

std::optional<std::uint8_t> ParseByte(std::string_view text) {
  // Reading as int lets "256" convert and then fail the range check, while "-0" still gives 0.
  const std::optional<int> value = ParseNumber<int>(text);
  if (!value || *value < 0 || *value > std::numeric_limits<std::uint8_t>::max()) return std::nullopt;
  return static_cast<std::uint8_t>(*value);
}

std::optional<std::int32_t> ParseInt32(std::string_view text) { return ParseNumber<std::int32_t>(text); }

std::optional<double> ParseDecimal(std::string_view text) {
  const std::optional<double> value = ParseNumber<double>(text);
  // from_chars also reads "inf" and "nan", which are refused here.
  if (!value || !std::isfinite(*value)) return std::nullopt;
  return value;
}

}  // namespace EvalLinkValues

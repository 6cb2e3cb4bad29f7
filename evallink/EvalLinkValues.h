#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

// The parameter texts of the ACE service as values. White space around a text is allowed; numbers are
// decimal in the C locale whatever the process locale, with an optional sign; anything else in the
// text refuses it.
namespace EvalLinkValues {

// "true" or "false" in any letter case.
[[nodiscard]] std::optional<bool> ParseBool(std::string_view text);
// 0 to 255.
[[nodiscard]] std::optional<std::uint8_t> ParseByte(std::string_view text);
// -2147483648 to 2147483647.
[[nodiscard]] std::optional<std::int32_t> ParseInt32(std::string_view text);
// A finite number, with an optional fraction and exponent.
[[nodiscard]] std::optional<double> ParseDecimal(std::string_view text);

}  // namespace EvalLinkValues

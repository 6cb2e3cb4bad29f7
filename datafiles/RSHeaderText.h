#pragma once

#include <chrono>
#include <string>
#include <string_view>

// The header fields that the R&S ".wvh" and ".wv" writers share, as text in the C locale.
namespace RSHeaderText {

// "{DATE:year-month-day;hh:mm:ss}" of the UTC time now in whole seconds, such as
// "{DATE:2023-4-7;13:05:09}".
[[nodiscard]] std::string DateField(std::chrono::system_clock::time_point now);
// "{name:value}" with value in fixed point with the given decimals, such as
// "{CLOCK:2500000.000000}".
[[nodiscard]] std::string NumberField(std::string_view name, double value, int decimals);

}  // namespace RSHeaderText

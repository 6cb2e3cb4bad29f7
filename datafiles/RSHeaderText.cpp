#include "datafiles/RSHeaderText.h"

#include <cstdio>
#include <ctime>

#include "core/NumberText.h"

namespace RSHeaderText {

std::string DateField(std::chrono::system_clock::time_point now) {
  const auto whole = std::chrono::floor<std::chrono::seconds>(now.time_since_epoch());
  const auto seconds = static_cast<std::time_t>(whole.count());
  std::tm utc{};
  gmtime_r(&seconds, &utc);
  char text[96];
  std::snprintf(text, sizeof text, "{DATE:%d-%d-%d;%02d:%02d:%02d}", utc.tm_year + 1900,
                utc.tm_mon + 1, utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec);
  return text;
}

std::string NumberField(std::string_view name, double value, int decimals) {
  std::string field = "{";
  field += name;
  field += ':';
  field += FormatFixed(value, decimals);
  field += '}';
  return field;
}

}  // namespace RSHeaderText

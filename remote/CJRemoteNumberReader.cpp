#include "remote/CJRemoteNumberReader.h"

#include <cmath>
#include <limits>

#include "core/CJTextNumbers.h"

namespace {

bool OnlyBlanks(std::string_view text) { return text.find_first_not_of(" \t") == std::string_view::npos; }

// The text reader gives an infinity for a number beyond a double's range, as strtod does; only a typed
// "INF" or "INFINITY" is one.
bool IsTypedInfinity(std::string_view word) {
  return word.find_first_of("Ii") != std::string_view::npos;
}

bool FitsKind(double value, RemoteNumberKind kind) {
  switch (kind) {
    case RemoteNumberKind::Integer:
      return true;
    case RemoteNumberKind::Single:
      return !std::isfinite(value) || std::fabs(value) <= std::numeric_limits<float>::max();
    case RemoteNumberKind::Double:
      break;
  }
  return true;
}

bool IsInt(double value) {
  return std::trunc(value) == value && value >= std::numeric_limits<int>::min() &&
         value <= std::numeric_limits<int>::max();
}

}  // namespace

RemoteNumberReading CJRemoteNumberReader::Read(std::string_view word, RemoteNumberKind kind) {
  using Outcome = RemoteNumberReading::Outcome;
  std::string_view rest = word;
  double value = 0.0;
  if (!CJTextNumbers::ReadDouble(rest, value)) return {};
  if (!OnlyBlanks(rest)) return {Outcome::Refused, 0.0, kNotOneNumberMessage};
  if ((std::isinf(value) && !IsTypedInfinity(word)) || !FitsKind(value, kind)) {
    return {Outcome::Refused, 0.0, kOutOfRangeMessage};
  }
  if (kind == RemoteNumberKind::Integer && !IsInt(value)) return {Outcome::Refused, 0.0, kNotWholeMessage};
  // A float field holds what a float would read, not a double cut to one.
  if (kind == RemoteNumberKind::Single) value = static_cast<float>(value);
  // -0 is 0: a reply must not show a sign that the value does not have.
  return {Outcome::Number, value + 0.0, {}};
}

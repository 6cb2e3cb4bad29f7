#pragma once

#include <string_view>

// The kinds of number that remote arguments take: an int, a float or a double field.
enum class RemoteNumberKind { Integer, Single, Double };

// What one argument word read as.
struct RemoteNumberReading {
  enum class Outcome {
    Number,    // the whole word is a number of the kind: value
    NoNumber,  // the word does not begin with a number (nothing was typed, or a word)
    Refused,   // the word begins with a number but is not one of the kind as a whole: reason
  };
  Outcome outcome = Outcome::NoNumber;
  double value = 0.0;       // holds every int and float exactly; never -0
  std::string_view reason;  // one of the messages below
};

// Reads a remote number argument whole, as the C library's conversions would read it from its start but
// with nothing left over, so that a client never gets a prefix of what it typed: "1e+06" is a million
// (for an integer too), while "100,000", "0X186A0" and "12ABC" are refused rather than read as 100, 0
// and 12. Read with CJTextNumbers, so independent of the process locale: a sign may lead, blanks may
// stand around the number, and "INF" and "NAN" are numbers, though not whole ones.
class CJRemoteNumberReader {
 public:
  CJRemoteNumberReader() = delete;

  static constexpr std::string_view kNotOneNumberMessage =
      "Invalid number: the argument must be one number as a whole, such as 1000000, 1e+06 or 0.25, without "
      "unit, digit grouping, decimal comma or hexadecimal form.";
  static constexpr std::string_view kOutOfRangeMessage =
      "Invalid number: it lies beyond the numbers that this argument can hold.";
  static constexpr std::string_view kNotWholeMessage =
      "Invalid number: this argument takes a whole number from -2147483648 to 2147483647.";

  static RemoteNumberReading Read(std::string_view word, RemoteNumberKind kind);
};

/*
 * Runs a table of texts through LeastJoinBoundFromText and compares both the bound it returns and
 * everything it writes to the error stream. An accepted text must write nothing, while an ignored
 * one must give zero and one line that quotes it.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <sstream>
#include <string>

#include "app/RunApplication.h"

namespace {

using std::chrono::milliseconds;

// The join bound's variable: a whole number of milliseconds within the stated range lengthens the
// bounds; anything else is ignored with a line that names it, and the program's own bounds apply.
TEST(LeastJoinBoundFromText, TakesOnlyMillisecondsInItsRange) {
  const std::string longest = std::to_string(kLongestLeastJoinBound.count());
  const std::string pastLongest = std::to_string(kLongestLeastJoinBound.count() + 1);
  struct Case {
    const char* text;
    milliseconds bound;
    bool ignored;
  };
  // Null stands for an unset variable and is silent, while an empty text counts as set and is
  // reported. The two longest positive numbers are the largest signed 64-bit value and the one
  // after it, so both a number that is merely too large and one that overflows must be refused.
  const Case cases[] = {
      {nullptr, milliseconds::zero(), false},
      {"0", milliseconds::zero(), false},
      {"1", milliseconds(1), false},
      {"30000", milliseconds(30000), false},
      {longest.c_str(), kLongestLeastJoinBound, false},
      {pastLongest.c_str(), milliseconds::zero(), true},
      {"9223372036854775807", milliseconds::zero(), true},
      {"9223372036854775808", milliseconds::zero(), true},
      {"-1", milliseconds::zero(), true},
      {"-9223372036854775808", milliseconds::zero(), true},
      {"", milliseconds::zero(), true},
      {"30s", milliseconds::zero(), true},
      {" 30", milliseconds::zero(), true},
      {"3e4", milliseconds::zero(), true},
  };
  for (const Case& c : cases) {
    // A std::string must not be built from a null pointer, so null gets a text of its own.
    const std::string shown = c.text == nullptr ? "unset" : c.text;
    std::ostringstream errors;
    EXPECT_EQ(LeastJoinBoundFromText(c.text, errors), c.bound) << shown;
    // The 600000 is spelled out here, whereas the table's upper end follows the constant.
    const std::string line = std::string("PELTA_LEAST_JOIN_BOUND_MS = \"") + (c.text == nullptr ? "" : c.text) +
                             "\" is ignored: it takes a whole number of milliseconds from 0 to 600000.\n";
    EXPECT_EQ(errors.str(), c.ignored ? line : "") << shown;
  }
}

}  // namespace

#pragma once

#include <chrono>
#include <iosfwd>

// Tests of the built program set this to a number of milliseconds that every thread's join bound at
// shut-down is lengthened to (a sanitizer build on a busy machine can keep a thread past the program's
// own bound); the program reads it once, and its users never set it.
inline constexpr char kLeastJoinBoundVariable[] = "PELTA_LEAST_JOIN_BOUND_MS";
// The variable takes a whole number of milliseconds from 0 (the program's own bounds) to this, ten
// minutes: the join deadline adds the bound to the quit time, which a bound near the clock's range
// would overflow.
inline constexpr std::chrono::milliseconds kLongestLeastJoinBound = std::chrono::minutes(10);

// The least join bound that the variable's text asks for: zero when it is unset (null). Any text but a
// whole number in the range above is ignored, with a line naming it on errors, and gives zero too.
std::chrono::milliseconds LeastJoinBoundFromText(const char* text, std::ostream& errors);

// The program: makes the process's QApplication unless it has one already, and runs the application
// to its end; the result is the program's exit status.
int RunApplication(int argc, char** argv);

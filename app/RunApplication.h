#pragma once

// Tests of the built program set this to a number of milliseconds that every thread's join bound at
// shut-down is lengthened to (a sanitizer build on a busy machine can keep a thread past the program's
// own bound); the program reads it once, and its users never set it.
inline constexpr char kLeastJoinBoundVariable[] = "PELTA_LEAST_JOIN_BOUND_MS";

// The program: makes the process's QApplication unless it has one already, and runs the application
// to its end; the result is the program's exit status.
int RunApplication(int argc, char** argv);

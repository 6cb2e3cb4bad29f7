#pragma once

#include <chrono>
#include <string>

// The join bound that the whole-program tests give every thread at shut-down: ThreadSanitizer on a busy
// machine can keep a thread past the program's own bound, while a thread that never ends still fails
// the run.
inline constexpr std::chrono::milliseconds kWholeProgramJoinBound{30000};

// How long these tests let the program's closing take: every thread is joined against one deadline,
// the join bound after the quit, so a thread that ends just within it must still pass; the deletions
// that follow the joins get as long again.
inline constexpr std::chrono::milliseconds kWholeProgramClosingLimit = 2 * kWholeProgramJoinBound;

// The same bound for the built program, as its environment variable (kLeastJoinBoundVariable) takes it.
inline std::string WholeProgramJoinBoundText() { return std::to_string(kWholeProgramJoinBound.count()); }

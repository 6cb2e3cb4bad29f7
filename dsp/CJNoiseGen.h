#pragma once

#include <cstdint>

// Gaussian values by the Box-Muller method over a uniform integer source of 0 .. 32767: a linear
// congruential generator (state x 214013 + 2531011 mod 2^32, bits 16 .. 30 of the new state) whose
// state belongs to the calling thread, starts at 1 when the thread starts and runs on across calls.
// So the noise of a thread is reproducible from the start of that thread and independent of other
// threads. The class keeps no state of its own.
class CJNoiseGen {
 public:
  // Largest value of NextInteger.
  static constexpr int kMaxInteger = 32767;

  // The next integer of this thread's sequence, 0 .. 32767.
  static int NextInteger();
  // One pair of independent Gaussian values of mean 0 and standard deviation sigma, stored where
  // the pointers are not null; returns the second.
  static float Gaussian(float sigma, float* first, float* second);
};

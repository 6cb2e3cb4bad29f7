#pragma once

// How the process's heap treats the long sample blocks a measurement makes and drops again.
class CWProcessHeap {
 public:
  // From now on, every allocation of a megabyte or more is mapped on its own and given back to the
  // system when it is freed. Without it the C library raises its threshold to the size of the blocks
  // it has freed, after which blocks of tens of megabytes come from the arenas of the threads that
  // made them and stay resident there after they are freed, so that a long measurement's resident
  // memory grows far past what it holds at any moment. Call before other threads start.
  static void ReturnLargeBlocksWhenFreed();
  // Gives the free pages of every thread's arena back to the system: the smaller blocks a measurement
  // freed stay resident there otherwise, spread over the arenas of the threads that made them. For
  // a program that goes idle; it takes a few milliseconds.
  static void GiveBackFreePages();
};

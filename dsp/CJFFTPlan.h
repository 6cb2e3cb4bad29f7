#pragma once

#include <memory>

#include "core/CJComplex.h"

struct fftwf_plan_s;

// One FFTW plan for a number of complex points, shared by every transform of that size in that
// direction and placement, and released with its last holder. Plans are made with FFTW_ESTIMATE, so
// a transform gives the same bits on every run, and always run on the caller's arrays through
// FFTW's new-array execute, which any number of threads may call at once. Planning and destroying
// plans go through one process-wide mutex, because FFTW's planner is not thread-safe.
class CJFFTPlan {
 public:
  enum class Direction { Forward, Inverse };
  enum class Placement {
    OutOfPlace,        // in and out distinct, both aligned (IsAligned)
    InPlace,           // in == out, aligned
    InPlaceUnaligned,  // in == out at any address of a CJComplex
  };
  static constexpr int kNumPlacements = 3;

  // The shared plan for 2^order points, direction and placement, planned when no one holds it yet;
  // null when FFTW cannot make it. order must be 0 .. 30.
  static std::shared_ptr<const CJFFTPlan> Acquire(int order, Direction direction,
                                                  Placement placement);
  // The same for any size >= 1 (FFTW is fastest on sizes from NextFastSize).
  static std::shared_ptr<const CJFFTPlan> AcquireSize(int size, Direction direction,
                                                      Placement placement);
  // The smallest size >= n whose only prime factors are 2, 3, 5 and 7, the sizes FFTW transforms
  // at its full speed; 1 for n <= 1. n must not exceed 2^30.
  static int NextFastSize(int n);
  // For a transform that may be longer than n: of the sizes NextFastSize gives from n to n + n / 16,
  // the one FFTW estimates cheapest (plain counting favours some factorings that run up to twice as
  // slowly), the same on every run; from 2^20 points, of the two smallest with a factor 1024 and no
  // factor 32768 (FFTW's cheapest long sizes have the one; the other makes them run up to twice as
  // slowly as the estimate says). Below 4096 simply NextFastSize(n). Remembered per n.
  static int CheapSizeFrom(int n);
  // True when p has the address alignment that the aligned placements rely on.
  static bool IsAligned(const CJComplex* p);

  ~CJFFTPlan();
  CJFFTPlan(const CJFFTPlan&) = delete;
  CJFFTPlan& operator=(const CJFFTPlan&) = delete;

  // The unscaled transform of the plan's size, X[k] = sum x[n] e^(-+j 2 pi k n / L), from in into
  // out, on arrays of the plan's placement. in is only read for the out-of-place placement.
  void Execute(const CJComplex* in, CJComplex* out) const;

 private:
  CJFFTPlan() = default;
  fftwf_plan_s* plan_ = nullptr;
};

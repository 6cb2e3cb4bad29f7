#pragma once

#include <span>

// The level fits behind the FSK symbol decisions: each removes the carrier offset left in the
// symbol values (Hz), scales them so that the outermost level is +-1 and slices them to equally
// spaced levels. Errors carry no trail; the decision classes add their own names.

// Offset, deviation and RMS error, in Hz, of one decision run.
struct FskLevelFit {
  double offsetHz = 0.0;
  double deviationHz = 0.0;
  double errorHz = 0.0;
};

// values (Hz in, normalised out) are decided into decisions, which must be at least as long; an
// empty run fits nothing. "Null pointer to input data." for a null run or short decisions. A run
// without spread (deviation 0) keeps its values at 0 and reports error 0.
//
// Two levels: the offset is the midpoint of the mean of each side, so unequal numbers of the two
// levels bias nothing; 0 is decided as -1.
FskLevelFit FitTwoLevels(std::span<float> values, std::span<float> decisions);
// Four levels -1, -1/3, +1/3, +1, a value on a threshold going to the level above.
FskLevelFit FitFourLevels(std::span<float> values, std::span<float> decisions);
// Eight levels +-1/7, +-3/7, +-5/7, +-1, a value on a threshold going to the level above.
FskLevelFit FitEightLevels(std::span<float> values, std::span<float> decisions);

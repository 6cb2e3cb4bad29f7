#pragma once

#include <cstdint>

class CJCArrayTD;

// The settings that the segmented spectra (averaged, VSA and multi-segment) share, and their
// resolution against one block. A spectrum cuts the block into numAvgs segments of L points, L from
// the RBW and the window shape, starting every hop points, and evaluates each on numFreqs
// frequencies from startFreq to stopFreq (Hz relative to the block's centre frequency).
struct CJSpectrumSettings {
  // How automatic frequency limits follow the block's bandwidth bw and sample rate fs.
  enum class AutoLimits {
    HalfBandForReal,    // complex: +-x/2 with x = bw when bw > 0, else fs; real: 0 .. bw, or fs/2
    Symmetric,          // +-x/2 with x = bw when bw > 0, else fs
    SymmetricAbove1Hz,  // +-x/2 with x = bw when bw > 1 Hz, else fs
  };
  // Segment length and hop that Resolve chose.
  struct Segmentation {
    int segmentLength = 0;  // L, points
    int hop = 0;            // points between segment starts

    // The points that numSegments segments read: overlapping segments share theirs.
    [[nodiscard]] std::int64_t NumPointsRead(int numSegments) const {
      if (numSegments <= 0) return 0;
      return hop < segmentLength
                 ? std::int64_t{numSegments - 1} * hop + segmentLength
                 : std::int64_t{numSegments} * segmentLength;
    }
  };

  // Automatic number of segments.
  static constexpr int kAutoNumAvgs = 100;
  // Fewest points per segment, unless the block is shorter.
  static constexpr int kMinSegmentLength = 4;
  // Default upper limit of numFreqs, automatic or given: a larger count is lowered to it, so that a
  // setting from a file or a remote command cannot ask for an absurd allocation.
  static constexpr int kMaxNumFreqs = 1 << 24;
  // Upper limit of numFreqs in a spectrum window. A plot draws at most one point a pixel column and
  // no screen has more than 15360 columns (a 16K display), so more points show nothing more; they
  // only cost memory and time on every block (2^24 of them took 790 MB and a whole core).
  static constexpr int kMaxShownNumFreqs = 16384;
  // Fewest points of a spectrum: two give the first frequency step.
  static constexpr int kMinNumFreqs = 2;

  bool autoNumFreqsOn = true;      // numFreqs = 4 RoundToInt(fs / rbw) + 1
  bool autoNumAvgsOn = true;       // numAvgs = 100
  bool autoRBWOn = true;           // rbw = fs / 400
  bool autoFreqLimitsOn = true;    // limits by the AutoLimits rule
  int numFreqs = 0;                // points of a spectrum, >= 2
  int maxNumFreqs = kMaxNumFreqs;  // upper limit of numFreqs, automatic or given
  int numAvgs = 0;                 // segments averaged (or kept, one spectrum each), >= 1
  double startFreq = 0.0;          // Hz relative to the centre frequency
  double stopFreq = 0.0;           // Hz relative to the centre frequency
  double freqStep = 0.0;           // Hz, (stopFreq - startFreq) / (numFreqs - 1)
  double rbw = 0.0;                // Hz, wanted; rewritten when automatic or clamped
  double windowRBW = 0.0;          // Hz, the RBW that L points give

  // Checks the block and writes back the settings used: the limits (automatic, or clamped to
  // +-fs/2), rbw (automatic, or rewritten when L had to be raised to 4 or lowered to the block's
  // length), windowRBW, numFreqs, freqStep and numAvgs (lowered so that the hop is at least one
  // point and, when maxKeptPoints > 0, so that numAvgs x numFreqs stays within maxKeptPoints: the
  // limit of a spectrum that keeps every segment). Throws without a context of its own, in this
  // order: "Null pointer to input data.", "Invalid number of input points.", "Invalid sample
  // rate.", "Invalid frequency limits.", "Invalid resolution bandwidth.", "Invalid number of
  // frequencies.".
  Segmentation Resolve(const CJCArrayTD* input, AutoLimits rule, int windowShape,
                       std::int64_t maxKeptPoints = 0);
};

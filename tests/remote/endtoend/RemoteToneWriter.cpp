// Writes the capture file that the remote end-to-end test asks the receiver to analyse: a complex
// tone of amplitude 0.5 at 1 MHz, 10 MS/s, 65,536 samples, in the system's own IQ file format.
#include <cmath>
#include <cstdio>
#include <numbers>

#include "core/CJCArrayTD.h"
#include "core/CJError.h"
#include "datafiles/CJIQBinFile.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <file.iqbin>\n", argv[0]);
    return 2;
  }
  constexpr int kToneSamples = 65536;
  constexpr double kToneSampleRateHz = 10e6;
  constexpr double kToneFreqHz = 1e6;
  constexpr double kToneAmplitude = 0.5;
  try {
    CJCArrayTD tone(kToneSamples);
    for (int n = 0; n < kToneSamples; ++n) {
      const double phase = 2.0 * std::numbers::pi * kToneFreqHz * n / kToneSampleRateHz;
      tone.GetData()[n] = CJComplex(static_cast<float>(kToneAmplitude * std::cos(phase)),
                                    static_cast<float>(kToneAmplitude * std::sin(phase)));
    }
    tone.SetSampleRate(kToneSampleRateHz);
    CJIQBinFile file;
    file.SetFileName(argv[1]);
    file.WriteToFile(tone);
  } catch (const CJError& error) {
    std::fprintf(stderr, "%s\n", error.GetMessage().c_str());
    return 1;
  }
  return 0;
}

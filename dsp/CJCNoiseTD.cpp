/*
 * Adds white Gaussian noise to a caller's samples in place, working out one standard deviation per
 * call and drawing fresh noise for each sample.
 */
#include "dsp/CJCNoiseTD.h"

#include "core/CJError.h"
#include "dsp/CJFFT.h"
#include "dsp/CJNoiseGen.h"

CJCNoiseTD::~CJCNoiseTD() = default;

void CJCNoiseTD::AddNoise(CJComplex* data, int numPoints, double sampleRateHz,
                          float densitydBmPerHz) {
  try {
    if (data == nullptr) throw CJError("Null pointer to input array.");
    if (numPoints <= 0) throw CJError("Invalid number of points.");
    // Negating the comparison also refuses a NaN rate, before any sample has changed.
    if (!(sampleRateHz > 0.0)) throw CJError("Invalid sample rate.");
    const float sigma = CJFFT::NoiseDensityToSigma(densitydBmPerHz, sampleRateHz);
    for (int i = 0; i < numPoints; ++i) {
      CJComplex noise;
      CJNoiseGen::Gaussian(sigma, &noise.re, &noise.im);
      data[i] += noise;
    }
  }
  CJ_RETHROW_WITH("CJCNoiseTD::AddNoise")
}

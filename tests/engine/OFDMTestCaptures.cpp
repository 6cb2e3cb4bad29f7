/*
 * Builds in-memory captures for the OFDM receiver tests. Each builder generates its samples,
 * brings them to the wanted rate and passes them to one helper, which makes the block and stamps
 * it with the shared centre frequency. WLANa and LTE change rate through scipy, and only when the
 * rate differs from their own; NR thins its slot directly, and noise is drawn at the final rate.
 */
#include "OFDMTestCaptures.h"

#include <numeric>
#include <vector>

#include "core/CJCArrayTD.h"
#include "demod/ofdm/CJLTE.h"
#include "demod/ofdm/CJNR.h"
#include "engine/CJLTERcvrMgrSettings.h"
#include "engine/CJNRRcvrMgrSettings.h"
#include "support/AwgnSource.h"
#include "support/LTETestSignals.h"
#include "support/NRTestSignals.h"
#include "support/PythonReference.h"
#include "support/WLANaBurstGenerator.h"

namespace {

constexpr double kCaptureCenterHz = 2.412e9;
// NR slots are built at 1.96608 GS/s and sampled at 30.72 MS/s.
constexpr int kNRCaptureStep = 64;

std::unique_ptr<CJCArrayTD> OFDMCaptureBlock(const std::vector<CJComplex>& samples, double sampleRateHz) {
  auto block = std::make_unique<CJCArrayTD>();
  block->Set(samples.data(), static_cast<int>(samples.size()), sampleRateHz, 0.0);
  block->SetCenterFreq(kCaptureCenterHz);
  return block;
}

// The samples at up / down times their rate, by scipy.
std::vector<CJComplex> OFDMResamplePoly(const std::vector<CJComplex>& samples, int up, int down) {
  PythonReference ref;
  ref.SetInput("x", samples);
  ref.SetScalar("up", up);
  ref.SetScalar("down", down);
  // resample_poly takes whole factors, hence the int() casts.
  ref.Run("from scipy.signal import resample_poly\n"
          "emit('y', resample_poly(x, int(up), int(down)))");
  std::vector<CJComplex> out;
  for (const std::complex<double>& v : ref.GetComplex("y")) out.emplace_back(v.real(), v.imag());
  return out;
}

}  // namespace

std::unique_ptr<CJCArrayTD> WLANaCapture(const WLANaBurstGenerator& tx, double sampleRateHz, double snrdB) {
  WLANaChannel channel;
  channel.leadingSamples = 500;
  channel.trailingSamples = 500;
  channel.gain = 0.3;
  channel.phaseDeg = 40.0;
  channel.freqOffsetHz = 20.0e3;
  channel.snrdB = snrdB;
  std::vector<CJComplex> samples = ReceiveBurst(tx.GetSamples(), tx.GetMeanPower(), channel);
  // At the generator's own rate the samples skip Python and stay as the channel left them.
  // Otherwise silence, offset and noise are resampled with the burst, so 500 leading samples
  // become 1000 at 40 MS/s.
  if (sampleRateHz != WLANaBurstGenerator::kSampleRateHz) {
    // Rates of whole kilohertz: the ratio in lowest terms.
    int up = static_cast<int>(sampleRateHz / 1.0e3);
    int down = static_cast<int>(WLANaBurstGenerator::kSampleRateHz / 1.0e3);
    // For 30.72 MS/s, 30720 and 20000 share 160, giving 192 up and 125 down.
    const int divisor = std::gcd(up, down);
    samples = OFDMResamplePoly(samples, up / divisor, down / divisor);
  }
  return OFDMCaptureBlock(samples, sampleRateHz);
}

std::unique_ptr<CJCArrayTD> NoiseCapture(int n, double sampleRateHz, std::uint32_t seed) {
  AwgnSource noise(seed);
  std::vector<CJComplex> samples(static_cast<std::size_t>(n));
  for (CJComplex& x : samples) x = noise.Next(0.01);
  return OFDMCaptureBlock(samples, sampleRateHz);
}

std::unique_ptr<CJCArrayTD> LTECapture(const CJLTERcvrMgrSettings& s, int numSlots, int upsampling) {
  CJLTE lte;
  lte.Initialize(LTE_SIGNAL_PUSCH, s.bandwidth, s.cyclicPrefixType, s.modulationType);
  std::vector<CJComplex> samples(700);
  const std::vector<CJComplex> slots = BuildLTEPUSCHSlots(lte, numSlots, 21);
  samples.insert(samples.end(), slots.begin(), slots.end());
  samples.resize(samples.size() + 700);
  // The padding is resampled too: a factor of 2 leaves 1400 samples on each side.
  if (upsampling > 1) samples = OFDMResamplePoly(samples, upsampling, 1);
  return OFDMCaptureBlock(samples, CJLTE::kSampleRateHz * upsampling);
}

std::unique_ptr<CJCArrayTD> NRCapture(const CJNRRcvrMgrSettings& s) {
  CJNR nr;
  nr.Initialize(NR_SIGNAL_PUSCH, s.subcarrierSpacingType, s.cyclicPrefixType, s.modulationType);
  nr.SetNumResourceBlocks(s.numResourceBlocks);
  // N blocks hold 12N subcarriers, whose middle lies 6N - 0.5 spacings above the first; two blocks
  // run from -11.5 to +11.5 spacings. The block count must be set before this.
  nr.pointAHz = -(6.0 * nr.GetNumResourceBlocks() - 0.5) * nr.GetSubcarrierSpacing();
  const std::vector<CJComplex> slot = BuildNRPUSCHSlot(nr, 300 * kNRCaptureStep, 300 * kNRCaptureStep);
  std::vector<CJComplex> samples;
  // No filter precedes the thinning, so the occupied band must fit within 30.72 MHz or it would
  // alias. The padding is a multiple of the step, leaving 300 samples on each side.
  for (std::size_t i = 0; i < slot.size(); i += kNRCaptureStep) samples.push_back(slot[i]);
  return OFDMCaptureBlock(samples, CJNR::kSampleRateHz / kNRCaptureStep);
}

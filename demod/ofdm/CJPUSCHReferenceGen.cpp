#include "demod/ofdm/CJPUSCHReferenceGen.h"

#include <cmath>
#include <cstdint>
#include <numbers>

#include "core/CJError.h"
#include "demod/ofdm/CJDMRSSettings.h"
#include "demod/ofdm/CJPNSequence.h"
#include "demod/ofdm/CJPrimes.h"
#include "dsp/DSPMath.h"

namespace {

constexpr int kNumGroups = 30;
constexpr int kNumCyclicShifts = 12;
constexpr int kPUSCHSubcarriersPerResourceBlock = 12;
// From 6 resource blocks on, sequence hopping may pick base sequence 1.
constexpr int kMinSubcarriersForSequenceHopping = 6 * kPUSCHSubcarriersPerResourceBlock;

// f_gh and n_PN are each read as one byte of the sequence.
constexpr int kBitsPerByte = 8;

int PositiveModulo(int a, int m) { return ((a % m) + m) % m; }

}  // namespace

CJPUSCHReferenceGen::CJPUSCHReferenceGen() = default;

CJPUSCHReferenceGen::~CJPUSCHReferenceGen() = default;

void CJPUSCHReferenceGen::BuildZCSequence(int u, int v, int m) {
  if (u < 0 || u >= kNumGroups) throw CJError("Invalid value for group number u.");
  if (v < 0 || v > 1) throw CJError("Invalid value for base sequence number v.");
  const int nZC = CJPrimes::MaxPrimeLessThan(m);
  // q-bar in single precision: it never lies within rounding of a half integer, as 31 divides
  // neither u + 1 nor the prime N_ZC (but for N_ZC = 31, where it is the integer u + 1).
  const float qBar = static_cast<float>(u + 1) * static_cast<float>(nZC) / 31.0f;
  const int sign = static_cast<int>(std::floor(2.0f * qBar)) % 2 == 0 ? 1 : -1;
  const int q = static_cast<int>(std::floor(qBar + 0.5f)) + v * sign;
  CJComplex* const zc = zc_.Obtain(nZC);
  for (int n = 0; n < nZC; ++n) {
    // q n (n + 1) modulo 2 N_ZC keeps the phase exact before it becomes a double.
    const std::int64_t k = std::int64_t{q} * n * (n + 1) % (2 * std::int64_t{nZC});
    zc[n] = UnitPhasor(-std::numbers::pi * static_cast<double>(k) / nZC);
  }
}

void CJPUSCHReferenceGen::BuildBaseSequence(int m, const char* zcMethod) {
  if (zc_.Data() == nullptr) {
    throw CJError(std::string("No Qth root Zadoff-Chu sequence data. Call ") + zcMethod +
                  "() first.");
  }
  if (m < 1) throw CJError("Invalid number of subcarriers in reference sequence.");
  const int nZC = zc_.Size();
  const CJComplex* const zc = zc_.Data();
  CJComplex* const base = base_.Obtain(m);
  for (int n = 0; n < m; ++n) base[n] = zc[n % nZC];
}

void CJPUSCHReferenceGen::BuildDemodRef(int u, int v, int nPN, int m, const CJDMRSSettings& cell,
                                        const char* zcMethod) {
  if (m < 1) throw CJError("Invalid number of subcarriers in reference sequence.");
  // One and two resource blocks take tabled base sequences, which this receiver does not use.
  if (m == kPUSCHSubcarriersPerResourceBlock || m == 2 * kPUSCHSubcarriersPerResourceBlock)
    throw CJError("Reference sequence not yet implemented for this number of subcarriers.");
  BuildZCSequence(u, v, m);
  BuildBaseSequence(m, zcMethod);
  const int shift = PositiveModulo(cell.cyclicShift1 + cell.cyclicShift2 + nPN, kNumCyclicShifts);
  const CJComplex* const base = base_.Data();
  CJComplex* const out = demodRef_.Obtain(m);
  for (int n = 0; n < m; ++n) {
    // alpha n in whole twelfths of a turn.
    const int twelfths = static_cast<int>(std::int64_t{shift} * n % kNumCyclicShifts);
    out[n] = UnitPhasor(2.0 * std::numbers::pi * twelfths / kNumCyclicShifts) * base[n];
  }
}

CJPUSCHReferenceGen::SequenceNumbers CJPUSCHReferenceGen::SlotNumbers(
    const CJDMRSSettings& cell, int m, int slot, int symbolsPerSlot, int pnLength,
    CJPNSequence& pn) {
  const int fss = PositiveModulo(
      PositiveModulo(cell.cellIdentity, kNumGroups) + cell.sequenceShiftOffset, kNumGroups);
  const int cellGroup = cell.cellIdentity / kNumGroups;
  const int cInit = cell.sequenceHoppingOn ? fss + 32 * cellGroup : cellGroup;
  pn.MakeSequence(pnLength, static_cast<std::uint32_t>(cInit));
  const int fgh = cell.groupHoppingOn ? pn.ComputeIntValue(kBitsPerByte * slot) % kNumGroups : 0;
  const bool baseHopping =
      m >= kMinSubcarriersForSequenceHopping && !cell.groupHoppingOn && cell.sequenceHoppingOn;
  return {(fgh + fss) % kNumGroups, baseHopping ? pn.GetValue(slot) : 0,
          pn.ComputeIntValue(kBitsPerByte * symbolsPerSlot * slot)};
}

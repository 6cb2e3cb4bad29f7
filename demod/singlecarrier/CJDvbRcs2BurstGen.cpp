/*
 * Builds two known symbol sequences from one packed bit pattern held in the waveform table.
 * MakeSpecialSymbols looks the waveform up, unpacks each bit sequence and passes it to MapInto,
 * which runs the shared mapper and copies its result out. ComputePostAndPreamble does this first,
 * then joins the two results into the output block.
 */
#include "demod/singlecarrier/CJDvbRcs2BurstGen.h"

#include <algorithm>

#include "core/CJError.h"
#include "demod/singlecarrier/CJDvbIdealSymbolsFromBits.h"
#include "demod/singlecarrier/DvbRcs2Waveforms.h"
#include "dsp/CJSymbol.h"

namespace {

// count bits of a most-significant-bit-first pattern from bit first on, one byte per bit.
void Unpack(std::span<const std::uint8_t> pattern, int first, std::span<std::uint8_t> bits) {
  for (std::size_t k = 0; k < bits.size(); ++k) {
    const std::size_t at = static_cast<std::size_t>(first) + k;
    // Bit 10 of the pattern, for example, is in byte 1 and is shifted down by 7 - 2 = 5.
    bits[k] = (pattern[at / 8] >> (7 - at % 8)) & 1U;
  }
}

}  // namespace

// Constructor and destructor are defined here because the header only forward-declares the
// mapper's class, and unique_ptr needs the complete type to delete it.
CJDvbRcs2BurstGen::CJDvbRcs2BurstGen() = default;
CJDvbRcs2BurstGen::~CJDvbRcs2BurstGen() = default;

void CJDvbRcs2BurstGen::ComputePostAndPreamble() {
  try {
    // Written as a negated comparison so that NaN is refused along with zero and negative rates.
    if (!(symbolRateHz_ > 0.0)) throw CJError("Invalid symbol rate.");
    if (FindDvbRcs2Waveform(waveformId_) == nullptr)
      throw CJError("The DVB-RCS2 waveform ID is not valid.");
    MakeSpecialSymbols();
    std::vector<CJComplex> joined(postambleSymbols_);
    joined.insert(joined.end(), preambleSymbols_.begin(), preambleSymbols_.end());
    output_.Set(joined.data(), static_cast<int>(joined.size()), symbolRateHz_, 0.0);
  }
  CJ_RETHROW_WITH("CJDvbRcs2BurstGen::ComputePostAndPreamble")
}

void CJDvbRcs2BurstGen::MakeSpecialSymbols() {
  try {
    const DvbRcs2Waveform* waveform = FindDvbRcs2Waveform(waveformId_);
    if (waveform == nullptr) throw CJError("Invalid waveform ID.");
    // Sized for the waveform and zeroed; a sequence keeps zeros when its mapping fails.
    preambleBits_.assign(static_cast<std::size_t>(waveform->preambleBits), 0);
    postambleBits_.assign(static_cast<std::size_t>(waveform->postambleBits), 0);
    preambleSymbols_.assign(static_cast<std::size_t>(waveform->PreambleSymbols()), CJComplex());
    postambleSymbols_.assign(static_cast<std::size_t>(waveform->PostambleSymbols()), CJComplex());

    symbolType_ = waveform->symbolType;
    if (!mapper_) mapper_ = std::make_unique<CJDvbIdealSymbolsFromBits>();
    mapper_->SetSymbolType(symbolType_);
    // The mapper is given a bit rate, so the symbol rate is scaled up: 3 bits per symbol at
    // 10,000,000 symbols/s make 30,000,000 bits/s.
    const double bitRateHz = symbolRateHz_ * waveform->bitsPerSymbol;

    Unpack(waveform->pattern, 0, preambleBits_);
    MapInto(preambleBits_, bitRateHz, preambleSymbols_);
    // The bits of one symbol between the two sequences belong to neither.
    Unpack(waveform->pattern, waveform->preambleBits + waveform->bitsPerSymbol, postambleBits_);
    MapInto(postambleBits_, bitRateHz, postambleSymbols_);
  }
  CJ_RETHROW_WITH("CJDvbRcs2BurstGen::MakeSpecialSymbols")
}

void CJDvbRcs2BurstGen::MapInto(std::span<const std::uint8_t> bits, double bitRateHz,
                                std::span<CJComplex> symbols) {
  mapper_->SetBits(bits.data(), static_cast<int>(bits.size()));
  mapper_->SetBitRate(bitRateHz);
  mapper_->Compute();
  // This check also keeps the copy below from reading past the end of a shorter mapper output.
  if (mapper_->GetNumSymbols() != static_cast<int>(symbols.size())) return;
  std::copy_n(mapper_->GetOutput()->GetData(), symbols.size(), symbols.begin());
}

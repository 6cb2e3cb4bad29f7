#include "support/WLANaBurstGenerator.h"

#include <cmath>
#include <numbers>
#include <random>
#include <stdexcept>
#include <string_view>

#include "support/AwgnSource.h"

namespace {

CJComplex ToCJ(const std::complex<double>& x) {
  CJComplex c;
  c.Set(x.real(), x.imag());
  return c;
}

}  // namespace

WLANaBurstGenerator::WLANaBurstGenerator(int rateCode, std::vector<std::uint8_t> psdu,
                                         std::uint8_t scramblerState)
    : rateCode_(rateCode) {
  if (rateCode < 1 || rateCode > 8) throw std::invalid_argument("802.11a rate code");
  if (psdu.empty() || psdu.size() > 4095) throw std::invalid_argument("PSDU length");
  if ((scramblerState & 0x7F) == 0) throw std::invalid_argument("scrambler state");
  const WLANaStandard::Rate& rate = WLANaStandard::GetRate(rateCode);

  for (const std::uint8_t byte : psdu) {
    for (int k = 0; k < 8; ++k) psduBits_.push_back(static_cast<std::uint8_t>((byte >> k) & 1));
  }
  const int payloadBits =
      WLANaStandard::kServiceBits + static_cast<int>(psduBits_.size()) + WLANaStandard::kTailBits;
  numDataSymbols_ = (payloadBits + rate.dataBitsPerSymbol - 1) / rate.dataBitsPerSymbol;
  dataFieldBits_.assign(static_cast<std::size_t>(numDataSymbols_ * rate.dataBitsPerSymbol), 0);
  std::copy(psduBits_.begin(), psduBits_.end(),
            dataFieldBits_.begin() + WLANaStandard::kServiceBits);
  scrambledBits_ = WLANaStandard::Scramble(dataFieldBits_, scramblerState);
  const auto tailStart =
      static_cast<std::ptrdiff_t>(WLANaStandard::kServiceBits + psduBits_.size());
  std::fill_n(scrambledBits_.begin() + tailStart, WLANaStandard::kTailBits, 0);
  codedBits_ = WLANaStandard::Puncture(WLANaStandard::Encode(scrambledBits_), rateCode);

  samples_.reserve(static_cast<std::size_t>(kDataStart + 80 * numDataSymbols_));
  dataValues_.reserve(static_cast<std::size_t>(48 * numDataSymbols_));
  interleavedBits_.reserve(codedBits_.size());
  for (const Complex& x : WLANaStandard::ShortTrainingField()) samples_.push_back(ToCJ(x));
  for (const Complex& x : WLANaStandard::LongTrainingField()) samples_.push_back(ToCJ(x));

  signalBits_ = WLANaStandard::SignalBits(rateCode, static_cast<int>(psdu.size()));
  const Bits signalChannel = WLANaStandard::Interleave(WLANaStandard::Encode(signalBits_), 1);
  AppendSymbol(WLANaStandard::Map(signalChannel, 1), 0);

  const auto perSymbol = static_cast<std::size_t>(rate.codedBitsPerSymbol);
  for (int n = 0; n < numDataSymbols_; ++n) {
    const std::span<const std::uint8_t> symbolBits(codedBits_.data() + n * perSymbol, perSymbol);
    const Bits channelBits = WLANaStandard::Interleave(symbolBits, rateCode);
    interleavedBits_.insert(interleavedBits_.end(), channelBits.begin(), channelBits.end());
    const std::vector<Complex> values = WLANaStandard::Map(channelBits, rate.bitsPerSubcarrier);
    dataValues_.insert(dataValues_.end(), values.begin(), values.end());
    AppendSymbol(values, n + 1);
  }
}

std::vector<std::uint8_t> WLANaBurstGenerator::ExamplePsdu() {
  static constexpr std::uint8_t kHeader[] = {0x04, 0x02, 0x00, 0x2E, 0x00, 0x60, 0x08, 0xCD,
                                             0x37, 0xA6, 0x00, 0x20, 0xD6, 0x01, 0x3C, 0xF1,
                                             0x00, 0x60, 0x08, 0xAD, 0x3B, 0xAF, 0x00, 0x00};
  static constexpr std::string_view kText =
      "Joy, bright spark of divinity,\nDaughter of Elysium,\nFire-insired we trea";
  static constexpr std::uint8_t kFcs[] = {0x67, 0x33, 0x21, 0xB6};
  // Byte by byte: GCC 12 misreads a range insert into the vector here as out of bounds.
  std::vector<std::uint8_t> psdu;
  psdu.reserve(sizeof kHeader + kText.size() + sizeof kFcs);
  for (const std::uint8_t b : kHeader) psdu.push_back(b);
  for (const char c : kText) psdu.push_back(static_cast<std::uint8_t>(c));
  for (const std::uint8_t b : kFcs) psdu.push_back(b);
  return psdu;
}

std::vector<std::uint8_t> WLANaBurstGenerator::RandomPsdu(int numBytes, std::uint32_t seed) {
  std::mt19937 engine(seed);
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(numBytes));
  for (auto& b : bytes) b = static_cast<std::uint8_t>(engine() & 0xFFU);
  return bytes;
}

double WLANaBurstGenerator::GetMeanPower() const {
  double sum = 0.0;
  for (const CJComplex& x : samples_) sum += static_cast<double>(x.MagSqr());
  return sum / static_cast<double>(samples_.size());
}

void WLANaBurstGenerator::AppendSymbol(std::span<const Complex> values, int symbolIndex) {
  const int polarity = WLANaStandard::PilotPolarity()[static_cast<std::size_t>(symbolIndex % 127)];
  for (const Complex& x : WLANaStandard::ModulateSymbol(values, polarity))
    samples_.push_back(ToCJ(x));
}

std::vector<CJComplex> ReceiveBurst(std::span<const CJComplex> burst, double burstPower,
                                    const WLANaChannel& channel) {
  const std::size_t total = static_cast<std::size_t>(channel.leadingSamples) + burst.size() +
                            static_cast<std::size_t>(channel.trailingSamples);
  std::vector<CJComplex> block(total);
  const std::complex<double> scale =
      std::polar(channel.gain, channel.phaseDeg * std::numbers::pi / 180.0);
  const double step =
      2.0 * std::numbers::pi * channel.freqOffsetHz / WLANaBurstGenerator::kSampleRateHz;
  for (std::size_t k = 0; k < burst.size(); ++k) {
    const std::size_t n = k + static_cast<std::size_t>(channel.leadingSamples);
    const std::complex<double> x(burst[k].re, burst[k].im);
    const std::complex<double> y = x * scale * std::polar(1.0, step * static_cast<double>(n));
    block[n].Set(y.real(), y.imag());
  }
  if (std::isfinite(channel.snrdB)) {
    AwgnSource(channel.seed).Add(block, channel.snrdB, channel.gain * channel.gain * burstPower);
  }
  return block;
}

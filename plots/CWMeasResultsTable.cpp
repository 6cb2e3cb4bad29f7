#include "plots/CWMeasResultsTable.h"

#include <functional>
#include <string_view>

#include "core/NumberText.h"
#include "core/WindowParamIds.h"
#include "dsp/CJSymbol.h"

namespace {

using Field = std::function<std::string(const MeasResultsDisplay&)>;

// "\t" before a value. Appending keeps GCC's overlap warning of "literal" + string&& away.
std::string Tab(const std::string& value) {
  std::string text = "\t";
  text += value;
  return text;
}

// "\t" and a value in the largest unit below it; decimals for GHz/MHz, kHz and the base unit.
std::string Stepped(double value, const char* base, const char* kilo, const char* mega, const char* giga,
                    int bigDecimals, int kiloDecimals, int baseDecimals) {
  if (value > 1e9) return Tab(FormatFixed(value / 1e9, bigDecimals)) + giga;
  if (value > 1e6) return Tab(FormatFixed(value / 1e6, bigDecimals)) + mega;
  if (value > 1000.0) return Tab(FormatFixed(value / 1000.0, kiloDecimals)) + kilo;
  return Tab(FormatFixed(value, baseDecimals)) + base;
}
// Carrier frequency, frequency error, estimated centre frequency.
std::string FrequencyA(double hz) { return Stepped(hz, " Hz", " kHz", " MHz", " GHz", 6, 3, 1); }
// Occupied bandwidth, frequency deviation.
std::string FrequencyB(double hz) { return Stepped(hz, " Hz", " kHz", " MHz", " GHz", 3, 3, 3); }
std::string SymbolRate(double sps) { return Stepped(sps, " sps", " ksps", " Msps", " Gsps", 6, 3, 1); }
std::string Fixed(double value, int decimals, const char* unit) { return Tab(FormatFixed(value, decimals)) + unit; }
std::string YesNo(bool yes) { return yes ? "\tYes" : "\tNo"; }
std::string SymbolName(int type) { return Tab(std::string(CJSymbol::TypeToWString(type))); }
std::string Ratio(std::int64_t errors, std::int64_t compared) {
  return Tab(FormatScientific(compared < 1 ? 0.0 : static_cast<double>(errors) / static_cast<double>(compared), 2));
}
// "\t" and the name of a code, "\tUnknown" for a code without one.
template <std::size_t N>
std::string Named(int code, const std::array<const char*, N>& names) {
  return code >= 0 && static_cast<std::size_t>(code) < N && names[code] != nullptr ? std::string("\t") + names[code]
                                                                                   : "\tUnknown";
}
std::string Link(int link) { return Named(link, std::array<const char*, 3>{nullptr, "PUSCH", "PDSCH"}); }

bool IsFskSymbol(int type) { return type >= 15 && type <= 17; }

// The status of a set whose receiver did not demodulate it.
constexpr const char* kNoDemod = "No Demod";

class RowWriter {
 public:
  RowWriter(const MeasResultsDisplay& current, const MeasResultsDisplay& memory, bool memoryOn)
      : current_(current), memory_(memory), memoryOn_(memoryOn) {}

  // A row without a memory column.
  void Plain(std::string text) { rows_.push_back(std::move(text)); }
  // label, the current value and, with the memory column, the memory value.
  void Compared(std::string_view label, const Field& field) {
    std::string row = std::string(label) + field(current_);
    if (memoryOn_) row += field(memory_);
    rows_.push_back(std::move(row));
  }
  // As Compared, the memory value only when it is not 0 (peak to average of some tables).
  void ComparedUnlessZero(std::string_view label, const Field& field, bool memoryNonZero) {
    std::string row = std::string(label) + field(current_);
    if (memoryOn_ && memoryNonZero) row += field(memory_);
    rows_.push_back(std::move(row));
  }
  const MeasResultsDisplay& Current() const { return current_; }
  const MeasResultsDisplay& Memory() const { return memory_; }
  std::vector<std::string> Take() { return std::move(rows_); }

  // Rows several tables share.
  void CarrierFreq() { Compared("Carrier freq", [](const auto& r) { return FrequencyA(r.carrierFreqHz); }); }
  void CarrierPower() { Compared("Carrier power", [](const auto& r) { return Fixed(r.carrierPowerdBm, 1, " dBm"); }); }
  void OccupiedBW(std::string_view label) {
    Compared(label, [](const auto& r) { return FrequencyB(r.occupiedBWHz); });
  }
  void PeakToAverage(bool memoryOnlyWhenNonZero) {
    if (current_.peakToAveragedB == 0.0F) return;
    ComparedUnlessZero("Peak to Avg", [](const auto& r) { return Fixed(r.peakToAveragedB, 1, " dB"); },
                       !memoryOnlyWhenNonZero || memory_.peakToAveragedB != 0.0F);
  }
  void CN() { Compared("C/N", [](const auto& r) { return Fixed(r.cnRatiodB, 1, " dB"); }); }
  void CNo() { Compared("C/No", [](const auto& r) { return Fixed(r.cnoRatiodBHz, 1, " dB-Hz"); }); }
  void EsNo() { Compared("Es/No", [](const auto& r) { return Fixed(r.esNodB, 1, " dB"); }); }
  void EbNo() { Compared("Eb/No", [](const auto& r) { return Fixed(r.ebNodB, 1, " dB"); }); }
  void AverageEVM() { Compared("Average EVM", [](const auto& r) { return Fixed(r.evmPercent, 2, " %"); }); }

 private:
  const MeasResultsDisplay& current_;
  const MeasResultsDisplay& memory_;
  const bool memoryOn_;
  std::vector<std::string> rows_;
};

// A set of a receiver that did not reach symbols (a PSK/QAM clock not found, FSK, GSM or Bluetooth
// symbols not decided) has no symbol figures: its table says so and keeps what was measured.
bool ShowsNoSymbols(const MeasResultsDisplay& r) {
  switch (r.measuredBy) {
    case MeasResultsKind::PSK:
    case MeasResultsKind::FSK:
    case MeasResultsKind::GSM:
    case MeasResultsKind::Bluetooth:
      return !r.demodulated;
    default:
      return false;
  }
}

// The status, the carrier frequency and, when the set measured them, its power and occupied bandwidth.
void NotDemodulatedRows(RowWriter& w, std::string_view occupiedBWLabel) {
  w.Plain(std::string("Status\t") + kNoDemod);
  w.CarrierFreq();
  if (!w.Current().spectrumMeasured) return;
  w.CarrierPower();
  w.OccupiedBW(occupiedBWLabel);
}

// What the FSK and GSM receivers measure beyond the spectrum.
void FskRows(RowWriter& w) {
  w.Compared("Freq Dev", [](const auto& r) { return FrequencyB(r.freqDeviationHz); });
  w.Compared("Freq Error", [](const auto& r) { return FrequencyA(r.freqErrorHz); });
  w.Compared("Est Center Freq", [](const auto& r) { return FrequencyA(r.estCenterFreqHz); });
}

void PskRows(RowWriter& w, bool dvb) {
  w.CN();
  w.CNo();
  w.EsNo();
  w.EbNo();
  if (dvb) {
    w.Compared("EVM", [](const auto& r) { return Fixed(r.evmPercent, 2, " %"); });
  } else {
    w.Compared("EVM", [](const auto& r) {
      return Fixed(r.evmPercent, 2, " %, ") + FormatFixed(r.evmdB, 1) + " dB";
    });
  }
  if (w.Current().merPercent != 0.0F) w.Compared("MER", [](const auto& r) { return Fixed(r.merPercent, 2, " %"); });
  w.Compared("IQ DC offset", [](const auto& r) { return Fixed(r.iqDCOffsetdB, 3, " dB"); });
  w.Compared("IQ imbalance", [](const auto& r) { return Fixed(r.iqImbalancedB, 3, " dB"); });
  w.Compared("Quadrature error", [](const auto& r) { return Fixed(r.quadratureErrorDeg, 3, " Deg"); });
}

void BitErrorRows(RowWriter& w) {
  const MeasResultsDisplay& c = w.Current();
  if (!c.berValid) return;
  w.Plain("Symbol errors\t" + std::to_string(c.symbolErrors) + " / " + std::to_string(c.symbolsCompared));
  w.Compared("SER", [](const auto& r) { return Ratio(r.symbolErrors, r.symbolsCompared); });
  w.Plain("Bit errors\t" + std::to_string(c.bitErrors) + " / " + std::to_string(c.bitsCompared));
  w.Compared("BER", [](const auto& r) { return Ratio(r.bitErrors, r.bitsCompared); });
}

void SingleCarrierRows(RowWriter& w, bool dvb) {
  if (ShowsNoSymbols(w.Current())) {
    NotDemodulatedRows(w, "Occupied BW");
    w.PeakToAverage(false);
    if (w.Current().spectrumMeasured) {
      w.CN();
      w.CNo();
    }
    BitErrorRows(w);
    return;
  }
  w.Compared("Symbol type", [](const auto& r) { return SymbolName(r.symbolType); });
  w.Compared("Symbol rate", [](const auto& r) { return SymbolRate(r.symbolRateSps); });
  w.CarrierFreq();
  w.CarrierPower();
  w.OccupiedBW("Occupied BW");
  w.PeakToAverage(false);
  if (IsFskSymbol(w.Current().symbolType)) {
    FskRows(w);
  } else {
    PskRows(w, dvb);
  }
  BitErrorRows(w);
}

void SpectrumRows(RowWriter& w) {
  w.CN();
  w.CNo();
  w.CarrierPower();
  w.OccupiedBW("Occ BW");
  w.PeakToAverage(true);
}

void WlanRows(RowWriter& w) {
  static constexpr std::array<const char*, 9> kBitRates{nullptr,   "6 Mbps",  "9 Mbps",  "12 Mbps", "18 Mbps",
                                                        "24 Mbps", "36 Mbps", "48 Mbps", "54 Mbps"};
  static constexpr std::array<const char*, 5> kModulations{nullptr, "BPSK", "QPSK", "16-QAM", "64-QAM"};
  w.Plain("802.11 a/g");
  w.Compared("Frame found", [](const auto& r) { return YesNo(r.frameFound); });
  w.Compared("Short TS found", [](const auto& r) { return YesNo(r.shortTSFound); });
  w.Compared("Long TS found", [](const auto& r) { return YesNo(r.longTSFound); });
  w.Compared("Bit rate", [](const auto& r) { return Named(r.bitRateCode, kBitRates); });
  w.Compared("Symbols", [](const auto& r) { return Named(r.modulationCode, kModulations); });
  w.Compared("Num bits", [](const auto& r) { return Tab(std::to_string(r.numBits)); });
  w.CarrierFreq();
  w.CarrierPower();
  w.OccupiedBW("Occupied BW");
  w.EsNo();
  w.EbNo();
  w.AverageEVM();
  w.Compared("Equalization on", [](const auto& r) { return YesNo(r.equalizationOn); });
}

void BluetoothRows(RowWriter& w) {
  static constexpr std::array<const char*, 5> kVersions{nullptr, "BR", "EDR", "EDR", "LE"};
  static constexpr std::array<const char*, 5> kPayloads{nullptr, "FSK-2", "QPSK", "8-PSK", "FSK-2"};
  w.Plain("Bluetooth");
  if (ShowsNoSymbols(w.Current())) {
    NotDemodulatedRows(w, "Occ BW");
    return;
  }
  w.Compared("Version", [](const auto& r) { return Named(r.btVersion, kVersions); });
  w.Compared("Num FSK bits", [](const auto& r) { return Tab(std::to_string(r.numFSKBits)); });
  w.Compared("Header symbols", [](const auto& r) { return SymbolName(r.symbolType); });
  w.Compared("Freq Dev", [](const auto& r) { return FrequencyB(r.freqDeviationHz); });
  w.Compared("Symbol rate", [](const auto& r) { return SymbolRate(r.symbolRateSps); });
  w.Compared("Payload symbols", [](const auto& r) { return Named(r.btVersion, kPayloads); });
  w.CarrierFreq();
  w.CarrierPower();
  w.OccupiedBW("Occ BW");
}

void LteRows(RowWriter& w) {
  static constexpr std::array<const char*, 7> kBandwidths{nullptr,  "1.4 MHz", "3 MHz", "5 MHz",
                                                          "10 MHz", "15 MHz",  "20 MHz"};
  static constexpr std::array<const char*, 6> kModulations{nullptr, "BPSK", "QPSK", "16-QAM", "64-QAM", "256-QAM"};
  static constexpr std::array<const char*, 4> kStatus{kNoDemod, "Not Enough Data", "Good Demod",
                                                      "Modulation Mismatch"};
  w.Compared("LTE", [](const auto& r) { return Link(r.lteLink); });
  w.Plain("Status" + Named(w.Current().lteStatus, kStatus));
  w.Compared("Ref seq found", [](const auto& r) { return YesNo(r.lteRefSeqFound); });
  w.Compared("Bandwidth", [](const auto& r) { return Named(r.lteBandwidthCode, kBandwidths); });
  w.Compared("Modulation", [](const auto& r) { return Named(r.lteModulationCode, kModulations); });
  w.Compared("Num slots", [](const auto& r) { return Tab(std::to_string(r.lteNumSlots)); });
  w.CarrierFreq();
  w.CarrierPower();
  w.OccupiedBW("Occupied BW");
  w.PeakToAverage(false);
  w.CN();
  w.AverageEVM();
}

void NrRows(RowWriter& w) {
  static constexpr std::array<const char*, 6> kSpacings{nullptr, "15 kHz", "30 kHz", "60 kHz", "120 kHz", "240 kHz"};
  static constexpr std::array<const char*, 7> kModulations{nullptr,  nullptr,  "BPSK",   "QPSK",
                                                           "16-QAM", "64-QAM", "256-QAM"};
  w.Compared("NR", [](const auto& r) { return Link(r.nrLink); });
  w.Compared("Ref seq found", [](const auto& r) { return YesNo(r.nrRefSeqFound); });
  w.Compared("Subcarrier spacing", [](const auto& r) { return Named(r.nrScsCode, kSpacings); });
  w.Compared("Modulation", [](const auto& r) { return Named(r.nrModulationCode, kModulations); });
  w.Compared("Precoding", [](const auto& r) { return std::string(r.nrPrecodingOn ? "\tOn" : "\tOff"); });
  w.Compared("Num slots", [](const auto& r) { return Tab(std::to_string(r.nrNumSlots)); });
  w.CarrierFreq();
  w.CarrierPower();
  w.OccupiedBW("Occupied BW");
  w.PeakToAverage(true);
  w.CN();
  w.AverageEVM();
}

}  // namespace

std::vector<std::string> CWMeasResultsTable::Rows(int displayKind, const MeasResultsDisplay& current,
                                                  const MeasResultsDisplay& memory, bool memoryOn) {
  RowWriter w(current, memory, memoryOn);
  if (memoryOn) w.Plain("\tCurrent\tMemory");
  switch (displayKind) {
    case MEAS_RESULTS_SINGLE_CARRIER:
      SingleCarrierRows(w, false);
      break;
    case MEAS_RESULTS_DVB:
      w.Plain("DVB");
      SingleCarrierRows(w, true);
      break;
    case MEAS_RESULTS_SPECTRUM:
      SpectrumRows(w);
      break;
    case MEAS_RESULTS_WLANA:
      WlanRows(w);
      break;
    case MEAS_RESULTS_BLUETOOTH:
      BluetoothRows(w);
      break;
    case MEAS_RESULTS_LTE:
      LteRows(w);
      break;
    case MEAS_RESULTS_NR:
      NrRows(w);
      break;
    default:
      break;
  }
  return w.Take();
}

std::string CWMeasResultsTable::Text(const std::vector<std::string>& rows) {
  std::string text;
  for (const std::string& row : rows) text += row + "\n";
  return text;
}

CWMeasResultsLayout CWMeasResultsTable::Layout(int fontSize) {
  switch (fontSize) {
    case 14:
      return {14, {110, 210}, 14};
    case 20:
      return {20, {170, 320}, 20};
    case 24:
      return {24, {200, 380}, 24};
    default:
      return {16, {140, 270}, 16};
  }
}

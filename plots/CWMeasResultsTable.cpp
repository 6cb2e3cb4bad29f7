#include "plots/CWMeasResultsTable.h"

#include <functional>
#include <string_view>

#include "core/NumberText.h"
#include "core/WindowParamIds.h"
#include "dsp/CJSymbol.h"
#include "dsp/MeasUnitText.h"

namespace {

using Field = std::function<std::string(const MeasResultsDisplay&)>;

// "\t" before a value. Appending keeps GCC's overlap warning of "literal" + string&& away.
std::string Tab(const std::string& value) {
  std::string text = "\t";
  text += value;
  return text;
}

// "\t" and a value in the largest unit that keeps its figure below 1000; decimals for GHz/MHz, kHz and
// the base unit.
std::string Stepped(double value, const char* base, const char* kilo, const char* mega, const char* giga,
                    int bigDecimals, int kiloDecimals, int baseDecimals) {
  const MeasUnit units[] = {{1e9, giga, bigDecimals}, {1e6, mega, bigDecimals}, {1000.0, kilo, kiloDecimals},
                            {1.0, base, baseDecimals}};
  return Tab(FormatInMeasUnits(value, units));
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
// The status of an OFDM set whose reference sequence was found in a block too short for a whole slot.
constexpr const char* kNotEnoughData = "Not Enough Data";
// The status of a set whose signal carried another modulation than the one set (LTE decisions that
// do not fit it, a DVB frame whose header names another).
constexpr const char* kModulationMismatch = "Modulation Mismatch";

// Whether a record holds the figure of a row. A row is written only when one of the records shown
// holds its figure, and each cell only when its own record holds it: a figure a set did not measure is
// never shown, neither as 0 nor as an earlier set's.
using Measured = bool (*)(const MeasResultsDisplay&);
bool Always(const MeasResultsDisplay& /*r*/) { return true; }
// The statuses of a record a receiver wrote; a new or cleared record has none.
bool Written(const MeasResultsDisplay& r) { return r.measuredBy != MeasResultsKind::None; }
bool SpectrumMeasured(const MeasResultsDisplay& r) { return r.spectrumMeasured; }
bool Demodulated(const MeasResultsDisplay& r) { return r.demodulated; }
constexpr int kPeakToAverageDecimals = 1;
// A peak to average of 0 is one the set did not measure; one that reads 0.0 dB is a constant
// envelope's (a tone), which has no peak above its average to show either.
bool PeakToAverageMeasured(const MeasResultsDisplay& r) {
  return FormatFixed(r.peakToAveragedB, kPeakToAverageDecimals) != FormatFixed(0.0, kPeakToAverageDecimals);
}
// A MER of 0 is one the receiver did not measure.
bool MerMeasured(const MeasResultsDisplay& r) { return r.demodulated && r.merPercent != 0.0F; }
bool BitErrorsCounted(const MeasResultsDisplay& r) { return r.berValid; }
bool LteRefSeqFound(const MeasResultsDisplay& r) { return r.lteRefSeqFound; }
bool NrRefSeqFound(const MeasResultsDisplay& r) { return r.nrRefSeqFound; }

class RowWriter {
 public:
  // memory: the stored set where the memory column shows it, else null.
  RowWriter(const MeasResultsDisplay& current, const MeasResultsDisplay* memory) : current_(current), memory_(memory) {}

  // A row without a memory column.
  void Plain(std::string text) { rows_.push_back(std::move(text)); }
  // label, the current value and the memory value, each only when its record measured it; a row
  // neither measured is left out, and an empty current cell keeps the memory value in its column.
  void Compared(std::string_view label, const Field& field, Measured measured) {
    const bool inCurrent = measured(current_);
    const bool inMemory = memory_ != nullptr && measured(*memory_);
    if (!inCurrent && !inMemory) return;
    std::string row(label);
    row += inCurrent ? field(current_) : "\t";
    if (inMemory) row += field(*memory_);
    rows_.push_back(std::move(row));
  }
  const MeasResultsDisplay& Current() const { return current_; }
  const MeasResultsDisplay* Memory() const { return memory_; }
  std::vector<std::string> Take() { return std::move(rows_); }

  // Rows several tables share.
  void CarrierFreq() {
    Compared("Carrier freq", [](const auto& r) { return FrequencyA(r.carrierFreqHz); }, Demodulated);
  }
  void CarrierPower() {
    Compared("Carrier power", [](const auto& r) { return Fixed(r.carrierPowerdBm, 1, " dBm"); }, SpectrumMeasured);
  }
  void OccupiedBW(std::string_view label) {
    Compared(label, [](const auto& r) { return FrequencyB(r.occupiedBWHz); }, SpectrumMeasured);
  }
  void PeakToAverage() {
    Compared(
        "Peak to Avg", [](const auto& r) { return Fixed(r.peakToAveragedB, kPeakToAverageDecimals, " dB"); },
        PeakToAverageMeasured);
  }
  void CN() { Compared("C/N", [](const auto& r) { return Fixed(r.cnRatiodB, 1, " dB"); }, SpectrumMeasured); }
  void CNo() { Compared("C/No", [](const auto& r) { return Fixed(r.cnoRatiodBHz, 1, " dB-Hz"); }, SpectrumMeasured); }
  void EsNo() { Compared("Es/No", [](const auto& r) { return Fixed(r.esNodB, 1, " dB"); }, Demodulated); }
  void EbNo() { Compared("Eb/No", [](const auto& r) { return Fixed(r.ebNodB, 1, " dB"); }, Demodulated); }
  void AverageEVM() {
    Compared("Average EVM", [](const auto& r) { return Fixed(r.evmPercent, 2, " %"); }, Demodulated);
  }
  void NoDemodStatus() { Plain(std::string("Status\t") + kNoDemod); }

 private:
  const MeasResultsDisplay& current_;
  const MeasResultsDisplay* memory_;
  std::vector<std::string> rows_;
};

// A set whose receiver did not demodulate it (a PSK/QAM clock not found, FSK, GSM or Bluetooth symbols
// not decided, no whole NR slot measured) says so; a record no receiver wrote yet has nothing to say.
bool ShowsNoDemod(const MeasResultsDisplay& r) { return Written(r) && !r.demodulated; }

// What the FSK and GSM receivers measure beyond the spectrum.
void FskRows(RowWriter& w) {
  w.Compared("Freq Dev", [](const auto& r) { return FrequencyB(r.freqDeviationHz); }, Demodulated);
  w.Compared("Freq Error", [](const auto& r) { return FrequencyA(r.freqErrorHz); }, Demodulated);
  w.Compared("Est Center Freq", [](const auto& r) { return FrequencyA(r.estCenterFreqHz); }, Demodulated);
}

void PskRows(RowWriter& w, bool dvb) {
  w.CN();
  w.CNo();
  w.EsNo();
  w.EbNo();
  if (dvb) {
    w.Compared("EVM", [](const auto& r) { return Fixed(r.evmPercent, 2, " %"); }, Demodulated);
  } else {
    w.Compared(
        "EVM", [](const auto& r) { return Fixed(r.evmPercent, 2, " %, ") + FormatFixed(r.evmdB, 1) + " dB"; },
        Demodulated);
  }
  w.Compared("MER", [](const auto& r) { return Fixed(r.merPercent, 2, " %"); }, MerMeasured);
  w.Compared("IQ DC offset", [](const auto& r) { return Fixed(r.iqDCOffsetdB, 3, " dB"); }, Demodulated);
  w.Compared("IQ imbalance", [](const auto& r) { return Fixed(r.iqImbalancedB, 3, " dB"); }, Demodulated);
  w.Compared("Quadrature error", [](const auto& r) { return Fixed(r.quadratureErrorDeg, 3, " Deg"); }, Demodulated);
}

// The counts are the current set's alone; the ratios have a memory column.
void BitErrorRows(RowWriter& w) {
  const MeasResultsDisplay& c = w.Current();
  if (c.berValid) {
    w.Plain("Symbol errors\t" + std::to_string(c.symbolErrors) + " / " + std::to_string(c.symbolsCompared));
  }
  w.Compared("SER", [](const auto& r) { return Ratio(r.symbolErrors, r.symbolsCompared); }, BitErrorsCounted);
  if (c.berValid) w.Plain("Bit errors\t" + std::to_string(c.bitErrors) + " / " + std::to_string(c.bitsCompared));
  w.Compared("BER", [](const auto& r) { return Ratio(r.bitErrors, r.bitsCompared); }, BitErrorsCounted);
}

// The symbols of the set that picks the single-carrier rows: the current set's when it was
// demodulated, else the stored one's beside it; none when neither was.
int DecidedSymbolType(const RowWriter& w) {
  if (w.Current().demodulated) return w.Current().symbolType;
  const MeasResultsDisplay* memory = w.Memory();
  return memory != nullptr && memory->demodulated ? memory->symbolType : 0;
}

void SingleCarrierRows(RowWriter& w, bool dvb) {
  if (w.Current().modulationMismatch) {
    w.Plain(std::string("Status\t") + kModulationMismatch);
  } else if (ShowsNoDemod(w.Current())) {
    w.NoDemodStatus();
  }
  w.Compared("Symbol type", [](const auto& r) { return SymbolName(r.symbolType); }, Demodulated);
  w.Compared("Symbol rate", [](const auto& r) { return SymbolRate(r.symbolRateSps); }, Demodulated);
  w.CarrierFreq();
  w.CarrierPower();
  w.OccupiedBW("Occupied BW");
  w.PeakToAverage();
  if (IsFskSymbol(DecidedSymbolType(w))) {
    FskRows(w);
    // The FSK rows hold no spectrum figures; a set without symbols shows those it measured.
    if (!w.Current().demodulated) {
      w.CN();
      w.CNo();
    }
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
  w.PeakToAverage();
}

void WlanRows(RowWriter& w) {
  static constexpr std::array<const char*, 9> kBitRates{nullptr,   "6 Mbps",  "9 Mbps",  "12 Mbps", "18 Mbps",
                                                        "24 Mbps", "36 Mbps", "48 Mbps", "54 Mbps"};
  static constexpr std::array<const char*, 5> kModulations{nullptr, "BPSK", "QPSK", "16-QAM", "64-QAM"};
  w.Plain("802.11 a/g");
  w.Compared("Frame found", [](const auto& r) { return YesNo(r.frameFound); }, Written);
  w.Compared("Short TS found", [](const auto& r) { return YesNo(r.shortTSFound); }, Written);
  w.Compared("Long TS found", [](const auto& r) { return YesNo(r.longTSFound); }, Written);
  w.Compared("Bit rate", [](const auto& r) { return Named(r.bitRateCode, kBitRates); }, Demodulated);
  w.Compared("Symbols", [](const auto& r) { return Named(r.modulationCode, kModulations); }, Demodulated);
  w.Compared("Num bits", [](const auto& r) { return Tab(std::to_string(r.numBits)); }, Demodulated);
  w.CarrierFreq();
  w.CarrierPower();
  w.OccupiedBW("Occupied BW");
  w.EsNo();
  w.EbNo();
  w.AverageEVM();
  w.Compared("Equalization on", [](const auto& r) { return YesNo(r.equalizationOn); }, Written);
}

void BluetoothRows(RowWriter& w) {
  static constexpr std::array<const char*, 5> kVersions{nullptr, "BR", "EDR", "EDR", "LE"};
  static constexpr std::array<const char*, 5> kPayloads{nullptr, "FSK-2", "QPSK", "8-PSK", "FSK-2"};
  w.Plain("Bluetooth");
  if (ShowsNoDemod(w.Current())) w.NoDemodStatus();
  w.Compared("Version", [](const auto& r) { return Named(r.btVersion, kVersions); }, Demodulated);
  w.Compared("Num FSK bits", [](const auto& r) { return Tab(std::to_string(r.numFSKBits)); }, Demodulated);
  w.Compared("Header symbols", [](const auto& r) { return SymbolName(r.symbolType); }, Demodulated);
  w.Compared("Freq Dev", [](const auto& r) { return FrequencyB(r.freqDeviationHz); }, Demodulated);
  w.Compared("Symbol rate", [](const auto& r) { return SymbolRate(r.symbolRateSps); }, Demodulated);
  w.Compared("Payload symbols", [](const auto& r) { return Named(r.btVersion, kPayloads); }, Demodulated);
  w.CarrierFreq();
  w.CarrierPower();
  w.OccupiedBW("Occ BW");
}

// The bandwidth, subcarrier spacing, modulation and precoding rows of LTE and NR are the settings the
// receiver demodulated with: shown only with what it demodulated, never as if measured without it.
void LteRows(RowWriter& w) {
  static constexpr std::array<const char*, 7> kBandwidths{nullptr,  "1.4 MHz", "3 MHz", "5 MHz",
                                                          "10 MHz", "15 MHz",  "20 MHz"};
  static constexpr std::array<const char*, 6> kModulations{nullptr, "BPSK", "QPSK", "16-QAM", "64-QAM", "256-QAM"};
  static constexpr std::array<const char*, 4> kStatus{kNoDemod, kNotEnoughData, "Good Demod",
                                                      kModulationMismatch};
  w.Compared("LTE", [](const auto& r) { return Link(r.lteLink); }, Always);
  if (Written(w.Current())) w.Plain("Status" + Named(w.Current().lteStatus, kStatus));
  w.Compared("Ref seq found", [](const auto& r) { return YesNo(r.lteRefSeqFound); }, Written);
  w.Compared("Bandwidth", [](const auto& r) { return Named(r.lteBandwidthCode, kBandwidths); }, Demodulated);
  w.Compared("Modulation", [](const auto& r) { return Named(r.lteModulationCode, kModulations); }, Demodulated);
  w.Compared("Num slots", [](const auto& r) { return Tab(std::to_string(r.lteNumSlots)); }, LteRefSeqFound);
  w.CarrierFreq();
  w.CarrierPower();
  w.OccupiedBW("Occupied BW");
  w.PeakToAverage();
  w.CN();
  w.AverageEVM();
}

void NrRows(RowWriter& w) {
  static constexpr std::array<const char*, 6> kSpacings{nullptr, "15 kHz", "30 kHz", "60 kHz", "120 kHz", "240 kHz"};
  static constexpr std::array<const char*, 7> kModulations{nullptr,  nullptr,  "BPSK",   "QPSK",
                                                           "16-QAM", "64-QAM", "256-QAM"};
  w.Compared("NR", [](const auto& r) { return Link(r.nrLink); }, Always);
  // The NR receiver has no status of its own: a block without its reference sequence is not
  // demodulated, and one with it but without a whole slot holds too little to measure (LTE's status 1).
  if (ShowsNoDemod(w.Current())) {
    if (w.Current().nrRefSeqFound) {
      w.Plain(std::string("Status\t") + kNotEnoughData);
    } else {
      w.NoDemodStatus();
    }
  }
  w.Compared("Ref seq found", [](const auto& r) { return YesNo(r.nrRefSeqFound); }, Written);
  w.Compared("Subcarrier spacing", [](const auto& r) { return Named(r.nrScsCode, kSpacings); }, Demodulated);
  w.Compared("Modulation", [](const auto& r) { return Named(r.nrModulationCode, kModulations); }, Demodulated);
  w.Compared("Precoding", [](const auto& r) { return std::string(r.nrPrecodingOn ? "\tOn" : "\tOff"); }, Demodulated);
  w.Compared("Num slots", [](const auto& r) { return Tab(std::to_string(r.nrNumSlots)); }, NrRefSeqFound);
  w.CarrierFreq();
  w.CarrierPower();
  w.OccupiedBW("Occupied BW");
  w.PeakToAverage();
  w.CN();
  w.AverageEVM();
}

// Whether the stored set belongs in the rows shown: stored under this layout, and measured by the
// same receiver family as the current set once that set has been written.
bool StoredUnderLayout(int displayKind, const MeasResultsDisplay& current, const MeasResultsMemory& memory) {
  return memory.displayKind == displayKind &&
         (!Written(current) || !Written(memory.stored) || current.measuredBy == memory.stored.measuredBy);
}

}  // namespace

std::vector<std::string> CWMeasResultsTable::Rows(int displayKind, const MeasResultsDisplay& current,
                                                  const MeasResultsMemory& memory) {
  const bool memoryShown = memory.on && StoredUnderLayout(displayKind, current, memory);
  RowWriter w(current, memoryShown ? &memory.stored : nullptr);
  if (memory.on) w.Plain(memoryShown ? kMemoryHeader : kOtherReceiverHeader);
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

#include "plots/CWMeasResultsTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/WindowParamIds.h"
#include "dsp/CJMeasResultsSet.h"
#include "dsp/CJSymbol.h"
#include "support/ScopedLocale.h"

namespace {

std::string TableText(int kind, const MeasResultsDisplay& current, const MeasResultsDisplay& memory = {},
                      bool memoryOn = false) {
  return CWMeasResultsTable::Text(CWMeasResultsTable::Rows(kind, current, {memory, kind, memoryOn}));
}

bool HasRowStarting(const std::string& text, const std::string& start) {
  return text.starts_with(start) || text.find("\n" + start) != std::string::npos;
}

// The table's text in several cases; the whole text where the case fixes it, else the rows it must
// (or must not) hold.
std::vector<std::string> CheckTables() {
  std::vector<std::string> failures;
  auto expect = [&](bool ok, const std::string& what) {
    if (!ok) failures.push_back(what);
  };
  // Records as a receiver that measured everything leaves them, and one that measured nothing.
  MeasResultsDisplay zero;
  zero.measuredBy = MeasResultsKind::PSK;
  zero.demodulated = true;
  zero.spectrumMeasured = true;
  const MeasResultsDisplay nothing;

  expect(TableText(MEAS_RESULTS_SPECTRUM, zero) == "C/N\t0.0 dB\nC/No\t0.0 dB-Hz\nCarrier power\t0.0 dBm\nOcc BW\t0.000 Hz\n",
         "spectrum of zeros");
  MeasResultsDisplay nearZero = zero;
  nearZero.carrierPowerdBm = -0.04;
  expect(TableText(MEAS_RESULTS_SPECTRUM, nearZero).find("Carrier power\t0.0 dBm\n") != std::string::npos,
         "a power that rounds to zero shows no sign");

  MeasResultsDisplay wide = zero;
  wide.carrierFreqHz = 2.412e9;
  wide.occupiedBWHz = 2.412e9;
  wide.symbolRateSps = 1000.0;
  std::string text = TableText(MEAS_RESULTS_SINGLE_CARRIER, wide);
  expect(HasRowStarting(text, "Carrier freq\t2.412000 GHz\n"), "carrier frequency in GHz with 6 decimals");
  expect(HasRowStarting(text, "Occupied BW\t2.412 GHz\n"), "occupied bandwidth in GHz with 3 decimals");
  expect(HasRowStarting(text, "Symbol rate\t1.000 ksps\n"), "1000 sps reads 1.000 ksps, as 1000.04 sps does");
  wide.occupiedBWHz = 16.6e6;
  expect(HasRowStarting(TableText(MEAS_RESULTS_SINGLE_CARRIER, wide), "Occupied BW\t16.600 MHz\n"), "16.6 MHz");

  MeasResultsDisplay fsk = zero;
  fsk.symbolType = SYMBOL_FSK4;
  fsk.freqErrorHz = -1500.0;
  fsk.evmPercent = 3.0F;
  text = TableText(MEAS_RESULTS_SINGLE_CARRIER, fsk);
  expect(text == "Symbol type\tFSK-4\nSymbol rate\t0.0 sps\nCarrier freq\t0.0 Hz\nCarrier power\t0.0 dBm\n"
                 "Occupied BW\t0.000 Hz\nFreq Dev\t0.000 Hz\nFreq Error\t-1500.0 Hz\n"
                 "Est Center Freq\t0.0 Hz\n",
         "FSK rows instead of C/N, Es/No, EVM and IQ rows: " + text);

  MeasResultsDisplay psk = zero;
  psk.symbolType = SYMBOL_QPSK;
  psk.evmPercent = 2.5F;
  psk.evmdB = -32.04F;
  psk.merPercent = 1.25F;
  psk.peakToAveragedB = 3.46F;
  psk.berValid = true;
  text = TableText(MEAS_RESULTS_SINGLE_CARRIER, psk);
  expect(text == "Symbol type\tQPSK\nSymbol rate\t0.0 sps\nCarrier freq\t0.0 Hz\nCarrier power\t0.0 dBm\n"
                 "Occupied BW\t0.000 Hz\nPeak to Avg\t3.5 dB\nC/N\t0.0 dB\nC/No\t0.0 dB-Hz\nEs/No\t0.0 dB\n"
                 "Eb/No\t0.0 dB\nEVM\t2.50 %, -32.0 dB\nMER\t1.25 %\nIQ DC offset\t0.000 dB\n"
                 "IQ imbalance\t0.000 dB\nQuadrature error\t0.000 Deg\nSymbol errors\t0 / 0\nSER\t0.00e+00\n"
                 "Bit errors\t0 / 0\nBER\t0.00e+00\n",
         "single carrier with BER valid and nothing compared: " + text);
  psk.bitErrors = 3;
  psk.bitsCompared = 4000000000LL;
  expect(HasRowStarting(TableText(MEAS_RESULTS_SINGLE_CARRIER, psk), "Bit errors\t3 / 4000000000\nBER\t7.50e-10\n"),
         "64-bit counts");
  text = TableText(MEAS_RESULTS_DVB, psk);
  expect(text.starts_with("DVB\nSymbol type\tQPSK\n"), "DVB line first");
  expect(HasRowStarting(text, "EVM\t2.50 %\n"), "DVB EVM without dB");

  MeasResultsDisplay frame = zero;
  frame.frameFound = true;
  text = TableText(MEAS_RESULTS_WLANA, frame, zero, true);
  expect(text.starts_with("\tCurrent\tMemory\n802.11 a/g\nFrame found\tYes\tNo\nShort TS found\tNo\tNo\n"),
         "802.11 memory columns: " + text);
  expect(HasRowStarting(text, "Bit rate\tUnknown\tUnknown\n"), "unknown bit rate");

  MeasResultsDisplay spectrum = zero;
  spectrum.peakToAveragedB = 9.87F;
  expect(HasRowStarting(TableText(MEAS_RESULTS_SPECTRUM, spectrum, zero, true), "Peak to Avg\t9.9 dB\n"),
         "a memory peak to average of 0 is left out");
  expect(TableText(0, zero, zero, true) == "\tCurrent\tMemory\n", "an unknown kind has the header only");
  expect(TableText(MEAS_RESULTS_SPECTRUM, nothing).empty(), "a spectrum table of nothing measured is empty");
  expect(TableText(MEAS_RESULTS_DVB, nothing) == "DVB\n", "a DVB table of nothing measured has its title only");
  expect(TableText(MEAS_RESULTS_WLANA, nothing, nothing, true) == "\tCurrent\tMemory\n802.11 a/g\n",
         "an 802.11 table of nothing measured has its title only");
  expect(TableText(MEAS_RESULTS_LTE, nothing) == "LTE\tPUSCH\n", "an LTE table of nothing measured: its link only");

  MeasResultsDisplay lte = zero;
  lte.lteStatus = 2;
  lte.lteBandwidthCode = 1;
  text = TableText(MEAS_RESULTS_LTE, lte, zero, true);
  expect(text.starts_with("\tCurrent\tMemory\nLTE\tPUSCH\tPUSCH\nStatus\tGood Demod\nRef seq found\tNo\tNo\n"
                          "Bandwidth\t1.4 MHz\tUnknown\n"),
         "LTE rows: " + text);
  MeasResultsDisplay nr = zero;
  nr.nrModulationCode = 2;
  nr.nrPrecodingOn = true;
  text = TableText(MEAS_RESULTS_NR, nr);
  expect(HasRowStarting(text, "Modulation\tBPSK\nPrecoding\tOn\n"), "NR modulation codes start at 2: " + text);
  MeasResultsDisplay bt = zero;
  bt.btVersion = 3;
  text = TableText(MEAS_RESULTS_BLUETOOTH, bt);
  expect(text.starts_with("Bluetooth\nVersion\tEDR\n") && HasRowStarting(text, "Payload symbols\t8-PSK\n"),
         "Bluetooth rows: " + text);
  return failures;
}

TEST(CWMeasResultsTableTest, RowsOfEveryKindAsText) {
  for (const std::string& failure : CheckTables()) ADD_FAILURE() << failure;
}

TEST(CWMeasResultsTableTest, TextDoesNotDependOnTheLocale) {
  MeasResultsDisplay values;
  values.demodulated = true;
  values.carrierFreqHz = 2.412e9;
  values.evmPercent = 1.5F;
  values.berValid = true;
  values.bitErrors = 1;
  values.bitsCompared = 3;
  const std::string inC = TableText(MEAS_RESULTS_SINGLE_CARRIER, values, values, true);
  const ScopedLocale german("de_DE.UTF-8");
  if (!german.Installed()) GTEST_SKIP() << "de_DE.UTF-8 is not available";
  EXPECT_EQ(TableText(MEAS_RESULTS_SINGLE_CARRIER, values, values, true), inC);
  for (const std::string& failure : CheckTables()) ADD_FAILURE() << "de_DE: " << failure;
}

TEST(CWMeasResultsTableTest, LayoutOfEachFontSize) {
  const struct {
    int size;
    CWMeasResultsLayout layout;
  } cases[] = {{14, {14, {110, 210}, 14}}, {16, {16, {140, 270}, 16}}, {20, {20, {170, 320}, 20}},
               {24, {24, {200, 380}, 24}}, {18, {16, {140, 270}, 16}}};
  for (const auto& c : cases) {
    const CWMeasResultsLayout layout = CWMeasResultsTable::Layout(c.size);
    EXPECT_EQ(layout.fontPx, c.layout.fontPx) << c.size;
    EXPECT_EQ(layout.tabStops, c.layout.tabStops) << c.size;
    EXPECT_EQ(layout.rowHeight, c.layout.rowHeight) << c.size;
  }
}

// Results records of each set kind: the named fields are copied, every other one kept.
TEST(MeasResultsDisplayTest, CopiesTheRecordOfTheSetsKind) {
  MeasResultsDisplay display;
  CJMeasResultsSet psk;
  auto& pskRecord = psk.record.emplace<CJPSKMeasResults>();
  pskRecord.symbolRateSps = 1e6;
  pskRecord.evmPercent = 2.0F;
  psk.ber = std::make_unique<CJBERMeasResults>(CJBERMeasResults{5, 1000, 2, 500});
  psk.spectrum = std::make_unique<CJSpectrumMeasResults>();
  psk.spectrum->valid = true;
  psk.spectrum->carrierPowerdBm = -12.5F;
  psk.td = std::make_unique<CJTDMeasResults>();
  psk.td->valid = true;
  psk.td->peakToAveragedB = 4.0F;
  display.CopyFrom(psk);
  EXPECT_EQ(display.symbolRateSps, 1e6);
  EXPECT_TRUE(display.berValid);
  EXPECT_EQ(display.bitErrors, 5);
  EXPECT_EQ(display.symbolsCompared, 500);
  EXPECT_EQ(display.carrierPowerdBm, -12.5F);
  EXPECT_EQ(display.peakToAveragedB, 4.0F);

  // Without BER counts, the BER rows an earlier set showed go; without a valid spectrum the spectrum
  // figures stay; without time-domain figures the peak to average is 0.
  psk.ber.reset();
  psk.spectrum->valid = false;
  psk.td.reset();
  display.CopyFrom(psk);
  EXPECT_FALSE(display.berValid);
  EXPECT_FALSE(HasRowStarting(TableText(MEAS_RESULTS_SINGLE_CARRIER, display), "BER"));
  EXPECT_EQ(display.carrierPowerdBm, -12.5F);
  EXPECT_EQ(display.peakToAveragedB, 0.0F);

  CJMeasResultsSet bt;
  auto& btRecord = bt.record.emplace<CJBTMeasResults>();
  btRecord.channel = 90;
  btRecord.numFSKBits = -3;
  btRecord.version = 4;
  btRecord.headerSymbolType = SYMBOL_FSK2;
  display.CopyFrom(bt);
  EXPECT_EQ(display.btChannel, 78);
  EXPECT_EQ(display.numFSKBits, 0);
  EXPECT_EQ(display.btVersion, 4);
  EXPECT_EQ(display.symbolType, SYMBOL_FSK2);
  EXPECT_EQ(display.evmPercent, 2.0F);  // kept from the PSK set

  CJMeasResultsSet wlan;
  auto& wlanRecord = wlan.record.emplace<CJWLANMeasResults>();
  wlanRecord.frameFound = true;
  wlanRecord.bitRateCode = 8;
  wlanRecord.avgEVMPercent = 4.5F;
  display.CopyFrom(wlan);
  EXPECT_TRUE(display.frameFound);
  EXPECT_EQ(display.bitRateCode, 8);
  EXPECT_EQ(display.evmPercent, 4.5F);

  CJMeasResultsSet nr;
  auto& nrRecord = nr.record.emplace<CJNRMeasResults>();
  nrRecord.link = 2;
  nrRecord.precodingOn = true;
  display.CopyFrom(nr);
  EXPECT_EQ(display.nrLink, 2);
  EXPECT_TRUE(display.nrPrecodingOn);
  EXPECT_EQ(display.lteLink, 1);

  display.Clear();
  EXPECT_EQ(display, MeasResultsDisplay());
  EXPECT_EQ(display.lteLink, 1);
  EXPECT_EQ(display.nrLink, 1);
}

// An FSK or GSM set fills the FSK rows of the single-carrier table with the receiver's own figures:
// symbol type and rate, carrier frequency, deviation, error and the spectral estimate of the carrier
// ("Est Center Freq"). A GSM set is the FSK receiver's record on a span of timeslots, told apart only
// by its kind.
TEST(MeasResultsDisplayTest, FSKFamilySetsShowTheirReceiversFigures) {
  CJFSKMeasResults figures;
  figures.clockFound = true;
  figures.demodulated = true;
  figures.symbolType = SYMBOL_FSK2;
  figures.symbolRateSps = 270833.3;
  figures.carrierFreqHz = 935.2015e6;
  figures.freqDeviationHz = 67708.3;
  figures.freqErrorHz = 2500.0;
  figures.estCenterFreqHz = 1.25e6;
  CJMeasResultsSet fsk;
  fsk.record = figures;
  CJMeasResultsSet gsm;
  gsm.record = CJGSMMeasResults{figures};
  for (const CJMeasResultsSet* set : {&fsk, &gsm}) {
    SCOPED_TRACE(set == &gsm ? "GSM" : "FSK");
    MeasResultsDisplay display;
    display.CopyFrom(*set);
    EXPECT_EQ(display.symbolType, SYMBOL_FSK2);
    EXPECT_EQ(display.symbolRateSps, 270833.3);
    EXPECT_EQ(display.estCenterFreqHz, 1.25e6);
    const std::string text = TableText(MEAS_RESULTS_SINGLE_CARRIER, display);
    for (const char* row : {"Symbol type\tFSK-2\n", "Symbol rate\t270.833 ksps\n", "Carrier freq\t935.201500 MHz\n",
                            "Freq Dev\t67.708 kHz\n", "Freq Error\t2.500 kHz\n", "Est Center Freq\t1.250000 MHz\n"}) {
      EXPECT_TRUE(HasRowStarting(text, row)) << row << " in\n" << text;
    }
  }
}

// The label of each row, the text before its first tab.
std::vector<std::string> RowLabels(const std::vector<std::string>& rows) {
  std::vector<std::string> labels;
  for (const std::string& row : rows) labels.push_back(row.substr(0, row.find('\t')));
  return labels;
}

// Sets of the FSK family as their receivers leave them, each shown over a record that a demodulated
// PSK/QAM set filled before: the table holds the rows of what the set's receiver measured, every one
// of them, and no other; a set whose receiver did not reach symbols says so and keeps the spectrum
// rows it measured, but no carrier frequency (the receiver's is the block's centre, not a measurement).
TEST(MeasResultsDisplayTest, ASetShowsOnlyWhatItsReceiverMeasured) {
  CJMeasResultsSet earlierPsk;
  earlierPsk.record = CJPSKMeasResults{.clockFound = true, .symbolRateSps = 1e5, .carrierFound = true,
                                       .symbolType = SYMBOL_QPSK,
                                       .esNodB = 31.0F, .ebNodB = 28.0F, .evmPercent = 1.5F, .merPercent = 1.2F,
                                       .iqDCOffsetdB = -40.0F};
  earlierPsk.spectrum =
      std::make_unique<CJSpectrumMeasResults>(CJSpectrumMeasResults{true, 25.0F, 75.0F, -10.0F, 1e5});
  // Timeslots found, no symbol clock in them.
  const CJFSKMeasResults noClock{.estCenterFreqHz = 935.2e6, .carrierFreqHz = 935.2e6};
  const CJFSKMeasResults decided{.clockFound = true, .symbolRateSps = 270833.3, .demodulated = true,
                                 .symbolType = SYMBOL_FSK2, .freqDeviationHz = 67708.3, .freqErrorHz = 2500.0,
                                 .estCenterFreqHz = 935.2e6, .carrierFreqHz = 935.2e6};
  const CJBTMeasResults bluetooth{.clockFound = true, .symbolRateSps = 1e6, .demodulated = true,
                                  .headerSymbolType = SYMBOL_FSK2, .freqDeviationHz = 160e3, .numFSKBits = 126,
                                  .version = 1, .carrierFreqHz = 2.441e9};
  const CJBTMeasResults undecidedBt{.carrierFreqHz = 2.441e9};

  const std::vector<std::string> fskLabels{"Symbol type",  "Symbol rate", "Carrier freq", "Carrier power",
                                           "Occupied BW", "Freq Dev",    "Freq Error",   "Est Center Freq"};
  const std::vector<std::string> noDemodLabels{"Status", "Carrier power", "Occupied BW", "C/N", "C/No"};
  const std::vector<std::string> btLabels{"Bluetooth", "Version",         "Num FSK bits", "Header symbols", "Freq Dev",
                                          "Symbol rate", "Payload symbols", "Carrier freq", "Carrier power", "Occ BW"};
  // A receiver that found no timeslots or no burst measured no spectrum either.
  const struct {
    const char* name;
    MeasResultsRecord record;
    bool spectrumMeasured;
    int kind;
    std::vector<std::string> labels;
  } cases[] = {
      {"GSM without a clock", CJGSMMeasResults{noClock}, true, MEAS_RESULTS_SINGLE_CARRIER, noDemodLabels},
      {"GSM without timeslots", CJGSMMeasResults{noClock}, false, MEAS_RESULTS_SINGLE_CARRIER, {"Status"}},
      {"FSK without a clock", noClock, true, MEAS_RESULTS_SINGLE_CARRIER, noDemodLabels},
      {"GSM demodulated", CJGSMMeasResults{decided}, true, MEAS_RESULTS_SINGLE_CARRIER, fskLabels},
      {"FSK demodulated", decided, true, MEAS_RESULTS_SINGLE_CARRIER, fskLabels},
      {"Bluetooth demodulated", bluetooth, true, MEAS_RESULTS_BLUETOOTH, btLabels},
      {"Bluetooth without a clock", undecidedBt, true, MEAS_RESULTS_BLUETOOTH,
       {"Bluetooth", "Status", "Carrier power", "Occ BW"}},
      {"Bluetooth without a burst", undecidedBt, false, MEAS_RESULTS_BLUETOOTH, {"Bluetooth", "Status"}},
      {"PSK/QAM without a clock", CJPSKMeasResults{}, true, MEAS_RESULTS_SINGLE_CARRIER, noDemodLabels},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    MeasResultsDisplay display;
    display.CopyFrom(earlierPsk);
    CJMeasResultsSet set;
    set.record = c.record;
    set.spectrum = std::make_unique<CJSpectrumMeasResults>(
        CJSpectrumMeasResults{c.spectrumMeasured, 20.0F, 80.0F, -30.0F, 2e5});
    display.CopyFrom(set);
    const std::vector<std::string> rows = CWMeasResultsTable::Rows(c.kind, display, {});
    EXPECT_EQ(RowLabels(rows), c.labels) << CWMeasResultsTable::Text(rows);
    EXPECT_EQ(std::ranges::count(rows, std::string("Status\tNo Demod")), std::ranges::count(c.labels, "Status"));
  }
}

// A results set as the engine sends it: a receiver's record with the block's spectrum and time-domain
// figures, either of them absent or not valid as the block left them.
CJMeasResultsSet ResultsSet(MeasResultsRecord record, std::optional<CJSpectrumMeasResults> spectrum,
                            std::optional<CJTDMeasResults> timeDomain) {
  CJMeasResultsSet set;
  set.record = std::move(record);
  if (spectrum) set.spectrum = std::make_unique<CJSpectrumMeasResults>(*spectrum);
  if (timeDomain) set.td = std::make_unique<CJTDMeasResults>(*timeDomain);
  return set;
}

// The rows of a set shown on a new record, by label; the memory value of a row is its cell there.
std::map<std::string, std::string> CellsByLabel(int kind, const CJMeasResultsSet& set) {
  MeasResultsDisplay alone;
  alone.CopyFrom(set);
  std::map<std::string, std::string> cells;
  for (const std::string& row : CWMeasResultsTable::Rows(kind, alone, {})) {
    const std::size_t tab = row.find('\t');
    cells[row.substr(0, tab)] = tab == std::string::npos ? "" : row.substr(tab);
  }
  return cells;
}

// Rows that have no memory column: titles, statuses and error counts.
bool IsPlainRow(const std::string& label) {
  static const std::set<std::string> kPlain{"DVB",    "802.11 a/g",    "Bluetooth", "Status",
                                            "Symbol errors", "Bit errors"};
  return kPlain.contains(label);
}

// The table of current over memory: the rows of both sets' tables alone, in table order (a row only
// the memory set's table has follows the row before it there), each with the current set's cell or an
// empty one, and the memory set's cell where its table shows the row. Titles, statuses and error
// counts are the current set's alone.
std::vector<std::string> ExpectedComparison(int kind, const CJMeasResultsSet& current,
                                            const CJMeasResultsSet& memory) {
  MeasResultsDisplay alone;
  alone.CopyFrom(current);
  const std::map<std::string, std::string> currentCells = CellsByLabel(kind, current);
  const std::map<std::string, std::string> memoryCells = CellsByLabel(kind, memory);
  std::vector<std::string> labels = RowLabels(CWMeasResultsTable::Rows(kind, alone, {}));
  MeasResultsDisplay memoryAlone;
  memoryAlone.CopyFrom(memory);
  std::string previous;
  for (const std::string& label : RowLabels(CWMeasResultsTable::Rows(kind, memoryAlone, {}))) {
    if (IsPlainRow(label)) continue;
    if (std::ranges::find(labels, label) == labels.end()) {
      auto at = previous.empty() ? std::ranges::find_if_not(labels, IsPlainRow) : std::ranges::find(labels, previous) + 1;
      labels.insert(at, label);
    }
    previous = label;
  }
  std::vector<std::string> rows{CWMeasResultsTable::kMemoryHeader};
  for (const std::string& label : labels) {
    const auto cell = currentCells.find(label);
    std::string row = label + (cell != currentCells.end() ? cell->second : "\t");
    const auto memoryCell = memoryCells.find(label);
    if (!IsPlainRow(label) && memoryCell != memoryCells.end()) row += memoryCell->second;
    rows.push_back(row);
  }
  return rows;
}

// Every table over a set whose receiver failed, shown after a set that measured everything, and beside
// it in the memory column either way: a row shows only a figure its set measured, never the earlier
// set's, never a 0 that stands for nothing, and a set that was not demodulated never shows the block's
// centre frequency as its carrier.
TEST(MeasResultsDisplayTest, AFailedSetAfterAGoodOneShowsOnlyWhatItMeasured) {
  const CJSpectrumMeasResults goodSpectrum{true, 27.5F, 87.5F, -7.5F, 123e3};
  const CJSpectrumMeasResults failedSpectrum{true, 20.0F, 80.0F, -30.0F, 2e5};
  const CJSpectrumMeasResults noPower{};  // a block of zeros
  const CJTDMeasResults goodTd{true, -4.0F, -7.3F, 3.3F};
  const CJTDMeasResults failedTd{true, -25.0F, -30.0F, 5.0F};
  constexpr double kCentreHz = 100e6;  // the capture's centre, where a receiver without a carrier leaves it

  const CJPSKMeasResults goodPsk{.clockFound = true, .symbolRateSps = 1e6, .carrierFound = true,
                                 .symbolType = SYMBOL_QPSK,
                                 .esNodB = 31.0F, .ebNodB = 28.0F, .evmPercent = 1.23F, .evmdB = -38.2F,
                                 .merPercent = 1.1F, .iqDCOffsetdB = -45.0F, .iqImbalancedB = 0.02F,
                                 .quadratureErrorDeg = 0.3F, .carrierFreqHz = kCentreHz + 1.25e6};
  const CJPSKMeasResults noClock{.carrierFreqHz = kCentreHz};
  const CJPSKMeasResults noCarrier{.clockFound = true, .symbolRateSps = 1e6, .symbolType = SYMBOL_QPSK,
                                   .carrierFreqHz = kCentreHz};
  CJMeasResultsSet goodPskSet = ResultsSet(goodPsk, goodSpectrum, goodTd);
  goodPskSet.ber = std::make_unique<CJBERMeasResults>(CJBERMeasResults{2, 1000, 1, 500});
  const CJWLANMeasResults goodWlan{.frameFound = true, .shortTSFound = true, .longTSFound = true, .numBits = 800,
                                   .bitRateCode = 5, .modulationCode = 3, .avgEVMPercent = 2.34F, .esNodB = 30.5F,
                                   .ebNodB = 24.5F, .carrierFreqHz = kCentreHz + 1.5e3, .equalizationOn = true};
  const CJWLANMeasResults noFrame{.shortTSFound = true, .equalizationOn = true};
  const CJBTMeasResults goodBt{.clockFound = true, .symbolRateSps = 1e6, .demodulated = true,
                               .headerSymbolType = SYMBOL_FSK2, .freqDeviationHz = 160e3, .numFSKBits = 126,
                               .version = 1, .carrierFreqHz = 2.441e9};
  const CJBTMeasResults noBurst{.carrierFreqHz = 2.441e9};
  const CJLTEMeasResults goodLte{.refSeqFound = true, .numSlots = 4, .link = 1, .bandwidthCode = 3,
                                 .modulationCode = 3, .avgEVMPercent = 3.45F, .carrierFreqHz = kCentreHz,
                                 .status = MeasResultsDisplay::kLteGoodDemod};
  const CJLTEMeasResults noReference{.link = 1, .bandwidthCode = 3, .modulationCode = 3, .carrierFreqHz = kCentreHz};
  const CJLTEMeasResults noSlot{.refSeqFound = true, .link = 1, .bandwidthCode = 3, .modulationCode = 3,
                                .carrierFreqHz = kCentreHz, .status = 1};
  // Slots whose decided points do not fit the set modulation: their EVM is no measurement of it.
  const CJLTEMeasResults mismatch{.refSeqFound = true, .numSlots = 4, .link = 1, .bandwidthCode = 3,
                                  .modulationCode = 3, .avgEVMPercent = 52.8F, .carrierFreqHz = kCentreHz,
                                  .status = 3};
  const CJNRMeasResults goodNr{.refSeqFound = true, .precodingOn = true, .numSlots = 2, .link = 1, .scsCode = 2,
                               .modulationCode = 4, .avgEVMPercent = 4.56F, .esNodB = 26.8F, .ebNodB = 20.8F,
                               .carrierFreqHz = kCentreHz};
  const CJNRMeasResults noNrReference{.precodingOn = true, .link = 1, .scsCode = 2, .modulationCode = 4,
                                     .carrierFreqHz = kCentreHz};

  const std::vector<std::string> spectrumRows{"Carrier power", "Occupied BW", "Peak to Avg", "C/N"};
  const struct {
    const char* name;
    int kind;
    CJMeasResultsSet good;
    CJMeasResultsSet failed;
    std::vector<std::string> labels;  // of the failed set's table
  } cases[] = {
      {"analyser, a block of zeros", MEAS_RESULTS_SPECTRUM, ResultsSet({}, goodSpectrum, goodTd),
       ResultsSet({}, noPower, std::nullopt), {}},
      {"correlating receiver, a block without spectrum figures", MEAS_RESULTS_SPECTRUM,
       ResultsSet({}, goodSpectrum, goodTd), ResultsSet({}, noPower, failedTd), {"Peak to Avg"}},
      {"PSK/QAM without a clock", MEAS_RESULTS_SINGLE_CARRIER, ResultsSet(goodPsk, goodSpectrum, goodTd),
       ResultsSet(noClock, failedSpectrum, failedTd),
       {"Status", "Carrier power", "Occupied BW", "Peak to Avg", "C/N", "C/No"}},
      {"PSK/QAM with its clock but without a carrier", MEAS_RESULTS_SINGLE_CARRIER,
       ResultsSet(goodPsk, goodSpectrum, goodTd), ResultsSet(noCarrier, failedSpectrum, failedTd),
       {"Status", "Carrier power", "Occupied BW", "Peak to Avg", "C/N", "C/No"}},
      {"PSK/QAM with bit errors, then without a clock", MEAS_RESULTS_SINGLE_CARRIER, goodPskSet,
       ResultsSet(noClock, noPower, std::nullopt), {"Status"}},
      {"DVB without a clock on a block of zeros", MEAS_RESULTS_DVB, ResultsSet(goodPsk, goodSpectrum, goodTd),
       ResultsSet(noClock, noPower, std::nullopt), {"DVB", "Status"}},
      {"802.11a without a frame", MEAS_RESULTS_WLANA, ResultsSet(goodWlan, goodSpectrum, goodTd),
       ResultsSet(noFrame, failedSpectrum, failedTd),
       {"802.11 a/g", "Frame found", "Short TS found", "Long TS found", "Carrier power", "Occupied BW",
        "Equalization on"}},
      {"Bluetooth without a burst", MEAS_RESULTS_BLUETOOTH, ResultsSet(goodBt, goodSpectrum, goodTd),
       ResultsSet(noBurst, noPower, std::nullopt), {"Bluetooth", "Status"}},
      {"LTE without a reference sequence", MEAS_RESULTS_LTE, ResultsSet(goodLte, goodSpectrum, goodTd),
       ResultsSet(noReference, failedSpectrum, failedTd),
       {"LTE", "Status", "Ref seq found", "Carrier power", "Occupied BW", "Peak to Avg", "C/N"}},
      {"LTE without a whole slot", MEAS_RESULTS_LTE, ResultsSet(goodLte, goodSpectrum, goodTd),
       ResultsSet(noSlot, failedSpectrum, failedTd),
       {"LTE", "Status", "Ref seq found", "Num slots", "Carrier power", "Occupied BW", "Peak to Avg", "C/N"}},
      {"LTE whose decisions do not fit the set modulation", MEAS_RESULTS_LTE,
       ResultsSet(goodLte, goodSpectrum, goodTd), ResultsSet(mismatch, failedSpectrum, failedTd),
       {"LTE", "Status", "Ref seq found", "Num slots", "Carrier power", "Occupied BW", "Peak to Avg", "C/N"}},
      {"NR without a reference sequence", MEAS_RESULTS_NR, ResultsSet(goodNr, goodSpectrum, goodTd),
       ResultsSet(noNrReference, failedSpectrum, failedTd),
       {"NR", "Status", "Ref seq found", "Carrier power", "Occupied BW", "Peak to Avg", "C/N"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    MeasResultsDisplay alone;
    alone.CopyFrom(c.failed);
    const std::vector<std::string> failedRows = CWMeasResultsTable::Rows(c.kind, alone, {});
    EXPECT_EQ(RowLabels(failedRows), c.labels) << CWMeasResultsTable::Text(failedRows);
    const std::string failedText = CWMeasResultsTable::Text(failedRows);
    EXPECT_EQ(failedText.find("100.000000 MHz"), std::string::npos) << "the centre as a carrier:\n" << failedText;
    EXPECT_EQ(failedText.find("\t0.00 %"), std::string::npos) << failedText;

    // Shown after the good set, the failed set's table is its own: nothing of the good set stays.
    MeasResultsDisplay current;
    current.CopyFrom(c.good);
    const MeasResultsDisplay good = current;
    current.CopyFrom(c.failed);
    EXPECT_EQ(CWMeasResultsTable::Rows(c.kind, current, {}), failedRows);
    // Beside each other in either column, each cell is its own set's or empty.
    EXPECT_EQ(CWMeasResultsTable::Rows(c.kind, current, {good, c.kind, true}), ExpectedComparison(c.kind, c.failed, c.good));
    EXPECT_EQ(CWMeasResultsTable::Rows(c.kind, good, {current, c.kind, true}), ExpectedComparison(c.kind, c.good, c.failed));
  }
}

// A stored set shows in the memory column only under the layout and receiver family it was measured
// by; under another the column keeps its header, says so, and the table is the current set's alone.
TEST(CWMeasResultsTableTest, AStoredSetShowsOnlyUnderItsOwnReceiversLayout) {
  const CJSpectrumMeasResults spectrum{true, 27.5F, 87.5F, -7.5F, 123e3};
  const CJTDMeasResults td{true, -4.0F, -7.3F, 3.3F};
  const CJPSKMeasResults psk{.clockFound = true, .symbolRateSps = 1e6, .carrierFound = true,
                             .symbolType = SYMBOL_QPSK, .esNodB = 31.0F, .evmPercent = 1.23F,
                             .carrierFreqHz = 2.4e9};
  const CJLTEMeasResults lte{.refSeqFound = true, .numSlots = 4, .link = 1, .bandwidthCode = 3, .modulationCode = 3,
                             .avgEVMPercent = 3.45F, .carrierFreqHz = 2.4e9,
                             .status = MeasResultsDisplay::kLteGoodDemod};
  const CJFSKMeasResults gsm{.clockFound = true, .symbolRateSps = 270833.3, .demodulated = true,
                             .symbolType = SYMBOL_FSK2, .freqDeviationHz = 67708.3, .carrierFreqHz = 935.2e6};
  const struct {
    const char* name;
    CJMeasResultsSet stored;
    int storedKind;
    CJMeasResultsSet current;
    int kind;
    bool shown;
  } cases[] = {
      {"PSK/QAM under LTE", ResultsSet(psk, spectrum, td), MEAS_RESULTS_SINGLE_CARRIER, ResultsSet(lte, spectrum, td),
       MEAS_RESULTS_LTE, false},
      {"LTE under PSK/QAM", ResultsSet(lte, spectrum, td), MEAS_RESULTS_LTE, ResultsSet(psk, spectrum, td),
       MEAS_RESULTS_SINGLE_CARRIER, false},
      {"PSK/QAM under DVB", ResultsSet(psk, spectrum, td), MEAS_RESULTS_SINGLE_CARRIER, ResultsSet(psk, spectrum, td),
       MEAS_RESULTS_DVB, false},
      {"analyser under PSK/QAM", ResultsSet({}, spectrum, td), MEAS_RESULTS_SPECTRUM, ResultsSet(psk, spectrum, td),
       MEAS_RESULTS_SINGLE_CARRIER, false},
      {"GSM under PSK/QAM, one layout", ResultsSet(CJGSMMeasResults{gsm}, spectrum, td), MEAS_RESULTS_SINGLE_CARRIER,
       ResultsSet(psk, spectrum, td), MEAS_RESULTS_SINGLE_CARRIER, false},
      {"PSK/QAM under PSK/QAM", ResultsSet(psk, spectrum, td), MEAS_RESULTS_SINGLE_CARRIER,
       ResultsSet(psk, spectrum, td), MEAS_RESULTS_SINGLE_CARRIER, true},
      {"LTE under LTE", ResultsSet(lte, spectrum, td), MEAS_RESULTS_LTE, ResultsSet(lte, spectrum, td),
       MEAS_RESULTS_LTE, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    MeasResultsDisplay stored;
    stored.CopyFrom(c.stored);
    MeasResultsDisplay current;
    current.CopyFrom(c.current);
    std::vector<std::string> expected = CWMeasResultsTable::Rows(c.kind, current, {});
    if (c.shown) {
      expected = ExpectedComparison(c.kind, c.current, c.stored);
    } else {
      expected.insert(expected.begin(), CWMeasResultsTable::kOtherReceiverHeader);
    }
    const std::vector<std::string> rows = CWMeasResultsTable::Rows(c.kind, current, {stored, c.storedKind, true});
    EXPECT_EQ(rows, expected) << CWMeasResultsTable::Text(rows);
  }
}

// A PSK/QAM set without a symbol clock beside a stored set that measured everything: every figure the
// stored set measured stays in its column, under an empty current cell where the current set has none.
TEST(CWMeasResultsTableTest, AStoredFigureShowsWhateverTheCurrentSetMeasured) {
  const CJPSKMeasResults good{.clockFound = true, .symbolRateSps = 1e6, .carrierFound = true,
                        .symbolType = SYMBOL_QPSK, .esNodB = 31.0F, .ebNodB = 28.0F, .evmPercent = 1.23F,
                        .evmdB = -38.2F, .merPercent = 1.1F,
                        .iqDCOffsetdB = -45.0F, .iqImbalancedB = 0.02F, .quadratureErrorDeg = 0.3F,
                        .carrierFreqHz = 101.25e6};
  MeasResultsDisplay stored;
  stored.CopyFrom(ResultsSet(good, CJSpectrumMeasResults{true, 27.5F, 87.5F, -7.5F, 123e3},
                             CJTDMeasResults{true, -4.0F, -7.3F, 3.3F}));
  MeasResultsDisplay current;
  current.CopyFrom(ResultsSet(CJPSKMeasResults{.carrierFreqHz = 100e6},
                              CJSpectrumMeasResults{true, 20.0F, 80.0F, -30.0F, 2e5}, std::nullopt));
  EXPECT_EQ(CWMeasResultsTable::Text(CWMeasResultsTable::Rows(MEAS_RESULTS_SINGLE_CARRIER, current,
                                                              {stored, MEAS_RESULTS_SINGLE_CARRIER, true})),
            "\tCurrent\tMemory\n"
            "Status\tNo Demod\n"
            "Symbol type\t\tQPSK\n"
            "Symbol rate\t\t1.000000 Msps\n"
            "Carrier freq\t\t101.250000 MHz\n"
            "Carrier power\t-30.0 dBm\t-7.5 dBm\n"
            "Occupied BW\t200.000 kHz\t123.000 kHz\n"
            "Peak to Avg\t\t3.3 dB\n"
            "C/N\t20.0 dB\t27.5 dB\n"
            "C/No\t80.0 dB-Hz\t87.5 dB-Hz\n"
            "Es/No\t\t31.0 dB\n"
            "Eb/No\t\t28.0 dB\n"
            "EVM\t\t1.23 %, -38.2 dB\n"
            "MER\t\t1.10 %\n"
            "IQ DC offset\t\t-45.000 dB\n"
            "IQ imbalance\t\t0.020 dB\n"
            "Quadrature error\t\t0.300 Deg\n");
}

// What the README's receivers table says these tables leave out: the 802.11a table shows no bit
// errors even when they were counted, and the NR table no Es/No or Eb/No.
TEST(CWMeasResultsTableTest, TheOFDMTablesLeaveOutWhatTheReadmeSaysTheyDo) {
  MeasResultsDisplay counted;
  counted.berValid = true;
  counted.bitErrors = 3;
  counted.bitsCompared = 1000;
  const std::string wlan = TableText(MEAS_RESULTS_WLANA, counted);
  EXPECT_EQ(wlan.find("Bit errors"), std::string::npos) << wlan;
  EXPECT_EQ(wlan.find("BER"), std::string::npos) << wlan;
  const std::string nr = TableText(MEAS_RESULTS_NR, counted);
  EXPECT_EQ(nr.find("Es/No"), std::string::npos) << nr;
  EXPECT_EQ(nr.find("Eb/No"), std::string::npos) << nr;
}

}  // namespace

// An NR block whose reference sequence was found but that holds no whole slot measured nothing past the
// reference: it says so, and shows neither an EVM of 0.00 % nor the settings it would have used.
TEST(MeasResultsDisplayTest, AnNRBlockWithoutAWholeSlotShowsNotEnoughData) {
  CJMeasResultsSet nr;
  auto& record = nr.record.emplace<CJNRMeasResults>();
  record.refSeqFound = true;
  record.link = 1;
  record.scsCode = 2;
  record.modulationCode = 3;
  record.carrierFreqHz = 2.4e9;
  MeasResultsDisplay display;
  display.CopyFrom(nr);
  const std::string text = TableText(MEAS_RESULTS_NR, display);
  EXPECT_TRUE(HasRowStarting(text, "Status\tNot Enough Data\n")) << text;
  EXPECT_TRUE(HasRowStarting(text, "Ref seq found\tYes\n")) << text;
  EXPECT_TRUE(HasRowStarting(text, "Num slots\t0\n")) << text;
  for (const char* row : {"Average EVM", "Carrier freq", "Subcarrier spacing", "Modulation", "Precoding"}) {
    EXPECT_FALSE(HasRowStarting(text, row)) << row << " in\n" << text;
  }

  record.numSlots = 1;
  record.avgEVMPercent = 1.25F;
  display.CopyFrom(nr);
  const std::string measured = TableText(MEAS_RESULTS_NR, display);
  EXPECT_FALSE(HasRowStarting(measured, "Status")) << measured;
  EXPECT_TRUE(HasRowStarting(measured, "Average EVM\t1.25 %\n")) << measured;
}

// A DVB frame whose header names another modulation than the one set says so in place of "No
// Demod", with its spectrum figures and none of the symbols'; a set after it that was not
// demodulated says "No Demod" again.
TEST(MeasResultsDisplayTest, ADvbFrameOfAnotherModulationShowsModulationMismatch) {
  const CJMeasResultsSet mismatch =
      ResultsSet(CJPSKMeasResults{.symbolType = SYMBOL_QPSK, .carrierFreqHz = 1e9, .modulationMismatch = true},
                 CJSpectrumMeasResults{true, 20.0F, 80.0F, -30.0F, 2e5}, std::nullopt);
  MeasResultsDisplay display;
  display.CopyFrom(mismatch);
  const std::string text = TableText(MEAS_RESULTS_DVB, display);
  EXPECT_TRUE(text.starts_with("DVB\nStatus\tModulation Mismatch\nCarrier power\t")) << text;
  for (const char* row : {"Symbol type", "Carrier freq", "EVM", "Es/No", "Status\tNo Demod"}) {
    EXPECT_FALSE(HasRowStarting(text, row)) << row << " in\n" << text;
  }
  display.CopyFrom(ResultsSet(CJPSKMeasResults{.carrierFreqHz = 1e9}, std::nullopt, std::nullopt));
  EXPECT_TRUE(TableText(MEAS_RESULTS_DVB, display).starts_with("DVB\nStatus\tNo Demod\n"));
  display.CopyFrom(mismatch);
  display.CopyFrom(ResultsSet(CJGSMMeasResults{}, std::nullopt, std::nullopt));
  EXPECT_TRUE(TableText(MEAS_RESULTS_SINGLE_CARRIER, display).starts_with("Status\tNo Demod\n"));
}

// A value is written in one unit whatever its last digit: a figure that would read 1000 or more of a
// unit is written in the next one up, in the table and in the remote reply alike.
TEST(CWMeasResultsTableTest, AValueNearAUnitStepTakesOneUnit) {
  struct Case {
    double carrierHz;
    const char* shown;
  };
  const Case cases[] = {
      {999999999.7, "1.000000 GHz"}, {1e9, "1.000000 GHz"},      {1e9 + 3e3, "1.000003 GHz"},
      {999999997.0, "999.999997 MHz"}, {999999.9996, "1.000000 MHz"}, {999.96, "1.000 kHz"},
      {999.94, "999.9 Hz"},
  };
  MeasResultsDisplay display;
  display.measuredBy = MeasResultsKind::PSK;
  display.demodulated = true;
  CJPSKMeasResults psk;
  psk.clockFound = true;
  psk.carrierFound = true;
  for (const Case& c : cases) {
    display.carrierFreqHz = c.carrierHz;
    EXPECT_TRUE(HasRowStarting(TableText(MEAS_RESULTS_SINGLE_CARRIER, display),
                               std::string("Carrier freq\t") + c.shown + "\n"))
        << c.carrierHz;
    psk.carrierFreqHz = c.carrierHz;
    EXPECT_NE(psk.MakeResultsString().find(std::string("Carrier freq ") + c.shown + ", "), std::string::npos)
        << psk.MakeResultsString();
  }
}

// A constant envelope (a tone) has a peak to average that reads 0.0 dB: the table shows no such row,
// as for a block that was not measured; 0.05 dB and more are shown.
TEST(CWMeasResultsTableTest, APeakToAverageThatReadsZeroHasNoRow) {
  MeasResultsDisplay display;
  display.measuredBy = MeasResultsKind::PSK;
  display.spectrumMeasured = true;
  const std::pair<float, bool> cases[] = {{0.0F, false}, {1.5e-6F, false}, {0.049F, false}, {0.051F, true}};
  for (const auto& [peakToAveragedB, shown] : cases) {
    display.peakToAveragedB = peakToAveragedB;
    for (const int kind : {MEAS_RESULTS_SPECTRUM, MEAS_RESULTS_SINGLE_CARRIER, MEAS_RESULTS_LTE, MEAS_RESULTS_NR}) {
      EXPECT_EQ(HasRowStarting(TableText(kind, display), "Peak to Avg"), shown) << peakToAveragedB << " kind " << kind;
    }
  }
}

// One measurement of the sample capture, round the program's middle: the results the engine publishes
// are the numbers that remote control's MEAS queries return and that the Measured Results window's
// "Copy Text" shows, each to the decimals it is shown with.
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "RoundTripRig.h"
#include "app/forms/CJInputForm.h"
#include "app/forms/CJInputProcForm.h"
#include "app/forms/CJRepeatForm.h"
#include "core/CJCArrayTD.h"
#include "core/CJSnapshot.h"
#include "datafiles/CJIQBinFile.h"
#include "dsp/CJMeasResultsSet.h"
#include "dsp/CJSymbol.h"
#include "engine/CJSampleRateMgrSettings.h"
#include "engine/EngineParamKeys.h"
#include "engine/EngineTypes.h"
#include "support/ScopedEnv.h"
#include "support/TempFolder.h"

namespace {

// The values shown under one label, in order: a text-copy row "EVM\t1.00 %, -40.0 dB" and the remote
// reply's "EVM 1.00 %, 40.0 dB, " both give {"1.00 %", "40.0 dB"} (with the sign each shows).
using ShownValues = std::vector<std::string>;

std::vector<std::string> SplitAt(const std::string& text, const std::string& separator) {
  std::vector<std::string> parts;
  std::size_t from = 0;
  for (std::size_t at = text.find(separator); at != std::string::npos; at = text.find(separator, from)) {
    parts.push_back(text.substr(from, at - from));
    from = at + separator.size();
  }
  if (from < text.size()) parts.push_back(text.substr(from));
  return parts;
}

bool StartsWithNumber(const std::string& text) {
  return !text.empty() && (std::isdigit(static_cast<unsigned char>(text[0])) != 0 || text[0] == '-');
}

// The rows of the window's text copy, "label\tvalue[, value]".
std::optional<ShownValues> InTextCopy(const std::string& copy, const std::string& label) {
  for (const std::string& row : SplitAt(copy, "\n")) {
    if (row.starts_with(label + "\t")) return SplitAt(row.substr(label.size() + 1), ", ");
  }
  return std::nullopt;
}

// The remote reply, "label value, [value, ]label value, ...": a value without a label belongs to the
// label before it.
std::optional<ShownValues> InRemoteReply(const std::string& reply, const std::string& label) {
  const std::vector<std::string> parts = SplitAt(reply, ", ");
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (!parts[i].starts_with(label + " ")) continue;
    ShownValues values{parts[i].substr(label.size() + 1)};
    for (std::size_t k = i + 1; k < parts.size() && StartsWithNumber(parts[k]); ++k) values.push_back(parts[k]);
    return values;
  }
  return std::nullopt;
}

// A shown number in the unit of the published value, and half its last decimal: "103.917 kHz" is
// 103917 Hz within 0.5 Hz.
struct ShownNumber {
  double value = 0.0;
  double halfStep = 0.0;
};

std::optional<ShownNumber> ReadShown(const std::string& shown) {
  std::istringstream words(shown);
  std::string number;
  std::string unit;
  words >> number >> unit;
  char* end = nullptr;
  const double value = std::strtod(number.c_str(), &end);
  if (end == number.c_str()) return std::nullopt;
  const std::size_t point = number.find('.');
  const int decimals = point == std::string::npos ? 0 : static_cast<int>(number.size() - point - 1);
  double scale = 1.0;
  if (unit.starts_with("k")) scale = 1e3;
  if (unit.starts_with("M")) scale = 1e6;
  if (unit.starts_with("G")) scale = 1e9;
  return ShownNumber{value * scale, 0.5 * std::pow(10.0, -decimals) * scale};
}

// One measured quantity: its label in the window's text copy and in the remote reply (empty when
// that side does not show it), which of the values under the label it is, and its published value
// in the sign each side shows.
struct Quantity {
  const char* windowLabel;
  const char* remoteLabel;
  std::size_t nth;
  std::function<double(const CJMeasResultsSet&)> published;
  double remoteSign = 1.0;
};

void ExpectShowsPublished(const std::optional<ShownValues>& values, std::size_t nth, double published,
                          const std::string& where) {
  ASSERT_TRUE(values.has_value()) << where << " does not show it";
  ASSERT_LT(nth, values->size()) << where;
  const std::optional<ShownNumber> shown = ReadShown((*values)[nth]);
  ASSERT_TRUE(shown.has_value()) << where << ": " << (*values)[nth];
  // Rounding to the shown decimals, with the slack of single-precision figures.
  EXPECT_LE(std::fabs(shown->value - published), shown->halfStep * 1.001 + 1e-6 * std::fabs(published))
      << where << " shows " << (*values)[nth] << ", published " << published;
}

const std::vector<Quantity>& SpectrumQuantities() {
  static const std::vector<Quantity> quantities = {
      {"C/N", "C/N", 0, [](const CJMeasResultsSet& s) { return s.spectrum->cnRatiodB; }},
      {"C/No", "C/No", 0, [](const CJMeasResultsSet& s) { return s.spectrum->cnoRatiodBHz; }},
      {"Carrier power", "Carrier power", 0, [](const CJMeasResultsSet& s) { return s.spectrum->carrierPowerdBm; }},
      {"Peak to Avg", "", 0, [](const CJMeasResultsSet& s) { return s.td->peakToAveragedB; }},
  };
  return quantities;
}

const std::vector<Quantity>& PskQuantities() {
  static const std::vector<Quantity> quantities = {
      {"Symbol rate", "Symbol rate", 0, [](const CJMeasResultsSet& s) { return s.Get<CJPSKMeasResults>()->symbolRateSps; }},
      {"Carrier freq", "Carrier freq", 0, [](const CJMeasResultsSet& s) { return s.Get<CJPSKMeasResults>()->carrierFreqHz; }},
      {"Es/No", "Es/No", 0, [](const CJMeasResultsSet& s) { return s.Get<CJPSKMeasResults>()->esNodB; }},
      {"Eb/No", "Eb/No", 0, [](const CJMeasResultsSet& s) { return s.Get<CJPSKMeasResults>()->ebNodB; }},
      {"EVM", "EVM", 0, [](const CJMeasResultsSet& s) { return s.Get<CJPSKMeasResults>()->evmPercent; }},
      // Remote clients read the EVM in dB as a positive figure.
      {"EVM", "EVM", 1, [](const CJMeasResultsSet& s) { return s.Get<CJPSKMeasResults>()->evmdB; }, -1.0},
      {"MER", "MER", 0, [](const CJMeasResultsSet& s) { return s.Get<CJPSKMeasResults>()->merPercent; }},
      {"IQ DC offset", "IQ DC offset", 0, [](const CJMeasResultsSet& s) { return s.Get<CJPSKMeasResults>()->iqDCOffsetdB; }},
      {"IQ imbalance", "IQ imbalance", 0, [](const CJMeasResultsSet& s) { return s.Get<CJPSKMeasResults>()->iqImbalancedB; }},
      {"Quadrature error", "Quadrature error", 0,
       [](const CJMeasResultsSet& s) { return s.Get<CJPSKMeasResults>()->quadratureErrorDeg; }},
  };
  return quantities;
}

// What a client reads of a measurement, one reply per entry: a count is asked together with the binary
// reply that follows it and the version query, whose "0.1" ends what the binary reply sent.
constexpr std::array<const char*, 6> kMeasurementQueries = {
    "RCVR:PROC:DATA:ACQ:NUMSAMPLES?\r\nRCVR:PROC:DATA:ACQ:BINARY?\r\nRCVR:REMOTE:VER?",
    "RCVR:PROC:DATA:ACQ:CENTERFREQ?",
    "RCVR:PROC:DATA:ACQ:SAMPLERATE?",
    "RCVR:PROC:DATA:SPECTRUM:NUMFREQS?\r\nRCVR:PROC:DATA:SPECTRUM:BINARY?\r\nRCVR:REMOTE:VER?",
    "RCVR:PROC:DATA:SPECTRUM:STARTFREQ?",
    "RCVR:PROC:MEAS:SPECTRUM?",
};
// The bytes of a value of the binary reply after each query, 0 for a query without one.
constexpr std::array<std::size_t, 6> kBinaryValueBytes = {8, 0, 0, 4, 0, 0};
using MeasurementReplies = std::array<std::string, kMeasurementQueries.size()>;
// The replies while there is nothing to read: no block, no spectrum, no results.
const MeasurementReplies kNothingYet = {"0\r\n0.1", "0.0", "0.0", "0\r\n0.1", "0.0", ""};

// "count CR LF binary 0.1": the binary reply holds the values that the count just before it gives.
void ExpectCountMatchesBinary(const std::string& reply, std::size_t valueBytes) {
  const std::size_t lineEnd = reply.find("\r\n");
  ASSERT_NE(lineEnd, std::string::npos) << reply;
  ASSERT_TRUE(reply.ends_with("0.1")) << "the binary reply ran into the version's";
  const std::size_t count = std::stoul(reply.substr(0, lineEnd));
  EXPECT_EQ(reply.size() - lineEnd - 2 - 3, count * valueBytes) << "count " << count;
}

// A capture that differs from the sample capture in length, rate, centre frequency and power: a tone
// a quarter of the rate above the centre.
std::string WriteToneCapture(const std::filesystem::path& path) {
  constexpr int kSamples = 40000;
  constexpr double kRateHz = 2e6;
  constexpr double kCentreHz = 915e6;
  constexpr float kAmplitude = 0.2F;
  const CJComplex quarterTurns[] = {{kAmplitude, 0.0F}, {0.0F, kAmplitude}, {-kAmplitude, 0.0F}, {0.0F, -kAmplitude}};
  std::vector<CJComplex> samples(kSamples);
  for (std::size_t n = 0; n < samples.size(); ++n) samples[n] = quarterTurns[n % 4];
  CJCArrayTD block;
  block.Set(samples.data(), kSamples, kRateHz, 0.0);
  block.SetCenterFreq(kCentreHz);
  CJIQBinFile writer;
  writer.SetFileName(path.string());
  writer.WriteToFile(block);
  return path.string();
}

class MeasurementRoundTrip : public ::testing::Test {
 protected:
  // One run of the whole capture, as a user sets it up: the Input File dialog reads from the file's
  // start to its end, the Repeat dialog runs once; then the remote settings commands, after what the
  // file's signal information set.
  void RunOnce(int rcvrType, const std::vector<std::string>& settings = {}) {
    CJFormModel& input = rig_.Form(RoundTripDialog::Input);
    ASSERT_TRUE(input.OnShow());
    input.State().SetChecked(CJInputForm::kUseStopTime, false);
    ASSERT_TRUE(input.OnApply());
    CJFormModel& repeat = rig_.Form(RoundTripDialog::Repeat);
    ASSERT_TRUE(repeat.OnShow());
    repeat.State().SetIndex(CJRepeatForm::kRepeatType, REPEAT_TYPE_SINGLE - 1);
    ASSERT_TRUE(repeat.OnApply());
    for (const std::string& command : settings) ASSERT_EQ(rig_.Remote(command), "") << command;
    rig_.RunOnce(rcvrType);
    rig_.Engine().GetParam(published_, ENGINE_PARAM_RESULTS);
    ASSERT_TRUE(published_) << "the engine published no results";
    copy_ = rig_.ResultsText();
  }
  void ExpectEverySideShows(const std::vector<Quantity>& quantities, const std::string& remoteReply) {
    for (const Quantity& q : quantities) {
      const double published = q.published(*published_);
      ExpectShowsPublished(InTextCopy(copy_, q.windowLabel), q.nth, published,
                           std::string("the window's ") + q.windowLabel);
      if (*q.remoteLabel != '\0') {
        ExpectShowsPublished(InRemoteReply(remoteReply, q.remoteLabel), q.nth, q.remoteSign * published,
                             std::string("remote ") + q.remoteLabel);
      }
    }
  }
  void ExpectOccupiedBandwidth(const char* windowLabel, const std::string& spectrumReply) {
    const double published = published_->spectrum->occupiedBWHz;
    ExpectShowsPublished(InTextCopy(copy_, windowLabel), 0, published, std::string("the window's ") + windowLabel);
    ExpectShowsPublished(InRemoteReply(spectrumReply, "Occ BW"), 0, published, "remote Occ BW");
  }

  // Names the capture and starts its measurement, as a client does.
  void StartRemotely(const std::string& capture) {
    EXPECT_EQ(rig_.Remote("RCVR:PROC:INPUT:FILENAME " + capture), "");
    EXPECT_EQ(rig_.Remote("RCVR:PROC:START"), "");
  }
  bool EngineIsIdle() { return rig_.Engine().GetParam(kEngineState) == ENGINE_STATE_IDLE; }
  MeasurementReplies AskMeasurement() {
    MeasurementReplies replies;
    for (std::size_t q = 0; q < kMeasurementQueries.size(); ++q) {
      replies[q] = rig_.Remote(kMeasurementQueries[q]);
      if (kBinaryValueBytes[q] != 0) ExpectCountMatchesBinary(replies[q], kBinaryValueBytes[q]);
    }
    return replies;
  }

  TempFolder folder_;
  ScopedEnv home_{"XDG_CONFIG_HOME", folder_.Path().c_str()};
  RoundTripRig rig_;
  CJSnapshot<CJMeasResultsSet> published_;
  std::string copy_;
};

TEST_F(MeasurementRoundTrip, SpectrumAnalyserResultsAreTheSameEverywhere) {
  RunOnce(RCVR_TYPE_SPEC_AN);
  ASSERT_TRUE(published_->spectrum && published_->spectrum->valid && published_->td);
  const std::string reply = rig_.Remote("RCVR:PROC:MEAS:SPECTRUM?");
  ExpectEverySideShows(SpectrumQuantities(), reply);
  ExpectOccupiedBandwidth("Occ BW", reply);
  for (const std::string& problem : rig_.TakeProblems()) ADD_FAILURE() << problem;
}

// The sample is QPSK at 100 ksym/s with a root raised cosine of 0.35: the Input File dialog's signal
// information sets the PSK/QAM receiver up from the file's header, as a user would have it.
TEST_F(MeasurementRoundTrip, PskQamResultsAreTheSameEverywhere) {
  RunOnce(RCVR_TYPE_PSK);
  ASSERT_TRUE(published_->Get<CJPSKMeasResults>() && published_->spectrum && published_->td);
  ASSERT_TRUE(published_->Get<CJPSKMeasResults>()->clockFound) << copy_;
  const std::string reply = rig_.Remote("RCVR:PROC:MEAS:PSKQAM?");
  const ShownValues symbolType{std::string(CJSymbol::TypeToString(published_->Get<CJPSKMeasResults>()->symbolType))};
  EXPECT_EQ(symbolType, ShownValues{"QPSK"});
  EXPECT_EQ(InTextCopy(copy_, "Symbol type"), symbolType);
  EXPECT_EQ(InRemoteReply(reply, "Symbol type"), symbolType);
  ExpectEverySideShows(PskQuantities(), reply);
  // The window shows the spectrum figures of the same block; remote control has them under SPECTRUM.
  const std::string spectrumReply = rig_.Remote("RCVR:PROC:MEAS:SPECTRUM?");
  ExpectEverySideShows(SpectrumQuantities(), spectrumReply);
  ExpectOccupiedBandwidth("Occupied BW", spectrumReply);
  EXPECT_EQ(rig_.Remote("RCVR:PROC:MEAS:DVB?"), reply) << "DVB reports in the PSK record";
  for (const std::string& problem : rig_.TakeProblems()) ADD_FAILURE() << problem;
}

// A run whose receiver processes nothing (the Bluetooth receiver finds no burst in the QPSK sample)
// leaves both processing windows empty: neither keeps what the PSK/QAM run before it showed there.
TEST_F(MeasurementRoundTrip, AReceiverThatProcessesNothingLeavesTheProcessingWindowsEmpty) {
  rig_.ShowProcessingWindows();
  RunOnce(RCVR_TYPE_PSK);
  ASSERT_TRUE(published_->Get<CJPSKMeasResults>() && published_->Get<CJPSKMeasResults>()->clockFound);
  for (const WindowId window : {WindowId::ProcessingWaveform, WindowId::ProcessingSpectrum}) {
    EXPECT_TRUE(rig_.ProcessingWindowShowsData(window)) << GetWindowTableEntry(window).title;
  }
  RunOnce(RCVR_TYPE_BT);
  const CJBTMeasResults* bluetooth = published_->Get<CJBTMeasResults>();
  ASSERT_TRUE(bluetooth != nullptr && !bluetooth->demodulated) << copy_;
  for (const WindowId window : {WindowId::ProcessingWaveform, WindowId::ProcessingSpectrum}) {
    EXPECT_FALSE(rig_.ProcessingWindowShowsData(window)) << GetWindowTableEntry(window).title;
  }
  EXPECT_TRUE(copy_.starts_with("Bluetooth\nStatus\tNo Demod\n")) << copy_;
  for (const std::string& problem : rig_.TakeProblems()) ADD_FAILURE() << problem;
}

// Input processing feeds the processing windows: the analyser, which demodulates nothing, leaves them
// empty when no stage is on, as the README says.
TEST_F(MeasurementRoundTrip, TheAnalyserFeedsTheProcessingWindowsOnlyThroughInputProcessing) {
  rig_.ShowProcessingWindows();
  CJFormModel& processing = rig_.Form(RoundTripDialog::InputProc);
  for (const bool rotate : {true, false}) {
    SCOPED_TRACE(rotate ? "a phase rotation" : "no input processing");
    ASSERT_TRUE(processing.OnShow());
    processing.State().SetChecked(CJInputProcForm::kRotatePhase, rotate);
    ASSERT_TRUE(processing.OnApply());
    RunOnce(RCVR_TYPE_SPEC_AN);
    for (const WindowId window : {WindowId::ProcessingWaveform, WindowId::ProcessingSpectrum}) {
      EXPECT_EQ(rig_.ProcessingWindowShowsData(window), rotate) << GetWindowTableEntry(window).title;
    }
  }
  for (const std::string& problem : rig_.TakeProblems()) ADD_FAILURE() << problem;
}

// Resampling the 2 MS/s tone capture to 300 kHz keeps 0.8 of the new rate: the processed block is at
// the new rate, and Processing Spectrum and remote control's spectrum span 240 kHz about its centre,
// not the capture's 2 MHz. The -4.0 dBm tone at +500 kHz lies beyond the new band: it would fold to
// -100 kHz, and is at least the decimator's 78 dB down instead.
TEST_F(MeasurementRoundTrip, ResamplingDownSpansTheProcessedSpectraOverTheBandItKeeps) {
  rig_.ShowProcessingWindows();
  CJSampleRateMgrSettings processing;
  processing.arbResampleOn = true;
  processing.arbResampleOutputRateHz = 300e3;
  rig_.Engine().SetParam(kEngineInputProc, processing);
  EXPECT_EQ(rig_.Remote("RCVR:PROC:INPUT:FILENAME " + WriteToneCapture(folder_.Path() / "tone.iqbin")), "");
  RunOnce(RCVR_TYPE_SPEC_AN);
  EXPECT_EQ(rig_.Remote("RCVR:PROC:DATA:ACQ:SAMPLERATE?"), "300000.0");
  const auto [windowStartHz, windowStopHz] = rig_.ProcessingSpectrumRange();
  EXPECT_NEAR(windowStopHz - windowStartHz, 240e3, 1.0);
  const int numFreqs = std::stoi(rig_.Remote("RCVR:PROC:DATA:SPECTRUM:NUMFREQS?"));
  EXPECT_NEAR((numFreqs - 1) * std::stod(rig_.Remote("RCVR:PROC:DATA:SPECTRUM:DELTAFREQ?")), 240e3, 1.0);
  ASSERT_TRUE(published_->spectrum && published_->spectrum->valid);
  EXPECT_LT(published_->spectrum->carrierPowerdBm, -4.0F - 78.0F);
  for (const std::string& problem : rig_.TakeProblems()) ADD_FAILURE() << problem;
}

// How the receivers measure a tone's power, as the README says: the analyser and PSK/QAM take all of
// it, 802.11a, LTE, NR and DOCSIS only the bins within 3 dB of its top, which leaves out the skirts of
// the spectrum's window. A constant envelope has a peak to average of 0 dB, which no table shows; a
// PSK/QAM receiver that finds no symbol clock on it shows "No Demod" and the spectrum figures.
TEST_F(MeasurementRoundTrip, ATonesPowerAsEachReceiverMeasuresIt) {
  const std::string tone = WriteToneCapture(folder_.Path() / "tone.iqbin");  // -4.0 dBm
  ASSERT_EQ(rig_.Remote("RCVR:PROC:INPUT:FILENAME " + tone), "");
  const struct {
    int rcvrType;
    const char* power;
  } cases[] = {{RCVR_TYPE_SPEC_AN, "-4.0 dBm"}, {RCVR_TYPE_PSK, "-4.0 dBm"}, {RCVR_TYPE_WLAN, "-4.6 dBm"},
               {RCVR_TYPE_LTE, "-4.6 dBm"},     {RCVR_TYPE_NR, "-4.6 dBm"},  {RCVR_TYPE_DOCSIS, "-4.6 dBm"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.rcvrType);
    RunOnce(c.rcvrType, {"RCVR:PROC:PSKQAM:SYMBOLTYPE QPSK", "RCVR:PROC:PSKQAM:SYMBOLRATE 100000"});
    EXPECT_EQ(InTextCopy(copy_, "Carrier power"), ShownValues{c.power}) << copy_;
    ASSERT_TRUE(published_->td && published_->td->valid);
    EXPECT_EQ(published_->td->peakToAveragedB, 0.0F);
    EXPECT_EQ(InTextCopy(copy_, "Peak to Avg"), std::nullopt) << copy_;
  }
  RunOnce(RCVR_TYPE_PSK, {"RCVR:PROC:PSKQAM:SYMBOLTYPE QPSK", "RCVR:PROC:PSKQAM:SYMBOLRATE 100000"});
  std::vector<std::string> labels;
  for (const std::string& row : SplitAt(copy_, "\n")) labels.push_back(row.substr(0, row.find('\t')));
  EXPECT_EQ(labels, (std::vector<std::string>{"Status", "Carrier power", "Occupied BW", "C/N", "C/No"})) << copy_;
  EXPECT_TRUE(copy_.starts_with("Status\tNo Demod\n")) << copy_;
  for (const std::string& problem : rig_.TakeProblems()) ADD_FAILURE() << problem;
}

// A client that polls the results while the engine runs, start after start, asks between a block's
// publication and its results' and before a run's first results: it gets the empty line of "no
// results yet" or a results line, never "Error", and nothing reaches the error log.
TEST_F(MeasurementRoundTrip, ResultsPolledDuringRunsAreEmptyUntilTheyAreThere) {
  for (const char* command : {"RCVR:PROC:INPUT:TYPE FILE", "RCVR:PROC:TYPE SPECAN", "RCVR:PROC:REPEAT:TYPE SINGLE"}) {
    EXPECT_EQ(rig_.Remote(command), "") << command;
  }
  constexpr int kStarts = 30;
  constexpr int kPollsPerStart = 40;
  std::size_t empty = 0;
  for (int start = 0; start < kStarts; ++start) {
    EXPECT_EQ(rig_.Remote("RCVR:PROC:START"), "");
    for (int poll = 0; poll < kPollsPerStart; ++poll) {
      const std::string reply = rig_.Remote("RCVR:PROC:MEAS:SPECTRUM?");
      ASSERT_TRUE(reply.empty() || reply.starts_with("C/N ")) << "start " << start << ": " << reply;
      empty += reply.empty() ? 1 : 0;
    }
  }
  // The last run ends with its results.
  const auto deadline = std::chrono::steady_clock::now() + kRoundTripTimeLimit;
  std::string reply;
  while ((reply = rig_.Remote("RCVR:PROC:MEAS:SPECTRUM?")).empty() && std::chrono::steady_clock::now() < deadline) {
  }
  EXPECT_TRUE(reply.starts_with("C/N ")) << reply;
  EXPECT_GT(empty, 0U) << "no query came before a run's results";
  for (const std::string& problem : rig_.TakeProblems()) ADD_FAILURE() << problem;
}

// A client that measures one capture after the other reads, from each START on, either nothing yet or
// the capture it started, never the one before. The first query comes in the same write as the START,
// so that the engine takes it before the run's set-up has emptied what the run before left. In
// "Single" each count agrees with the binary reply after it.
TEST_F(MeasurementRoundTrip, QueriesAfterAStartNeverAnswerFromTheRunBefore) {
  const std::string captures[] = {RoundTripRig::SampleCapture().string(),
                                  WriteToneCapture(folder_.Path() / "tone.iqbin")};
  for (const char* command : {"RCVR:PROC:INPUT:TYPE FILE", "RCVR:PROC:TYPE SPECAN", "RCVR:PROC:REPEAT:TYPE SINGLE"}) {
    EXPECT_EQ(rig_.Remote(command), "") << command;
  }
  const auto waitUntilIdle = [this] {
    const auto deadline = std::chrono::steady_clock::now() + kRoundTripTimeLimit;
    while (!EngineIsIdle() && std::chrono::steady_clock::now() < deadline) {
    }
    return EngineIsIdle();
  };
  // What each capture answers once its run has ended.
  std::array<MeasurementReplies, 2> measured;
  for (std::size_t c = 0; c < measured.size(); ++c) {
    StartRemotely(captures[c]);
    ASSERT_TRUE(waitUntilIdle()) << "the run did not end";
    measured[c] = AskMeasurement();
    for (std::size_t q = 0; q < kMeasurementQueries.size(); ++q) {
      ASSERT_NE(measured[c][q], kNothingYet[q]) << captures[c] << " measured nothing for " << kMeasurementQueries[q];
    }
  }
  for (std::size_t q = 0; q < kMeasurementQueries.size(); ++q) {
    ASSERT_NE(measured[0][q], measured[1][q]) << "the captures do not differ in " << kMeasurementQueries[q];
  }

  // The engine may take the START before the query is put: each query is asked so twice of each capture.
  constexpr int kRounds = 4 * static_cast<int>(kMeasurementQueries.size());
  for (int round = 0; round < kRounds; ++round) {
    const std::size_t c = static_cast<std::size_t>(round) % measured.size();
    const std::size_t first = static_cast<std::size_t>(round) / measured.size() % kMeasurementQueries.size();
    EXPECT_EQ(rig_.Remote("RCVR:PROC:INPUT:FILENAME " + captures[c]), "");
    const std::string reply = rig_.Remote(std::string("RCVR:PROC:START\r\n") + kMeasurementQueries[first]);
    ASSERT_TRUE(reply == kNothingYet[first] || reply == measured[c][first])
        << "round " << round << ", " << kMeasurementQueries[first] << " in the write of the START answered "
        << (reply == measured[1 - c][first] ? "from the capture before" : "something else");
    const auto deadline = std::chrono::steady_clock::now() + kRoundTripTimeLimit;
    for (bool ended = false; !ended;) {
      ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "round " << round << ": the run did not end";
      // Asked first: once the run has ended, the replies after it are its last.
      ended = EngineIsIdle();
      const MeasurementReplies replies = AskMeasurement();
      for (std::size_t q = 0; q < kMeasurementQueries.size(); ++q) {
        ASSERT_TRUE(replies[q] == kNothingYet[q] || replies[q] == measured[c][q])
            << "round " << round << ", " << kMeasurementQueries[q] << " answered "
            << (replies[q] == measured[1 - c][q] ? "from the capture before" : "something else");
      }
    }
    EXPECT_EQ(AskMeasurement(), measured[c]) << "round " << round;
  }
  for (const std::string& problem : rig_.TakeProblems()) ADD_FAILURE() << problem;
}

// The symbol rate that a PSK/QAM results reply shows is within 10 % of rateSps.
bool ShowsSymbolRateNear(const std::string& reply, double rateSps) {
  const std::optional<ShownValues> shown = InRemoteReply(reply, "Symbol rate");
  if (!shown || shown->empty()) return false;
  const std::optional<ShownNumber> rate = ReadShown(shown->front());
  return rate.has_value() && std::fabs(rate->value - rateSps) <= 0.1 * rateSps;
}

// A set that sends a running measurement back to set-up hides its blocks as a start does: from the set
// on, a query answers nothing yet or from the measurement that the set starts again, never from the
// one before. The first query comes in the same write as the set. The sample capture repeats in
// 10,000-sample segments of its 100,000 samples at 2.4 GHz; the PSK/QAM receiver measures its QPSK at
// 100 ksym/s, then, at the 50 ksym/s set, finds no clock at that rate ("Status No Demod").
TEST_F(MeasurementRoundTrip, ASetThatRestartsARunningMeasurementHidesItsBlocks) {
  const std::string tone = WriteToneCapture(folder_.Path() / "tone.iqbin");
  using Reply = std::function<bool(const std::string&)>;
  const auto is = [](std::string expected) { return Reply([expected](const std::string& r) { return r == expected; }); };
  struct Case {
    std::vector<std::string> receiver;
    std::string set;
    const char* query;
    Reply before;     // a reply of the measurement before the set
    Reply between;    // a reply that may come after the set, before the measurement has started again
    Reply restarted;  // a reply once the measurement has started again
  };
  const std::vector<std::string> spectrum{"RCVR:PROC:TYPE SPECAN"};
  const std::vector<std::string> psk{"RCVR:PROC:TYPE PSKQAM", "RCVR:PROC:PSKQAM:SYMBOLTYPE QPSK",
                                     "RCVR:PROC:PSKQAM:SYMBOLRATE 100000", "RCVR:PROC:PSKQAM:FILTERTYPE RRC",
                                     "RCVR:PROC:PSKQAM:FILTERPARAM 0.35"};
  const Case cases[] = {
      {spectrum, "RCVR:PROC:INPUT:FILENAME " + tone, "RCVR:PROC:DATA:ACQ:CENTERFREQ?", is("2400000000.0"),
       is("0.0"), is("915000000.0")},
      {spectrum, "RCVR:PROC:REPEAT:TYPE SINGLE", "RCVR:PROC:DATA:ACQ:NUMSAMPLES?", is("10000"), is("0"),
       is("100000")},
      // In between, the receiver's lines show no rate of the setting before.
      {psk, "RCVR:PROC:PSKQAM:SYMBOLRATE 50000", "RCVR:PROC:MEAS:PSKQAM?",
       [](const std::string& r) { return ShowsSymbolRateNear(r, 100e3); },
       [](const std::string& r) { return !ShowsSymbolRateNear(r, 100e3); }, is("Status No Demod")},
  };
  for (const Case& c : cases) {
    for (const std::string& command : c.receiver) EXPECT_EQ(rig_.Remote(command), "") << command;
    for (const char* command : {"RCVR:PROC:INPUT:TYPE FILE", "RCVR:PROC:REPEAT:TYPE CONTINUOUS"}) {
      EXPECT_EQ(rig_.Remote(command), "") << command;
    }
    StartRemotely(RoundTripRig::SampleCapture().string());
    auto deadline = std::chrono::steady_clock::now() + kRoundTripTimeLimit;
    while (!c.before(rig_.Remote(c.query))) {
      ASSERT_LT(std::chrono::steady_clock::now(), deadline) << c.set << ": the sample was not measured";
    }
    std::string reply = rig_.Remote(c.set + "\r\n" + c.query);
    deadline = std::chrono::steady_clock::now() + kRoundTripTimeLimit;
    while (!c.restarted(reply)) {
      ASSERT_TRUE(c.between(reply)) << c.set << ", then " << c.query << " answered " << reply;
      ASSERT_LT(std::chrono::steady_clock::now(), deadline) << c.set << ": the measurement did not start again";
      reply = rig_.Remote(c.query);
    }
    EXPECT_EQ(rig_.Remote("RCVR:PROC:STOP"), "");
    deadline = std::chrono::steady_clock::now() + kRoundTripTimeLimit;
    while (!EngineIsIdle()) ASSERT_LT(std::chrono::steady_clock::now(), deadline) << c.set << ": the run did not stop";
  }
  for (const std::string& problem : rig_.TakeProblems()) ADD_FAILURE() << problem;
}

}  // namespace

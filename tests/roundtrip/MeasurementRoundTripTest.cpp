// One measurement of the sample capture, round the program's middle: the results the engine publishes
// are the numbers that remote control's MEAS queries return and that the Measured Results window's
// "Copy Text" shows, each to the decimals it is shown with.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "RoundTripRig.h"
#include "app/forms/CJInputForm.h"
#include "app/forms/CJRepeatForm.h"
#include "core/CJSnapshot.h"
#include "dsp/CJMeasResultsSet.h"
#include "dsp/CJSymbol.h"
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

class MeasurementRoundTrip : public ::testing::Test {
 protected:
  // One run of the whole capture, as a user sets it up: the Input File dialog reads from the file's
  // start to its end, the Repeat dialog runs once.
  void RunOnce(int rcvrType) {
    CJFormModel& input = rig_.Form(RoundTripDialog::Input);
    ASSERT_TRUE(input.OnShow());
    input.State().SetChecked(CJInputForm::kUseStopTime, false);
    ASSERT_TRUE(input.OnApply());
    CJFormModel& repeat = rig_.Form(RoundTripDialog::Repeat);
    ASSERT_TRUE(repeat.OnShow());
    repeat.State().SetIndex(CJRepeatForm::kRepeatType, REPEAT_TYPE_SINGLE - 1);
    ASSERT_TRUE(repeat.OnApply());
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

}  // namespace

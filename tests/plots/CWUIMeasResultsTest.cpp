/*
 * Drives the measured-results window on the test's own thread and checks its stored record, its
 * table text and its published frames. Requests sent through Set change the current record, which
 * Rows turns into the table that Text compares, while the port keeps the frame and the checked
 * menu commands. A display kind has to be chosen before its results make sense, because a change
 * of kind empties the current record. The memory record is separate: it survives both a clear and
 * a change of kind. A derived class makes Paint callable, so that text positions can be checked on
 * a recording surface.
 */
#include "plots/CWUIMeasResults.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "core/CJAppSettings.h"
#include "dsp/CJMeasResultsSet.h"
#include "plots/CWRecordingSurface.h"
#include "plots/WindowTestSupport.h"
#include "support/ErrorExpectations.h"
#include "support/TempFolder.h"

namespace {

// Gives the tests the drawing of the window.
class MeasResultsUnderTest final : public CWUIMeasResults {
 public:
  using CWUIMeasResults::CWUIMeasResults;
  using CWUIMeasResults::Paint;
};

// The link value 2 shows as PDSCH in the table and differs from the cleared record's 1, so the
// tests can tell a stored set from an empty one. emplace makes the LTE results the active
// alternative of the record.
CJSnapshot<CJMeasResultsSet> LteSet(float evmPercent) {
  CJMeasResultsSet set;
  auto& lte = set.record.emplace<CJLTEMeasResults>();
  lte.link = 2;
  lte.avgEVMPercent = evmPercent;
  lte.status = 2;
  return MakeSnapshot(std::move(set));
}

class CWUIMeasResultsTest : public ::testing::Test {
 protected:
  CWUIMeasResultsTest() : core_(GetWindowTableEntry(WindowId::MeasuredResults), port_) {
    core_.Start();
    settings_.SetFileName(folder_.Path() / "results.config");
  }
  // The request carries the deduced type of the value, so callers choose it on purpose: enum kinds
  // are cast to int, and powers are written as float literals.
  void Set(int id, auto value) { Send(core_, &CWWindowCore::SetParam, id, value); }
  std::string Text() const { return CWMeasResultsTable::Text(core_.Rows()); }

  TempFolder folder_;
  CJAppSettings settings_;
  CWWindowViewPort port_;
  MeasResultsUnderTest core_;
};

TEST_F(CWUIMeasResultsTest, KindResultsAndSingleValuesAsTheRequestsSay) {
  // Values outside the known kinds fall back to the single-carrier layout instead of being
  // refused.
  for (const int kind : {0, 8, -1}) {
    Set(RESULTS_PARAM_KIND, kind);
    EXPECT_EQ(core_.GetDisplayKind(), MEAS_RESULTS_SINGLE_CARRIER) << kind;
  }
  Set(RESULTS_PARAM_KIND, static_cast<int>(MEAS_RESULTS_LTE));
  EXPECT_EQ(core_.GetDisplayKind(), MEAS_RESULTS_LTE);

  // Taken while hidden, not drawn by the request; ids 2 and 31 give the same table.
  const CJSnapshot<QImage> frame = port_.Latest().frame;
  Set(RESULTS_PARAM_RESULTS, LteSet(3.25F));
  // The window is still hidden here, so the results are stored while the published frame stays the
  // same.
  EXPECT_EQ(port_.Latest().frame, frame);
  const std::string byEngineId = Text();
  EXPECT_NE(byEngineId.find("Average EVM\t3.25 %\n"), std::string::npos) << byEngineId;
  // Without this clear the second id could pass on the table left by the first.
  core_.OnClearMessage();
  Set(RESULTS_PARAM_RESULTS_FIRST, LteSet(3.25F));
  EXPECT_EQ(Text(), byEngineId);
  Set(RESULTS_PARAM_RESULTS, CJSnapshot<CJMeasResultsSet>());  // a null set changes nothing
  EXPECT_EQ(Text(), byEngineId);

  Set(RESULTS_PARAM_BT_CHANNEL, 100);
  // Held to the top of the Bluetooth channel range, 0 to 78.
  EXPECT_EQ(core_.GetCurrent().btChannel, 78);
  Set(RESULTS_PARAM_FSK_NUM_BITS, -3);
  EXPECT_EQ(core_.GetCurrent().numFSKBits, 0);
  Set(RESULTS_PARAM_EST_CENTER_FREQ, 1.5e6);
  EXPECT_EQ(core_.GetCurrent().estCenterFreqHz, 1.5e6);
  // These three ids are accepted without an error but must not alter anything, so the whole record
  // is compared and not single fields.
  const MeasResultsDisplay before = core_.GetCurrent();
  Set(RESULTS_PARAM_UNSHOWN_20, std::int64_t{7});
  Set(RESULTS_PARAM_UNSHOWN_21, 7);
  Set(RESULTS_PARAM_UNSHOWN_23, 7);
  EXPECT_EQ(core_.GetCurrent(), before);

  // Shown, the window draws what it took.
  Set(RESULTS_PARAM_VISIBLE, true);
  EXPECT_NE(port_.Latest().frame, frame);
  EXPECT_TRUE(port_.Latest().visible);

  CJRect rect;
  ExpectErrors(std::vector<ExpectedError>{
      {"get of the window rectangle", [&] { Send(core_, &CWWindowCore::GetParam, RESULTS_PARAM_WINDOW_RECT, rect); },
       0, kUnknownParameterMessage, "CWUIMeasResults::GetParam\n"},
      {"set of the window rectangle", [&] { Set(RESULTS_PARAM_WINDOW_RECT, rect); }, 0, kUnknownParameterMessage,
       "CWUIMeasResults::SetParam\n"},
      {"set of id 35", [&] { Set(35, true); }, 0, kUnknownParameterMessage, "CWUIMeasResults::SetParam\n"},
  });
}

// The memory column is a toggle: the second command unchecks it and gives back the very text of
// the single column.
TEST_F(CWUIMeasResultsTest, MemoryColumnAndClear) {
  Set(RESULTS_PARAM_KIND, static_cast<int>(MEAS_RESULTS_LTE));
  Set(RESULTS_PARAM_RESULTS, LteSet(3.25F));
  const std::string single = Text();
  core_.RunCommand(MEAS_RESULTS_MEMORY_ON);
  EXPECT_EQ(port_.Latest().checkedCommands, (std::vector<int>{MEAS_RESULTS_FONT_16, MEAS_RESULTS_MEMORY_ON}));
  core_.RunCommand(MEAS_RESULTS_MEMORY_ON);
  EXPECT_EQ(Text(), single);
  EXPECT_EQ(port_.Latest().checkedCommands, (std::vector<int>{MEAS_RESULTS_FONT_16}));

  core_.RunCommand(MEAS_RESULTS_SAVE_TO_MEMORY);
  // Saving to memory also switches the column on, although the toggle above had left it off.
  EXPECT_TRUE(core_.IsMemoryOn());
  EXPECT_TRUE(Text().starts_with("\tCurrent\tMemory\nLTE\tPDSCH\tPDSCH\n")) << Text();
  EXPECT_NE(Text().find("Average EVM\t3.25 %\t3.25 %\n"), std::string::npos) << Text();

  core_.OnClearMessage();
  // A clear resets the current record to its defaults, where the link is 1; the memory keeps the
  // link 2 of the saved set.
  EXPECT_EQ(core_.GetCurrent(), MeasResultsDisplay());
  EXPECT_EQ(core_.GetCurrent().lteLink, 1);
  EXPECT_EQ(core_.GetMemory().lteLink, 2);
}

// Set-up switches the layout before its clear arrives: the new receiver's layout never shows the
// figures of the last one, while a set of the kind shown keeps the record it adds to. The memory column
// shows the stored set only under the layout it was stored under.
TEST_F(CWUIMeasResultsTest, AnotherKindStartsTheRecordAgain) {
  Set(RESULTS_PARAM_KIND, static_cast<int>(MEAS_RESULTS_LTE));
  Set(RESULTS_PARAM_RESULTS, LteSet(3.25F));
  // The carrier power comes by its own request and joins the record the LTE set filled, so both
  // must survive a repeat of the same kind.
  Set(RESULTS_PARAM_CARRIER_POWER, -12.5F);
  Set(RESULTS_PARAM_KIND, static_cast<int>(MEAS_RESULTS_LTE));
  EXPECT_EQ(core_.GetCurrent().carrierPowerdBm, -12.5F);
  EXPECT_EQ(core_.GetCurrent().evmPercent, 3.25F);
  core_.RunCommand(MEAS_RESULTS_SAVE_TO_MEMORY);

  Set(RESULTS_PARAM_KIND, static_cast<int>(MEAS_RESULTS_SPECTRUM));
  EXPECT_EQ(core_.GetCurrent(), MeasResultsDisplay());
  // The memory is kept through the change of kind, but the table below shows only the header that
  // names another receiver, without its figures.
  EXPECT_EQ(core_.GetMemory().carrierPowerdBm, -12.5F);
  EXPECT_EQ(Text(), std::string(CWMeasResultsTable::kOtherReceiverHeader) + "\n");

  Set(RESULTS_PARAM_KIND, static_cast<int>(MEAS_RESULTS_LTE));
  Set(RESULTS_PARAM_RESULTS, LteSet(4.5F));
  EXPECT_TRUE(Text().starts_with("\tCurrent\tMemory\nLTE\tPDSCH\tPDSCH\n")) << Text();
  // Back under the layout it was stored in, the memory reappears: 4.50 is the new set, 3.25 the
  // one saved before the switch.
  EXPECT_NE(Text().find("Average EVM\t4.50 %\t3.25 %\n"), std::string::npos) << Text();
}

TEST_F(CWUIMeasResultsTest, FontSizeRowsAndKeys) {
  // A recalled font size that is not offered is ignored; another one is applied with a new frame.
  Set(RESULTS_PARAM_KIND, static_cast<int>(MEAS_RESULTS_SPECTRUM));
  CJMeasResultsSet spectrum;
  // The spectrum results are held by a unique pointer, so the set can only be moved into the
  // snapshot.
  spectrum.spectrum = std::make_unique<CJSpectrumMeasResults>(CJSpectrumMeasResults{.valid = true});
  Set(RESULTS_PARAM_RESULTS, MakeSnapshot(std::move(spectrum)));
  Set(RESULTS_PARAM_VISIBLE, true);
  for (const int size : {18, 20}) {
    const CJSnapshot<QImage> frame = port_.Latest().frame;
    std::ofstream(settings_.GetFileName()) << CJAppSettings::kFirstLine << "\nResults:Font size = " << size << "\n";
    core_.RecallSettings(settings_);
    // Size 18 leaves both the 16 and the frame as they are; 20 changes both.
    EXPECT_EQ(core_.GetFontSize(), size == 18 ? 16 : 20) << size;
    EXPECT_EQ(port_.Latest().frame != frame, size == 20) << size;
  }
  // Choosing the size in use draws nothing.
  const CJSnapshot<QImage> frame = port_.Latest().frame;
  core_.RunCommand(MEAS_RESULTS_FONT_20);
  EXPECT_EQ(port_.Latest().frame, frame);

  CWRecordingSurface surface;
  // Paint is called directly with a recording surface, so the text positions can be read without
  // comparing pixels. The four rows of two cells give eight places.
  core_.Paint(surface, CJRect{0, 0, 400, 300}, false);
  std::vector<std::pair<int, int>> places;
  for (const CWRecordedText& text : surface.CallsOf<CWRecordedText>()) {
    places.emplace_back(text.at.x, text.at.y);
    EXPECT_EQ(text.font.heightPx, 20);
  }
  // Rows at x 5, 20 pixels apart; values at the first stop, 170 past the tab origin 1.
  EXPECT_EQ(places, (std::vector<std::pair<int, int>>{
                        {5, 0}, {171, 0}, {5, 20}, {171, 20}, {5, 40}, {171, 40}, {5, 60}, {171, 60}}));

  core_.RunCommand(MEAS_RESULTS_FONT_14);
  settings_.ResetContents();
  core_.SaveSettings(settings_);
  EXPECT_EQ(TempFolder::Read(settings_.GetFileName()),
            "Settings File v1\nResults:Visible = 1\nResults:Window rect = 100 100 500 500\nResults:Font size = 14\n");
}

}  // namespace

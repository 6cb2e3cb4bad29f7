// The controllers of the waveform, correlation, CCDF, OFDM EVM and swept-spectrum windows: one table
// of their requests, their keys in file order, recalls of parts of them, and their thread rows.
#include <gtest/gtest.h>

#include <QImage>

#include <cmath>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <vector>

#include "core/CJAppSettings.h"
#include "core/CJCArrayTD.h"
#include "core/CJDArray.h"
#include "core/CJFAndDArray.h"
#include "core/CJFArray.h"
#include "core/CWGetSetData.h"
#include "plots/CWUIPlotCCDF.h"
#include "plots/CWUIPlotCorr.h"
#include "plots/CWUIPlotEVM.h"
#include "plots/CWUIPlotIQ.h"
#include "plots/CWUIPlotSweptSA.h"
#include "plots/CWWindowThread.h"
#include "plots/WindowCores.h"
#include "plots/WindowTestSupport.h"
#include "support/RecordingWindowPort.h"

namespace {

// Sends requests, messages and recalled settings to plot window cores and checks the answer in the
// latest published frame and in the core's public state. The small builders make the input
// snapshots, and case tables let one test body run over several windows. Most tests run a core
// directly on the test's own thread through PlotControllers; PlotControllerSettings adds a prefix
// and a settings file, and PlotControllerThreads repeats the main paths through a real
// CWWindowThread. A window has to be shown before data is sent, because a hidden one drops it.
// Comparing LatestFrameOf results asks whether a new frame was published, while comparing QImage
// values asks whether the pixels differ.
CJSnapshot<CJCArrayTD> ControllerRamp(int n, float step) {
  std::vector<CJComplex> samples(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) samples[static_cast<std::size_t>(i)] = CJComplex{1.0F + step * i, 0.5F - step * i};
  auto block = std::make_unique<CJCArrayTD>();
  block->Set(samples.data(), n, 1e6, 0.0);
  return MakeSnapshot(std::move(block));
}

CJSnapshot<CJFArray> ControllerFlat(float value, int n) {
  auto trace = std::make_unique<CJFArray>();
  const std::vector<float> values(static_cast<std::size_t>(n), value);
  trace->Set(values.data(), n);
  return MakeSnapshot(std::move(trace));
}

// A sweep of four points from 600 to 900 MHz, powers in W.
CJSnapshot<CJFAndDArray> ControllerSweep(float firstWatts) {
  // The powers are chosen to give round dBm values by 10 * log10(P / 1 mW): 1e-6 W is -30, 1e-3 W
  // is 0 and 1e-9 W is -60. The thread test further down expects exactly these numbers, so a
  // change here has to be carried over there.
  auto trace = std::make_unique<CJFAndDArray>();
  const std::vector<float> watts{firstWatts, 1.0e-6F, 1.0e-3F, 1.0e-9F};
  const std::vector<double> freqsHz{0.6e9, 0.7e9, 0.8e9, 0.9e9};
  trace->EnsureValues().Set(watts.data(), 4);
  trace->EnsureAxis().Set(freqsHz.data(), 4);
  trace->SetResolutionBW(100.0e3);
  return MakeSnapshot(std::move(trace));
}

// Sends the data request of a window: variant 0 and 1 draw differently.
using ControllerDataSender = std::function<void(CWWindowCore&, int variant)>;

// One row per window for the visibility and refusal test. The ids are kept per row because the
// windows number their requests differently, and the controller name is the text expected in the
// call stack of a refusal.
struct ControllerCase {
  WindowId window;
  const char* controller;
  int dataId;
  int visibleId;
  int firstUnservedId;
  ControllerDataSender sendData;
};

// firstUnservedId marks the upper end of what a controller serves, so it moves when a request is
// added. CORR_PARAM_FREQ_NOTATION is refused by the waveform and CCDF windows but served by the
// correlation window, whose row therefore uses the id after it.
std::vector<ControllerCase> ControllerCases() {
  const ControllerDataSender sendBlock = [](CWWindowCore& core, int variant) {
    // The two slopes must lead to visibly different traces. At the last sample, i = 63, variant 0
    // gives 1.63 and -0.13, while variant 1 gives -0.89 and 2.39.
    Send(core, &CWWindowCore::SetParam, SPGM_PARAM_DATA, ControllerRamp(64, variant == 0 ? 0.01F : -0.03F));
  };
  return {
      {WindowId::InputWaveform, "CWUIPlotIQ", SPGM_PARAM_DATA, SPGM_PARAM_VISIBLE, CORR_PARAM_FREQ_NOTATION,
       sendBlock},
      {WindowId::ProcessingWaveform, "CWUIPlotIQ", SPGM_PARAM_DATA, SPGM_PARAM_VISIBLE, CORR_PARAM_FREQ_NOTATION,
       sendBlock},
      {WindowId::Correlation, "CWUIPlotCorr", SPGM_PARAM_DATA, SPGM_PARAM_VISIBLE, CORR_PARAM_FREQ_NOTATION + 1,
       sendBlock},
      {WindowId::InputSweptSpectrum, "CWUIPlotSweptSA", SWEPT_PARAM_DATA, SWEPT_PARAM_VISIBLE, SWEPT_PARAM_TOOLBAR + 1,
       [](CWWindowCore& core, int variant) {
         // Just the first point moves between the variants, from 0 dBm (1 mW) to 30 dBm (1 W),
         // which is enough to change the picture.
         Send(core, &CWWindowCore::SetParam, SWEPT_PARAM_DATA, ControllerSweep(variant == 0 ? 1.0e-3F : 1.0F));
       }},
      {WindowId::InputCCDF, "CWUIPlotCCDF", SPGM_PARAM_DATA, SPGM_PARAM_VISIBLE, CORR_PARAM_FREQ_NOTATION,
       [](CWWindowCore& core, int variant) {
         // The variants differ in the spread of their sample powers, not merely in level: both
         // start at 1.25, but the last sample reaches about 37.1 with step 0.01 and about 3.3 with
         // step 0.002.
         Send(core, &CWWindowCore::SetParam, SPGM_PARAM_DATA, ControllerRamp(400, variant == 0 ? 0.01F : 0.002F));
       }},
      {WindowId::OFDMEVM, "CWUIPlotEVM", EVM_PARAM_EVM_DATA, EVM_PARAM_VISIBLE, EVM_PARAM_TOOLBAR + 1,
       [](CWWindowCore& core, int variant) {
         auto record = std::make_unique<CJOFDMEVMArray>();
         // Both traces are temporaries that live until the end of this statement, so the raw
         // pointers handed to Set are valid for the call and no longer.
         record->Set(ControllerFlat(variant == 0 ? 3.0F : 30.0F, 48).get(), ControllerFlat(variant == 0 ? 9.0F : 60.0F, 48).get());
         Send(core, &CWWindowCore::SetParam, EVM_PARAM_EVM_DATA, MakeSnapshot(std::move(record)));
       }},
  };
}

// The port is shared by all the cores a test makes, so a test that loops over windows has to take
// its baseline frame after Make; before that the port may still show the preceding window. The
// cores are locals of the test body and are destroyed before port_, which they were built with.
class PlotControllers : public ::testing::Test {
 protected:
  // Start is called here so that a test receives a core that is ready for requests.
  std::unique_ptr<CWWindowCore> Make(WindowId window) {
    auto core = MakeWindowCore(GetWindowTableEntry(window), port_);
    core->Start();
    return core;
  }
  // Returns a QImage by value. Qt shares the pixels between copies, so the result is cheap and
  // stays as it was when a later drawing publishes another frame.
  QImage Frame() const { return *port_.Latest().frame; }

  ReportedErrorsScope reported_;
  CWWindowViewPort port_;
};

// Walks each window through hidden, shown, hidden and shown again, sending data at the first three
// stages. Only the block sent while the window is shown may leave a trace, either in hasData or in
// the picture.
TEST_F(PlotControllers, DataIsTakenOnlyWhileVisibleAndUnservedIdsAreRefused) {
  for (const ControllerCase& c : ControllerCases()) {
    SCOPED_TRACE(c.controller);
    std::unique_ptr<CWWindowCore> core = Make(c.window);
    const CJSnapshot<QImage> blank = LatestFrameOf(port_);
    // Hidden: the request returns at once, nothing is kept or drawn; a hide changes nothing.
    c.sendData(*core, 0);
    Send(*core, &CWWindowCore::SetParam, c.visibleId, false);
    EXPECT_EQ(LatestFrameOf(port_), blank);
    EXPECT_FALSE(core->IsVisible());
    // The cast is to a reference, so a core that is not a CWPlot2D throws and fails the test
    // instead of giving a null pointer.
    EXPECT_FALSE(dynamic_cast<CWPlot2D&>(*core).hasData);

    Send(*core, &CWWindowCore::SetParam, c.visibleId, true);
    c.sendData(*core, 0);
    EXPECT_NE(LatestFrameOf(port_), blank);
    const QImage accepted = Frame();
    Send(*core, &CWWindowCore::SetParam, c.visibleId, false);
    c.sendData(*core, 1);  // hidden again: dropped
    Send(*core, &CWWindowCore::SetParam, c.visibleId, true);
    // Pixels are compared here and not snapshots, because hiding and showing may publish a new
    // frame with the same content. Variant 1 would have drawn another curve, so equality shows
    // that it was neither drawn nor kept for the next showing.
    EXPECT_EQ(Frame(), accepted);

    try {
      Send(*core, &CWWindowCore::SetParam, c.firstUnservedId, true);
      // ADD_FAILURE records the failure and carries on, so the remaining windows are still tested.
      ADD_FAILURE() << "an unserved id was taken";
    } catch (const CJError& error) {
      EXPECT_EQ(error.GetMessage(), "Unknown parameter type.");
      // The comparison is with the whole call stack: a refusal carries one entry, from the
      // controller itself, with the newline that ends it. A further entry added on the way out
      // would fail here.
      EXPECT_EQ(error.GetCallStack(), std::string(c.controller) + "::SetParam\n");
    }
  }
}

// The EVM window takes its two traces in separate requests. The maximum is only stored, and the
// average that follows triggers the drawing of both, so a sender has to send the maximum first to
// get the pair into one picture.
TEST_F(PlotControllers, EVMMaximumAloneIsKeptAndTheAverageDrawsBothOnce) {
  std::unique_ptr<CWWindowCore> core = Make(WindowId::OFDMEVM);
  auto& evm = dynamic_cast<CWUIPlotEVM&>(*core);
  Send(*core, &CWWindowCore::SetParam, EVM_PARAM_VISIBLE, true);
  const CJSnapshot<QImage> shown = LatestFrameOf(port_);
  Send(*core, &CWWindowCore::SetParam, EVM_PARAM_MAX_DATA, ControllerFlat(20.0F, 48));
  // The same snapshot is still the latest one, so nothing was published at all, not even a frame
  // with equal pixels.
  EXPECT_EQ(LatestFrameOf(port_), shown);
  EXPECT_FALSE(evm.hasData);
  Send(*core, &CWWindowCore::SetParam, EVM_PARAM_AVERAGE_DATA, ControllerFlat(4.0F, 48));
  EXPECT_NE(LatestFrameOf(port_), shown);
  EXPECT_EQ(evm.numDatasets, 2);
  // Exact comparison works because the trace is flat: 48 values of 4 have the mean 4, and both the
  // sum 192 and the quotient are exact in float.
  EXPECT_EQ(evm.GetAverageEVM(), 4.0F);
}

// ---- Thread rows and start values ----------------------------------------------------------------------

TEST_F(PlotControllers, CCDFStartsFromMinusFiveToFifteenAndItsDrawMessageDoesNotCompute) {
  std::unique_ptr<CWWindowCore> core = Make(WindowId::InputCCDF);
  auto& ccdf = dynamic_cast<CWUIPlotCCDF&>(*core);
  EXPECT_EQ(ccdf.GetPowerRange(), (CJCCDFPowerRange{false, -5.0F, 15.0F, 0.1F}));
  // The vertical axis is logarithmic, so its start limits have to be above zero; 0.001 to 100
  // spans five decades.
  EXPECT_TRUE(ccdf.logY);
  EXPECT_FALSE(ccdf.autoScaleY);
  EXPECT_EQ(ccdf.yMin, 0.001);
  EXPECT_EQ(ccdf.yMax, 100.0);

  Send(*core, &CWWindowCore::SetParam, SPGM_PARAM_VISIBLE, true);
  Send(*core, &CWWindowCore::SetParam, SPGM_PARAM_DATA, ControllerRamp(400, 0.01F));
  ASSERT_NE(ccdf.GetCCDFHistogram(), nullptr);
  // The bins include both ends of the range: (15 - (-5)) / 0.1 + 1 = 201.
  EXPECT_EQ(ccdf.GetCCDFHistogram()->GetNumBins(), 201);
  // This range would give (5 - (-5)) / 1 + 1 = 11 bins if the statistics were computed again. The
  // count staying at 201 after the draw message is what tells drawing and computing apart,
  // although a new frame is published.
  ccdf.SetPowerRange(CJCCDFPowerRange{false, -5.0F, 5.0F, 1.0F});
  const CJSnapshot<QImage> before = LatestFrameOf(port_);
  core->OnDrawMessage();
  EXPECT_NE(LatestFrameOf(port_), before);
  EXPECT_EQ(ccdf.GetCCDFHistogram()->GetNumBins(), 201);
  core->OnClearMessage();
  EXPECT_FALSE(ccdf.hasData);
}

TEST_F(PlotControllers, EVMStartsWithLegendAndSymbolsAndItsClearMessageRestartsTheAverage) {
  std::unique_ptr<CWWindowCore> core = Make(WindowId::OFDMEVM);
  auto& evm = dynamic_cast<CWUIPlotEVM&>(*core);
  EXPECT_EQ(evm.GetTraceAveraging(), (CJTraceAveraging{false, 100}));
  EXPECT_EQ(evm.GetAveragingCount(), 0);
  EXPECT_TRUE(evm.legendOn);
  // The loop covers the datasets that hold no data yet as well, since line and symbol flags are
  // start values of the window and do not come with a trace.
  for (int k = 0; k < CWPlot2D::kMaxDatasets; ++k) EXPECT_TRUE(evm.lineOn[k] && evm.symbolOn[k]) << k;
  EXPECT_TRUE(evm.IsCommandChecked(PLOT_CMD_SYMBOLS_ON));

  // Averaging is switched on before any data arrives, and the factor 10 is larger than the two
  // measurements sent, so both count fully in a plain mean.
  evm.SetTraceAveraging(CJTraceAveraging{true, 10});
  Send(*core, &CWWindowCore::SetParam, EVM_PARAM_VISIBLE, true);
  for (const float value : {2.0F, 4.0F}) {
    Send(*core, &CWWindowCore::SetParam, EVM_PARAM_MAX_DATA, ControllerFlat(value * 2.0F, 48));
    Send(*core, &CWWindowCore::SetParam, EVM_PARAM_AVERAGE_DATA, ControllerFlat(value, 48));
  }
  // Four requests went in but the count is 2: the maximum trace does not count as a measurement of
  // its own. The average of the flat traces is (2 + 4) / 2 = 3.
  EXPECT_EQ(evm.GetAveragingCount(), 2);
  EXPECT_FLOAT_EQ(evm.GetAverageEVM(), 3.0F);
  core->OnClearMessage();
  EXPECT_EQ(evm.GetAveragingCount(), 0);
  EXPECT_FALSE(evm.hasData);
  // The average starts again from the next measurement alone.
  Send(*core, &CWWindowCore::SetParam, EVM_PARAM_AVERAGE_DATA, ControllerFlat(8.0F, 48));
  EXPECT_EQ(evm.GetAveragingCount(), 1);
  // Had the clear message kept the earlier measurements, the result would be (2 + 4 + 8) / 3,
  // about 4.67, with a count of 3.
  EXPECT_FLOAT_EQ(evm.GetAverageEVM(), 8.0F);
}

TEST_F(PlotControllers, WaveformsNameThePartsIAndQAndStartInLogMag) {
  for (const WindowId window : {WindowId::InputWaveform, WindowId::ProcessingWaveform}) {
    std::unique_ptr<CWWindowCore> core = Make(window);
    auto& waveform = dynamic_cast<CWUIPlotIQ&>(*core);
    EXPECT_TRUE(waveform.GetIQNaming());
    EXPECT_EQ(waveform.GetPlotType(), WAVEFORM_PLOT_LOG_MAG);
    EXPECT_FALSE(waveform.legendOn);
    std::vector<std::string> texts;
    for (const CWMenuItem& item : *port_.Latest().menu) {
      if (item.id == WAVEFORM_CMD_Q_VS_I || item.id == WAVEFORM_CMD_I_AND_Q) texts.push_back(item.text);
    }
    // The doubled ampersand is menu syntax: a single one would mark the next character as the
    // keyboard shortcut, while two show one ampersand.
    EXPECT_EQ(texts, (std::vector<std::string>{"Q vs I", "I && Q vs Time"}));
  }
}

TEST_F(PlotControllers, CorrelationStartsInLinearMagAndItsNotationShowsAtTheNextDrawing) {
  std::unique_ptr<CWWindowCore> core = Make(WindowId::Correlation);
  auto& corr = dynamic_cast<CWUIPlotCorr&>(*core);
  EXPECT_EQ(corr.GetPlotType(), CORR_PLOT_LINEAR_MAG);
  EXPECT_FALSE(corr.GetFreqNotation());
  EXPECT_FALSE(corr.legendOn);
  Send(*core, &CWWindowCore::SetParam, SPGM_PARAM_VISIBLE, true);
  Send(*core, &CWWindowCore::SetParam, SPGM_PARAM_DATA, ControllerRamp(64, 0.01F));
  EXPECT_FALSE(corr.GetBottomLeftNotation().has_value());
  const CJSnapshot<QImage> drawn = LatestFrameOf(port_);
  // The three values cover setting what is already set, a real change and a repeat of it. In none
  // of these cases does the request publish a frame; the value is stored and waits for the draw
  // message.
  for (const bool on : {false, true, true}) {
    Send(*core, &CWWindowCore::SetParam, CORR_PARAM_FREQ_NOTATION, on);
    EXPECT_EQ(corr.GetFreqNotation(), on);
    EXPECT_EQ(LatestFrameOf(port_), drawn);
  }
  core->OnDrawMessage();
  EXPECT_NE(LatestFrameOf(port_), drawn);
  EXPECT_TRUE(corr.GetBottomLeftNotation().has_value());
}

TEST_F(PlotControllers, SweptStartsFromHalfToOneAndAHalfGigahertzAndTakesNewLimitsAtTheNextDrawing) {
  std::unique_ptr<CWWindowCore> core = Make(WindowId::InputSweptSpectrum);
  auto& swept = dynamic_cast<CWUIPlotSweptSA&>(*core);
  EXPECT_EQ(swept.GetStartFreq(), 500.0e6);
  EXPECT_EQ(swept.GetStopFreq(), 1.5e9);
  EXPECT_EQ(swept.yMin, -100.0);
  EXPECT_EQ(swept.yMax, 0.0);
  EXPECT_FALSE(swept.autoScaleY || swept.legendOn);

  Send(*core, &CWWindowCore::SetParam, SWEPT_PARAM_VISIBLE, true);
  Send(*core, &CWWindowCore::SetParam, SWEPT_PARAM_DATA, ControllerSweep(1.0e-3F));
  const CJSnapshot<QImage> drawn = LatestFrameOf(port_);
  // The new limits are stored by the requests, but xMin keeps 500 MHz until the draw message
  // copies them to the axis. Two requests can thus set both ends without a drawing between them
  // that mixes an old and a new limit.
  Send(*core, &CWWindowCore::SetParam, SWEPT_PARAM_START_FREQ, 0.65e9);
  Send(*core, &CWWindowCore::SetParam, SWEPT_PARAM_STOP_FREQ, 0.95e9);
  EXPECT_EQ(LatestFrameOf(port_), drawn);
  EXPECT_EQ(swept.xMin, 500.0e6);
  core->OnDrawMessage();
  EXPECT_EQ(swept.xMin, 0.65e9);
  EXPECT_EQ(swept.xMax, 0.95e9);
  core->OnClearMessage();
  EXPECT_FALSE(swept.hasData);
}

// ---- Settings ---------------------------------------------------------------------------------------------

class PlotControllerSettings : public PlotControllers, protected WindowSettingsFile {
 protected:
  // A controller with its prefix, as the main window gives it once the thread runs.
  std::unique_ptr<CWWindowCore> MakeWithPrefix(WindowId window) {
    std::unique_ptr<CWWindowCore> core = Make(window);
    const WindowTableEntry& entry = core->GetEntry();
    // Only windows whose table entry has prefixGiven set are told their prefix by a request. The
    // others get nothing here and must save and recall without it, as the EVM window does.
    if (entry.prefixGiven) Send(*core, &CWWindowCore::SetParam, entry.prefixParamId, std::string(entry.settingsPrefix));
    return core;
  }
};

// The saved text leaves out the first line of the settings file, which is the same for all windows
// and is put in front by the test.
struct ControllerGoldenCase {
  WindowId window;
  std::function<void(CWWindowCore&)> change;  // values other than the start values
  std::string saved;                           // the file after the change
};

// The texts hold the untouched keys too, so they also pin start values such as the window
// rectangle. Float values are written with 9 significant digits and doubles with 17, enough for
// either type to be read back unchanged.
std::vector<ControllerGoldenCase> ControllerGoldenCases() {
  return {
      {WindowId::InputWaveform,
       [](CWWindowCore& core) {
         auto& waveform = dynamic_cast<CWUIPlotIQ&>(core);
         waveform.xMin = 0.5;
         waveform.xMax = 2.0;
         waveform.autoScaleX = false;
         waveform.yMin = -1.0;
         waveform.yMax = 1.0;
         // The file stores the plot type as a number, here 5, so renumbering the enumerators would
         // change the meaning of files already saved.
         waveform.SetPlotType(WAVEFORM_PLOT_I_AND_Q);
       },
       "PlotInput:Visible = 1\n"
       "PlotInput:Window rect = 150 150 550 550\n"
       "PlotInput:Xscale min value = 5.0000000000000000e-01\n"
       "PlotInput:Xscale max value = 2.0000000000000000e+00\n"
       "PlotInput:Xscale auto = 0\n"
       "PlotInput:Yscale min value = -1.0000000000000000e+00\n"
       "PlotInput:Yscale max value = 1.0000000000000000e+00\n"
       "PlotInput:Yscale auto = 1\n"
       "PlotInput:Plot type = 5\n"},
      {WindowId::Correlation,
       [](CWWindowCore& core) {
         auto& corr = dynamic_cast<CWUIPlotCorr&>(core);
         // One end of the pair is changed, yet both are written, since a recall takes a pair of
         // limits only when it finds both keys.
         corr.yMax = 3.0;
         corr.autoScaleY = false;
         corr.SetPlotType(CORR_PLOT_PHASE);
       },
       "PlotCorr:Visible = 1\n"
       "PlotCorr:Window rect = 150 150 550 550\n"
       "PlotCorr:Xscale min value = 0.0000000000000000e+00\n"
       "PlotCorr:Xscale max value = 1.0000000000000000e+00\n"
       "PlotCorr:Xscale auto = 1\n"
       "PlotCorr:Yscale min value = 0.0000000000000000e+00\n"
       "PlotCorr:Yscale max value = 3.0000000000000000e+00\n"
       "PlotCorr:Yscale auto = 0\n"
       "PlotCorr:Plot type = 2\n"},
      {WindowId::InputSweptSpectrum,
       [](CWWindowCore& core) {
         auto& swept = dynamic_cast<CWUIPlotSweptSA&>(core);
         // This window saves its start and stop frequencies in place of the X scale keys the
         // waveform and correlation windows write.
         swept.SetStartFreq(1.0e9);
         swept.SetStopFreq(2.0e9);
         swept.yMin = -80.0;
         swept.yMax = 10.0;
         swept.autoScaleY = true;
       },
       "PlotSweptSA:Visible = 1\n"
       "PlotSweptSA:Window rect = 200 200 600 600\n"
       "PlotSweptSA:Start freq = 1.0000000000000000e+09\n"
       "PlotSweptSA:Stop freq = 2.0000000000000000e+09\n"
       "PlotSweptSA:Yscale min value = -8.0000000000000000e+01\n"
       "PlotSweptSA:Yscale max value = 1.0000000000000000e+01\n"
       "PlotSweptSA:Yscale auto = 1\n"},
      {WindowId::InputCCDF,
       [](CWWindowCore& core) {
         auto& ccdf = dynamic_cast<CWUIPlotCCDF&>(core);
         // The four members appear in the file in this order: automatic range, start, stop and
         // delta.
         ccdf.SetPowerRange(CJCCDFPowerRange{true, -2.0F, 12.0F, 0.5F});
         ccdf.yMin = 0.01;
         ccdf.yMax = 50.0;
         ccdf.autoScaleY = true;
       },
       "PlotCCDF:Visible = 1\n"
       "PlotCCDF:Window rect = 150 150 550 550\n"
       "PlotCCDF:Power range auto = 1\n"
       "PlotCCDF:Power start = -2.00000000e+00\n"
       "PlotCCDF:Power stop = 1.20000000e+01\n"
       "PlotCCDF:Power delta = 5.00000000e-01\n"
       "PlotCCDF:Yscale min value = 1.0000000000000000e-02\n"
       "PlotCCDF:Yscale max value = 5.0000000000000000e+01\n"
       "PlotCCDF:Yscale auto = 1\n"},
      {WindowId::OFDMEVM,
       [](CWWindowCore& core) {
         auto& evm = dynamic_cast<CWUIPlotEVM&>(core);
         // The flag and the factor are saved as two separate keys, so a recall can change one and
         // leave the other.
         evm.SetTraceAveraging(CJTraceAveraging{true, 7});
         evm.yMin = 1.0;
         evm.yMax = 40.0;
         evm.autoScaleY = true;
       },
       "PlotEVM:Visible = 1\n"
       "PlotEVM:Window rect = 150 150 550 550\n"
       "PlotEVM:Trace avg on = 1\n"
       "PlotEVM:Trace avg factor = 7\n"
       "PlotEVM:Yscale min value = 1.0000000000000000e+00\n"
       "PlotEVM:Yscale max value = 4.0000000000000000e+01\n"
       "PlotEVM:Yscale auto = 1\n"},
  };
}

TEST_F(PlotControllerSettings, EachSaveWritesItsKeysInOrderAndARecallRestoresThem) {
  for (const ControllerGoldenCase& c : ControllerGoldenCases()) {
    const std::unique_ptr<CWWindowCore> saved = MakeWithPrefix(c.window);
    SCOPED_TRACE(saved->GetEntry().title);
    // Windows start hidden, so showing this one makes Visible differ from its start value and
    // gives the recall something to restore. The id is looked up because the controllers do not
    // share one number for it.
    Send(*saved, &CWWindowCore::SetParam, GetWindowStateIds(saved->GetEntry().controller).visible, true);
    c.change(*saved);
    const std::string file = Save(*saved);
    EXPECT_EQ(file, std::string(CJAppSettings::kFirstLine) + "\n" + c.saved);

    const std::unique_ptr<CWWindowCore> recalled = MakeWithPrefix(c.window);
    recalled->RecallSettings(settings_);
    EXPECT_TRUE(recalled->IsVisible());
    // Saving the recalled window gives the same text only if the values moved by c.change came
    // back, because a fresh controller would have written its start values for them.
    EXPECT_EQ(Save(*recalled), file);
  }
}

TEST_F(PlotControllerSettings, PairsOnlyTogetherTypesOnlyKnownAndSweptFrequenciesEachAlone) {
  const std::unique_ptr<CWWindowCore> core = MakeWithPrefix(WindowId::ProcessingWaveform);
  auto& waveform = dynamic_cast<CWUIPlotIQ&>(*core);
  // Each axis gets one limit of its pair and so keeps both old ones. Plot type 6 is not a known
  // type and leaves the log magnitude in place, without an error.
  Recall(*core, "PlotProc:Xscale min value = 0.25\nPlotProc:Yscale max value = 4\nPlotProc:Plot type = 6\n");
  EXPECT_EQ(waveform.xMin, 0.0);
  EXPECT_EQ(waveform.yMax, 1.0);
  EXPECT_EQ(waveform.GetPlotType(), WAVEFORM_PLOT_LOG_MAG);
  Recall(*core, "PlotProc:Xscale min value = 0.25\nPlotProc:Xscale max value = 4\nPlotProc:Plot type = 3\n");
  EXPECT_EQ(waveform.xMin, 0.25);
  EXPECT_EQ(waveform.xMax, 4.0);
  EXPECT_EQ(waveform.GetPlotType(), WAVEFORM_PLOT_FREQUENCY);
  EXPECT_FALSE(waveform.IsVisible());  // no "Visible" key: the window stays as it is

  const std::unique_ptr<CWWindowCore> sweptCore = MakeWithPrefix(WindowId::InputSweptSpectrum);
  auto& swept = dynamic_cast<CWUIPlotSweptSA&>(*sweptCore);
  Recall(*sweptCore, "PlotSweptSA:Start freq = 8e8\n");
  // Unlike the axis pairs above, one frequency is taken without its partner, and the stop
  // frequency keeps its start value of 1.5 GHz.
  EXPECT_EQ(swept.GetStartFreq(), 0.8e9);
  EXPECT_EQ(swept.GetStopFreq(), 1.5e9);
}

TEST_F(PlotControllerSettings, WithoutTheirPrefixTheGivenPrefixWindowsRefuseToSaveOrRecall) {
  for (const WindowId window : {WindowId::InputWaveform, WindowId::Correlation, WindowId::InputCCDF,
                                WindowId::InputSweptSpectrum, WindowId::InputSpectrogram,
                                WindowId::InputPersistenceSpectrum}) {
    // Make is used on purpose here instead of MakeWithPrefix, so the controller has been started
    // but never told its prefix.
    const std::unique_ptr<CWWindowCore> core = Make(window);
    const std::string controller(GetWindowStateIds(core->GetEntry().controller).controllerName);
    // Both methods run on the same core, one after the other, so the refusal of the save must not
    // keep the recall from being refused in the same way.
    for (const auto& [method, run] : std::vector<std::pair<std::string, std::function<void()>>>{
             {"SaveSettings", [&] { core->SaveSettings(settings_); }},
             {"RecallSettings", [&] { core->RecallSettings(settings_); }}}) {
      try {
        run();
        ADD_FAILURE() << controller << " " << method;
      } catch (const CJError& error) {
        EXPECT_EQ(error.GetMessage(), "Programming error: Settings prefix string not set.");
        EXPECT_EQ(error.GetCallStack(), controller + "::" + method + "\n");
      }
    }
  }
}

TEST_F(PlotControllerSettings, CCDFRecallsItsPowerValuesOnlyTogetherAndLogLimitsOnlyAboveZero) {
  const std::unique_ptr<CWWindowCore> core = MakeWithPrefix(WindowId::InputCCDF);
  auto& ccdf = dynamic_cast<CWUIPlotCCDF&>(*core);
  Recall(*core,
         "PlotCCDF:Power start = -3\nPlotCCDF:Power stop = 9\nPlotCCDF:Yscale min value = 0\n"
         "PlotCCDF:Yscale max value = 10\nPlotCCDF:Power range auto = 1\n");
  // The power delta is missing, so start and stop are ignored, while the automatic flag applies by
  // itself. The lower limit 0 cannot stand on a logarithmic axis and takes the valid upper limit
  // 10 down with it.
  EXPECT_EQ(ccdf.GetPowerRange(), (CJCCDFPowerRange{true, -5.0F, 15.0F, 0.1F}));
  EXPECT_EQ(ccdf.yMin, 0.001);
  EXPECT_EQ(ccdf.yMax, 100.0);
  // All three power values go in unchecked: the statistics fall back from an unusable range.
  Recall(*core,
         "PlotCCDF:Power start = 4\nPlotCCDF:Power stop = -4\nPlotCCDF:Power delta = 0.5\n"
         "PlotCCDF:Yscale min value = 0.1\nPlotCCDF:Yscale max value = 10\n");
  // The flag is still true from the first recall, since the second text does not mention it: a
  // missing key leaves the value alone instead of resetting it.
  EXPECT_EQ(ccdf.GetPowerRange(), (CJCCDFPowerRange{true, 4.0F, -4.0F, 0.5F}));
  EXPECT_EQ(ccdf.yMin, 0.1);
  EXPECT_EQ(ccdf.yMax, 10.0);
}

TEST_F(PlotControllerSettings, EVMRecallsAFactorBelowOneAsItIs) {
  const std::unique_ptr<CWWindowCore> core = MakeWithPrefix(WindowId::OFDMEVM);
  auto& evm = dynamic_cast<CWUIPlotEVM&>(*core);
  Recall(*core, "PlotEVM:Trace avg factor = 0\nPlotEVM:Yscale min value = 5\nPlotEVM:Yscale auto = 1\n");
  // The averaging flag has no key in the text and stays off, while the factor 0 is stored without
  // being raised to 1.
  EXPECT_EQ(evm.GetTraceAveraging(), (CJTraceAveraging{false, 0}));
  EXPECT_EQ(evm.yMin, 0.0);  // the maximum is missing
  EXPECT_TRUE(evm.autoScaleY);
}

// ---- Through the window threads ------------------------------------------------------------------

// Runs read on the window's thread with its core and returns what it gives.
template <class Core, class Value>
Value ReadControllerCore(CWWindowThread& thread, std::function<Value(Core&)> read) {
  // The posted function holds the promise and read by reference. Both outlive it because get()
  // blocks this thread until the value is set, and the value comes back by way of the future, so
  // the test never touches the core from its own thread.
  std::promise<Value> value;
  EXPECT_TRUE(thread.PostToCore([&](CWWindowCore& core) { value.set_value(read(dynamic_cast<Core&>(core))); }));
  return value.get_future().get();
}

// Each test makes its thread as a local, so it is gone before these members, which the thread
// reports to while it runs.
class PlotControllerThreads : public ::testing::Test {
 protected:
  ReportedErrorsScope reported_;
  RecordingWindowPort mainWindow_;
};

TEST_F(PlotControllerThreads, AWaveformBlockShowsInTheFrameAndShowTwoHides) {
  // The thread is given the function that makes the core, not a finished core, so the test reaches
  // the core only through requests, messages and PostToCore.
  CWWindowThread thread(GetWindowTableEntry(WindowId::InputWaveform), MakeWindowCore);
  thread.Start(mainWindow_);
  thread.SetParam(true, SPGM_PARAM_VISIBLE);
  const QImage blank = *thread.GetViewPort().Latest().frame;
  thread.SetParam(ControllerRamp(64, 0.01F), SPGM_PARAM_DATA);
  bool visible = false;
  thread.GetParam(visible, SPGM_PARAM_VISIBLE);  // served after the drawing
  EXPECT_TRUE(visible);
  const QImage frame = *thread.GetViewPort().Latest().frame;
  EXPECT_NE(frame, blank);
  // The extra parentheses are needed because the macro would otherwise split its arguments at the
  // comma between the template arguments. The 64 points are the full length of the block sent.
  EXPECT_EQ((ReadControllerCore<CWUIPlotIQ, int>(thread, [](CWUIPlotIQ& w) { return w.GetDataset(1).GetNumPoints(); })), 64);
  EXPECT_EQ((ReadControllerCore<CWUIPlotIQ, std::string>(thread, [](CWUIPlotIQ& w) { return w.yAxisTitle.value_or(""); })),
            "Magnitude (dBm)");

  thread.PutMessage(MSG_PLOT_SHOW, 2);
  // PutMessage does not wait for the window, so this request also serves as a barrier: its answer
  // comes after the message, when the window is already hidden.
  thread.GetParam(visible, SPGM_PARAM_VISIBLE);
  EXPECT_FALSE(visible);
  // The thread is stopped before the errors are looked at, so none can still arrive after the
  // check.
  thread.Shutdown();
  EXPECT_TRUE(reported_.errors->WaitFor(0).empty());
}

TEST_F(PlotControllerThreads, ASweptTraceIsDrawnInDBmBetweenTheStoredFrequencies) {
  CWWindowThread thread(GetWindowTableEntry(WindowId::InputSweptSpectrum), MakeWindowCore);
  thread.Start(mainWindow_);
  thread.PutMessage(MSG_PLOT_SHOW, 1);
  thread.SetParam(0.55e9, SWEPT_PARAM_START_FREQ);
  thread.SetParam(0.95e9, SWEPT_PARAM_STOP_FREQ);
  thread.SetParam(ControllerSweep(1.0e-3F), SWEPT_PARAM_DATA);
  using Drawn = std::vector<double>;
  const auto read = [](CWUIPlotSweptSA& w) {
    const CWPlotDataset& trace = w.GetDataset(1);
    Drawn drawn{w.xMin, w.xMax};
    // The generic parameters accept whatever element type the trace is stored in. The first one,
    // the horizontal values, is not used, and the vertical values are converted to double for the
    // comparison.
    trace.VisitValues([&](auto, auto y) {
      for (int i = 0; i < trace.GetNumPoints(); ++i) drawn.push_back(static_cast<double>(y[static_cast<std::size_t>(i)]));
    });
    return drawn;
  };
  Drawn drawn = ReadControllerCore<CWUIPlotSweptSA, Drawn>(thread, read);
  // Two axis limits and four points make six values. ASSERT ends the test on a mismatch, so the
  // loop below cannot read past the end.
  ASSERT_EQ(drawn.size(), 6u);
  // After the limits come the sweep's powers in dBm: 1e-3 W is 0, 1e-6 W is -30, 1e-3 W is 0 and
  // 1e-9 W is -60. The tolerance in the loop allows for float rounding in the logarithm.
  const Drawn expected{0.55e9, 0.95e9, 0.0, -30.0, 0.0, -60.0};
  for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_NEAR(drawn[i], expected[i], 1e-3) << i;

  thread.SetParam(0.6e9, SWEPT_PARAM_START_FREQ);
  thread.SetParam(0.8e9, SWEPT_PARAM_STOP_FREQ);
  // The drawn axis still starts at 0.55 GHz although both requests have been served; the draw
  // message that follows brings in the new limits.
  EXPECT_EQ((ReadControllerCore<CWUIPlotSweptSA, Drawn>(thread, read)[0]), 0.55e9);
  thread.PutMessage(MSG_PLOT_DRAW);
  drawn = ReadControllerCore<CWUIPlotSweptSA, Drawn>(thread, read);
  EXPECT_EQ(drawn[0], 0.6e9);
  EXPECT_EQ(drawn[1], 0.8e9);
  thread.Shutdown();
  EXPECT_TRUE(reported_.errors->WaitFor(0).empty());
}

}  // namespace

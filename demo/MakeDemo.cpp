// make-demo FOLDER: writes the sample capture that a fresh clone runs on, "qpsk-demo.iqbin", and
// beside it the start-up settings file that opens the program on a running measurement of it. Every
// build runs it; the capture is the same bytes every time (fixed seeds).
//
// The capture: 100,000 samples at 1 Msps around 2.4 GHz of QPSK at 100 ksym/s shaped by a root
// raised cosine of roll-off 0.35, mean |x|^2 0.1 (0 dBm) with white noise 30 dB below the signal, and
// the signal's description in the file. The settings are written by the owners' own save code, as a
// user's "Save Startup Settings" would write them, plus the keys a user adds by hand: starting at once
// and which windows show where.

#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include "app/MainWindowKeys.h"
#include "app/forms/CJReceiverPreset.h"
#include "core/CJAppSettings.h"
#include "core/CJCArrayTD.h"
#include "core/CJRect.h"
#include "core/CJComplex.h"
#include "core/CJError.h"
#include "core/CWAppSettings.h"
#include "core/WindowParamIds.h"
#include "datafiles/CJIQBinFile.h"
#include "datafiles/CJModFileInfo.h"
#include "datafiles/CJMultiDataMgr.h"
#include "dsp/CJCNoiseTD.h"
#include "dsp/CJRecvFilter.h"
#include "engine/CJPSKRcvrMgrSettings.h"
#include "engine/CWKroEngineSettings.h"
#include "engine/EngineTypes.h"

namespace {

constexpr char kDemoCaptureName[] = "qpsk-demo.iqbin";
constexpr int kDemoNumSamples = 100000;
constexpr double kDemoSampleRateHz = 1.0e6;
constexpr double kDemoCenterFreqHz = 2.4e9;
constexpr double kDemoSymbolRateHz = 100.0e3;
constexpr int kDemoSamplesPerSymbol = 10;
constexpr float kDemoRollOff = 0.35F;
constexpr int kDemoQpskSymbolCode = 2;
constexpr double kDemoMeanSquare = 0.1;    // 0 dBm at |x|^2 / 100 W
constexpr double kDemoNoiseBelowdB = 30.0;
constexpr unsigned kDemoSymbolSeed = 20261216;
// The paced run: a new 20 ms segment (2000 symbols) of the capture every half second.
constexpr float kDemoPaceSec = 0.5F;
constexpr double kDemoSegmentSec = 0.02;

struct DemoShownWindow {
  WindowId window;
  CJRect rect;  // in the main window's client coordinates, below its menu bar and toolbar
};
// As "Arrange Windows" places four windows in the free area of the main window's first size: the
// input windows in the left column, the receiver's windows in the right.
constexpr std::array<DemoShownWindow, 4> kDemoShownWindows{{
    {WindowId::InputWaveform, {1, 59, 399, 417}},
    {WindowId::InputSpectrum, {1, 419, 399, 777}},
    {WindowId::Constellation, {401, 59, 799, 417}},
    {WindowId::MeasuredResults, {401, 419, 799, 777}},
}};

// Unit-power QPSK symbols, one every kDemoSamplesPerSymbol samples, zeros between.
std::vector<CJComplex> MakeDemoSymbolImpulses() {
  std::mt19937 random(kDemoSymbolSeed);
  const float level = static_cast<float>(std::numbers::sqrt2 / 2.0);
  std::vector<CJComplex> impulses(kDemoNumSamples, CJComplex{0.0F, 0.0F});
  for (std::size_t i = 0; i < impulses.size(); i += kDemoSamplesPerSymbol) {
    const unsigned bits = random() & 3U;
    impulses[i] = CJComplex{(bits & 1U) != 0 ? level : -level, (bits & 2U) != 0 ? level : -level};
  }
  return impulses;
}

// The shaped signal scaled so that signal and noise together have the mean square wanted.
std::unique_ptr<CJCArrayTD> MakeDemoSignal(double noiseMeanSquare) {
  const std::vector<CJComplex> impulses = MakeDemoSymbolImpulses();
  CJCArrayTD block;
  block.Set(impulses.data(), kDemoNumSamples, kDemoSampleRateHz, 0.0);
  CJRecvFilter shaping;
  shaping.SetFilterType(CJRecvFilter::kFilterRootRaisedCosine);
  shaping.SetAlpha(kDemoRollOff);
  shaping.SetOversampleRate(kDemoSamplesPerSymbol);
  shaping.SetInput(&block);
  shaping.Compute();
  std::unique_ptr<CJCArrayTD> signal = shaping.GetOutput()->MakeCopy();
  const CJComplex* data = signal->GetData();
  double meanSquare = 0.0;
  for (int i = 0; i < kDemoNumSamples; ++i) {
    meanSquare += static_cast<double>(data[i].re) * data[i].re + static_cast<double>(data[i].im) * data[i].im;
  }
  meanSquare /= kDemoNumSamples;
  signal->Multiply(static_cast<float>(std::sqrt((kDemoMeanSquare - noiseMeanSquare) / meanSquare)));
  return signal;
}

std::unique_ptr<CJCArrayTD> MakeDemoCapture() {
  const double noiseMeanSquare = kDemoMeanSquare * std::pow(10.0, -kDemoNoiseBelowdB / 10.0);
  std::unique_ptr<CJCArrayTD> capture = MakeDemoSignal(noiseMeanSquare);
  // |x|^2 / 100 W in dBm, spread over the sampled band.
  const double noiseDensitydBmPerHz = 10.0 * std::log10(noiseMeanSquare / 100.0 / 1.0e-3) -
                                      10.0 * std::log10(kDemoSampleRateHz);
  CJCNoiseTD::AddNoise(capture->GetData(), kDemoNumSamples, kDemoSampleRateHz,
                       static_cast<float>(noiseDensitydBmPerHz));
  capture->SetCenterFreq(kDemoCenterFreqHz);
  return capture;
}

// What the capture says of itself, and what the PSK/QAM receiver of the start-up settings is set from.
CJModFileInfo MakeDemoDescription() {
  CJModFileInfo description;
  description.Set(CJModFileInfo::kKind, static_cast<std::int32_t>(CJModFileInfo::KIND_PSK_QAM));
  description.Set(CJModFileInfo::kSymbolCode, kDemoQpskSymbolCode);
  description.Set(CJModFileInfo::kSymbolRate, kDemoSymbolRateHz);
  description.Set(CJModFileInfo::kFilterType, CJRecvFilter::kFilterRootRaisedCosine);
  description.Set(CJModFileInfo::kFilterParam, kDemoRollOff);
  return description;
}

void WriteDemoCapture(const std::filesystem::path& file, const CJModFileInfo& description) {
  CJIQBinFile writer;
  writer.SetFileName(file.string());
  writer.SetModFileInfo(description);
  writer.WriteToFile(*MakeDemoCapture());
}

// The PSK/QAM receiver on file input, started as soon as the recall has finished, paced so that the
// windows keep drawing, over the whole file (a stop time of 0 would make every segment one sample).
// Every engine and receiver key is written, so the sample runs the same whatever a fresh engine or
// receiver would start from.
void WriteDemoStartupSettings(const std::filesystem::path& file, const std::filesystem::path& capture,
                              const CJModFileInfo& description) {
  CJAppSettings settings;
  settings.SetFileName(file);
  settings.ResetContents();
  settings.SetValue(kMainWindowInputTypeKey, INPUT_TYPE_FILE);
  settings.SetValue(kMainWindowRcvrTypeKey, RCVR_TYPE_PSK);
  settings.SetValue(kMainWindowStartImmediateKey, true);

  CWKroEngineSettings engine = CWKroEngineSettings::RecallDefaults();
  engine.repeatType = REPEAT_TYPE_CONTINUOUS_PACED;
  engine.paceSec = kDemoPaceSec;
  engine.segmentDurationSec = kDemoSegmentSec;
  engine.segmentIntervalSec = kDemoSegmentSec;
  engine.useFileStartTime = true;
  engine.useFileStopTime = false;
  engine.SaveSettings(settings);

  // The receiver set from the capture's own description, as the Input File dialog presets it.
  CJPSKRcvrMgrSettings psk;
  CJReceiverPreset::PresetPsk(description, psk);
  psk.SaveSettings(settings);

  for (const auto& [window, rect] : kDemoShownWindows) {
    const std::string prefix(GetWindowTableEntry(window).settingsPrefix);
    settings.SetValue(prefix + "Visible", true);
    settings.SetValue(prefix + "Window rect", rect);
  }

  CJMultiDataMgr dataManager;
  dataManager.SetIQFileName(capture.string(), 0);
  dataManager.SaveSettings(settings);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "Usage: make-demo FOLDER\n");
    return 2;
  }
  try {
    const std::filesystem::path folder = std::filesystem::absolute(argv[1]);
    std::filesystem::create_directories(folder);
    const std::filesystem::path capture = folder / kDemoCaptureName;
    const CJModFileInfo description = MakeDemoDescription();
    WriteDemoCapture(capture, description);
    WriteDemoStartupSettings(folder / CWAppSettings::kStartupSettingsFileName, capture, description);
  } catch (const CJError& error) {
    std::fprintf(stderr, "make-demo: %s\n", error.GetMessage().c_str());
    return 1;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "make-demo: %s\n", error.what());
    return 1;
  }
  return 0;
}

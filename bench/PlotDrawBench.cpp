// Frames per second of the waveform window's drawing: a trace of 4M points (time as doubles, values
// as floats) with automatic limits, grid and labels, into a 1000 x 600 off-screen image, by the plot
// engine alone and by the window as a whole (its derived values, the plot's data, the drawing into
// its image), steady state. The window redraws on every block, so this must stay well above 30
// frames per second.
#include <benchmark/benchmark.h>

#include <QGuiApplication>

#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "core/CJCArrayTD.h"
#include "core/WindowParamIds.h"
#include "plots/CWOffScreenDC.h"
#include "plots/CWPainterSurface.h"
#include "plots/CWPlot2D.h"
#include "plots/CWPlotCTDWndw.h"
#include "plots/CWWindowViewPort.h"

namespace {

// Text drawing needs the GUI application object; the offscreen platform needs no display.
void EnsureGuiApplication() {
  static int argc = 1;
  static char name[] = "PlotDrawBench";
  static char* argv[] = {name, nullptr};
  static const auto app = [] {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    return std::make_unique<QGuiApplication>(argc, argv);
  }();
}

void BM_DrawWaveform(benchmark::State& state) {
  EnsureGuiApplication();
  const auto count = static_cast<int>(state.range(0));
  std::vector<double> time(static_cast<std::size_t>(count));
  std::vector<float> value(time.size());
  std::mt19937 random(3);
  std::normal_distribution<float> noise(0.0f, 0.05f);
  const double sampleRateHz = 100e6;
  for (int i = 0; i < count; ++i) {
    time[static_cast<std::size_t>(i)] = i / sampleRateHz;
    value[static_cast<std::size_t>(i)] = static_cast<float>(std::sin(2e-4 * i)) + noise(random);
  }
  CWPlot2D plot;
  plot.xAxisType = AXIS_TYPE::Time;
  plot.yAxisType = AXIS_TYPE::I;
  plot.SetDatasetData(time.data(), value.data(), count, 1);
  CWOffScreenDC offScreen;
  offScreen.Initialize(1000, 600);
  plot.drawRect = {0, 0, 1000, 600};
  for (auto _ : state) {
    CWPainterSurface surface(offScreen.GetImage());
    plot.DrawAll(surface, false);
  }
  state.counters["frames_per_second"] = benchmark::Counter(static_cast<double>(state.iterations()),
                                                           benchmark::Counter::kIsRate);
}
BENCHMARK(BM_DrawWaveform)->Arg(4 << 20)->Unit(benchmark::kMillisecond)->UseRealTime();

// The waveform window's whole drawing of a 4M-sample block, steady state: in "Log Mag vs Time" (one
// derived trace) and "Real && Imaginary vs Time" (two traces), the block's values derived into the
// plot's data and drawn into the window's image, which the view port holds as a widget would.
void BM_WaveformWindowDrawPlot(benchmark::State& state) {
  EnsureGuiApplication();
  const auto count = static_cast<int>(state.range(0));
  std::vector<CJComplex> samples(static_cast<std::size_t>(count));
  std::mt19937 random(5);
  std::normal_distribution<float> noise(0.0f, 0.05f);
  for (int i = 0; i < count; ++i) {
    samples[static_cast<std::size_t>(i)] = CJComplex(static_cast<float>(std::cos(2e-4 * i)) + noise(random),
                                                     static_cast<float>(std::sin(2e-4 * i)) + noise(random));
  }
  auto block = std::make_unique<CJCArrayTD>();
  block->Set(samples.data(), count, 100e6, 0.0);
  CWWindowViewPort port;
  CWPlotCTDWndw window(GetWindowTableEntry(WindowId::InputWaveform), port);
  window.SetPlotType(static_cast<int>(state.range(1)));
  window.OnClientSized(1000, 600);
  window.SetData(MakeSnapshot(std::move(block)));
  window.DrawPlot();
  for (auto _ : state) window.DrawPlot();
  state.counters["frames_per_second"] = benchmark::Counter(static_cast<double>(state.iterations()),
                                                           benchmark::Counter::kIsRate);
}
BENCHMARK(BM_WaveformWindowDrawPlot)
    ->ArgNames({"points", "plot_type"})
    ->Args({4 << 20, WAVEFORM_PLOT_LOG_MAG})
    ->Args({4 << 20, WAVEFORM_PLOT_I_AND_Q})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

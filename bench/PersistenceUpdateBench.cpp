// Time of one block's persistence update: 16 spectra of 800 points added to an 800 x 600 persistence
// image, then the image coloured once. The persistence window does this for every block it is
// handed, so it should stay within 30 ms.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "core/CJFArrayFD.h"
#include "plots/CWPlotPersSpec.h"

namespace {

constexpr int kPersBenchWidth = 800;
constexpr int kPersBenchHeight = 600;
constexpr int kPersBenchSpectra = 16;

void BM_PersistenceBlockUpdate(benchmark::State& state) {
  CWPlotPersSpec plot;
  plot.SetSize(kPersBenchWidth, kPersBenchHeight);
  plot.SetPowerScale(-100.0F, 0.0F);
  // Noise around -60 dBm with a tone at -20 dBm: lines of all lengths.
  std::mt19937 random(5);
  std::normal_distribution<float> noise(-60.0F, 8.0F);
  std::vector<CJFArrayFD> spectra(kPersBenchSpectra);
  std::vector<float> values(kPersBenchWidth);
  for (CJFArrayFD& spectrum : spectra) {
    for (float& v : values) v = noise(random);
    values[kPersBenchWidth / 3] = -20.0F;
    spectrum.Set(values.data(), kPersBenchWidth, -5e6, 10e6 / (kPersBenchWidth - 1));
  }
  for (auto _ : state) {
    for (const CJFArrayFD& spectrum : spectra) plot.AddASpectrum(&spectrum);
    plot.DrawNow();
    benchmark::DoNotOptimize(plot.GetBitmap().GetImage().GetPixels().data());
  }
}
BENCHMARK(BM_PersistenceBlockUpdate)->Unit(benchmark::kMillisecond);

}  // namespace

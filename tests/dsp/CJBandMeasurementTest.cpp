/*
 * Checks the power-in-band and adjacent-channel measurements on small spectra whose bin i holds i
 * + 1 W, so a band that is shifted or widened changes the sum. Ramp builds such a spectrum and
 * Bins gives the expected power of a bin range. A measurement takes a noise bandwidth, a spectrum
 * and the caller's bands, and Compute writes the results into those bands. Running averages live
 * there as well, so they continue when a new measurement object works on the same bands. Power
 * scales with bin spacing over noise bandwidth, which is 1 in most tests.
 */
#include "dsp/CJACPRMeasurement.h"
#include "dsp/CJPiBMeasurement.h"

#include "core/CJError.h"
#include "core/CJFArrayFD.h"
#include "support/ErrorExpectations.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

namespace {

// A spectrum of n bins from startHz, bin i holding value(i) watts.
std::unique_ptr<CJFArrayFD> Spectrum(int n, double startHz, double stepHz, const std::function<float(int)>& value) {
  std::vector<float> values;
  for (int i = 0; i < n; ++i) values.push_back(value(i));
  auto spectrum = std::make_unique<CJFArrayFD>();
  spectrum->Set(values.data(), n, startHz, stepHz);
  return spectrum;
}

// n bins from startHz holding 1, 2, .. n W.
std::unique_ptr<CJFArrayFD> Ramp(int n, double startHz, double stepHz) {
  return Spectrum(n, startHz, stepHz, [](int i) { return static_cast<float>(i + 1); });
}

// Bins 0 .. 10 at -500 .. 500 Hz.
std::unique_ptr<CJFArrayFD> Ramp11() { return Ramp(11, -500.0, 100.0); }

// Watts in bins first .. last of a ramp.
float Bins(int first, int last) {
  // Bins(4, 6) is 5 + 6 + 7 = 18 W; both ends are included.
  float sum = 0.0F;
  for (int i = first; i <= last; ++i) sum += static_cast<float>(i + 1);
  return sum;
}

CJPiBMeasBand Band(double offsetHz, double bandwidthHz) {
  CJPiBMeasBand band;
  band.on = true;
  band.offsetHz = offsetHz;
  band.bandwidthHz = bandwidthHz;
  return band;
}

// Runs one power-in-band band over a sequence of single-bin spectra holding the given powers.
std::vector<float> PiBSequence(CJPiBMeasBand band, const std::vector<float>& powersW, CJPiBMeasBandList* reuse = nullptr) {
  // With a list from the caller, the results and the average remain readable after the call and
  // carry over to the next one.
  CJPiBMeasBandList local;
  CJPiBMeasBandList& list = reuse != nullptr ? *reuse : local;
  // A list that already holds a band keeps it, and the band argument is then ignored.
  if (list.GetSize() == 0) list.AddItem(&band);
  CJPiBMeasurement meas;
  // Equal to the bin spacing, so a single bin's power comes out unchanged.
  meas.SetNoiseBW(100.0);
  meas.SetBandList(&list);
  std::vector<float> results;
  for (const float p : powersW) {
    // Power sits in the middle bin alone, at the centre of the spectrum, where a band with offset
    // 0 and width 0 reads just that bin.
    const auto spectrum = Spectrum(3, -100.0, 100.0, [p](int i) { return i == 1 ? p : 0.0F; });
    meas.SetInputData(spectrum.get());
    meas.Compute();
    results.push_back(list.GetItem(0).powerW);
  }
  return results;
}

}  // namespace

TEST(CJPiBMeasurement, BandEdgesRoundAndClampToTheSpectrum) {
  // An edge at f becomes bin (f + 500) / 100, rounded and then clamped. For 450 Hz with 200 Hz
  // width the edges are 8.5 and 10.5, which round to 9 and 11, and 11 is cut to 10. A band below
  // the start still reads two bins, one above the stop a single bin.
  const struct {
    const char* name;
    double offsetHz, bandwidthHz;
    float expectedW;
  } cases[] = {
      {"three bins around the centre", 0.0, 200.0, Bins(4, 6)},
      {"zero width on a bin", 100.0, 0.0, Bins(6, 6)},
      {"wholly below the start: first two bins", -2000.0, 100.0, Bins(0, 1)},
      {"wholly above the stop: last bin", 2000.0, 100.0, Bins(10, 10)},
      {"over the upper edge", 450.0, 200.0, Bins(9, 10)},
      {"half a bin rounds away from zero", -550.0, 0.0, Bins(0, 1)},
      {"whole spectrum and more", 0.0, 1e9, Bins(0, 10)},
  };
  const auto spectrum = Ramp11();
  CJPiBMeasBandList list;
  for (const auto& c : cases) {
    const CJPiBMeasBand band = Band(c.offsetHz, c.bandwidthHz);
    list.AddItem(&band);
  }
  CJPiBMeasurement meas;
  meas.SetNoiseBW(50.0);  // twice the power of NBW = bin spacing
  meas.SetInputData(spectrum.get());
  meas.SetBandList(&list);
  meas.Compute();
  for (int i = 0; i < list.GetSize(); ++i) {
    SCOPED_TRACE(cases[i].name);
    const CJPiBMeasBand& band = list.GetItem(i);
    EXPECT_TRUE(band.valid);
    // The first case sums to 18 W, doubled to 36 W by 100 / 50, which is 10 * log10(36) + 30 =
    // 45.56 dBm.
    EXPECT_FLOAT_EQ(band.powerW, 2.0F * cases[i].expectedW);
    EXPECT_NEAR(band.powerdBm, 10.0 * std::log10(2.0 * cases[i].expectedW) + 30.0, 1e-4);
    EXPECT_EQ(band.spectrumCenterHz, 0.0);
  }
}

TEST(CJPiBMeasurement, OffBandsAreMarkedButNotMeasured) {
  const auto spectrum = Spectrum(5, 1000.0, 10.0, [](int) { return 1.0F; });
  CJPiBMeasBand off = Band(0.0, 10.0);
  off.on = false;
  off.valid = true;
  off.powerW = 5.0F;
  CJPiBMeasBandList list;
  list.AddItem(&off);
  CJPiBMeasurement meas;
  meas.SetNoiseBW(10.0);
  meas.SetInputData(spectrum.get());
  meas.SetBandList(&list);
  meas.Compute();
  // An off band loses its valid flag and gets the new centre, the middle of 1000 to 1040 Hz, but
  // its old power of 5 W stays in place. A reader has to look at the flag before using the power.
  EXPECT_FALSE(list.GetItem(0).valid);
  EXPECT_EQ(list.GetItem(0).spectrumCenterHz, 1020.0);
  EXPECT_EQ(list.GetItem(0).powerW, 5.0F);
}

TEST(CJPiBMeasurement, RunningAverage) {
  CJPiBMeasBand averaged = Band(0.0, 0.0);
  averaged.averagingOn = true;
  averaged.averagingFactor = 2;
  // Each result moves the average by (new - old) / min(count, factor): 4, then 4 + 4/2 = 6, then 6
  // + 2/2 = 7. A plain mean of the last two values would be 8.
  EXPECT_EQ(PiBSequence(averaged, {4.0F, 8.0F, 8.0F}), (std::vector<float>{4.0F, 6.0F, 7.0F}));

  averaged.averagingFactor = 4;
  // The divisor grows 1, 2, 3, 4 and then stays at 4: the fourth step gives 8 - 8/4 = 6 and the
  // fifth 6 + 14/4 = 9.5.
  EXPECT_EQ(PiBSequence(averaged, {4.0F, 8.0F, 12.0F, 0.0F, 20.0F}),
            (std::vector<float>{4.0F, 6.0F, 8.0F, 6.0F, 9.5F}));

  CJPiBMeasBand factor0 = averaged;
  factor0.averagingFactor = 0;
  CJPiBMeasBandList list;
  EXPECT_EQ(PiBSequence(factor0, {4.0F, 8.0F}, &list), (std::vector<float>{4.0F, 8.0F}));
  // A factor of 0 is raised to 1 in the list itself, which turns averaging into taking the latest
  // value.
  EXPECT_EQ(list.GetItem(0).averagingFactor, 1);

  CJPiBMeasBand plain = averaged;
  plain.averagingOn = false;
  CJPiBMeasBandList plainList;
  EXPECT_EQ(PiBSequence(plain, {4.0F, 8.0F}, &plainList), (std::vector<float>{4.0F, 8.0F}));
  EXPECT_EQ(plainList.GetItem(0).averageCount, 0);
}

TEST(CJPiBMeasurement, ResetResultsStartsANewAverage) {
  CJPiBMeasBand band = Band(0.0, 0.0);
  band.averagingOn = true;
  band.averagingFactor = 2;
  CJPiBMeasBandList list;
  EXPECT_EQ(PiBSequence(band, {4.0F, 8.0F}, &list), (std::vector<float>{4.0F, 6.0F}));
  list.ResetResults();
  // The second call finds the band already in the list, so its average would continue with 6 + 2/2
  // = 7 if the reset had not cleared the count.
  EXPECT_EQ(PiBSequence(band, {8.0F}, &list), (std::vector<float>{8.0F}));
  EXPECT_EQ(list.GetItem(0).averageCount, 1);
}

TEST(CJPiBMeasurement, InputCopyAndErrors) {
  CJPiBMeasurement meas;
  CJPiBMeasBandList empty;
  meas.SetBandList(&empty);
  meas.Compute();  // nothing to measure: neither spectrum nor noise bandwidth is needed
  meas.SetBandList(nullptr);
  meas.Compute();

  CJPiBMeasBandList list;
  const CJPiBMeasBand band = Band(0.0, 0.0);
  list.AddItem(&band);
  meas.SetBandList(&list);
  auto spectrum = Ramp11();
  const CJFArrayFD nothing;
  // The cases share one measurement and build on each other: the second adds the spectrum, the
  // third adds the noise bandwidth and swaps in a spectrum without bins.
  const ExpectedError errors[] = {
      {"no spectrum", [&] { meas.Compute(); }, 0, "Null pointer to input data.", "CJPiBMeasurement::Compute\n"},
      {"no noise bandwidth", [&] { meas.SetInputData(spectrum.get()); meas.Compute(); }, 0,
       "Programming error: SetNoiseBW() must be called before Compute().", "CJPiBMeasurement::Compute\n"},
      {"empty spectrum", [&] { meas.SetNoiseBW(1.0); meas.SetInputData(&nothing); meas.Compute(); }, 0,
       "Null pointer to input data.", "CJPiBMeasurement::Compute\n"},
  };
  ExpectErrors(errors);
  EXPECT_FALSE(list.GetItem(0).valid);

  // The last error case passed an empty spectrum, so the ramp has to be set again.
  meas.SetInputData(spectrum.get());
  meas.SetNoiseBW(100.0);
  spectrum->GetData()[5] = 100.0F;  // the measurement holds its own copy
  spectrum.reset();
  meas.SetInputData(nullptr);  // keeps the copy
  meas.Compute();
  // Bin 5 held 6 W when the spectrum was set; the later 100 W and the release of the source do not
  // reach the copy.
  EXPECT_EQ(list.GetItem(0).powerW, 6.0F);
}

namespace {

// Bins 0 .. 100 at -5 .. 5 MHz; the default bands, 1 MHz wide, cover 11 bins.
std::unique_ptr<CJFArrayFD> Ramp101() { return Ramp(101, -5e6, 1e5); }

void ComputeACPR(CJACPRMeasBands& bands, const CJFArrayFD& spectrum) {
  CJACPRMeasurement meas;
  // Taking the bin spacing as noise bandwidth makes the powers plain sums of bins.
  meas.SetNoiseBW(spectrum.GetFreqStep());
  meas.SetInputData(&spectrum);
  meas.SetBands(&bands);
  meas.Compute();
}

}  // namespace

TEST(CJACPRMeasurement, BandsAroundTheCentreOrTheSpectrumCentre) {
  const auto spectrum = Ramp101();
  CJACPRMeasBands defaults;
  defaults.adj2On = true;
  defaults.extraOn = true;
  ComputeACPR(defaults, *spectrum);
  const CJACPRResults& r = defaults.results;
  EXPECT_TRUE(defaults.valid);
  // Bin 50 is 0 Hz and 1 MHz is 10 steps, so the centre band runs from bin 45 to 55 and sums to 46
  // + .. + 56 = 561 W. The adjacent bands are centred 12 bins away, the second ones 24.
  EXPECT_FLOAT_EQ(r.centerW, Bins(45, 55));
  EXPECT_FLOAT_EQ(r.centerAvgW, Bins(45, 55));
  EXPECT_FLOAT_EQ(r.lowerAdjW, Bins(33, 43));
  EXPECT_FLOAT_EQ(r.upperAdjW, Bins(57, 67));
  EXPECT_FLOAT_EQ(r.lowerAdj2W, Bins(21, 31));
  EXPECT_FLOAT_EQ(r.upperAdj2W, Bins(69, 79));
  EXPECT_FLOAT_EQ(r.extraW, Bins(70, 71));  // 100 Hz wide, edges at 69.5 and 70.5 bins
  EXPECT_FLOAT_EQ(r.lowerAdjRatioAvg, Bins(33, 43) / Bins(45, 55));
  EXPECT_FLOAT_EQ(r.upperAdjRatioAvg, Bins(57, 67) / Bins(45, 55));
  EXPECT_FLOAT_EQ(r.lowerAdj2RatioAvg, Bins(21, 31) / Bins(45, 55));
  EXPECT_FLOAT_EQ(r.upperAdj2RatioAvg, Bins(69, 79) / Bins(45, 55));
  EXPECT_FLOAT_EQ(r.extraRatioAvg, Bins(70, 71) / Bins(45, 55));
  // After a single measurement the average equals the measured value.
  EXPECT_FLOAT_EQ(r.extraAvgW, r.extraW);

  CJACPRMeasBands shifted;
  // 300 kHz is 3 bins, and the adjacent bands move along with the centre band.
  shifted.centerOffsetHz = 3e5;
  ComputeACPR(shifted, *spectrum);
  EXPECT_FLOAT_EQ(shifted.results.centerW, Bins(48, 58));
  EXPECT_FLOAT_EQ(shifted.results.lowerAdjW, Bins(36, 46));
  EXPECT_FLOAT_EQ(shifted.results.upperAdjW, Bins(60, 70));
  EXPECT_EQ(shifted.results.lowerAdj2W, 0.0F) << "second adjacent bands are off";
  EXPECT_EQ(shifted.results.extraW, 0.0F);

  // The adjacent bands now count from the middle of the spectrum and return to bins 33 to 43 and
  // 57 to 67, although the centre offset is still set.
  shifted.relativeToCenter = false;
  ComputeACPR(shifted, *spectrum);
  EXPECT_FLOAT_EQ(shifted.results.lowerAdjW, Bins(33, 43));
  EXPECT_FLOAT_EQ(shifted.results.upperAdjW, Bins(57, 67));

  CJACPRMeasBands clamped;
  // 48 bins from the middle puts the bands at -3 to 7 and 93 to 103; what lies outside the
  // spectrum is cut off.
  clamped.adjOffsetHz = 4.8e6;
  ComputeACPR(clamped, *spectrum);
  EXPECT_FLOAT_EQ(clamped.results.lowerAdjW, Bins(0, 7));
  EXPECT_FLOAT_EQ(clamped.results.upperAdjW, Bins(93, 100));
}

TEST(CJACPRMeasurement, AveragesOverTheFactorWhateverTheFlag) {
  CJACPRMeasBands bands;
  // Zero widths and an offset of one bin make each band a single bin of the three-bin spectra
  // below.
  bands.centerBWHz = 0.0;
  bands.adjOffsetHz = 100.0;
  bands.adjBWHz = 0.0;
  bands.averagingOn = false;
  bands.averagingFactor = 2;
  // Centre bin 4, 8, 8 W; both adjacent bins 4, 2, 2 W.
  const float centre[] = {4.0F, 8.0F, 8.0F};
  const float adjacent[] = {4.0F, 2.0F, 2.0F};
  const float centreAverage[] = {4.0F, 6.0F, 7.0F};
  // Average of the ratios 1, 0.25, 0.25, not the ratio of the averages.
  const float ratioAverage[] = {1.0F, 0.625F, 0.4375F};
  for (int m = 0; m < 3; ++m) {
    const auto spectrum = Spectrum(3, -100.0, 100.0, [&](int i) { return i == 1 ? centre[m] : adjacent[m]; });
    // The same bands go into a new measurement each time, so the average has to continue from what
    // they hold. It does so with averagingOn false.
    ComputeACPR(bands, *spectrum);
    EXPECT_EQ(bands.results.centerW, centre[m]);
    EXPECT_FLOAT_EQ(bands.results.centerAvgW, centreAverage[m]);
    // The ratios average to 1, then 1 - 0.75/2 = 0.625, then 0.625 - 0.375/2 = 0.4375. Dividing
    // the averages would give 3 / 6 = 0.5 at the second step.
    EXPECT_FLOAT_EQ(bands.results.upperAdjRatioAvg, ratioAverage[m]);
    EXPECT_FLOAT_EQ(bands.results.lowerAdjRatioAvg, ratioAverage[m]);
    // The count stops at the factor of 2, which keeps the weight of a new value at one half.
    EXPECT_EQ(bands.averageCount, m == 0 ? 1 : 2);
  }
}

TEST(CJACPRMeasurement, SilentCentreGivesZeroRatios) {
  CJACPRMeasBands bands;
  bands.averagingFactor = 4;
  // The centre band, bins 45 to 55, is silent while the upper band still catches bins 60 to 67.
  // The ratio would divide by zero and is set to 0 instead.
  ComputeACPR(bands, *Spectrum(101, -5e6, 1e5, [](int i) { return i < 60 ? 0.0F : 1.0F; }));
  EXPECT_EQ(bands.results.centerW, 0.0F);
  EXPECT_EQ(bands.results.upperAdjRatioAvg, 0.0F);
  ComputeACPR(bands, *Spectrum(101, -5e6, 1e5, [](int) { return 1.0F; }));
  // The silent measurement counts as a ratio of 0, so the next ratio of 11 / 11 = 1 brings the
  // average to 0.5.
  EXPECT_FLOAT_EQ(bands.results.upperAdjRatioAvg, 0.5F) << "the average stays finite";
}

TEST(CJACPRMeasurement, NothingToMeasureAndErrors) {
  CJACPRMeasurement meas;
  // Without bands there is nothing to measure, and the missing spectrum and noise bandwidth raise
  // no error.
  meas.Compute();
  CJACPRMeasBands bands;
  bands.valid = true;
  meas.SetBands(&bands);
  const auto spectrum = Ramp101();
  const ExpectedError errors[] = {
      {"no spectrum", [&] { meas.Compute(); }, 0, "Null pointer to input data.", "CJACPRMeasurement::Compute\n"},
      {"no noise bandwidth", [&] { meas.SetInputData(spectrum.get()); meas.Compute(); }, 0,
       "Programming error: SetNoiseBW() must be called before Compute().", "CJACPRMeasurement::Compute\n"},
  };
  ExpectErrors(errors);
  meas.SetNoiseBW(1e5);
  // The spectrum set in the second error case is still held, so adding the noise bandwidth is
  // enough for Compute to succeed.
  meas.Compute();
  EXPECT_TRUE(bands.valid);
}

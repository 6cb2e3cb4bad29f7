#include "plots/CWUIPlotSpectrumAlt.h"

#include <algorithm>
#include <optional>
#include <string>

#include "core/CJError.h"
#include "core/CJSnapshot.h"
#include "core/CWGetSetData.h"
#include "core/CWUIThread.h"
#include "core/ReportError.h"
#include "dsp/CJSpectrumSettings.h"
#include "plots/CWScaleKeys.h"

namespace {

// The saved averaged-spectrum values and y scale of a spectrum window, each present or not.
struct SpectrumSavedValues {
  std::optional<bool> autoNumFreqsOn;
  std::optional<int> numFreqs;
  std::optional<bool> autoFreqLimitsOn;
  std::optional<double> startFreq;
  std::optional<double> stopFreq;
  std::optional<bool> autoRBWOn;
  std::optional<double> rbw;
  std::optional<bool> autoNumAvgsOn;
  std::optional<int> numAvgs;
  CWScaleKeys y;

  template <typename Visit>
  void VisitKeys(Visit&& visit) {
    visit("Auto num freqs on", autoNumFreqsOn);
    visit("Num freqs", numFreqs);
    visit("Auto freq limits on", autoFreqLimitsOn);
    visit("Start freq", startFreq);
    visit("Stop freq", stopFreq);
    visit("Auto RBW on", autoRBWOn);
    visit("RBW", rbw);
    visit("Auto num avgs on", autoNumAvgsOn);
    visit("Num avgs", numAvgs);
    y.VisitY(visit);
  }
};

// The keys of ACPR band set i, each present or not.
struct SpectrumACPRSetValues {
  std::optional<bool> active;
  std::optional<double> centerOffsetHz;
  std::optional<double> centerBWHz;
  std::optional<double> adjOffsetHz;
  std::optional<double> adjBWHz;
  std::optional<bool> adj2On;
  std::optional<double> adj2OffsetHz;
  std::optional<double> adj2BWHz;
  std::optional<bool> extraOn;
  std::optional<double> extraOffsetHz;
  std::optional<double> extraBWHz;
  std::optional<bool> relativeToCenter;
  std::optional<bool> averagingOn;
  std::optional<int> averagingFactor;

  template <typename Visit>
  void VisitKeys(int set, Visit&& visit) {
    const std::string name = "ACPR" + std::to_string(set) + " ";
    visit(name + "active", active);
    visit(name + "center offset", centerOffsetHz);
    visit(name + "center BW", centerBWHz);
    visit(name + "adjacent offset", adjOffsetHz);
    visit(name + "adjacent BW", adjBWHz);
    visit(name + "adjacent2 on", adj2On);
    visit(name + "adjacent2 offset", adj2OffsetHz);
    visit(name + "adjacent2 BW", adj2BWHz);
    visit(name + "extra on", extraOn);
    visit(name + "extra offset", extraOffsetHz);
    visit(name + "extra BW", extraBWHz);
    visit(name + "adj rel to center on", relativeToCenter);
    visit(name + "avg on", averagingOn);
    visit(name + "avg factor", averagingFactor);
  }
};

// The keys of power-in-band band i, each present or not.
struct SpectrumPiBBandValues {
  std::optional<bool> on;
  std::optional<double> offsetHz;
  std::optional<double> bandwidthHz;
  std::optional<bool> averagingOn;
  std::optional<int> averagingFactor;

  template <typename Visit>
  void VisitKeys(int band, Visit&& visit) {
    const std::string name = "PiB band" + std::to_string(band) + " ";
    visit(name + "on", on);
    visit(name + "freq", offsetHz);
    visit(name + "BW", bandwidthHz);
    visit(name + "avg on", averagingOn);
    visit(name + "avg factor", averagingFactor);
  }
};

template <typename T>
void TakeSpectrumValue(const std::optional<T>& value, T& field) {
  if (value) field = *value;
}

}  // namespace

bool CWUIPlotSpectrumAlt::OnSetParam(CWGetSetData& request) {
  switch (request.GetParamId()) {
    case SPECTRUM_PARAM_DATA: {
      CJSnapshot<CJCArrayTD> block;
      if (!KeepIfVisible(request, block)) return false;
      SetData(std::move(block));
      return true;
    }
    case SPECTRUM_PARAM_AUTO_FREQ_LIMITS: AvgSpectrum().SetAutoFreqLimitsOn(request.GetValue<bool>()); break;
    case SPECTRUM_PARAM_SPAN: {
      const double span = request.GetValue<double>();
      AvgSpectrum().SetFreqLimits(-span / 2.0, span / 2.0);
      break;
    }
    case SPECTRUM_PARAM_KEEP_VISIBLE: keepVisible = request.GetValue<bool>(); break;
    case SPECTRUM_PARAM_ACPR_THREAD: acprResults_ = request.GetValue<CWUIThread*>(); break;
    default: throw CJError(kUnknownParameterMessage);
  }
  return false;
}

void CWUIPlotSpectrumAlt::OnGetParam(CWGetSetData& request) {
  if (request.GetParamId() != SPECTRUM_PARAM_KEEP_VISIBLE) throw CJError(kUnknownParameterMessage);
  request.SetValue(keepVisible);
}

void CWUIPlotSpectrumAlt::DrawAfterSet() {
  ComputeSpectrum();
  DrawPlot();
}

void CWUIPlotSpectrumAlt::OnClearMessage() {
  ClearSpectrum();
  ResetMeasurementAveraging();
}

void CWUIPlotSpectrumAlt::NewACPRResult(const CJACPRMeasBands& bands) {
  if (acprResults_ == nullptr) return;
  try {
    acprResults_->SetParam(bands, ACPR_RESULTS_PARAM_BANDS);
  } catch (CJError& error) {
    ReportErrorWith(error, "CWUIPlotSpectrumAlt::NewACPRResult");
  }
}

// ---- Keys ----------------------------------------------------------------------------------------------

void CWUIPlotSpectrumAlt::SaveWindowValues(CJAppSettings& settings) {
  CJAvgSpectrum& spectrum = AvgSpectrum();
  SpectrumSavedValues values{spectrum.GetAutoNumFreqsOn(), spectrum.GetNumFreqs(),  spectrum.GetAutoFreqLimitsOn(),
                             spectrum.GetStartFreq(),      spectrum.GetStopFreq(),  spectrum.GetAutoRBWOn(),
                             spectrum.GetRBW(),            spectrum.GetAutoNumAvgsOn(), spectrum.GetNumAvgs(),
                             CWScaleKeys::OfY(*this)};
  SaveKeys(settings, [&](auto visit) { values.VisitKeys(visit); });
  SaveACPR(settings);
  SavePiB(settings);
}

void CWUIPlotSpectrumAlt::SaveACPR(CJAppSettings& settings) {
  settings.SetValue(Key("ACPR on"), IsACPROn());
  if (!IsACPROn()) return;
  const CJACPRMeasBandsList& sets = GetACPRBandsList();
  settings.SetValue(Key("ACPR num bands"), sets.GetSize());
  for (int i = 0; i < sets.GetSize(); ++i) {
    const CJACPRMeasBands& set = sets.GetItem(i);
    // The second adjacent pair, the extra band and the factor follow only while they are on.
    SpectrumACPRSetValues values{set.active,  set.centerOffsetHz, set.centerBWHz, set.adjOffsetHz, set.adjBWHz,
                                 set.adj2On,  {},                 {},             set.extraOn,     {},
                                 {},          set.relativeToCenter, set.averagingOn, {}};
    if (set.adj2On) {
      values.adj2OffsetHz = set.adj2OffsetHz;
      values.adj2BWHz = set.adj2BWHz;
    }
    if (set.extraOn) {
      values.extraOffsetHz = set.extraOffsetHz;
      values.extraBWHz = set.extraBWHz;
    }
    if (set.averagingOn) values.averagingFactor = set.averagingFactor;
    SaveKeys(settings, [&](auto visit) { values.VisitKeys(i, visit); });
  }
}

void CWUIPlotSpectrumAlt::SavePiB(CJAppSettings& settings) {
  settings.SetValue(Key("PiB on"), IsPiBOn());
  if (!IsPiBOn()) return;
  const CJPiBMeasBandList& bands = GetPiBBands();
  settings.SetValue(Key("PiB num bands"), bands.GetSize());
  for (int i = 0; i < bands.GetSize(); ++i) {
    const CJPiBMeasBand& band = bands.GetItem(i);
    // A band's values follow only while it is on, its factor only while it averages.
    SpectrumPiBBandValues values{band.on, {}, {}, {}, {}};
    if (band.on) {
      values.offsetHz = band.offsetHz;
      values.bandwidthHz = band.bandwidthHz;
      values.averagingOn = band.averagingOn;
      if (band.averagingOn) values.averagingFactor = band.averagingFactor;
    }
    SaveKeys(settings, [&](auto visit) { values.VisitKeys(i, visit); });
  }
}

void CWUIPlotSpectrumAlt::RecallWindowValues(CJAppSettings& settings) {
  SpectrumSavedValues values;
  RecallKeys(settings, [&](auto visit) { values.VisitKeys(visit); });
  CJAvgSpectrum& spectrum = AvgSpectrum();
  if (values.autoNumFreqsOn) spectrum.SetAutoNumFreqsOn(*values.autoNumFreqsOn);
  // Held to what the window shows, so that the dialog and the next save carry the count it uses.
  if (values.numFreqs) spectrum.SetNumFreqs(std::min(*values.numFreqs, CJSpectrumSettings::kMaxShownNumFreqs));
  if (values.autoFreqLimitsOn) spectrum.SetAutoFreqLimitsOn(*values.autoFreqLimitsOn);
  // The limits count only as a pair: one alone would pair with a value from elsewhere.
  if (values.startFreq && values.stopFreq) spectrum.SetFreqLimits(*values.startFreq, *values.stopFreq);
  if (values.autoRBWOn) spectrum.SetAutoRBWOn(*values.autoRBWOn);
  if (values.rbw) spectrum.SetRBW(*values.rbw);
  if (values.autoNumAvgsOn) spectrum.SetAutoNumAvgsOn(*values.autoNumAvgsOn);
  if (values.numAvgs) spectrum.SetNumAvgs(*values.numAvgs);
  values.y.ApplyY(*this);
  RecallACPR(settings);
  RecallPiB(settings);
}

void CWUIPlotSpectrumAlt::RecallPiB(CJAppSettings& settings) {
  bool on = false;
  if (!settings.GetValue(Key("PiB on"), on)) return;
  SwitchPiB(on);
  if (!on) return;
  int count = 0;
  if (!settings.GetValue(Key("PiB num bands"), count) || count <= 0) return;
  // The window shows exactly its bands: a larger count reads only those, the rest start as defaults.
  count = std::min(count, kNumPiBBands);
  CJPiBMeasBandList& bands = PiBBands();
  bands.SetSize(kNumPiBBands);
  // A band whose keys are missing takes the values of the band before it.
  CJPiBMeasBand carried;
  for (int i = 0; i < count; ++i) {
    SpectrumPiBBandValues values;
    RecallKeys(settings, [&](auto visit) { values.VisitKeys(i, visit); });
    // Dependent values count only under the on flag that the band carries after its own key.
    TakeSpectrumValue(values.on, carried.on);
    if (carried.on) {
      TakeSpectrumValue(values.offsetHz, carried.offsetHz);
      TakeSpectrumValue(values.bandwidthHz, carried.bandwidthHz);
      TakeSpectrumValue(values.averagingOn, carried.averagingOn);
      if (carried.averagingOn) TakeSpectrumValue(values.averagingFactor, carried.averagingFactor);
    }
    bands.SetItem(i, &carried);
  }
}

void CWUIPlotSpectrumAlt::RecallACPR(CJAppSettings& settings) {
  bool on = false;
  if (!settings.GetValue(Key("ACPR on"), on)) return;
  SwitchACPR(on);
  if (!on) return;
  int count = 0;
  if (!settings.GetValue(Key("ACPR num bands"), count) || count <= 0) return;
  count = std::min(count, kNumACPRSets);
  CJACPRMeasBandsList& sets = ACPRBands();
  sets.SetSize(kNumACPRSets);
  CJACPRMeasBands carried;
  for (int i = 0; i < count; ++i) {
    SpectrumACPRSetValues values;
    RecallKeys(settings, [&](auto visit) { values.VisitKeys(i, visit); });
    TakeSpectrumValue(values.active, carried.active);
    TakeSpectrumValue(values.centerOffsetHz, carried.centerOffsetHz);
    TakeSpectrumValue(values.centerBWHz, carried.centerBWHz);
    TakeSpectrumValue(values.adjOffsetHz, carried.adjOffsetHz);
    TakeSpectrumValue(values.adjBWHz, carried.adjBWHz);
    TakeSpectrumValue(values.adj2On, carried.adj2On);
    if (carried.adj2On) {
      TakeSpectrumValue(values.adj2OffsetHz, carried.adj2OffsetHz);
      TakeSpectrumValue(values.adj2BWHz, carried.adj2BWHz);
    }
    TakeSpectrumValue(values.extraOn, carried.extraOn);
    if (carried.extraOn) {
      TakeSpectrumValue(values.extraOffsetHz, carried.extraOffsetHz);
      TakeSpectrumValue(values.extraBWHz, carried.extraBWHz);
    }
    TakeSpectrumValue(values.relativeToCenter, carried.relativeToCenter);
    TakeSpectrumValue(values.averagingOn, carried.averagingOn);
    if (carried.averagingOn) TakeSpectrumValue(values.averagingFactor, carried.averagingFactor);
    sets.SetItem(i, &carried);
  }
}

/*
 * Edits a list of two measurement bands and the measurement's on flag, holding its own values from
 * construction until they are read after Accept. The table kBandIds ties each band's index to its
 * five controls, and the constructor, Load, Apply and ControlChanged go through it, so both bands
 * follow the same path. Averaging has one pair of controls: Load takes it from the first band and
 * Apply writes it to both.
 */
#include "app/forms/CJPiBForm.h"

#include <algorithm>
#include <optional>
#include <string>

namespace {

constexpr int kPiBFreqDecimals = 3;

}  // namespace

CJPiBForm::CJPiBForm(bool measurementOn, const CJPiBMeasBandList& bands)
    : CJFormModel("CWPiBDlg"), measurementOn_(measurementOn) {
  bands_.Set(&bands);
  CJFormState& state = State();
  state.AddCheck(kMeasurementOn, "Power in a band measurement on");
  for (const BandIds& band : kBandIds) {
    state.AddCheck(band.on, "Band on");
    state.AddEdit(band.offset, "Offset frequency");
    state.AddUnits(band.offsetUnits, CJUnitsModel::kMHz);
    state.AddEdit(band.bandwidth, "Bandwidth");
    state.AddUnits(band.bandwidthUnits, CJUnitsModel::kMHz);
  }
  state.AddCheck(kAveragingOn, "Averaging on");
  state.AddEdit(kNumAvgs, "Number of averages");
}

void CJPiBForm::Load() {
  CJFormState& state = State();
  state.SetChecked(kMeasurementOn, measurementOn_);
  // This check also guards the GetItem calls below, which take indexes 0 and 1 without asking for
  // the size again.
  if (bands_.GetSize() != static_cast<int>(kBandIds.size())) return;
  for (std::size_t k = 0; k < kBandIds.size(); ++k) {
    const BandIds& ids = kBandIds[k];
    const CJPiBMeasBand& band = bands_.GetItem(static_cast<int>(k));
    state.SetChecked(ids.on, band.on);
    state.ShowWithUnits(ids.offset, ids.offsetUnits, band.offsetHz, kPiBFreqDecimals);
    state.ShowWithUnits(ids.bandwidth, ids.bandwidthUnits, band.bandwidthHz, kPiBFreqDecimals);
  }
  const CJPiBMeasBand& first = bands_.GetItem(0);
  state.SetChecked(kAveragingOn, first.averagingOn);
  state.SetText(kNumAvgs, std::to_string(first.averagingFactor));
}

void CJPiBForm::Apply() {
  const CJFormState& state = State();
  // Bands are collected here first, so a refused offset or bandwidth leaves bands_ and
  // measurementOn_ untouched. Value initialization supplies the default band that an unchecked box
  // stands for.
  std::array<CJPiBMeasBand, kBandIds.size()> read{};
  const std::optional<int> numAvgs = state.IsChecked(kAveragingOn) ? state.TryReadInt(kNumAvgs) : std::nullopt;
  for (std::size_t k = 0; k < kBandIds.size(); ++k) {
    const BandIds& ids = kBandIds[k];
    CJPiBMeasBand& band = read[k];
    if (state.IsChecked(ids.on)) {
      band.on = true;
      band.offsetHz = state.ReadWithUnits(ids.offset, ids.offsetUnits);
      band.bandwidthHz = state.ReadWithUnits(ids.bandwidth, ids.bandwidthUnits);
    }
    band.averagingOn = numAvgs.has_value();
    // With the box checked, "0" gives averaging on with factor 1, while "abc" yields no integer
    // and gives averaging off with factor 1.
    band.averagingFactor = numAvgs ? std::max(*numAvgs, 1) : 1;
  }
  // The list may have arrived with another size, and SetItem below needs both places to exist.
  if (bands_.GetSize() != static_cast<int>(read.size())) bands_.SetSize(static_cast<int>(read.size()));
  for (std::size_t k = 0; k < read.size(); ++k) bands_.SetItem(static_cast<int>(k), &read[k]);
  measurementOn_ = state.IsChecked(kMeasurementOn);
}

int CJPiBForm::BandOfField(int id) {
  for (std::size_t k = 0; k < kBandIds.size(); ++k) {
    const BandIds& ids = kBandIds[k];
    // The band's own box is left out on purpose: if it counted as a field, clearing "Band on"
    // would check it again at once.
    if (id == ids.offset || id == ids.offsetUnits || id == ids.bandwidth || id == ids.bandwidthUnits) {
      return static_cast<int>(k);
    }
  }
  return -1;
}

void CJPiBForm::ControlChanged(int id) {
  CJFormState& state = State();
  if (const int band = BandOfField(id); band >= 0) {
    // Typing into control 1294, for example, finds band index 1 and checks 1298 and then the
    // measurement's box 1299.
    state.SetChecked(kBandIds[static_cast<std::size_t>(band)].on, true);
    state.SetChecked(kMeasurementOn, true);
  } else if (id == kBand1On || id == kBand2On) {
    state.SetChecked(kMeasurementOn, true);
  } else if (id == kNumAvgs) {
    state.SetChecked(kAveragingOn, true);
    state.SetChecked(kMeasurementOn, true);
  }
}

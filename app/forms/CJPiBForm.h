#pragma once

#include <array>

#include "app/forms/CJFormModel.h"
#include "dsp/CJPiBMeasBandList.h"

// The form of the spectrum window's modal "Power in A Band" dialog (CWPiBDlg): the measurement's on
// flag and two bands, each with "Band on", offset and bandwidth, and one averaging box and number for
// both. The fields are filled only from a list of exactly two bands (averaging from band 1).
//
// Accept: a checked band is on with its offset and bandwidth read times their buttons' multipliers
// (a field that is not a number is refused); an unchecked band becomes a default band, whatever was
// typed for it. Averaging is on with factor max(n, 1) only when its box is checked and "Number of
// averages" holds an integer n; otherwise it is off with factor 1. The result holds two bands.
class CJPiBForm : public CJFormModel {
 public:
  enum : int {
    kAccept = 1285,
    kCancel = 1286,
    kAveragingOn = 1287,
    kNumAvgs = 1288,
    kBand1On = 1289,
    kBand1Offset = 1290,
    kBand1OffsetUnits = 1291,
    kBand1Bandwidth = 1292,
    kBand1BandwidthUnits = 1293,
    kBand2Offset = 1294,
    kBand2OffsetUnits = 1295,
    kBand2Bandwidth = 1296,
    kBand2BandwidthUnits = 1297,
    kBand2On = 1298,
    kMeasurementOn = 1299,
  };
  // The controls of one band.
  struct BandIds {
    int on;
    int offset;
    int offsetUnits;
    int bandwidth;
    int bandwidthUnits;
  };
  static constexpr std::array<BandIds, 2> kBandIds{
      BandIds{kBand1On, kBand1Offset, kBand1OffsetUnits, kBand1Bandwidth, kBand1BandwidthUnits},
      BandIds{kBand2On, kBand2Offset, kBand2OffsetUnits, kBand2Bandwidth, kBand2BandwidthUnits}};

  CJPiBForm(bool measurementOn, const CJPiBMeasBandList& bands);

  // The values after Accept (the opening values before).
  [[nodiscard]] bool IsMeasurementOn() const { return measurementOn_; }
  [[nodiscard]] const CJPiBMeasBandList& Bands() const { return bands_; }

 protected:
  void Load() override;
  void Apply() override;
  void ControlChanged(int id) override;

 private:
  // The band that control id belongs to (edit or unit button), or -1.
  [[nodiscard]] static int BandOfField(int id);

  bool measurementOn_;
  CJPiBMeasBandList bands_;
};

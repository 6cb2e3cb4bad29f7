#pragma once

#include "app/forms/CJFormModel.h"
#include "dsp/CJACPRMeasBandsList.h"

// The form of one page ("Band <n>") of the spectrum window's "ACPR Measurements" sheet: one ACPR band
// set with its centre, adjacent, adjacent 2 and extra bands and its averaging.
//
// The page is filled from its set the first time it is shown only, so that switching tabs keeps what
// was typed; a page never shown keeps its set untouched. Apply reads the active box, the centre and
// adjacent fields and the relative box; the adjacent 2 and extra values only while their box is
// checked (else that band is off and its values stay); a frequency field that is not a number is
// refused. Averaging is on with factor max(n, 1) only when its box is checked and "Number of averages"
// holds an integer n; otherwise it is off with factor 1. Editing a field checks the boxes it needs.
class CJACPRPageForm : public CJFormModel {
 public:
  enum : int {
    kCenterBW = 1270,
    kCenterBWUnits = 1271,
    kAveragingOn = 1274,
    kNumAvgs = 1275,
    kAdjOffset = 1276,
    kAdjOffsetUnits = 1277,
    kAdjBW = 1278,
    kAdjBWUnits = 1279,
    kAdj2Offset = 1280,
    kAdj2OffsetUnits = 1281,
    kAdj2BW = 1282,
    kAdj2BWUnits = 1283,
    kAdj2On = 1284,
    kCenterOffset = 1285,
    kCenterOffsetUnits = 1286,
    kRelativeToCenter = 1287,
    kExtraOn = 1288,
    kExtraOffset = 1289,
    kExtraOffsetUnits = 1290,
    kExtraBW = 1291,
    kExtraBWUnits = 1292,
    kActive = 1318,
  };

  explicit CJACPRPageForm(const CJACPRMeasBands& bands);

  // Whether the page has been shown (and so filled) at least once.
  [[nodiscard]] bool IsInitialised() const { return initialised_; }
  // The set: as given until an Apply of a shown page read the controls into it.
  [[nodiscard]] const CJACPRMeasBands& Bands() const { return bands_; }

 protected:
  void Load() override;
  void Apply() override;
  void ControlChanged(int id) override;

 private:
  // Fields that need a box checked besides "Active": 0 none, else that box's id.
  [[nodiscard]] static int BoxOfField(int id);

  bool initialised_ = false;
  CJACPRMeasBands bands_;
};

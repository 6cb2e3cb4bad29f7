#pragma once

#include "app/forms/CJFormModel.h"
#include "app/forms/CJThreadLink.h"

// The form of the "Input Processing" dialog: the stages the engine applies to every block before the
// receivers see it (frequency shift, interpolation, decimation, low-pass filter, phase rotation, added
// noise floor). Apply sends the engine's record in force with the stages as the dialog shows them:
// the stages without controls here (arbitrary resampling, time shift, gain, sample limit) and the
// order of the stages keep what a settings file or remote control set. Editing a stage's value, or
// picking a passband, checks the stage's box.
class CJInputProcForm : public CJFormModel {
 public:
  // Control ids of the dialog.
  enum : int {
    kInterpolate = 1017,
    kInterpolationRate = 1018,
    kDecimate = 1019,
    kDecimationRate = 1020,
    kShiftFrequency = 1021,
    kFrequency = 1022,
    kFrequencyUnits = 1023,
    kFilter = 1061,
    kAddNoise = 1069,
    kNoiseLevel = 1071,
    kPhase = 1255,
    kRotatePhase = 1256,
    kPassband = 1429,
  };
  static constexpr int kNumPassbands = 29;

  explicit CJInputProcForm(CJThreadLink engine);

  // The filter type (half passband in percent of the sample rate) of a passband item: 2 to 20, then
  // 22 to 40 in steps of 2; 0 for no item.
  [[nodiscard]] static int FilterTypeOfIndex(int index);
  // The item of a filter type; 1 ("+/- 3% of sample rate") for a type not in the list.
  [[nodiscard]] static int IndexOfFilterType(int filterType);

 protected:
  void Load() override;
  // Every number is checked before the record is sent.
  void Apply() override;
  void ControlChanged(int id) override;

 private:
  CJThreadLink engine_;
};

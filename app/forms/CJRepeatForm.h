#pragma once

#include "app/forms/CJFormModel.h"
#include "app/forms/CJThreadLink.h"

// The form of the "Repeat" dialog: how often a measurement repeats, and which segment of a file each
// repetition reads. Show reads the engine's settings record; Apply sends it back with only the repeat
// group valid. The number of repeats counts only for "Fixed Number" and "Timed Fixed
// Number", the pace only for "Continuous Paced"; a number typed for the other is kept all the same
// (shown next time, as typed), and a field the chosen type does not use that holds no number keeps what
// the engine holds, so switching to "Single" and back loses neither.
class CJRepeatForm : public CJFormModel {
 public:
  // Control ids of the dialog.
  enum : int {
    kRepeatType = 1027,       // "Single" ... "Continuous Paced": repeat types 1 to 5
    kNumRepeats = 1028,
    kPace = 1030,             // seconds
    kSegmentDuration = 1089,
    kDurationUnits = 1090,
    kSegmentInterval = 1091,  // start to start
    kIntervalUnits = 1092,
  };

  explicit CJRepeatForm(CJThreadLink engine);

 protected:
  // A record whose repeat group is not valid leaves the controls as they are.
  void Load() override;
  // Refuses an edit that holds no number before anything is sent.
  void Apply() override;

 private:
  CJThreadLink engine_;
};

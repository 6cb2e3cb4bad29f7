#pragma once

#include <cstddef>
#include <string>

#include "app/forms/CJFileHeaderSummary.h"
#include "app/forms/CJRcvrForm.h"

class CJFileChooser;

// The form of the "Correlating Receiver" dialog: the reference waveform that the receiver looks for
// in the input (data-manager slot 1), with its duration, number of samples and sample rate, and the
// frequency stepping of the search, whose three frequencies share one unit button. Browse and every
// show describe the named reference without sending anything; Apply names it to the data manager,
// then sends the receiver's record and selects receiver type 10. The engine reads the reference only
// when it prepares a run.
class CJCorrRcvrForm : public CJRcvrForm {
 public:
  // Control ids of the dialog.
  enum : int {
    kUseStepping = 1188,
    kStartFreq = 1189,
    kFreqUnits = 1190,  // frequency family, "kHz" at first; the unit of all three frequencies
    kStopFreq = 1191,
    kStepFreq = 1192,
    kFileName = 1420,
    kBrowse = 1421,
    kTotalTime = 1424,
    kTotalTimeUnits = 1425,
    kNumSamples = 1426,
    kSampleRate = 1427,
    kSampleRateUnits = 1428,
  };
  static constexpr std::size_t kMaxPathLength = 259;
  static constexpr char kReferenceFileFilter[] =
      "All Files|*.iqbin;*.iqtxt;*.siqd;*.wvd|IQBin Files|*.iqbin|IQTxt Files|*.iqtxt|Siqd Files|*.siqd|"
      "R&S wvd Files|*.wvd||";

  // The decimals of the stepping frequencies in a frequency unit: 1 in "Hz", 3 in "kHz", 6 in "MHz",
  // 9 in "GHz", so that every unit shows the frequency to a tenth of a hertz.
  [[nodiscard]] static int SteppingDecimals(int unitCode);

  // chooser runs Browse and must outlive the form.
  CJCorrRcvrForm(CJThreadLink engine, CJThreadLink dataManager, CJFileChooser& chooser);

  // The header last described (replaced by Browse and every show of a named reference).
  [[nodiscard]] const CJFileHeaderSummary& Summary() const { return summary_; }

 protected:
  // Without the data manager nothing is read.
  void Load() override;
  // Without the data manager nothing is sent. A frequency that is no number, or a file name longer
  // than kMaxPathLength characters, is refused before the first request; the name set in slot 1
  // stays set when the engine then fails.
  void Apply() override;
  // kBrowse picks a reference and describes it.
  void ControlChanged(int id) override;

 private:
  // Describes the named reference in the read-out fields. An unreadable file leaves the duration and
  // the count at zero and the sample rate empty; with reportErrors its error is reported.
  void ShowFileParameters(const std::string& fileName, bool reportErrors);

  CJThreadLink dataManager_;
  CJFileChooser& chooser_;
  CJFileHeaderSummary summary_;
};

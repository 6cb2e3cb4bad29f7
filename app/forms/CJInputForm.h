#pragma once

#include <functional>
#include <optional>
#include <string>

#include "app/forms/CJFileHeaderSummary.h"
#include "app/forms/CJFormModel.h"
#include "app/forms/CJInputTxtForm.h"
#include "app/forms/CJThreadLink.h"

class CJFileChooser;

// The form of the "Input File" dialog: the capture file that file input reads (data-manager slot 0),
// the layout of text files, the part of the file a measurement uses, and whether the file's signal
// description presets a receiver. Browse, a layout change, every show and a typed name once it is
// complete (the field left, Enter, Apply) describe the named file (CJFileHeaderSummary) without
// sending anything, so that no read-out of another file stays beside a name. Apply first asks a text
// file for what its layout lacks (the "Txt File Parameters" dialog: ADI DPG text its sample rate and
// centre frequency, generic text and csv their centre frequency), whose Cancel sends nothing and keeps
// this dialog open; then it sends the layout and the name to the data manager and the file-times group
// to the engine and, with the box checked, selects file input and presets the receiver
// (CJReceiverPreset). A ".csv" name is read only by the "Generic csv: Time,I,Q" layout: under another
// it is refused before anything is sent, with a message naming both layouts.
class CJInputForm : public CJFormModel {
 public:
  // Control ids of the dialog.
  enum : int {
    kTotalTime = 1003,
    kNumPoints = 1004,
    kSampleRate = 1005,
    kTotalTimeUnits = 1006,
    kTimeOrigin = 1007,
    kFileName = 1010,
    kBrowse = 1011,
    kSampleRateUnits = 1012,
    kCenterFreq = 1013,
    kCenterFreqUnits = 1014,
    kUseStartTime = 1081,
    kStartTime = 1082,
    kStartUnits = 1085,
    kUseStopTime = 1086,
    kStopTime = 1087,
    kStopUnits = 1088,
    kModulation = 1099,
    kUseSignalInfo = 1108,
    kTxtFormat = 1136,
    // Not a control: the typed file name is complete (the field was left or Enter pressed).
    kFileNameEntered = 2010,
  };
  // A longer file name is refused on Apply before anything is sent.
  static constexpr std::size_t kMaxPathLength = 259;
  // The filter text of Browse: "All Supported Files", then one filter a format of the data manager's
  // readers, in their order, each with the patterns of the name markers of the files it reads. A
  // name is offered when, and only when, a reader reads it.
  [[nodiscard]] static std::string MakeInputFileFilter();

  // What the form needs of its surroundings. chooser must outlive the form; selectFileInput selects
  // file input on the engine (which reports it to the main window) before Apply goes on to the
  // receiver's preset; runTxtFileDialog runs the text-file dialog modally, asking what it is told for
  // the file named, and returns false when the user cancelled it.
  struct Links {
    CJThreadLink engine;
    CJThreadLink dataManager;
    std::function<void()> selectFileInput;
    std::function<bool(CJInputTxtForm::Asked, const std::string& fileName)> runTxtFileDialog;
  };

  CJInputForm(Links links, CJFileChooser& chooser);

  // The text-file type (INPUT_FILE_TYPE) of a layout list index, and the index that shows a type.
  [[nodiscard]] static int TxtFileTypeOfIndex(int index);
  [[nodiscard]] static int IndexOfTxtFileType(int txtFileType);
  // What the text-file dialog asks for a file of a detected type (INPUT_FILE_TYPE); none for a type
  // whose file carries its own sample rate and centre frequency.
  [[nodiscard]] static std::optional<CJInputTxtForm::Asked> TxtParametersAskedFor(int fileType);

  // The header last described (replaced by Browse, a layout change, every show and a new typed name).
  [[nodiscard]] const CJFileHeaderSummary& Summary() const { return summary_; }

 protected:
  void Load() override;
  void Apply() override;
  // kBrowse picks a file and describes it; kTxtFormat describes the named file again;
  // kFileNameEntered describes a name other than the one described; typing into a time edit checks
  // its box and handles a unit letter.
  void ControlChanged(int id) override;

 private:
  // Describes the named file in the read-out fields. An unreadable file leaves the duration and the
  // count at zero and every other read-out empty; with reportErrors its error (with this handler's
  // trail) is reported.
  void ShowFileParameters(const std::string& fileName, bool reportErrors);
  // After a header was read: a time whose box is cleared shows the file's own limit (start 0, stop at
  // its duration); one whose box is checked keeps the user's time.
  void SetTimeLimits();
  void ShowChosenFile(bool reportErrors);
  // Refuses a name that the chosen layout does not read but the csv layout does.
  void RefuseCsvUnderAnotherLayout(const std::string& fileName, int txtFileType) const;

  Links links_;
  CJFileChooser& chooser_;
  CJFileHeaderSummary summary_;
  // The name the read-outs describe.
  std::string describedName_;
};

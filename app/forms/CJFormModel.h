#pragma once

#include <string>

#include "app/forms/CJFormState.h"
#include "core/CJMessage.h"

// What Apply throws to refuse the user's entries without an error: OnApply shows the text in a
// message box of the given kind and the dialog stays open with the entries unchanged. Thrown by
// Load, it refuses the show: the dialog stays hidden.
struct CJFormRefusal {
  std::string text;
  int kind = CJMessage::kInformation;

  // The refusal of a range whose minimum (the field labelled minLabel) is not below its maximum (the
  // field labelled maxLabel).
  [[nodiscard]] static CJFormRefusal MinNotBelowMax(const std::string& minLabel, const std::string& maxLabel) {
    return CJFormRefusal{"The field \"" + minLabel + "\" takes a value below the one in \"" + maxLabel + "\".\n" +
                         kReenterValues};
  }
  static constexpr char kReenterValues[] = "Please re-enter the values, or press Cancel.";
};

// The headless half of a resident settings dialog: its controls (State), filled from the target
// thread's current record on every show, and turned into records that are sent whole on Apply. A
// record sent is the target's record in force with what the user changed: a field the dialog does
// not show, or one whose controls the user left as shown, keeps its value exactly.
// The thin dialog (CWResidentDialog) only shows State, writes the user's changes into it and calls
// the three handlers below; everything else is decided here and tested without a screen.
//
// A dialog's form derives from this class, declares its controls in its constructor (ids and labels
// of the dialog's controls) and implements:
//   Load           reads the target's record(s) with GetParam and fills State (show, step 1-2);
//   Apply          reads the target's record(s) in force again, changes what the controls say and
//                  checks it (CJError, for instance an invalid number, before the first request), then
//                  sends them with SetParam, sets the receiver type, posts to the main window (step 3);
//   ControlChanged the change rules ("typing checks the box", unit letters, Browse ...).
// Load and Apply copy a record's fields through the form's CJFormBinding, one row per field, so that
// the two directions cannot drift apart; the binding leaves a field whose controls are as shown.
// Requests wait at most the calling thread's request time limit (kGuiRequestTimeLimit on the GUI
// thread). A request that timed out stays queued and is still served; Apply may simply run again. The
// instrument forms tell the user so (CJInstrManagerUser).
class CJFormModel {
 public:
  // dialogClassName names the dialog in error trails ("CWKroInputDlg" gives
  // "CWKroInputDlg::OnApplyButton").
  explicit CJFormModel(std::string dialogClassName);
  CJFormModel(const CJFormModel&) = delete;
  CJFormModel& operator=(const CJFormModel&) = delete;
  virtual ~CJFormModel() = default;

  [[nodiscard]] CJFormState& State() { return state_; }
  [[nodiscard]] const CJFormState& State() const { return state_; }
  [[nodiscard]] const std::string& GetDialogClassName() const { return dialogClassName_; }

  // The dialog is to become visible: Load. An error gets "<dialog>::OnShowWindow" and is reported
  // (ReportError); the controls keep what Load had filled in by then. False when Load refused the
  // show (CJFormRefusal, shown): the dialog then stays hidden.
  bool OnShow();
  // Apply was pressed: Apply. True when it ran through (the dialog then raises the main window and
  // hides); an error gets "<dialog>::OnApplyButton", is reported, and false keeps the dialog open with
  // the user's entries. What was sent before the error stays sent. Apply may also keep the dialog
  // open without an error (StayOpenAfterApply).
  bool OnApply();
  // The user changed control id (typed into an edit, clicked a box, chose an item, picked a unit):
  // ControlChanged. Its errors are reported with the trail the rule gave them. The control counts as
  // changed by the user from then on (CJFormState::MarkTouched).
  void OnControlChanged(int id);

 protected:
  virtual void Load() = 0;
  virtual void Apply() = 0;
  // Default: no rule.
  virtual void ControlChanged(int id);
  // Called by Apply: the dialog stays open although nothing failed (the user cancelled a step).
  void StayOpenAfterApply() { stayOpen_ = true; }
  // Load as OnShow runs it, with handlerName in the error trail of a reread of a visible dialog.
  bool RunLoad(const std::string& handlerName);

 private:
  const std::string dialogClassName_;
  CJFormState state_;
  bool stayOpen_ = false;
};

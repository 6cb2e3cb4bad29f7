#pragma once

class CWWindowThread;
class QWidget;

// The modal dialogs of the spectrum windows' popup menu, "Spectrum Settings..." ("Spectrum Analyzer")
// and "Power in a Band Measurement..." ("Power in A Band"): a copy of the window's settings is taken
// on the window's thread, the dialog runs on the GUI thread, and only an accepted answer goes back to
// the window, which recomputes and draws. A window that does not answer within the GUI's request
// time limit is reported, and no dialog opens.
class CWSpectrumWindowDialogs {
 public:
  // Runs the dialog of command for the window of thread; false when command opens no dialog here.
  static bool Run(CWWindowThread& thread, int command, QWidget* parent);

 private:
  static void RunSpectrumSettings(CWWindowThread& thread, QWidget* parent);
  static void RunPowerInBand(CWWindowThread& thread, QWidget* parent);
};

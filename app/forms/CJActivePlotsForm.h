#pragma once

#include <array>
#include <functional>

#include "app/forms/CJFormModel.h"
#include "core/WindowParamIds.h"

class CWUIThread;

// A window thread as the "Active Windows" dialog reaches it: the thread (null while it does not run)
// and the number of its visible flag.
struct CJWindowLink {
  CWUIThread* thread = nullptr;
  int visibleParamId = 0;
};

// The form of the "Active Windows" dialog: one box per plot and results window, checked when the
// window is visible. Show reads each window's visible flag; Apply sets every flag, shows the windows
// whose box is checked, and then, with "Automatically arrange windows" checked, asks for the
// arrangement.
class CJActivePlotsForm : public CJFormModel {
 public:
  // The arrangement box's control id; the window boxes' come from the window table.
  enum : int { kAutoArrange = 1035 };

  struct Row {
    int checkId;
    const char* label;
    WindowId window;
  };
  // The boxes in the dialog's order, which is also the order of the requests.
  static const std::array<Row, kNumWindows>& Rows();

  // link finds a window's thread; arrange runs after an Apply with kAutoArrange checked (the dialog
  // posts WM_ARRANGE_WINDOWS to the main window a little later). arrange may be empty.
  CJActivePlotsForm(std::function<CJWindowLink(WindowId)> link, std::function<void()> arrange);

 protected:
  // A failing window stops the reading; the boxes read until then keep their new state.
  void Load() override;
  void Apply() override;

 private:
  std::function<CJWindowLink(WindowId)> link_;
  std::function<void()> arrange_;
};

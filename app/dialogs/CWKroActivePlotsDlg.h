#pragma once

#include <chrono>
#include <functional>
#include <memory>

#include "app/dialogs/CWResidentDialog.h"
#include "app/forms/CJActivePlotsForm.h"

class CWWindowPort;
class QCheckBox;
class QPushButton;

// The "Active Windows" dialog (number DLG_ACTIVE_PLOTS of the UI manager): layout and bindings of
// CJActivePlotsForm, the window boxes in the groups "Plots" and "Results". With "Automatically arrange
// windows" checked, an Apply posts WM_ARRANGE_WINDOWS to the main window kArrangeDelay later, when
// the windows have had time to show.
class CWKroActivePlotsDlg : public CWResidentDialog {
 public:
  static constexpr std::chrono::milliseconds kArrangeDelay{300};

  // mainPort receives WM_ARRANGE_WINDOWS and must outlive the dialog.
  CWKroActivePlotsDlg(QWidget* mainWindow, std::function<void()> raiseMainWindow,
                      std::function<CJWindowLink(WindowId)> link, CWWindowPort& mainPort);

  // The box of a control id of CJActivePlotsForm.
  [[nodiscard]] QCheckBox* Box(int id) const;
  QPushButton* applyButton = nullptr;
  QPushButton* closeButton = nullptr;
};

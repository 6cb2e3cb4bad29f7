/*
 * Supplies a small but complete resident dialog for tests: a settings record, a form that moves it
 * between controls and a server thread, and a dialog that puts widgets over the form. Load fetches
 * the record with GetParam and fills the form state; Apply reads the state back into a record and
 * sends it with SetParam under the same id. The dialog hands the form to its base class first and
 * then binds widgets by control id, so the ids are what joins the two.
 */
#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <memory>
#include <string>

#include "app/dialogs/CWResidentDialog.h"
#include "app/forms/CJFormModel.h"
#include "app/forms/UnitFormatters.h"
#include "core/CWUIThread.h"

// The settings record of the test server, exchanged whole like a receiver's settings.
struct TestSettings {
  double centerHz = 2.4e9;
  int averages = 10;
  bool averaging = false;
  int window = 1;
  double sampleRateHz = 30.72e6;
  // Compares member by member with exact doubles, so a frequency that lost digits in its text
  // field makes two records unequal.
  friend bool operator==(const TestSettings&, const TestSettings&) = default;
};

// A form of the resident-dialog pattern over one record of a server thread.
class TestSettingsForm : public CJFormModel {
 public:
  // The ids count up from 1001 to 1007, so an entry inserted in the middle renumbers those after
  // it.
  enum : int {
    kCenter = 1001,
    kCenterUnits,
    kAverages,
    kAveraging,
    kWindow,
    kSampleRate,
    kSampleRateUnit,
  };

  TestSettingsForm(CWUIThread& server, int paramId)
      : CJFormModel("CWTestDlg"), server_(server), paramId_(paramId) {
    CJFormState& state = State();
    state.AddEdit(kCenter, "Center frequency");
    state.AddUnits(kCenterUnits, CJUnitsModel::kMHz);
    state.AddEdit(kAverages, "Number of averages");
    state.AddCheck(kAveraging, "Average the spectra");
    // The record stores the position in this list: its default of 1 is Hann, and reordering the
    // names would change what a stored number means.
    state.AddChoice(kWindow, "Window", {"Flat top", "Hann", "Gaussian"});
    state.AddText(kSampleRate);
    state.AddText(kSampleRateUnit);
  }

 protected:
  void Load() override {
    TestSettings settings;
    server_.GetParam(settings, paramId_);
    CJFormState& state = State();
    state.ShowWithUnits(kCenter, kCenterUnits, settings.centerHz, 6);
    state.SetText(kAverages, std::to_string(settings.averages));
    state.SetChecked(kAveraging, settings.averaging);
    state.SetIndex(kWindow, settings.window);
    state.ShowValueWithUnit(kSampleRate, kSampleRateUnit,
                            FormatSampleRateWithUnits(settings.sampleRateHz));
  }

  void Apply() override {
    const CJFormState& state = State();
    TestSettings settings;
    // The text counts in the chosen units, so 2400 with MHz selected goes out as 2.4e9 Hz.
    settings.centerHz = state.ReadWithUnits(kCenter, kCenterUnits);
    settings.averages = state.ReadInt(kAverages);
    settings.averaging = state.IsChecked(kAveraging);
    settings.window = state.GetIndex(kWindow);
    server_.SetParam(settings, paramId_);
  }

  void ControlChanged(int id) override {
    // Takes both ids because an edit of the frequency text can also change the units beside it.
    if (id == kCenter) State().HandleUnitLetter(kCenter, kCenterUnits);
    // Typing a count means averaging is wanted.
    if (id == kAverages) State().SetChecked(kAveraging, true);
  }

 private:
  // Held by reference, so the server thread must outlive the form and the dialog that owns it.
  CWUIThread& server_;
  const int paramId_;
};

// The thin dialog of the test form: layout and bindings only.
class TestSettingsDialog : public CWResidentDialog {
 public:
  TestSettingsDialog(CWUIThread& server, int paramId, QWidget* mainWindow,
                     std::function<void()> raiseMainWindow)
      : CWResidentDialog(std::make_unique<TestSettingsForm>(server, paramId), mainWindow,
                         std::move(raiseMainWindow)) {
    setWindowTitle("Test Settings");
    auto* grid = new QGridLayout;
    center = AddEditRow(grid, 0, TestSettingsForm::kCenter, TestSettingsForm::kCenterUnits);
    averages = AddEditRow(grid, 1, TestSettingsForm::kAverages);
    // The caption comes from the form state, which keeps the text in one place; the form already
    // exists here because the base class received it.
    averaging = new QCheckBox(
        QString::fromStdString(Form().State().GetLabel(TestSettingsForm::kAveraging)), this);
    grid->addWidget(averaging, 2, 1, 1, 2);
    BindCheck(TestSettingsForm::kAveraging, averaging);
    window = new QComboBox(this);
    grid->addWidget(new QLabel("Window", this), 3, 0);
    grid->addWidget(window, 3, 1);
    BindChoice(TestSettingsForm::kWindow, window);
    AddTextRow(grid, 4, "Sample rate", TestSettingsForm::kSampleRate,
               TestSettingsForm::kSampleRateUnit);

    applyButton = MakeApplyButton();
    closeButton = MakeCloseButton();
    auto* layout = new QVBoxLayout(this);
    // The grid was made without a parent; adding it to the dialog's own layout gives it one.
    layout->addLayout(grid);
    layout->addLayout(ButtonsAtRight({applyButton, closeButton}));
  }

  // Public so that tests can type and click directly. The widgets belong to the dialog through
  // Qt's parent links and must not be deleted through these pointers.
  QLineEdit* center = nullptr;
  QLineEdit* averages = nullptr;
  QCheckBox* averaging = nullptr;
  QComboBox* window = nullptr;
  QPushButton* applyButton = nullptr;
  QPushButton* closeButton = nullptr;
};

#include "app/dialogs/CWKroUserMathDlg.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

CWKroUserMathDlg::CWKroUserMathDlg(QWidget* mainWindow, std::function<void()> raiseMainWindow, CJThreadLink engine,
                                   CJThreadLink userMath, CJFileChooser& chooser)
    : CWResidentDialog(std::make_unique<CJUserMathForm>(std::move(engine), std::move(userMath), chooser), mainWindow,
                       std::move(raiseMainWindow)) {
  setWindowTitle("User Math");
  KeepMainWindowBehindOnApply();
  const CJFormState& state = Form().State();
  const auto label = [&state](int id) { return QString::fromStdString(state.GetLabel(id)); };
  useUserMath = new QCheckBox(label(CJUserMathForm::kUseUserMath), this);
  BindCheck(CJUserMathForm::kUseUserMath, useUserMath);
  libraryPath = new QLineEdit(this);
  BindEdit(CJUserMathForm::kLibraryPath, libraryPath);
  browseButton = MakeActionButton("Browse", CJUserMathForm::kBrowse);
  returnData = new QCheckBox(label(CJUserMathForm::kReturnData), this);
  BindCheck(CJUserMathForm::kReturnData, returnData);

  auto* path = new QHBoxLayout;
  path->addWidget(libraryPath, 1);
  path->addWidget(browseButton);
  applyButton = MakeApplyButton();
  closeButton = MakeCloseButton();
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(useUserMath);
  layout->addWidget(new QLabel(label(CJUserMathForm::kLibraryPath), this));
  layout->addLayout(path);
  layout->addWidget(returnData);
  layout->addLayout(ButtonsAtRight({applyButton, closeButton}));
}

/*
 * Moves error and message display from the reporting thread to the GUI thread. Waiting errors form
 * a chain: each dialog's end fetches the next error until none is left. Messages bypass that chain
 * and each get a box of their own.
 */
#include "app/CWGuiErrorPresenter.h"

#include <QCoreApplication>
#include <QMessageBox>

#include <functional>
#include <optional>
#include <utility>

#include "app/dialogs/CWErrorDialog.h"
#include "app/windows/PostToGuiThread.h"
#include "core/CJMessage.h"
#include "core/CJPendingErrors.h"
#include "core/ReportError.h"

namespace {

QMessageBox::Icon IconOf(CJMessageKind kind) {
  switch (kind) {
    case CJMessageKind::Warning:
      return QMessageBox::Warning;
    case CJMessageKind::Error:
      return QMessageBox::Critical;
    case CJMessageKind::Information:
      break;
  }
  // Also covers a value outside the enumeration.
  return QMessageBox::Information;
}

// Queues call to the GUI thread; once the application object is gone there is nothing to show on.
void PostPresenterCall(std::function<void()> call) {
  if (QCoreApplication* application = QCoreApplication::instance(); application != nullptr) {
    PostToGuiThread(*application, std::move(call));
  }
}

}  // namespace

void CWGuiErrorPresenter::OnErrorsPending() {
  // The queued call shares ownership, so the presenter lives until it has run; this requires that
  // a shared_ptr owns the presenter.
  PostPresenterCall([self = shared_from_this()] { self->ShowNextError(); });
}

void CWGuiErrorPresenter::ShowNextError() {
  const std::optional<CJError> error = PendingErrors().TakeNext();
  if (!error) return;
  auto* dialog = new CWErrorDialog(*error, parent_);
  // open() returns at once and no pointer is kept, so the dialog must delete itself.
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->setWindowModality(Qt::ApplicationModal);
  // Queued, so the next dialog opens from the event loop after this one has finished closing. The
  // application object is the context because it does not go away with the dialog.
  QObject::connect(dialog, &QDialog::finished, QCoreApplication::instance(),
                   [self = shared_from_this()] { self->ShowNextError(); }, Qt::QueuedConnection);
  dialog->open();
}

void CWGuiErrorPresenter::ShowMessage(const std::string& text, CJMessageKind kind, CWWindowPort* /*parent*/) {
  // The text is copied because the caller may have returned before the box is built.
  PostPresenterCall([self = shared_from_this(), text, kind] {
    auto* box = new QMessageBox(IconOf(kind), CJMessage::CaptionOf(kind), QString::fromStdString(text),
                                QMessageBox::Ok, self->parent_);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::ApplicationModal);
    box->open();
  });
}

#pragma once

#include <memory>
#include <string>

class CJError;
class CJErrorPresenter;
class CJPendingErrors;

// Ends the life of an error caught by an outermost handler (a thread step, a user action). While a
// remote client is connected it appends the error to the error log (CJErrorLog) and notifies the
// error-log dialog; without a log name it drops the error. Otherwise it queues the error for the
// presenter, which shows pending errors one at a time. Never throws and never waits for the GUI thread.
void ReportError(const CJError& error);
// The outermost handler's form: appends trail ("Class::Method") to the error's call trail and reports
// it as ReportError does.
void ReportErrorWith(CJError error, const std::string& trail);

// Installs the presenter of errors and messages; null restores the one that writes to standard error.
// Errors still waiting to be shown go to the new presenter.
void SetErrorPresenter(std::shared_ptr<CJErrorPresenter> presenter);
std::shared_ptr<CJErrorPresenter> GetErrorPresenter();
// The errors waiting for the presenter.
CJPendingErrors& PendingErrors();

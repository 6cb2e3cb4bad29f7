#include "app/forms/CJFormModel.h"

#include <new>

#include "core/CJError.h"
#include "core/CJMessage.h"
#include "core/ReportError.h"

namespace {

enum class FormHandlerOutcome { kRan, kRefused, kFailed };

// Runs a handler; a CJError or an exhausted memory is reported with the handler's name, as the
// outermost handler of a user action does, and a refusal is shown.
template <class F>
FormHandlerOutcome RunFormHandler(F handler, const std::string& handlerName) {
  try {
    handler();
    return FormHandlerOutcome::kRan;
  } catch (const CJFormRefusal& refusal) {
    CJMessage::Show(refusal.text, refusal.kind);
    return FormHandlerOutcome::kRefused;
  } catch (const CJError& error) {
    if (handlerName.empty()) {
      ReportError(error);
    } else {
      ReportErrorWith(error, handlerName);
    }
  } catch (const std::bad_alloc&) {
    ReportError(handlerName.empty() ? CJError(QERR_ALLOC) : CJError(QERR_ALLOC, handlerName));
  }
  return FormHandlerOutcome::kFailed;
}

}  // namespace

CJFormModel::CJFormModel(std::string dialogClassName)
    : dialogClassName_(std::move(dialogClassName)) {}

bool CJFormModel::OnShow() { return RunLoad(dialogClassName_ + "::OnShowWindow"); }

bool CJFormModel::RunLoad(const std::string& handlerName) {
  // A new show: what the last one showed is no longer what the controls stand for.
  state_.ForgetShown();
  // After an error the dialog shows what Load had filled in; only a refusal keeps it hidden.
  return RunFormHandler([this] { Load(); }, handlerName) != FormHandlerOutcome::kRefused;
}

bool CJFormModel::OnApply() {
  stayOpen_ = false;
  return RunFormHandler([this] { Apply(); }, dialogClassName_ + "::OnApplyButton") == FormHandlerOutcome::kRan &&
         !stayOpen_;
}

void CJFormModel::OnControlChanged(int id) {
  state_.MarkTouched(id);
  RunFormHandler([this, id] { ControlChanged(id); }, std::string());
}

void CJFormModel::ControlChanged(int) {}

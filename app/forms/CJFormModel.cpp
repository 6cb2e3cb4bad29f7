#include "app/forms/CJFormModel.h"

#include <new>

#include "core/CJError.h"
#include "core/CJMessage.h"
#include "core/ReportError.h"

namespace {

// Runs a handler; a CJError or an exhausted memory is reported with the handler's name, as the
// outermost handler of a user action does.
template <class F>
bool RunHandler(F handler, const std::string& handlerName) {
  try {
    handler();
    return true;
  } catch (const CJFormRefusal& refusal) {
    CJMessage::Show(refusal.text, CJMessage::kInformation);
  } catch (CJError& error) {
    if (!handlerName.empty()) error.AddToCallStack(handlerName);
    ReportError(error);
  } catch (const std::bad_alloc&) {
    ReportError(handlerName.empty() ? CJError(QERR_ALLOC) : CJError(QERR_ALLOC, handlerName));
  }
  return false;
}

}  // namespace

CJFormModel::CJFormModel(std::string dialogClassName)
    : dialogClassName_(std::move(dialogClassName)) {}

void CJFormModel::OnShow() { RunHandler([this] { Load(); }, dialogClassName_ + "::OnShowWindow"); }

bool CJFormModel::OnApply() {
  stayOpen_ = false;
  return RunHandler([this] { Apply(); }, dialogClassName_ + "::OnApplyButton") && !stayOpen_;
}

void CJFormModel::OnControlChanged(int id) {
  RunHandler([this, id] { ControlChanged(id); }, std::string());
}

void CJFormModel::ControlChanged(int) {}

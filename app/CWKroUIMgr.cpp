/*
 * Turns a request for a dialog into a post to the dialog host, after a test of the number that
 * differs between showing and refreshing. The test comes first, so a refused number throws and
 * nothing is posted.
 */
#include "app/CWKroUIMgr.h"

#include <cstdint>

#include "app/ResidentDialogTable.h"
#include "app/UIDialogIds.h"
#include "core/CJError.h"
#include "core/ThreadMessages.h"
#include "platform/CWWindowPort.h"

namespace {

constexpr char kUIMgrUnknownDialogMessage[] = "Unknown dialog type.";

}  // namespace

void CWKroUIMgr::ShowDialog(int dialog) {
  if (!IsShownDialog(dialog)) throw CJError(kUIMgrUnknownDialogMessage, "CWKroUIMgr::ShowDialog");
  dialogHost_.PostMessage(MSG_SHOW_DIALOG, static_cast<std::uintptr_t>(dialog), 0);
}

void CWKroUIMgr::RefreshDialog(int dialog) {
  if (!IsRefreshedDialog(dialog)) throw CJError(kUIMgrUnknownDialogMessage, "CWKroUIMgr::RefreshDialog");
  dialogHost_.PostMessage(MSG_REFRESH_DIALOG, static_cast<std::uintptr_t>(dialog), 0);
}

/*
 * Joins a document's name to the folder and hands the path to the injected opener; either failure
 * becomes a warning through the error presenter.
 */
#include "app/CJHelpDocuments.h"

#include <string>
#include <utility>

#include "app/MainFrameCommands.h"
#include "core/CJErrorPresenter.h"
#include "core/ReportError.h"

namespace {

// The format must contain "%s": its first occurrence is replaced by name.
void Warn(std::string_view format, std::string_view name) {
  const std::string message(format);
  const std::size_t at = message.find("%s");
  GetErrorPresenter()->ShowMessage(message.substr(0, at) + std::string(name) + message.substr(at + 2),
                                   CJMessageKind::Warning, nullptr);
}

}  // namespace

CJHelpDocuments::CJHelpDocuments(std::filesystem::path folder, Opener opener)
    : folder_(std::move(folder)), opener_(std::move(opener)) {}

void CJHelpDocuments::Open(std::string_view name) const {
  const std::filesystem::path file = folder_ / name;
  // With an error code, a failed lookup returns false instead of throwing, so it counts as
  // missing.
  std::error_code ignored;
  if (!std::filesystem::exists(file, ignored)) {
    Warn(kMissingHelpMessage, name);
    return;
  }
  if (!opener_(file)) Warn(kUnopenedHelpMessage, file.string());
}

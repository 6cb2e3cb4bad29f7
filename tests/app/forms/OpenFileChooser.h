#pragma once

#include <optional>
#include <string>

#include "app/forms/CJFileChooser.h"

// Answers every open dialog with answer (none: the user cancelled) and remembers the filter it was
// offered; save and folder dialogs are cancelled.
class OpenFileChooser : public CJFileChooser {
 public:
  std::optional<std::string> ChooseFileToOpen(const CJFileChooserRequest& request) override {
    filter = request.filter;
    return answer;
  }
  std::optional<std::string> ChooseFileToSave(const CJFileChooserRequest&) override { return std::nullopt; }
  std::optional<std::string> ChooseFolder(const CJFileChooserRequest&) override { return std::nullopt; }

  std::optional<std::string> answer;
  std::string filter;
};

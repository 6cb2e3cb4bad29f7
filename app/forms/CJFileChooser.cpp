/*
 * Converts between the "Name|patterns||" filter text and a list of filters, and works out the file
 * name that goes with a chosen filter. The default save-with-filter dialog is built on the plain
 * save dialog.
 */
#include "app/forms/CJFileChooser.h"

#include <algorithm>
#include <cstddef>
#include <utility>

#include "datafiles/CJFileUtils.h"

namespace {

// Keeps empty parts, the last one too: "a||" split at '|' gives "a", "" and "". An empty text
// gives one empty part.
std::vector<std::string> Split(const std::string& text, char separator) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  while (start <= text.size()) {
    const std::size_t end = std::min(text.find(separator, start), text.size());
    parts.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return parts;
}

}  // namespace

std::vector<CJFileFilter> ParseFileFilter(const std::string& filter) {
  const std::vector<std::string> parts = Split(filter, '|');
  std::vector<CJFileFilter> filters;
  // Name and patterns alternate; the closing "||" leaves empty parts that end the list.
  for (std::size_t k = 0; k + 1 < parts.size(); k += 2) {
    if (parts[k].empty()) break;
    CJFileFilter entry{parts[k], {}};
    for (const std::string& pattern : Split(parts[k + 1], ';')) {
      if (!pattern.empty()) entry.patterns.push_back(pattern);
    }
    if (!entry.patterns.empty()) filters.push_back(std::move(entry));
  }
  return filters;
}

std::string MakeFileFilter(const std::vector<CJFileFilter>& filters) {
  std::string text;
  for (const CJFileFilter& filter : filters) {
    text += filter.name + "|";
    for (std::size_t k = 0; k < filter.patterns.size(); ++k) text += (k == 0 ? "" : ";") + filter.patterns[k];
    text += "|";
  }
  // The extra '|' forms the closing "||"; an empty list gives just "|".
  return text + "|";
}

std::string FileNameForFilter(const std::string& name, const CJFileFilter& filter) {
  if (name.empty() || filter.patterns.size() != 1) return name;
  const std::string& pattern = filter.patterns.front();
  // The search starts at 1 to skip the leading star: "*.iqtxt" passes, while "*.*" and "*.a;*.b"
  // do not.
  const bool oneExtension = pattern.size() > 2 && pattern.starts_with("*.") &&
                            pattern.find_first_of("*?;", 1) == std::string::npos;
  if (!oneExtension) return name;
  // Dropping only the star keeps the dot of the extension.
  return CJFileUtils::GetPathWithName(name) + pattern.substr(1);
}

std::optional<CJChosenFile> CJFileChooser::ChooseFileToSaveWithFilter(const CJFileChooserRequest& request) {
  std::optional<std::string> path = ChooseFileToSave(request);
  if (!path) return std::nullopt;
  return CJChosenFile{std::move(*path), request.filterIndex};
}

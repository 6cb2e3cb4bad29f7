#include "core/CJRecallRefusals.h"

#include "core/CJError.h"

void CJRecallRefusals::Add(std::string_view key, std::string_view fileText, const std::string& reason) {
  std::string line = "Settings file: \"";
  line += key;
  line += " = ";
  line += fileText;
  line += "\" refused, the setting keeps its value. ";
  line += reason;
  lines_.push_back(std::move(line));
}

void CJRecallRefusals::Add(const CJRecallRefusals& more) {
  lines_.insert(lines_.end(), more.lines_.begin(), more.lines_.end());
}

void CJRecallRefusals::ThrowIfAny() const {
  if (lines_.empty()) return;
  std::string message = lines_.front();
  for (std::size_t k = 1; k < lines_.size(); ++k) message += "\n" + lines_[k];
  throw CJError(message);
}

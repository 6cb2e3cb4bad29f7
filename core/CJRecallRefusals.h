#pragma once

#include <string>
#include <string_view>
#include <vector>

// The values of a settings file that a recall refused because its record's check does not take them
// (a symbol rate no receiver measures with, a centre frequency no board tunes to). A refused value
// leaves its setting as it was and the rest of the record is recalled all the same; each is named by
// its line of the file and the reason, and once the recall is done they are thrown as one error (the
// error dialog, or the error log while a client is connected; the status bar shows its first line).
class CJRecallRefusals {
 public:
  // Notes the line "key = fileText" of the file, refused for reason (the check's message).
  void Add(std::string_view key, std::string_view fileText, const std::string& reason);
  void Add(const CJRecallRefusals& more);

  [[nodiscard]] bool IsEmpty() const { return lines_.empty(); }
  // One line per refused value, in the order of the recall: "Settings file: "PSKRcvr:Symbol rate = 16"
  // refused, the setting keeps its value. Invalid symbol rate: ...".
  [[nodiscard]] const std::vector<std::string>& GetLines() const { return lines_; }
  // Throws them as one CJError whose message holds the lines, one under the other; nothing when there
  // are none.
  void ThrowIfAny() const;

 private:
  std::vector<std::string> lines_;
};

#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

// What a form asks of a file dialog.
struct CJFileChooserRequest {
  std::string title;        // empty: the platform's own caption
  std::string filter;       // the system's filter text: "Name|*.a;*.b|Name 2|*.c||"
  std::string initialName;  // the file name (or path) offered first; may be empty
  int filterIndex = 0;      // the filter offered first, counted from 0
  // Save dialogs: choosing a filter of one "*.ext" pattern gives the typed name that extension
  // (FileNameForFilter); a filter of several patterns leaves it.
  bool renameByFilter = false;
  // Saves whose caller completes the chosen name (appends an extension): the name that will be
  // written for a chosen path and filter (counted from 0). The chooser asks before replacing that
  // file rather than the one typed. Empty: the typed name is written.
  std::function<std::string(const std::string& path, int filterIndex)> writtenName = nullptr;
};

// A file to save and the filter the user chose for it (counted from 0).
struct CJChosenFile {
  std::string path;
  int filterIndex = 0;
  friend bool operator==(const CJChosenFile&, const CJChosenFile&) = default;
};

// One filter of a filter text: its name and its patterns.
struct CJFileFilter {
  std::string name;
  std::vector<std::string> patterns;
  friend bool operator==(const CJFileFilter&, const CJFileFilter&) = default;
};

// Splits "Name|*.a;*.b|Name 2|*.c||" into its filters, in order; a name without patterns is dropped.
std::vector<CJFileFilter> ParseFileFilter(const std::string& filter);
// The filter text of filters, in order: the reverse of ParseFileFilter.
std::string MakeFileFilter(const std::vector<CJFileFilter>& filters);

// The name a save dialog shows once the user chose filter: for a filter of the one pattern "*.ext",
// the name without its extension followed by ".ext" ("run/a.b.iqbin" with "*.iqtxt" gives
// "run/a.b.iqtxt", "a" gives "a.iqtxt"); an empty name or any other filter leaves the name.
std::string FileNameForFilter(const std::string& name, const CJFileFilter& filter);

// The file and folder dialogs that forms run (Browse, Save Settings, Recall Settings). The GUI gives
// forms the Qt chooser; tests inject one that answers without a screen. Every answer is a full path,
// so no caller depends on the process's current folder.
class CJFileChooser {
 public:
  virtual ~CJFileChooser() = default;
  // An existing file; none when the user cancelled.
  virtual std::optional<std::string> ChooseFileToOpen(const CJFileChooserRequest& request) = 0;
  // A file to write, in an existing folder; replacing an existing file (the written name, when the
  // request gives one) was confirmed by the user. None when the user cancelled.
  virtual std::optional<std::string> ChooseFileToSave(const CJFileChooserRequest& request) = 0;
  // As ChooseFileToSave, with the filter the user chose (image saves take their format from it).
  // Unless a chooser knows better, the filter is the one offered first.
  virtual std::optional<CJChosenFile> ChooseFileToSaveWithFilter(const CJFileChooserRequest& request);
  // An existing folder (initialName: the folder to start in); none when the user cancelled.
  virtual std::optional<std::string> ChooseFolder(const CJFileChooserRequest& request) = 0;
};

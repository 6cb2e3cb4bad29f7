#pragma once

#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

class CJDataFileInfo;
class CJFileDataRequest;
class CJModFileInfo;

// What a slot of the data manager tells its reader on each call.
struct CJSlotContext {
  // The slot's file name (UTF-8 path).
  const std::string& fileName;
  // The slot's detected INPUT_FILE_TYPE: a reader that serves several types reads it.
  int fileType;
  // Sample rate and centre frequency that the user gave for text files that carry none.
  double txtSampleRateHz;
  double txtCenterFreqHz;
};

// How the file data manager (CJMultiDataMgr) drives the reader of one capture format in one slot.
// Each format's reader class stays a plain class; a small adapter derived from this interface maps the
// manager's calls onto it, and one line in CJSlotReaderKinds.cpp hands the manager that adapter for
// the format's INPUT_FILE_TYPE codes. Every slot owns one adapter of each kind.
//
// The manager checks the slot, detects the type, catches and appends its own trail line; an adapter
// only does its format's part.
class CJSlotReader {
 public:
  virtual ~CJSlotReader() = default;

  // The slot has a new name of one of this reader's types.
  virtual void SetFileName(const std::string& fileName) = 0;
  // Reads the file's header and fills info (which arrives with the values of a new CJDataFileInfo);
  // the type's replacements from the slot's text settings included.
  virtual void GetFileInfo(const CJSlotContext& slot, CJDataFileInfo& info) = 0;
  // Fills request.Samples() and the request's outputs for a read that is not empty (the manager
  // handles a request for no samples, empties the raw array and applies normalising afterwards).
  virtual void ReadFileData(const CJSlotContext& slot, CJFileDataRequest& request) = 0;
  // Streamed formats: open the data file for block reads and close it. Others ignore both.
  virtual void OpenDataFile(const CJSlotContext& slot) { static_cast<void>(slot); }
  virtual void CloseDataFile() {}
  // The modulation record that the last header read found, or null when the format has none.
  [[nodiscard]] virtual const CJModFileInfo* GetModFileInfo() const { return nullptr; }
};

// One kind of reader: the name under which file dialogs offer its files (kinds of one name share a
// filter), the INPUT_FILE_TYPE codes it serves and how to make one.
struct CJSlotReaderKind {
  std::string formatName;
  std::vector<int> fileTypes;
  std::function<std::unique_ptr<CJSlotReader>()> make;
};

// The readers the system has, one kind per capture format (CJSlotReaderKinds.cpp).
[[nodiscard]] std::vector<CJSlotReaderKind> StandardSlotReaderKinds();

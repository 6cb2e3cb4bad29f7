#pragma once

#include <atomic>
#include <memory>

#include "core/CWUIThread.h"

class CJMultiDataMgr;

// Parameter ids of the data manager thread's get and set requests; the request's index is the file
// slot 0 to 3 unless noted. Values travel as owned copies.
enum DATAMGR_PARAM : int {
  DATAMGR_PARAM_FILE_ACTIVE = 1,      // bool: the slot's active flag
  DATAMGR_PARAM_TXT_FILE_TYPE = 2,    // int: the slot's text-file type (sets of 6 to 13 only)
  DATAMGR_PARAM_TXT_SAMPLE_RATE = 3,  // double, Hz
  DATAMGR_PARAM_TXT_CENTER_FREQ = 4,  // double, Hz
  DATAMGR_PARAM_INPUT_FILE_TYPE = 5,  // int, get only: the detected INPUT_FILE_TYPE
  DATAMGR_PARAM_IQ_FILE_NAME = 6,     // std::string: the slot's file name (empty when none)
  DATAMGR_PARAM_IQ_FILE_INFO = 7,     // CJDataFileInfo, get only
  DATAMGR_PARAM_MOD_FILE_INFO = 8,    // CJModFileInfo, get only
  DATAMGR_PARAM_READ_DATA = 9,        // CJFileDataRequest, set only (SetParamInOut): the block read
  DATAMGR_PARAM_ROOT_FILE_NAME = 10,  // std::string, get only: name without folder and extension
  DATAMGR_PARAM_NORMALIZE = 11,       // bool: the normalise flag (index ignored)
  DATAMGR_PARAM_FILE_CHANGES = 12,    // std::int64_t, get only: file names given to the slot so far
};

// The slot of the main input file, which the receivers read block by block.
inline constexpr int kDataMgrInputSlot = 0;
// The slot that holds the correlating receiver's reference waveform: its dialog names the file, the
// engine reads it whole when a run is prepared.
inline constexpr int kDataMgrReferenceSlot = 1;

// The thread that owns the file data manager and serves every request for it, one at a time in queue
// order; other threads reach the manager only through its queue. Besides the get and set requests it
// serves the settings messages and MSG_DATA_OPEN_DATA_FILE, MSG_DATA_CLOSE_DATA_FILE (slot = the
// message parameter) and MSG_DATA_HANDLE_NEW_FILE (the input slot). A no-wait set is not served: it is
// reported as unhandled and the thread goes on.
class CWMultiDataMgrThread : public CWUIThread {
 public:
  // The thread with a manager holding the system's readers.
  CWMultiDataMgrThread();
  // The thread with the given manager (tests give one with their own readers).
  explicit CWMultiDataMgrThread(std::unique_ptr<CJMultiDataMgr> manager);
  // Ends the thread, then deletes the manager with its readers and open files.
  ~CWMultiDataMgrThread() override;

 protected:
  void OnMsgGetParam(CWGetSetData& request) override;
  void OnMsgSetParam(CWGetSetData& request) override;
  void OnMsgSaveSettings(CJAppSettings& settings) override;
  void OnMsgRecallSettings(CJAppSettings& settings) override;
  void OnThreadMessage(const CWThreadMessage& message) override;

 private:
  void OnMsgDataOpenDataFile(int slot);
  void OnMsgDataCloseDataFile(int slot);
  void OnMsgDataHandleNewFile();
  // The slot's name; CJMultiDataMgr::NoFileMessage when it has none (the name getter's trail on a bad
  // slot).
  void RequireFileName(int slot) const;

  std::unique_ptr<CJMultiDataMgr> manager_;
};

// The application's data manager thread; set at start-up before the engine starts, cleared when the
// thread object is deleted at shut-down.
extern std::atomic<CWMultiDataMgrThread*> gDataMgrThread;

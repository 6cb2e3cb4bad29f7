/*
 * Puts a CJMultiDataMgr behind a thread's message interface. Parameter requests arrive as
 * CWGetSetData, whose index is the slot and whose id selects the manager call; opening, closing
 * and new-file notices arrive as plain thread messages. The handlers take no lock themselves and
 * keep no file state, so the manager holds it all. Each one passes its own name to
 * CJ_RETHROW_WITH, so an error carries the path it took.
 */
#include "datafiles/CWMultiDataMgrThread.h"

#include <string>
#include <utility>

#include "core/CJError.h"
#include "core/CWGetSetData.h"
#include "core/CWThreadQueue.h"
#include "datafiles/CJDataFileInfo.h"
#include "datafiles/CJFileDataRequest.h"
#include "datafiles/CJModFileInfo.h"
#include "datafiles/CJMultiDataMgr.h"

// Starts null, and neither the constructor nor the destructor here sets it. Code that reads it
// must allow for null.
std::atomic<CWMultiDataMgrThread*> gDataMgrThread{nullptr};

namespace {

// A message parameter as a slot; values beyond int stay invalid instead of wrapping into a slot.
int SlotOf(std::int64_t param) {
  // The range is tested in 64 bits before the cast: 4294967296 gives -1, where a plain cast to int
  // would give slot 0.
  return (param >= 0 && param < CJMultiDataMgr::kNumSlots) ? static_cast<int>(param) : -1;
}

}  // namespace

CWMultiDataMgrThread::CWMultiDataMgrThread()
    : CWMultiDataMgrThread(std::make_unique<CJMultiDataMgr>()) {}

CWMultiDataMgrThread::CWMultiDataMgrThread(std::unique_ptr<CJMultiDataMgr> manager)
    : CWUIThread("CWMultiDataMgrThread"), manager_(std::move(manager)) {
  // Tests the member, because the parameter has already been moved from and is null by now.
  if (!manager_) throw CJError(QERR_NULL_INPUT, "CWMultiDataMgrThread::CWMultiDataMgrThread");
}

// Members are destroyed before the base class, so leaving the shutdown to the base would let a
// handler run after manager_ is gone.
CWMultiDataMgrThread::~CWMultiDataMgrThread() {
  // The handlers use the manager: the thread ends before the manager goes.
  Shutdown();
}

static_assert(kDataMgrReferenceSlot == CJMultiDataMgr::kReferenceSlot);

// Guards the requests that need a file's contents. Plain settings and name queries skip it, so
// asking an unused slot for its name gives an empty string, not an error.
void CWMultiDataMgrThread::RequireFileName(int slot) const {
  if (manager_->GetIQFileName(slot).empty()) throw CJError(CJMultiDataMgr::NoFileMessage(slot));
}

void CWMultiDataMgrThread::OnMsgGetParam(CWGetSetData& request) {
  try {
    const int slot = request.GetIndex();
    switch (request.GetParamId()) {
      case DATAMGR_PARAM_FILE_ACTIVE:
        request.SetValue(manager_->GetIsFileActive(slot));
        break;
      case DATAMGR_PARAM_TXT_FILE_TYPE:
        request.SetValue(manager_->GetTxtFileType(slot));
        break;
      case DATAMGR_PARAM_TXT_SAMPLE_RATE:
        request.SetValue(manager_->GetTxtSampleRate(slot));
        break;
      case DATAMGR_PARAM_TXT_CENTER_FREQ:
        request.SetValue(manager_->GetTxtCenterFreq(slot));
        break;
      case DATAMGR_PARAM_INPUT_FILE_TYPE:
        request.SetValue(manager_->GetInputFileType(slot));
        break;
      case DATAMGR_PARAM_IQ_FILE_NAME:
        request.SetValue(std::string(manager_->GetIQFileName(slot)));
        break;
      case DATAMGR_PARAM_IQ_FILE_INFO:
        RequireFileName(slot);
        request.SetValue(manager_->GetIQFileInfo(slot));
        break;
      case DATAMGR_PARAM_MOD_FILE_INFO:
        RequireFileName(slot);
        request.SetValue(manager_->GetModFileInfo(slot));
        break;
      case DATAMGR_PARAM_ROOT_FILE_NAME:
        request.SetValue(std::string(manager_->GetRootFileName(slot)));
        break;
      case DATAMGR_PARAM_NORMALIZE:
        // Normalising is one setting for the whole manager; the request's index is ignored here
        // and in OnMsgSetParam.
        request.SetValue(manager_->GetNormalize());
        break;
      case DATAMGR_PARAM_FILE_CHANGES:
        request.SetValue(manager_->GetFileChanges(slot));
        break;
      default:
        throw CJError(kUnknownParameterMessage);
    }
  }
  CJ_RETHROW_WITH("CWMultiDataMgrThread::OnMsgGetParam")
}

void CWMultiDataMgrThread::OnMsgSetParam(CWGetSetData& request) {
  try {
    const int slot = request.GetIndex();
    switch (request.GetParamId()) {
      case DATAMGR_PARAM_FILE_ACTIVE:
        manager_->SetIsFileActive(request.GetValue<bool>(), slot);
        break;
      case DATAMGR_PARAM_TXT_FILE_TYPE:
        manager_->SetTxtFileType(request.GetValue<int>(), slot);
        break;
      case DATAMGR_PARAM_TXT_SAMPLE_RATE:
        manager_->SetTxtSampleRate(request.GetValue<double>(), slot);
        break;
      case DATAMGR_PARAM_TXT_CENTER_FREQ:
        manager_->SetTxtCenterFreq(request.GetValue<double>(), slot);
        break;
      case DATAMGR_PARAM_IQ_FILE_NAME:
        manager_->SetIQFileName(request.GetValue<std::string>(), slot);
        break;
      // A read travels as a set request because the caller's CJFileDataRequest is filled in place
      // through a mutable reference. The braces keep that reference out of the later cases, which
      // could not otherwise be jumped to.
      case DATAMGR_PARAM_READ_DATA: {
        CJFileDataRequest& read = request.GetMutableValue<CJFileDataRequest>();
        // A reader that prepared for another file must not get blocks of this one (nor the error of
        // a file not yet opened): it is told, and prepares again.
        read.fileReplaced = read.fileChanges >= 0 && read.fileChanges != manager_->GetFileChanges(slot);
        // A request prepared at change count 3 is turned away once the slot's count is 4, while a
        // negative count skips the comparison. This path ends without an error, so the caller must
        // look at fileReplaced before using any samples.
        if (read.fileReplaced) {
          read.Reset();
          break;
        }
        // The slot read is the slot checked, so a reference read of slot 1 works without a main file.
        RequireFileName(slot);
        manager_->ReadFileData(read, slot);
        break;
      }
      case DATAMGR_PARAM_NORMALIZE:
        manager_->SetNormalize(request.GetValue<bool>());
        break;
      default:
        throw CJError(kUnknownParameterMessage);
    }
  }
  CJ_RETHROW_WITH("CWMultiDataMgrThread::OnMsgSetParam")
}

void CWMultiDataMgrThread::OnMsgSaveSettings(CJAppSettings& settings) {
  try {
    manager_->SaveSettings(settings);
  }
  CJ_RETHROW_WITH("CWMultiDataMgrThread::OnMsgSaveSettings")
}

void CWMultiDataMgrThread::OnMsgRecallSettings(CJAppSettings& settings) {
  try {
    manager_->RecallSettings(settings);
  }
  CJ_RETHROW_WITH("CWMultiDataMgrThread::OnMsgRecallSettings")
}

// Slot numbers are narrowed here, so the handlers get a slot in range or -1, which goes on to the
// manager unchanged. Ids not listed go to the base class, which must still see its own messages.
void CWMultiDataMgrThread::OnThreadMessage(const CWThreadMessage& message) {
  switch (message.id) {
    case MSG_DATA_OPEN_DATA_FILE:
      OnMsgDataOpenDataFile(SlotOf(message.param));
      break;
    case MSG_DATA_CLOSE_DATA_FILE:
      OnMsgDataCloseDataFile(SlotOf(message.param));
      break;
    case MSG_DATA_HANDLE_NEW_FILE:
      OnMsgDataHandleNewFile();
      break;
    default:
      CWUIThread::OnThreadMessage(message);
  }
}

void CWMultiDataMgrThread::OnMsgDataOpenDataFile(int slot) {
  try {
    manager_->OpenDataFile(slot);
  }
  CJ_RETHROW_WITH("CWMultiDataMgrThread::OnMsgDataOpenDataFile")
}

void CWMultiDataMgrThread::OnMsgDataCloseDataFile(int slot) {
  try {
    manager_->CloseDataFile(slot);
  }
  CJ_RETHROW_WITH("CWMultiDataMgrThread::OnMsgDataCloseDataFile")
}

// The message's parameter is not used: a new-file notice concerns the input slot only.
void CWMultiDataMgrThread::OnMsgDataHandleNewFile() {
  try {
    manager_->HandleNewFile(kDataMgrInputSlot);
  }
  CJ_RETHROW_WITH("CWMultiDataMgrThread::OnMsgDataHandleNewFile")
}

/*
 * Routes each request for one of four file slots to the format reader that fits the slot's file.
 * SetIQFileName is where a file enters: it stamps the file, stores the name, derives the root name
 * and lets HandleNewFile detect the type and inform the reader. Later calls check the index
 * through SlotAt, pick the reader by the stored type through ReaderOf and hand it the slot's
 * values through ContextOf. The stored type therefore steers everything that follows, and the
 * information requests and OpenDataFile detect it again only while it is still none.
 */
#include "datafiles/CJMultiDataMgr.h"

#include <sys/stat.h>

#include <algorithm>
#include <string>
#include <utility>

#include "core/CJAppSettings.h"
#include "core/CJArrayMath.h"
#include "core/CJCArrayTD.h"
#include "core/CJCIArrayTD.h"
#include "core/CJError.h"
#include "datafiles/CJFileDataRequest.h"
#include "datafiles/CJFileUtils.h"

namespace {

bool IsTxtFileType(int type) { return type >= kFirstTxtFileType && type <= kLastTxtFileType; }

// The settings-key prefix of a slot.
std::string KeyPrefix(int slot) { return "DataManager:File " + std::to_string(slot) + ":"; }

}  // namespace

CJMultiDataMgr::CJMultiDataMgr() : CJMultiDataMgr(StandardSlotReaderKinds()) {}

CJMultiDataMgr::CJMultiDataMgr(const std::vector<CJSlotReaderKind>& readerKinds) {
  for (Slot& slot : slots_) {
    for (const CJSlotReaderKind& kind : readerKinds) {
      // The vector owns the reader and the table below only points to it. Growth of the vector
      // moves the unique_ptr, not the reader, so the pointers stay valid as long as the slot keeps
      // its readers.
      CJSlotReader* const reader = slot.readers.emplace_back(kind.make()).get();
      for (const int type : kind.fileTypes) {
        // Keeps the index inside readerOfType and leaves type none without a reader. One reader
        // may serve several types; when two kinds name the same type, the later one takes the
        // table entry.
        if (type > INPUT_FILE_TYPE_NONE && type < INPUT_FILE_TYPE_COUNT) {
          slot.readerOfType[static_cast<std::size_t>(type)] = reader;
        }
      }
    }
  }
}

CJMultiDataMgr::~CJMultiDataMgr() = default;

CJMultiDataMgr::Slot& CJMultiDataMgr::SlotAt(int slot, const char* context) {
  // The bounds check lives in the const overload alone. Casting const away is well defined here
  // because this object is not const; as_const only selects the overload.
  return const_cast<Slot&>(std::as_const(*this).SlotAt(slot, context));
}

const CJMultiDataMgr::Slot& CJMultiDataMgr::SlotAt(int slot, const char* context) const {
  if (slot < 0 || slot >= kNumSlots) {
    throw context != nullptr ? CJError(kInvalidSlotMessage, context) : CJError(kInvalidSlotMessage);
  }
  return slots_[static_cast<std::size_t>(slot)];
}

CJSlotContext CJMultiDataMgr::ContextOf(const Slot& slot) {
  // Built anew for each reader call, so a sample rate or centre frequency set after the name still
  // reaches the reader with its next request.
  return CJSlotContext{slot.fileName, slot.fileType, slot.txtSampleRateHz, slot.txtCenterFreqHz};
}

CJSlotReader* CJMultiDataMgr::ReaderOf(const Slot& slot) {
  // The range test must come before the table lookup. A type inside the range that no reader kind
  // claimed also ends as null, because the table starts with null entries.
  const bool known = slot.fileType > INPUT_FILE_TYPE_NONE && slot.fileType < INPUT_FILE_TYPE_COUNT;
  return known ? slot.readerOfType[static_cast<std::size_t>(slot.fileType)] : nullptr;
}

// ---- Slot settings -----------------------------------------------------------------------------

void CJMultiDataMgr::SetIsFileActive(bool active, int slot) {
  SlotAt(slot, "CJMultiDataMgr::SetIsFileActive").active = active;
}
bool CJMultiDataMgr::GetIsFileActive(int slot) const {
  return SlotAt(slot, "CJMultiDataMgr::GetIsFileActive").active;
}

void CJMultiDataMgr::SetTxtFileType(int txtFileType, int slot) {
  Slot& s = SlotAt(slot, "CJMultiDataMgr::SetTxtFileType");
  // A refused value keeps the previous layout. Since 0 is outside the range too, a slot that once
  // had a layout cannot be set back to none here.
  if (IsTxtFileType(txtFileType)) s.txtFileType = txtFileType;
}
int CJMultiDataMgr::GetTxtFileType(int slot) const {
  return SlotAt(slot, "CJMultiDataMgr::GetTxtFileType").txtFileType;
}

void CJMultiDataMgr::SetTxtSampleRate(double sampleRateHz, int slot) {
  SlotAt(slot, "CJMultiDataMgr::SetTxtSampleRate").txtSampleRateHz = sampleRateHz;
}
double CJMultiDataMgr::GetTxtSampleRate(int slot) const {
  return SlotAt(slot, "CJMultiDataMgr::GetTxtSampleRate").txtSampleRateHz;
}

void CJMultiDataMgr::SetTxtCenterFreq(double centerFreqHz, int slot) {
  SlotAt(slot, "CJMultiDataMgr::SetTxtCenterFreq").txtCenterFreqHz = centerFreqHz;
}
double CJMultiDataMgr::GetTxtCenterFreq(int slot) const {
  return SlotAt(slot, "CJMultiDataMgr::GetTxtCenterFreq").txtCenterFreqHz;
}

int CJMultiDataMgr::GetInputFileType(int slot) const {
  return SlotAt(slot, "CJMultiDataMgr::GetInputFileType").fileType;
}

const std::string& CJMultiDataMgr::GetIQFileName(int slot) const {
  return SlotAt(slot, "CJMultiDataMgr::GetIQFileName").fileName;
}
std::int64_t CJMultiDataMgr::GetFileChanges(int slot) const {
  return SlotAt(slot, "CJMultiDataMgr::GetFileChanges").fileChanges;
}
const std::string& CJMultiDataMgr::GetRootFileName(int slot) const {
  return SlotAt(slot, "CJMultiDataMgr::GetRootFileName").rootName;
}

// ---- Names and types -----------------------------------------------------------------------------

const std::vector<CJMultiDataMgr::NameMarker>& CJMultiDataMgr::GetNameMarkers() {
  // The order matters where one marker contains another: ".BIN" and ".TXT" are in ".BIN.TXT", ".WV"
  // is in ".WVH" and ".WVD".
  static const std::vector<NameMarker> markers = [] {
    std::vector<int> txtLayouts;
    for (int type = kFirstTxtFileType; type <= kLastTxtFileType; ++type) txtLayouts.push_back(type);
    // The third value of an entry is byLayout and the fourth readByReader; entries without them
    // take the defaults, false and true.
    return std::vector<NameMarker>{
        {".XHDR", {INPUT_FILE_TYPE_XDAT}},
        {".XDAT", {INPUT_FILE_TYPE_XDAT}},
        {".XMRK", {INPUT_FILE_TYPE_XDAT}, false, false},
        {".SIQH", {INPUT_FILE_TYPE_SIQ}},
        {".SIQD", {INPUT_FILE_TYPE_SIQ}},
        {".BIN.TXT", {INPUT_FILE_TYPE_AGILENT_BIN}},
        {".BIN", {INPUT_FILE_TYPE_AGILENT_BIN}},
        {".IQBIN", {INPUT_FILE_TYPE_IQBIN}},
        {".IQTXT", {INPUT_FILE_TYPE_IQTXT}},
        {".WVH", {INPUT_FILE_TYPE_RS_WVDH}},
        {".WVD", {INPUT_FILE_TYPE_RS_WVDH}},
        {".WV", {INPUT_FILE_TYPE_RS_WV}},
        {".TXT", txtLayouts, true},
        {".CSV", {INPUT_FILE_TYPE_GENERIC_TIQ_CSV}, true},
    };
  }();
  return markers;
}

int CJMultiDataMgr::GetFileTypeFromName(std::string_view name, int txtFileType) {
  for (const NameMarker& marker : GetNameMarkers()) {
    if (!CJFileUtils::NameHasMarker(name, marker.text)) continue;
    if (!marker.byLayout) return marker.fileTypes.front();
    // The first marker found decides, and no later one is tried. A name with ".CSV" and text type
    // 7 gives none, because that marker lists only the layout 11; with text type 11 it gives 11.
    return std::ranges::find(marker.fileTypes, txtFileType) != marker.fileTypes.end() ? txtFileType
                                                                                       : INPUT_FILE_TYPE_NONE;
  }
  return INPUT_FILE_TYPE_NONE;
}

void CJMultiDataMgr::SetRootFileName(Slot& slot) {
  slot.rootName.clear();
  // The type of the former file must not outlive its name. SetIQFileName calls HandleNewFile
  // straight afterwards to detect the new one, and if deriving the root name fails the slot stays
  // unrecognised.
  slot.fileType = INPUT_FILE_TYPE_NONE;
  if (!slot.fileName.empty()) slot.rootName = CJFileUtils::GetName(slot.fileName);
}

CJMultiDataMgr::FileStamp CJMultiDataMgr::StampOf(const std::string& name) {
  struct stat info {};
  // The default stamp has a size of -1, which no real file has, so a missing file differs from an
  // empty one. Two failed lookups compare equal: setting the same name of a missing file twice
  // counts as no change.
  if (::stat(name.c_str(), &info) != 0) return {};
  // Seconds and nanoseconds become one number: 2 s and 5 ns give 2000000005. Device and inode also
  // reveal a file that was replaced by another of equal size and time.
  return {static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino),
          static_cast<std::int64_t>(info.st_size),
          static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec};
}

void CJMultiDataMgr::SetIQFileName(std::string_view name, int slot) {
  try {
    Slot& s = SlotAt(slot, nullptr);
    // Copied first because name may view the slot's own string, which GetIQFileName hands out by
    // reference and the assignment below overwrites. After that assignment only the length of name
    // is used.
    const std::string named(name);
    // Taken before the reader is told of the file, so that a write coming later shows as a
    // different stamp the next time this name is set.
    const FileStamp stamp = named.empty() ? FileStamp{} : StampOf(named);
    // A client or a dialog that sends its whole configuration again must not start a run over.
    if (!named.empty() && named == s.fileName && stamp == s.fileStamp &&
        GetFileTypeFromName(named, s.txtFileType) == s.fileType) {
      // Reached only when name, stamp and type all agree. If the text layout went from 6 to 7
      // meanwhile, a ".TXT" name stored as type 6 is now detected as 7 and is handled as a new
      // file.
      return;
    }
    s.fileName = named;
    s.fileStamp = stamp;
    if (name.empty()) {
      // Counts even when the slot was already empty. The type and root name keep their last
      // values; information requests refuse the slot by its empty name.
      ++s.fileChanges;
      return;
    }
    SetRootFileName(s);
    HandleNewFile(slot);
  }
  CJ_RETHROW_WITH("CJMultiDataMgr::SetIQFileName")
}

void CJMultiDataMgr::HandleNewFile(int slot) {
  try {
    Slot& s = SlotAt(slot, nullptr);
    // Raised before detection and before the reader is told, so the change is counted even if one
    // of these steps throws.
    ++s.fileChanges;
    s.fileType = GetFileTypeFromName(s.fileName, s.txtFileType);
    // A recognised type without a reader raises no error at this point; GetIQFileInfo and
    // ReadFileData refuse it later.
    if (CJSlotReader* const reader = ReaderOf(s)) reader->SetFileName(s.fileName);
  }
  CJ_RETHROW_WITH("CJMultiDataMgr::HandleNewFile")
}

// ---- File operations ----------------------------------------------------------------------------

const char* CJMultiDataMgr::NoFileMessage(int slot) {
  return slot == kReferenceSlot ? kNoReferenceMessage : kNoFileMessage;
}

void CJMultiDataMgr::PrepareInformationRequest(Slot& s, int slot) {
  // Tested before the type, so that an empty slot is reported as having no file and not as having
  // an unsupported one.
  if (s.fileName.empty()) throw CJError(NoFileMessage(slot));
  if (s.fileType == INPUT_FILE_TYPE_NONE) {
    // Gives a second chance to a ".TXT" or ".CSV" name that was set before its layout: set with
    // text type 0 it is none, and after SetTxtFileType(6) a ".TXT" name becomes 6 here. The result
    // is stored, so later reads use it as well.
    s.fileType = GetFileTypeFromName(s.fileName, s.txtFileType);
  }
  if (s.fileType == INPUT_FILE_TYPE_NONE) throw CJError(kUnsupportedTypeMessage);
}

CJDataFileInfo CJMultiDataMgr::GetIQFileInfo(int slot) {
  try {
    Slot& s = SlotAt(slot, nullptr);
    PrepareInformationRequest(s, slot);
    CJDataFileInfo info;
    // Must stand before the reader lookup, so that this type gets its empty record whether or not
    // a reader is registered for it.
    if (s.fileType == INPUT_FILE_TYPE_IQTXT) return info;
    CJSlotReader* const reader = ReaderOf(s);
    if (reader == nullptr) throw CJError(kUnsupportedTypeMessage);
    reader->GetFileInfo(ContextOf(s), info);
    return info;
  }
  CJ_RETHROW_WITH("CJMultiDataMgr::GetIQFileInfo")
}

CJModFileInfo CJMultiDataMgr::GetModFileInfo(int slot) {
  try {
    Slot& s = SlotAt(slot, nullptr);
    PrepareInformationRequest(s, slot);
    CJModFileInfo record;
    if (const CJSlotReader* const reader = ReaderOf(s)) record.Copy(reader->GetModFileInfo());
    return record;
  }
  CJ_RETHROW_WITH("CJMultiDataMgr::GetModFileInfo")
}

void CJMultiDataMgr::ReadFileData(CJFileDataRequest& request, int slot) {
  try {
    Slot& s = SlotAt(slot, nullptr);
    // Comes before the type test, so such a request is reset even in a slot without a recognised
    // file. A request for the whole file passes whatever its count.
    if (request.incremental && request.sampleCount <= 0) {
      request.Reset();
      return;
    }
    // The type is not detected here, unlike in OpenDataFile: a read relies on what an earlier call
    // stored.
    if (s.fileType == INPUT_FILE_TYPE_NONE || s.fileType == INPUT_FILE_TYPE_IQTXT) return;
    CJSlotReader* const reader = ReaderOf(s);
    if (reader == nullptr) throw CJError(kUnsupportedTypeMessage);
    reader->ReadFileData(ContextOf(s), request);
    const bool dpgText = s.fileType == INPUT_FILE_TYPE_DPG_ALT_TXT ||
                         s.fileType == INPUT_FILE_TYPE_DPG_BLOCK_TXT;
    CJCArrayTD& block = request.Samples();
    // Each block is scaled by its own peak. Blocks with peaks 0.5 and 0.25 are multiplied by 2 and
    // 4, so their levels can no longer be compared with each other.
    if (normalize_ && dpgText && block.GetNumPoints() > 0) {
      CJArrayMath::NormalizeToOne(block.GetData(), block.GetNumPoints());
    }
    request.RawSamples().Clear();
  }
  CJ_RETHROW_WITH("CJMultiDataMgr::ReadFileData")
}

void CJMultiDataMgr::OpenDataFile(int slot) {
  try {
    Slot& s = SlotAt(slot, nullptr);
    if (s.fileType == INPUT_FILE_TYPE_NONE) {
      s.fileType = GetFileTypeFromName(s.fileName, s.txtFileType);
    }
    if (s.fileType == INPUT_FILE_TYPE_NONE) throw CJError(kUnsupportedOpenMessage);
    // A recognised type without a reader opens nothing and raises no error, whereas ReadFileData
    // throws for it.
    if (CJSlotReader* const reader = ReaderOf(s)) reader->OpenDataFile(ContextOf(s));
  }
  CJ_RETHROW_WITH("CJMultiDataMgr::OpenDataFile")
}

void CJMultiDataMgr::CloseDataFile(int slot) {
  try {
    // Goes through all readers, not just the one of the current type: the type may have changed
    // since the file was opened, and the earlier reader would keep its file. Readers must
    // therefore accept a close with nothing open.
    for (const std::unique_ptr<CJSlotReader>& reader : SlotAt(slot, nullptr).readers) {
      reader->CloseDataFile();
    }
  }
  CJ_RETHROW_WITH("CJMultiDataMgr::CloseDataFile")
}

// ---- Settings -----------------------------------------------------------------------------------

void CJMultiDataMgr::SaveSettings(CJAppSettings& settings) const {
  try {
    for (int slot = 0; slot < kNumSlots; ++slot) {
      const Slot& s = slots_[static_cast<std::size_t>(slot)];
      const std::string prefix = KeyPrefix(slot);
      if (!s.fileName.empty()) settings.SetValue(prefix + "Input file", std::string_view(s.fileName));
      settings.SetValue(prefix + "File active", s.active);
      settings.SetValue(prefix + "Txt file type", s.txtFileType);
      settings.SetValue(prefix + "Txt file sample rate", s.txtSampleRateHz);
      settings.SetValue(prefix + "Txt file center freq", s.txtCenterFreqHz);
    }
  }
  CJ_RETHROW_WITH("CJMultiDataMgr::SaveSettings")
}

void CJMultiDataMgr::RecallSettings(CJAppSettings& settings) {
  try {
    const CJAppSettings::ScopedSection section(settings, "DataManager:");
    for (int slot = 0; slot < kNumSlots; ++slot) {
      const std::string prefix = KeyPrefix(slot);
      bool active = false;
      // A key that is absent leaves the slot's present value alone; the same holds for the keys
      // below.
      if (settings.GetValue(prefix + "File active", active)) SetIsFileActive(active, slot);
      int txtFileType = 0;
      const bool hasTxtFileType = settings.GetValue(prefix + "Txt file type", txtFileType);
      // The text settings must be applied before the name, because SetIQFileName detects the type
      // with the layout the slot holds at that moment.
      if (hasTxtFileType) SetTxtFileType(txtFileType, slot);
      double value = 0.0;
      if (settings.GetValue(prefix + "Txt file sample rate", value)) SetTxtSampleRate(value, slot);
      if (settings.GetValue(prefix + "Txt file center freq", value)) SetTxtCenterFreq(value, slot);
      std::string name;
      if (settings.GetValue(prefix + "Input file", name)) {
        SetIQFileName(name, slot);
        // Replaces the type just detected, which may rest on a layout the slot had before the
        // recall. If the slot held 7 and the settings carry no text type, a ".TXT" name is first
        // detected as 7 and then set to none here.
        slots_[static_cast<std::size_t>(slot)].fileType =
            GetFileTypeFromName(name, hasTxtFileType ? txtFileType : 0);
      }
    }
  }
  CJ_RETHROW_WITH("CJMultiDataMgr::RecallSettings")
}

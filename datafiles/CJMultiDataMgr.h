#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "datafiles/CJDataFileInfo.h"
#include "datafiles/CJModFileInfo.h"
#include "datafiles/CJSlotReader.h"
#include "datafiles/InputFileType.h"

class CJAppSettings;
class CJFileDataRequest;

// The one object through which the system reads capture files. It keeps four file slots (0: the
// main input file, 1: the correlating receiver's reference waveform, 2 and 3: saved and recalled,
// without user); each slot holds a file name, the settings that text files need, the file type
// recognised from the name and one reader of each supported format. It lives on the data manager
// thread, which serves it one request at a time; it takes no lock and hands out owned copies.
//
// Every operation takes a slot 0 to 3 and refuses others with kInvalidSlotMessage; errors pass on
// with "CJMultiDataMgr::<Method>" appended to their trail. Call order that the readers rely on: set
// the name, ask for the file information (the reader reads its header), open (streamed formats),
// read, close.
class CJMultiDataMgr {
 public:
  static constexpr int kNumSlots = 4;
  static constexpr int kReferenceSlot = 1;
  static constexpr char kInvalidSlotMessage[] = "Invalid file index.";
  static constexpr char kNoFileMessage[] = "No input file selected.";
  static constexpr char kNoReferenceMessage[] = "No reference file selected.";
  static constexpr char kUnsupportedTypeMessage[] = "Unsupported input file type.";
  static constexpr char kUnsupportedOpenMessage[] = "Unsupported file type.";

  // Every slot empty with the system's readers.
  CJMultiDataMgr();
  // Every slot empty with one reader of each given kind.
  explicit CJMultiDataMgr(const std::vector<CJSlotReaderKind>& readerKinds);
  ~CJMultiDataMgr();
  CJMultiDataMgr(const CJMultiDataMgr&) = delete;
  CJMultiDataMgr& operator=(const CJMultiDataMgr&) = delete;

  // When set, blocks read from ADI DPG text files are scaled to a largest component magnitude of 1
  // (an all-zero block stays zero). One flag for all slots, not saved; false at first.
  [[nodiscard]] bool GetNormalize() const { return normalize_; }
  void SetNormalize(bool normalize) { normalize_ = normalize; }

  // Stored and returned, not interpreted here; false at first.
  void SetIsFileActive(bool active, int slot);
  [[nodiscard]] bool GetIsFileActive(int slot) const;
  // The layout of ".txt" and ".csv" files, 6 to 13 (others are ignored without an error) or 0 at
  // first. Takes effect when the name is set again: a detected type is not recomputed.
  void SetTxtFileType(int txtFileType, int slot);
  [[nodiscard]] int GetTxtFileType(int slot) const;
  // Sample rate and centre frequency in Hz for text files that carry none; stored untested.
  void SetTxtSampleRate(double sampleRateHz, int slot);
  [[nodiscard]] double GetTxtSampleRate(int slot) const;
  void SetTxtCenterFreq(double centerFreqHz, int slot);
  [[nodiscard]] double GetTxtCenterFreq(int slot) const;
  // The detected INPUT_FILE_TYPE; 0 while not detected or not recognised.
  [[nodiscard]] int GetInputFileType(int slot) const;

  // A new name (UTF-8 path): the root name is derived, the type detected and the matching reader
  // told the name. An empty name leaves the slot without a name and changes nothing else. The name the
  // slot has, of a file that has not changed since (same file, size and time of writing) and of the
  // type it was detected as, changes nothing: a run reading it goes on and its reader keeps its
  // header; a file written anew at that name is a new file.
  void SetIQFileName(std::string_view name, int slot);
  // The slot's name; empty when none.
  [[nodiscard]] const std::string& GetIQFileName(int slot) const;
  // How often the slot was given another name or file or told of a new file: a reader that saw
  // another count reads another file than it prepared for.
  [[nodiscard]] std::int64_t GetFileChanges(int slot) const;
  // The name without folder and extension; empty when none.
  [[nodiscard]] const std::string& GetRootFileName(int slot) const;

  // The description of the slot's file, read by its reader. NoFileMessage without a name,
  // kUnsupportedTypeMessage for a type that is not recognised or has no reader yet. An ".iqtxt"
  // file gives the record of a new CJDataFileInfo.
  [[nodiscard]] CJDataFileInfo GetIQFileInfo(int slot);
  // The modulation record of the slot's file: a new record, with the record that the reader's last
  // header read found copied in (".iqbin" files). Tests as GetIQFileInfo, but formats whose reader is
  // not built yet give a new record too.
  [[nodiscard]] CJModFileInfo GetModFileInfo(int slot);
  // Fills the request from the slot's file. An incremental request for fewer than one sample is
  // reset (CJFileDataRequest::Reset) without touching the file; a slot of type 0 or ".iqtxt" leaves
  // the request untouched; a type without reader yet gives kUnsupportedTypeMessage. The raw array is
  // emptied after every read. A failed read may leave the request partly filled.
  void ReadFileData(CJFileDataRequest& request, int slot);
  // The refusal of a slot without a name: kNoReferenceMessage for the reference slot, whose file the
  // user chooses apart from the input file, kNoFileMessage for the others.
  [[nodiscard]] static const char* NoFileMessage(int slot);
  // Detects the type of the slot's name and tells the matching reader the name.
  void HandleNewFile(int slot);
  // Opens the data file of the streamed formats for block reads (kUnsupportedOpenMessage when the
  // name is not recognised); closes it again.
  void OpenDataFile(int slot);
  void CloseDataFile(int slot);

  // The keys "DataManager:File <slot>:Input file" (only when the slot has a name), "...:File
  // active", "...:Txt file type", "...:Txt file sample rate" and "...:Txt file center freq" of every
  // slot. A recall applies each key that is present and then detects the type of a recalled name with
  // the recalled text-file type (a ".txt" or ".csv" name stays at 0 without one).
  void SaveSettings(CJAppSettings& settings) const;
  void RecallSettings(CJAppSettings& settings);

  // A text that marks a file's type in its name, and the types it gives.
  struct NameMarker {
    std::string_view text;  // upper case, found anywhere in the name's last path component
    // The one type the marker gives or, byLayout, the text layouts of which the slot's text-file
    // type picks one (any other text-file type gives 0).
    std::vector<int> fileTypes;
    bool byLayout = false;
    // False for a file that gives its capture's type but that the reader does not read itself (the
    // Xdat marker file): its name is recognised and opens the capture, but is not offered for it.
    bool readByReader = true;
  };
  // The markers in the order in which names are tested: ".XHDR", ".XDAT", ".XMRK" Xdat; ".SIQH",
  // ".SIQD" SIQ; ".BIN.TXT", ".BIN" Agilent binary; ".IQBIN"; ".IQTXT"; ".WVH", ".WVD" R&S pair;
  // ".WV" R&S waveform; ".TXT" the text layouts 6 to 13; ".CSV" the layout 11.
  [[nodiscard]] static const std::vector<NameMarker>& GetNameMarkers();
  // The type that a name shows: that of the first marker it contains (GetNameMarkers), 0 when none.
  [[nodiscard]] static int GetFileTypeFromName(std::string_view name, int txtFileType);

 private:
  // What the file of a name was when the name was set; none when it could not be looked at.
  struct FileStamp {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::int64_t bytes = -1;
    std::int64_t writtenNs = 0;
    friend bool operator==(const FileStamp&, const FileStamp&) = default;
  };
  struct Slot {
    bool active = false;
    double txtSampleRateHz = 0.0;
    double txtCenterFreqHz = 0.0;
    int fileType = INPUT_FILE_TYPE_NONE;
    int txtFileType = 0;
    std::string fileName;
    FileStamp fileStamp;
    std::string rootName;
    std::int64_t fileChanges = 0;
    std::vector<std::unique_ptr<CJSlotReader>> readers;
    std::array<CJSlotReader*, INPUT_FILE_TYPE_COUNT> readerOfType{};
  };

  // The slot, or CJError(kInvalidSlotMessage) with context as trail line (none when null, for
  // callers that append their own).
  Slot& SlotAt(int slot, const char* context);
  [[nodiscard]] const Slot& SlotAt(int slot, const char* context) const;
  [[nodiscard]] static CJSlotContext ContextOf(const Slot& slot);
  // The reader of the slot's stored type; null for a type without one.
  [[nodiscard]] static CJSlotReader* ReaderOf(const Slot& slot);
  // The checks of the information requests: a name, then a recognised type (detected when not yet).
  static void PrepareInformationRequest(Slot& s, int slot);
  static void SetRootFileName(Slot& slot);
  [[nodiscard]] static FileStamp StampOf(const std::string& name);

  bool normalize_ = false;
  std::array<Slot, kNumSlots> slots_;
};

/*
 * Exercises the manager that keeps four independent file slots, picks a reader from the file name
 * and the slot's text-file type, and fills sample requests. Most tests name a file in a slot
 * first, because the name decides the type, then ask for information or samples. Generated
 * ".iqbin" files drive a real reader, while FakeReader supplies chosen values where only the
 * manager's own processing matters. Settings round trips and the copy and move behaviour of
 * CJFileDataRequest are covered as well.
 */
#include "datafiles/CJMultiDataMgr.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "IQBinBytes.h"
#include "core/CJAppSettings.h"
#include "core/CJCArrayTD.h"
#include "core/CJCIArrayTD.h"
#include "core/CWGetSetData.h"
#include "datafiles/CJFileDataRequest.h"
#include "support/ErrorExpectations.h"
#include "support/TempFolder.h"

namespace {

std::vector<CJComplex> ManagerPoints(const CJCArrayTD& block) {
  // Copies the samples into a vector so that whole blocks can be compared with one EXPECT_EQ.
  return {block.GetData(), block.GetData() + block.GetNumPoints()};
}

// A reader that serves blocks of given values, to drive the manager's own rules for formats whose
// readers are built elsewhere.
class FakeReader final : public CJSlotReader {
 public:
  // The vector stays owned by the test, which may replace its contents between reads.
  explicit FakeReader(std::vector<CJComplex>* values) : values_(values) {}
  void SetFileName(const std::string&) override {}
  void GetFileInfo(const CJSlotContext& slot, CJDataFileInfo& info) override {
    info.sampleRateHz = slot.txtSampleRateHz;
  }
  void ReadFileData(const CJSlotContext&, CJFileDataRequest& request) override {
    // The requested range is ignored: the whole vector is delivered, at 1 kHz with time origin 0.
    request.Samples().Set(values_->data(), static_cast<int>(values_->size()), 1.0e3, 0.0);
  }

 private:
  std::vector<CJComplex>* values_;
};

}  // namespace

class CJMultiDataMgrTest : public ::testing::Test {
 protected:
  // An ".iqbin" file of n ramp samples (starting at first) in the test's folder.
  std::string MakeFile(const char* name, int n, int first = 0, const std::string& record = {}) {
    const std::string path = (tmp_.Path() / name).string();
    // The samples have a rate of 1 MHz, a time origin of 0.25 s and a centre frequency of 915 MHz;
    // the slot tests below rely on these values.
    TempFolder::Write(path, iqbin::File(2, iqbin::Ramp(n, first), 1.0e6, 0.25, 915e6, record));
    return path;
  }

  TempFolder tmp_;
  // Declared after tmp_, so the manager is destroyed first, while the folder object still exists.
  CJMultiDataMgr mgr_;
};

TEST(CJMultiDataMgrTypes, FileTypesAreRecognisedFromTheLastComponentOfTheName) {
  struct Case {
    const char* name;
    // Decides the result for ".txt" and ".csv" names alone; "a.iqtxt" or "a.xmrk" keep their own
    // type whatever is passed here.
    int txtFileType;
    int expected;
  } cases[] = {
      {"/d/capture.xhdr", 0, INPUT_FILE_TYPE_XDAT},
      {"a.XDAT", 0, INPUT_FILE_TYPE_XDAT},
      {"a.xmrk", 9, INPUT_FILE_TYPE_XDAT},
      {"a.siqh", 0, INPUT_FILE_TYPE_SIQ},
      {"a.SIQD", 0, INPUT_FILE_TYPE_SIQ},
      {"capture.bin.iqbin", 0, INPUT_FILE_TYPE_AGILENT_BIN},  // ".BIN" is tested first
      {"a.bin.txt", 10, INPUT_FILE_TYPE_AGILENT_BIN},
      {"a.bin", 0, INPUT_FILE_TYPE_AGILENT_BIN},
      {"/d/Run1.IQBIN", 0, INPUT_FILE_TYPE_IQBIN},
      {"a.iqtxt", 9, INPUT_FILE_TYPE_IQTXT},
      {"a.wvh", 0, INPUT_FILE_TYPE_RS_WVDH},
      {"a.wvd", 0, INPUT_FILE_TYPE_RS_WVDH},
      {"a.wv", 0, INPUT_FILE_TYPE_RS_WV},
      {"data.txt", 0, INPUT_FILE_TYPE_NONE},
      {"data.txt", 10, INPUT_FILE_TYPE_GENERIC_TIQ_TXT},
      {"data.TXT", 6, INPUT_FILE_TYPE_AGILENT_VSA_TXT},
      {"data.txt", 13, INPUT_FILE_TYPE_DPG_BLOCK_TXT},
      {"data.txt", 5, INPUT_FILE_TYPE_NONE},
      {"data.txt", 14, INPUT_FILE_TYPE_NONE},
      {"data.csv", 11, INPUT_FILE_TYPE_GENERIC_TIQ_CSV},
      {"data.csv", 10, INPUT_FILE_TYPE_NONE},
      {"data.csv", 0, INPUT_FILE_TYPE_NONE},
      // Folders never decide the type.
      {"/run.xdat.old/capture.iqbin", 0, INPUT_FILE_TYPE_IQBIN},
      {"/my.txt.files/capture", 9, INPUT_FILE_TYPE_NONE},
      {"/a.iqbin/", 0, INPUT_FILE_TYPE_NONE},
      {"/x.wvd.old/capture.wv", 0, INPUT_FILE_TYPE_RS_WV},
      {"noextension", 0, INPUT_FILE_TYPE_NONE},
      {"", 10, INPUT_FILE_TYPE_NONE},
  };
  for (const Case& c : cases) {
    // Matching ignores case and is not limited to the end of the name: "a.bin.txt" counts as
    // ".BIN" even with text-file type 10. In "/a.iqbin/" the last component is empty, which gives
    // no type.
    EXPECT_EQ(CJMultiDataMgr::GetFileTypeFromName(c.name, c.txtFileType), c.expected)
        << c.name << " with text-file type " << c.txtFileType;
  }
}

TEST_F(CJMultiDataMgrTest, SlotsOutsideZeroToThreeAreRefused) {
  CJFileDataRequest request;
  const auto bad = [](const char* method) { return std::string("CJMultiDataMgr::") + method + "\n"; };
  const std::string m = CJMultiDataMgr::kInvalidSlotMessage;
  // Every slot-taking method must refuse a bad index with the same message and put its own name in
  // the trail. Both ends are tried, -1 and 4, the first value past the last slot.
  const ExpectedError cases[] = {
      {"SetIsFileActive", [&] { mgr_.SetIsFileActive(true, 4); }, 0, m, bad("SetIsFileActive")},
      {"GetIsFileActive", [&] { (void)mgr_.GetIsFileActive(-1); }, 0, m, bad("GetIsFileActive")},
      {"SetTxtFileType", [&] { mgr_.SetTxtFileType(9, 4); }, 0, m, bad("SetTxtFileType")},
      {"GetTxtFileType", [&] { (void)mgr_.GetTxtFileType(4); }, 0, m, bad("GetTxtFileType")},
      {"SetTxtSampleRate", [&] { mgr_.SetTxtSampleRate(1, 4); }, 0, m, bad("SetTxtSampleRate")},
      {"GetTxtSampleRate", [&] { (void)mgr_.GetTxtSampleRate(4); }, 0, m, bad("GetTxtSampleRate")},
      {"SetTxtCenterFreq", [&] { mgr_.SetTxtCenterFreq(1, 4); }, 0, m, bad("SetTxtCenterFreq")},
      {"GetTxtCenterFreq", [&] { (void)mgr_.GetTxtCenterFreq(4); }, 0, m, bad("GetTxtCenterFreq")},
      {"GetInputFileType", [&] { (void)mgr_.GetInputFileType(4); }, 0, m, bad("GetInputFileType")},
      {"GetIQFileName", [&] { (void)mgr_.GetIQFileName(4); }, 0, m, bad("GetIQFileName")},
      {"GetRootFileName", [&] { (void)mgr_.GetRootFileName(4); }, 0, m, bad("GetRootFileName")},
      {"SetIQFileName", [&] { mgr_.SetIQFileName("a.iqbin", 4); }, 0, m, bad("SetIQFileName")},
      {"GetIQFileInfo", [&] { (void)mgr_.GetIQFileInfo(4); }, 0, m, bad("GetIQFileInfo")},
      {"GetModFileInfo", [&] { (void)mgr_.GetModFileInfo(4); }, 0, m, bad("GetModFileInfo")},
      {"ReadFileData", [&] { mgr_.ReadFileData(request, 4); }, 0, m, bad("ReadFileData")},
      {"HandleNewFile", [&] { mgr_.HandleNewFile(4); }, 0, m, bad("HandleNewFile")},
      {"OpenDataFile", [&] { mgr_.OpenDataFile(4); }, 0, m, bad("OpenDataFile")},
      {"CloseDataFile", [&] { mgr_.CloseDataFile(-1); }, 0, m, bad("CloseDataFile")},
  };
  ExpectErrors(cases);
}

TEST_F(CJMultiDataMgrTest, ANewNameSetsRootNameAndTypeAndAnEmptyNameOnlyClearsTheName) {
  // The dot in the folder name must not cut the root name: folder and extension go, "Run 7" stays,
  // space included.
  mgr_.SetIQFileName("/data.old/Run 7.iqbin", 2);
  EXPECT_EQ(mgr_.GetIQFileName(2), "/data.old/Run 7.iqbin");
  EXPECT_EQ(mgr_.GetRootFileName(2), "Run 7");
  EXPECT_EQ(mgr_.GetInputFileType(2), INPUT_FILE_TYPE_IQBIN);
  // Clearing the name keeps the root name and type of the previous file, so neither can be taken
  // as a sign that a file is set.
  mgr_.SetIQFileName("", 2);
  EXPECT_EQ(mgr_.GetIQFileName(2), "");
  EXPECT_EQ(mgr_.GetRootFileName(2), "Run 7");
  EXPECT_EQ(mgr_.GetInputFileType(2), INPUT_FILE_TYPE_IQBIN);
  EXPECT_EQ(mgr_.GetIQFileName(0), "");  // other slots untouched

  // Text-file types outside 6 to 13 are ignored; a new type takes effect with the next name.
  mgr_.SetTxtFileType(10, 1);
  // 5 and 14 lie just outside the accepted range and leave 10 in force without an error.
  mgr_.SetTxtFileType(5, 1);
  mgr_.SetTxtFileType(14, 1);
  EXPECT_EQ(mgr_.GetTxtFileType(1), 10);
  mgr_.SetIQFileName("/d/data.txt", 1);
  EXPECT_EQ(mgr_.GetInputFileType(1), INPUT_FILE_TYPE_GENERIC_TIQ_TXT);
  // The input type is worked out inside SetIQFileName, so it stays GENERIC_TIQ_TXT until the same
  // name is set again.
  mgr_.SetTxtFileType(9, 1);
  EXPECT_EQ(mgr_.GetInputFileType(1), INPUT_FILE_TYPE_GENERIC_TIQ_TXT);
  mgr_.SetIQFileName("/d/data.txt", 1);
  EXPECT_EQ(mgr_.GetInputFileType(1), INPUT_FILE_TYPE_GENERIC_IQ_TXT);
}

TEST_F(CJMultiDataMgrTest, InformationRequestsNeedANameAndASupportedType) {
  CJFileDataRequest request;
  request.sampleCount = 10;
  // Every format is recognised by name, whether a reader of it is built or not.
  CJMultiDataMgr withoutReaders{std::vector<CJSlotReaderKind>{}};
  const auto trail = [](const char* method) { return std::string("CJMultiDataMgr::") + method + "\n"; };
  // The first two cases need slot 0 without a name, so they stand before those that name it.
  // Opening an unrecognised file has a different message from asking for its information or
  // samples.
  const ExpectedError cases[] = {
      {"info without name", [&] { (void)mgr_.GetIQFileInfo(0); }, 0,
       CJMultiDataMgr::kNoFileMessage, trail("GetIQFileInfo")},
      {"record without name", [&] { (void)mgr_.GetModFileInfo(0); }, 0,
       CJMultiDataMgr::kNoFileMessage, trail("GetModFileInfo")},
      {"text without text-file type",
       [&] {
         mgr_.SetIQFileName("/d/data.txt", 0);
         (void)mgr_.GetIQFileInfo(0);
       },
       0, CJMultiDataMgr::kUnsupportedTypeMessage, trail("GetIQFileInfo")},
      {"open of an unrecognised name",
       [&] {
         mgr_.SetIQFileName("/d/data.dat", 0);
         mgr_.OpenDataFile(0);
       },
       0, CJMultiDataMgr::kUnsupportedOpenMessage, trail("OpenDataFile")},
      {"info of a recognised format without reader",
       [&] {
         withoutReaders.SetIQFileName("/d/capture.wvh", 1);
         (void)withoutReaders.GetIQFileInfo(1);
       },
       0, CJMultiDataMgr::kUnsupportedTypeMessage, trail("GetIQFileInfo")},
      {"read of a recognised format without reader",
       [&] {
         withoutReaders.SetIQFileName("/d/capture.wv", 1);
         withoutReaders.ReadFileData(request, 1);
       },
       0, CJMultiDataMgr::kUnsupportedTypeMessage, trail("ReadFileData")},
      {"a reader's error passes with the manager's trail line",
       [&] {
         // The name itself is accepted, as naming does not require the file to exist. The failure
         // arises in the reader, whose trail line comes before the manager's.
         mgr_.SetIQFileName((tmp_.Path() / "missing.iqbin").string(), 3);
         (void)mgr_.GetIQFileInfo(3);
       },
       0, "Error opening IQ binary input file.",
       "CJIQBinFile::GetFileInfo\n" + trail("GetIQFileInfo")},
  };
  ExpectErrors(cases);

  // A recognised format without reader still opens and closes (nothing to do) and gives a new
  // modulation record.
  withoutReaders.SetIQFileName("/d/capture.wvh", 2);
  withoutReaders.OpenDataFile(2);
  withoutReaders.CloseDataFile(2);
  EXPECT_EQ(withoutReaders.GetModFileInfo(2), CJModFileInfo());
}

TEST_F(CJMultiDataMgrTest, IQTextFilesAreRecognisedButNeverRead) {
  mgr_.SetIQFileName("/d/data.iqtxt", 0);
  // No file is created under this name, so the answer cannot come from disk: it holds the default
  // information, complex with zero samples and a scale of 1.
  const CJDataFileInfo info = mgr_.GetIQFileInfo(0);
  EXPECT_TRUE(info.isComplex);
  EXPECT_FALSE(info.isFloatingPoint);
  EXPECT_EQ(info.numSamples, 0);
  EXPECT_EQ(info.scaleFactor, 1.0f);

  CJFileDataRequest request;
  request.startSample = 5;
  request.sampleCount = 10;
  request.sampleRateHz = 3.0;
  // The request keeps its start and rate, unlike one for zero samples, which the manager resets.
  // No error is raised either, so a caller must look at the number of points.
  mgr_.ReadFileData(request, 0);
  EXPECT_EQ(request.startSample, 5);
  EXPECT_EQ(request.sampleRateHz, 3.0);
  EXPECT_EQ(request.Samples().GetNumPoints(), 0);
}

TEST_F(CJMultiDataMgrTest, ARequestForNoSamplesIsResetWithoutTouchingTheFile) {
  // No such file exists, so an attempt to open it would end in an error instead of a reset
  // request.
  mgr_.SetIQFileName((tmp_.Path() / "deleted.iqbin").string(), 0);
  CJFileDataRequest request;
  request.startSample = 17;
  request.samplesInFile = 99;
  request.centerFreqHz = 1.0;
  request.sampleRateHz = 2.0;
  const CJComplex one(1.0f, 1.0f);
  // Both sample buffers are filled beforehand, so the checks show that old points are dropped and
  // not merely left unset.
  request.Samples().Set(&one, 1, 10.0, 0.5);
  request.RawSamples().AppendZeroData(3);
  // Negative counts are treated like zero: -5 comes back as 0.
  for (const int count : {0, -5}) {
    request.sampleCount = count;
    mgr_.ReadFileData(request, 0);
    EXPECT_TRUE(request.incremental);
    EXPECT_EQ(request.startSample, 0);
    EXPECT_EQ(request.sampleCount, 0);
    EXPECT_EQ(request.samplesInFile, 0);
    EXPECT_EQ(request.centerFreqHz, 0.0);
    EXPECT_EQ(request.sampleRateHz, 0.0);
    EXPECT_EQ(request.Samples().GetNumPoints(), 0);
    EXPECT_EQ(request.RawSamples().GetNumPoints(), 0);
  }
}

TEST_F(CJMultiDataMgrTest, EverySlotServesWholeFileAndSegmentReads) {
  // All slots are named before one is read, so the files are held side by side. Lengths (300 to
  // 303) and first values (0, 1000, 2000, 3000) differ, so a mix-up between slots cannot go
  // unnoticed.
  for (int slot = 0; slot < CJMultiDataMgr::kNumSlots; ++slot) {
    const std::string name = "slot" + std::to_string(slot) + ".iqbin";
    mgr_.SetIQFileName(MakeFile(name.c_str(), 300 + slot, 1000 * slot), slot);
  }
  for (int slot = 0; slot < CJMultiDataMgr::kNumSlots; ++slot) {
    const int n = 300 + slot;
    const CJDataFileInfo info = mgr_.GetIQFileInfo(slot);
    EXPECT_EQ(info.numSamples, n);

    CJFileDataRequest whole;
    // With incremental off, the whole file is read without a start or count being set.
    whole.incremental = false;
    // Leftover raw points must be gone after the read.
    whole.RawSamples().AppendZeroData(2);
    mgr_.ReadFileData(whole, slot);
    EXPECT_EQ(ManagerPoints(whole.Samples()), iqbin::Ramp(n, 1000 * slot)) << slot;
    EXPECT_EQ(whole.samplesInFile, n);
    EXPECT_EQ(whole.sampleRateHz, 1.0e6);
    EXPECT_EQ(whole.centerFreqHz, 915e6);
    EXPECT_EQ(whole.Samples().GetCenterFreq(), 915e6);
    EXPECT_EQ(whole.Samples().GetTimeOrigin(), 0.25);
    EXPECT_EQ(whole.RawSamples().GetNumPoints(), 0);

    CJFileDataRequest segment;
    segment.sampleCount = 64;
    std::vector<CJComplex> joined;
    // Blocks start before the file and run past its end. For slot 0 the starts are -16, 48, 112,
    // 176 and 240, which makes 320 points: 16 zeros, 300 samples and 4 zeros.
    for (std::int64_t start = -16; start < n; start += 64) {
      segment.startSample = start;
      mgr_.ReadFileData(segment, slot);
      // Blocks keep their full length even where they overlap the file only in part.
      ASSERT_EQ(segment.Samples().GetNumPoints(), 64);
      // The time origin follows the requested start, also before the file: -16 samples at 1 MHz
      // give 0.25 - 0.000016 = 0.249984 s.
      EXPECT_DOUBLE_EQ(segment.Samples().GetTimeOrigin(), 0.25 + static_cast<double>(start) / 1e6);
      const std::vector<CJComplex> block = ManagerPoints(segment.Samples());
      joined.insert(joined.end(), block.begin(), block.end());
    }
    std::vector<CJComplex> expected(16);
    const std::vector<CJComplex> ramp = iqbin::Ramp(n, 1000 * slot);
    expected.insert(expected.end(), ramp.begin(), ramp.end());
    // Growing the vector appends zeros, which stand for the padding after the last sample.
    expected.resize(joined.size());
    EXPECT_EQ(joined, expected) << slot;
  }
}

TEST_F(CJMultiDataMgrTest, TheModulationRecordOfAnIQBinFileIsCopiedOut) {
  std::string record;
  // The record is built from its first three 32-bit fields: the leading 1, the kind and the symbol
  // code. Code 6 maps to symbol type 12, which is checked at the end.
  iqbin::Put<std::int32_t>(record, 1);
  iqbin::Put<std::int32_t>(record, CJModFileInfo::KIND_PSK_QAM);
  iqbin::Put<std::int32_t>(record, 6);  // 16-QAM
  mgr_.SetIQFileName(MakeFile("mod.iqbin", 10, 0, record), 1);
  (void)mgr_.GetIQFileInfo(1);
  const CJModFileInfo info = mgr_.GetModFileInfo(1);
  EXPECT_EQ(info.GetKind(), CJModFileInfo::KIND_PSK_QAM);
  EXPECT_EQ(info.GetSymbolType(), 12);
}

TEST(CJMultiDataMgrNormalize, OnlyDPGTextBlocksAreNormalisedAndZeroBlocksStayZero) {
  // Declared ahead of the manager because the reader factory captures it by reference and must not
  // outlive it.
  std::vector<CJComplex> values;
  CJMultiDataMgr mgr({{"Various txt Files",
                       {INPUT_FILE_TYPE_DPG_ALT_TXT, INPUT_FILE_TYPE_DPG_BLOCK_TXT, INPUT_FILE_TYPE_GENERIC_IQ_TXT},
                       [&values] { return std::make_unique<FakeReader>(&values); }}});
  struct Case {
    int txtFileType;
    bool normalize;
    // Normalising divides by the largest single component, not the largest magnitude: (2, -4) and
    // (1, 0) are divided by 4. Small blocks are scaled up too, so (0.5, 0.25) becomes (1, 0.5). A
    // block of zeros has no peak to divide by and must come back unchanged.
    std::vector<CJComplex> in, out;
  } cases[] = {
      {12, true, {{2, -4}, {1, 0}}, {{0.5f, -1}, {0.25f, 0}}},
      {13, true, {{0.5f, 0.25f}}, {{1, 0.5f}}},
      {13, true, {{0, 0}, {0, 0}}, {{0, 0}, {0, 0}}},
      {12, false, {{2, -4}}, {{2, -4}}},
      {9, true, {{2, -4}}, {{2, -4}}},
  };
  for (const Case& c : cases) {
    // FakeReader holds a pointer to this vector, so each case's input reaches the same manager
    // without building a new one.
    values = c.in;
    mgr.SetNormalize(c.normalize);
    // The text-file type must be set before the name, which is when it takes effect.
    mgr.SetTxtFileType(c.txtFileType, 0);
    mgr.SetIQFileName("/d/dpg.txt", 0);
    CJFileDataRequest request;
    request.incremental = false;
    mgr.ReadFileData(request, 0);
    EXPECT_EQ(ManagerPoints(request.Samples()), c.out) << c.txtFileType << " " << c.normalize;
  }
}

TEST_F(CJMultiDataMgrTest, SavedSettingsRecallEverySlot) {
  const std::string iqbinName = MakeFile("recalled.iqbin", 20);
  mgr_.SetIQFileName(iqbinName, 0);
  mgr_.SetIsFileActive(true, 0);
  mgr_.SetTxtFileType(10, 1);
  // A value with no short decimal form: the exact comparison below fails if the settings text
  // drops digits of the double.
  mgr_.SetTxtSampleRate(2.5e6 + 1.0 / 3.0, 1);
  mgr_.SetTxtCenterFreq(-7.5e3, 1);
  // A name with a space and non-ASCII letters must survive the settings file unchanged.
  mgr_.SetIQFileName("/caps/Ünïcode data.txt", 1);
  mgr_.SetTxtFileType(11, 2);
  mgr_.SetIQFileName("/caps/x.csv", 2);
  // Slot 3 gets a flag and a frequency but no name, so it tests that these are saved without a
  // file.
  mgr_.SetIsFileActive(true, 3);
  mgr_.SetTxtCenterFreq(1e9, 3);

  CJAppSettings settings;
  settings.SetFileName(tmp_.Path() / "settings.config");
  settings.ResetContents();
  mgr_.SaveSettings(settings);
  const std::string text = TempFolder::Read(tmp_.Path() / "settings.config");
  EXPECT_NE(text.find("DataManager:File 0:Input file = \"" + iqbinName + "\"\n"), std::string::npos);
  // An unnamed slot writes no "Input file" line at all, not an empty one.
  EXPECT_EQ(text.find("DataManager:File 3:Input file"), std::string::npos);

  // A fresh manager is used, so a value can match only if it came through the settings or equals
  // the default.
  CJMultiDataMgr recalled;
  recalled.RecallSettings(settings);
  for (int slot = 0; slot < CJMultiDataMgr::kNumSlots; ++slot) {
    EXPECT_EQ(recalled.GetIQFileName(slot), mgr_.GetIQFileName(slot)) << slot;
    EXPECT_EQ(recalled.GetRootFileName(slot), mgr_.GetRootFileName(slot)) << slot;
    EXPECT_EQ(recalled.GetInputFileType(slot), mgr_.GetInputFileType(slot)) << slot;
    EXPECT_EQ(recalled.GetIsFileActive(slot), mgr_.GetIsFileActive(slot)) << slot;
    EXPECT_EQ(recalled.GetTxtFileType(slot), mgr_.GetTxtFileType(slot)) << slot;
    EXPECT_EQ(recalled.GetTxtSampleRate(slot), mgr_.GetTxtSampleRate(slot)) << slot;
    EXPECT_EQ(recalled.GetTxtCenterFreq(slot), mgr_.GetTxtCenterFreq(slot)) << slot;
  }
  // The recalled name reached its reader.
  EXPECT_EQ(recalled.GetIQFileInfo(0).numSamples, 20);
}

TEST_F(CJMultiDataMgrTest, ARecalledTextNameWithoutTextFileTypeWaitsForDetection) {
  CJAppSettings settings;
  settings.SetFileName(tmp_.Path() / "old.config");
  // The settings hold a name but no text-file type for the slot.
  TempFolder::Write(tmp_.Path() / "old.config",
                    "Settings File v1\nDataManager:File 0:Input file = \"/caps/data.txt\"\n");
  // Type 9 would classify the name as GENERIC_IQ_TXT if it were used. The recall must leave the
  // input type at NONE, yet keep the 9 itself.
  mgr_.SetTxtFileType(9, 0);
  mgr_.RecallSettings(settings);
  EXPECT_EQ(mgr_.GetIQFileName(0), "/caps/data.txt");
  EXPECT_EQ(mgr_.GetInputFileType(0), INPUT_FILE_TYPE_NONE);
  EXPECT_EQ(mgr_.GetTxtFileType(0), 9);
}

TEST(CJFileDataRequest, CopiesAreDeepAndMovesKeepTheBuffer) {
  CJFileDataRequest a;
  a.incremental = false;
  a.startSample = -4;
  a.sampleCount = 2;
  // 2 to the power 40 does not fit in 32 bits, so a narrowed sample count would show.
  a.samplesInFile = 1LL << 40;
  a.dateTime.year = 2024;
  const CJComplex values[] = {{1, 2}, {3, 4}};
  a.Samples().Set(values, 2, 5.0, 1.5);
  a.Samples().SetCenterFreq(7.0);
  a.Samples().dateTime.hour = 3;
  a.RawSamples().AppendZeroData(2);
  a.RawSamples().SetScale(0.5f);

  // Equal contents at a different address prove that the copy has a buffer of its own.
  CJFileDataRequest b(a);
  EXPECT_NE(b.Samples().GetData(), a.Samples().GetData());
  EXPECT_EQ(ManagerPoints(b.Samples()), ManagerPoints(a.Samples()));
  EXPECT_EQ(b.Samples().GetSampleRate(), 5.0);
  EXPECT_EQ(b.Samples().GetTimeOrigin(), 1.5);
  EXPECT_EQ(b.Samples().GetCenterFreq(), 7.0);
  EXPECT_EQ(b.Samples().dateTime.hour, 3);
  EXPECT_EQ(b.RawSamples().GetNumPoints(), 2);
  EXPECT_EQ(b.RawSamples().GetScale(), 0.5f);
  EXPECT_FALSE(b.incremental);
  EXPECT_EQ(b.startSample, -4);
  EXPECT_EQ(b.samplesInFile, 1LL << 40);
  EXPECT_EQ(b.dateTime.year, 2024);

  // The address is noted before the move, since afterwards it must be found in the new owner.
  const CJComplex* const buffer = a.Samples().GetData();
  CJFileDataRequest c(std::move(a));
  EXPECT_EQ(c.Samples().GetData(), buffer);
  a = c;  // a moved-from request takes a new value
  EXPECT_EQ(ManagerPoints(a.Samples()), ManagerPoints(c.Samples()));
}

TEST(CJFileDataRequest, RecordsTravelInRequestsAsOwnedValuesWithoutCopyingTheBlock) {
  CWGetSetData read(9, 1);
  CJFileDataRequest request;
  request.sampleCount = 3;
  request.Samples().SetSize(3);
  const CJComplex* const buffer = request.Samples().GetData();
  // The request is moved in and later taken out; the unchanged buffer address shows that neither
  // step copied the samples.
  read.SetValue(std::move(request));
  EXPECT_EQ(read.GetDataType(), GSD_DATA_BUFFER_PTR);
  const CJFileDataRequest back = read.TakeValue<CJFileDataRequest>();
  EXPECT_EQ(back.Samples().GetData(), buffer);
  EXPECT_EQ(back.sampleCount, 3);

  CWGetSetData info(7, 0);
  CJDataFileInfo record;
  record.numSamples = 42;
  // The stored type tag follows from the type of the value passed, here a plain record handed over
  // by copy.
  info.SetValue(record);
  EXPECT_EQ(info.GetDataType(), GSD_IQFILEINFO_PTR);
  EXPECT_EQ(info.GetValue<CJDataFileInfo>().numSamples, 42);
}

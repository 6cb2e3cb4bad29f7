#include "engine/CWKroUserMath.h"

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/CJAppSettings.h"
#include "core/CJError.h"
#include "core/CWGetSetData.h"
#include "engine/CWKroUserMathThread.h"
#include "engine/EngineTypes.h"
#include "platform/CWSharedLibrary.h"
#include "support/CapturedErrors.h"
#include "support/RecordingWindowPort.h"
#include "support/TempFolder.h"

namespace {

CJSnapshot<CJCArrayTD> MakeUserMathBlock() {
  auto block = std::make_unique<CJCArrayTD>();
  const CJComplex samples[] = {{1.0F, -1.0F}, {0.5F, 0.25F}, {-2.0F, 3.0F}};
  block->Set(samples, 3, 1.0e6, 0.0);
  block->SetCenterFreq(2.4e9);
  return MakeSnapshot(std::move(block));
}

void SetUserMathInput(CWKroUserMath& host, CJSnapshot<CJCArrayTD> block) {
  CWGetSetData request(USERMATH_PARAM_INPUT, 0);
  request.SetValue(std::move(block));
  host.SetParam(request);
}

// The message of what the call throws, or "" when it throws nothing.
template <typename Call>
std::string UserMathFailure(Call call) {
  try {
    call();
  } catch (const CJError& error) {
    return error.GetMessage();
  }
  return "";
}

// A counter exported by a test plug-in, read through the test's own reference to the library, which
// keeps the counters when the host releases it.
int PlugInCounter(const CWSharedLibrary& library, const char* counter) {
  auto read = reinterpret_cast<int (*)()>(library.FindSymbol(counter));
  return read != nullptr ? read() : -1;
}

}  // namespace

TEST(CWKroUserMathTest, DefaultPlugInDoublesTheBlock) {
  CWKroUserMath host(kUserMathHost);
  ASSERT_TRUE(host.Initialize());
  const CJSnapshot<CJCArrayTD> input = MakeUserMathBlock();
  SetUserMathInput(host, input);
  ASSERT_TRUE(host.Iterate());
  const CJSnapshot<CJCArrayTD> output = host.GetOutputData();
  ASSERT_EQ(output->GetNumPoints(), 3);
  EXPECT_EQ(output->GetSampleRate(), 1.0e6);
  EXPECT_EQ(output->GetCenterFreq(), 2.4e9);
  for (int k = 0; k < 3; ++k) {
    EXPECT_EQ(output->GetData()[k].re, 2.0F * input->GetData()[k].re);
    EXPECT_EQ(output->GetData()[k].im, 2.0F * input->GetData()[k].im);
  }
  // The output is the host's own copy: the next block leaves it as it was.
  SetUserMathInput(host, MakeUserMathBlock());
  ASSERT_TRUE(host.Iterate());
  EXPECT_NE(host.GetOutputData(), output);
  EXPECT_EQ(output->GetData()[2].im, 6.0F);
}

TEST(CWKroUserMathTest, PlugInHandingBackItsInputSharesTheBlock) {
  CWKroUserMath host(kUserMathHost);
  host.SetDLLName("UsrCalcUnchanged.so");
  ASSERT_TRUE(host.Initialize());
  const CJSnapshot<CJCArrayTD> input = MakeUserMathBlock();
  SetUserMathInput(host, input);
  ASSERT_TRUE(host.Iterate());
  EXPECT_EQ(host.GetOutputData(), input);
}

// A plug-in that returns more than the engine keeps of a block (each sample 8 times) is copied no
// further than the kept block: the host would otherwise hold a second copy of all it made.
TEST(CWKroUserMathTest, TheHostCopiesNoMoreOfAnOutputThanTheKeptBlock) {
  CWKroUserMath host(kUserMathHost);
  host.SetDLLName("UsrCalcRepeat8.so");
  ASSERT_TRUE(host.Initialize());
  constexpr int kInputSamples = static_cast<int>(MAX_BLOCK_SAMPLES / 8) + 1;
  std::vector<CJComplex> samples(kInputSamples);
  for (int k = 0; k < kInputSamples; ++k) samples[static_cast<std::size_t>(k)] = CJComplex(static_cast<float>(k), 0.0F);
  auto block = std::make_unique<CJCArrayTD>();
  block->Set(samples.data(), kInputSamples, 1.0e6, 0.0);
  SetUserMathInput(host, MakeSnapshot(std::move(block)));
  ASSERT_TRUE(host.Iterate());
  const CJSnapshot<CJCArrayTD> output = host.GetOutputData();
  ASSERT_EQ(output->GetNumPoints(), MAX_BLOCK_SAMPLES);
  EXPECT_EQ(output->GetSampleRate(), 8.0e6);
  EXPECT_EQ(output->GetData()[MAX_BLOCK_SAMPLES - 1].re, 2.0F * static_cast<float>((MAX_BLOCK_SAMPLES - 1) / 8));
}

TEST(CWKroUserMathTest, FaultyPlugInsAreReported) {
  struct Case {
    const char* file;
    bool initialises;
    bool iterates;
    int outputPoints;
  };
  const Case cases[] = {
      {"UsrCalcInitFails.so", false, true, 3},
      {"UsrCalcIterateFails.so", true, false, 3},
      {"UsrCalcNoOutput.so", true, true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    CWKroUserMath host(kUserMathHost);
    host.SetDLLName(c.file);
    EXPECT_EQ(host.Initialize(), c.initialises);
    SetUserMathInput(host, MakeUserMathBlock());
    EXPECT_EQ(host.Iterate(), c.iterates);
    EXPECT_EQ(host.GetOutputData()->GetNumPoints(), c.outputPoints);
  }
}

TEST(CWKroUserMathTest, LibrariesThatCannotServeFailToLoad) {
  const std::string absent = (CWKroUserMath::PlugInDirectory() / "Absent.so").string();
  for (const std::string& file : {std::string("UsrCalcNoCleanup.so"), std::string("UsrCalcOtherAbi.so"),
                                  std::string("Absent.so"), absent}) {
    SCOPED_TRACE(file);
    CWKroUserMath host(kUserMathHost);
    host.SetDLLName(file);
    try {
      host.Initialize();
      ADD_FAILURE() << "loaded";
    } catch (const CJError& error) {
      EXPECT_EQ(error.GetMessage(), "Unable to load UsrCalc DLL.");
      EXPECT_NE(error.GetCallStack().find("CWKroUserMath::LoadMathDLL"), std::string::npos);
    }
    EXPECT_FALSE(host.IsLoaded());
    // The next attempt loads again, here with the default library.
    host.SetDLLName("");
    EXPECT_TRUE(host.Initialize());
  }
  // There is no crest-factor library in the plug-in folder.
  CWKroUserMath cfr(kCfrMathHost);
  try {
    cfr.Initialize();
    ADD_FAILURE() << "loaded";
  } catch (const CJError& error) {
    EXPECT_EQ(error.GetMessage(), "Unable to load CFR DLL.");
    EXPECT_NE(error.GetCallStack().find("CWKroCfrMath::LoadMathDLL"), std::string::npos);
  }
}

TEST(CWKroUserMathTest, FreshHostRefusesIterateAndUnknownIds) {
  CWKroUserMath host(kUserMathHost);
  EXPECT_EQ(UserMathFailure([&] { host.Iterate(); }), kUserMathNotInitialisedMessage);
  for (const int id : {int{USERMATH_PARAM_INPUT}, 9}) {
    CWGetSetData get(id, 0);
    EXPECT_EQ(UserMathFailure([&] { host.GetParam(get); }), kUnknownParameterMessage);
  }
  for (int id : {USERMATH_PARAM_OUTPUT, USERMATH_PARAM_ITERATE}) {
    CWGetSetData set(id, 0);
    set.SetValue(true);
    EXPECT_EQ(UserMathFailure([&] { host.SetParam(set); }), kUnknownParameterMessage);
  }
}

TEST(CWKroUserMathTest, RelativeNamesResolveInThePlugInFolderOnly) {
  // A library of the same name in the current directory that would fail Initialize.
  TempFolder folder;
  std::filesystem::copy_file(CWKroUserMath::PlugInDirectory() / "UsrCalcInitFails.so",
                             folder.Path() / "UsrCalc.so");
  const std::filesystem::path before = std::filesystem::current_path();
  std::filesystem::current_path(folder.Path());
  CWKroUserMath host(kUserMathHost);
  host.SetDLLName("UsrCalc.so");
  const bool initialised = host.Initialize();
  CWKroUserMath other(kUserMathHost);
  other.SetDLLName("./UsrCalc.so");
  const bool otherInitialised = other.Initialize();
  std::filesystem::current_path(before);
  EXPECT_TRUE(initialised);
  EXPECT_TRUE(otherInitialised);
}

TEST(CWKroUserMathTest, NameSettingsAreWrittenOnlyWhenSet) {
  TempFolder folder;
  CJAppSettings store;
  store.SetFileName(folder.Path() / "settings.txt");
  for (const PlugInHostKind* kind : {&kUserMathHost, &kCfrMathHost}) {
    SCOPED_TRACE(kind->hostName);
    CWKroUserMath host(*kind);
    store.ResetContents();
    host.SaveSettings(store);
    EXPECT_EQ(TempFolder::Read(store.GetFileName()).find(kind->nameKey), std::string::npos);

    host.SetDLLName("/opt/plug/Mine.so");
    store.ResetContents();
    host.SaveSettings(store);
    EXPECT_NE(TempFolder::Read(store.GetFileName()).find(kind->nameKey), std::string::npos);
    CWKroUserMath recalled(*kind);
    recalled.RecallSettings(store);
    EXPECT_EQ(recalled.GetDLLName(), "/opt/plug/Mine.so");

    // A recall without the key keeps the name; an empty set clears it.
    store.ResetContents();
    recalled.RecallSettings(store);
    EXPECT_EQ(recalled.GetDLLName(), "/opt/plug/Mine.so");
    recalled.SetDLLName("");
    recalled.SaveSettings(store);
    EXPECT_EQ(TempFolder::Read(store.GetFileName()).find(kind->nameKey), std::string::npos);
  }
}

TEST(CWKroUserMathThreadTest, NewNameTakesEffectAfterCleanUp) {
  RecordingWindowPort mainWindow;
  CWKroUserMathThread thread(kUserMathHost);
  thread.Start(mainWindow);
  bool initialised = false;
  thread.GetParam(initialised, USERMATH_PARAM_INITIALIZE);
  EXPECT_TRUE(initialised);
  CWSharedLibrary plugIn;
  ASSERT_TRUE(plugIn.Open(CWKroUserMath::PlugInDirectory() / "UsrCalc.so"));
  const int cleanupsBefore = PlugInCounter(plugIn, "TestUsrCalcCleanups");

  // The loaded library stays until the clean-up.
  thread.SetParam(std::string("UsrCalcInitFails.so"), USERMATH_PARAM_DLL_NAME);
  thread.GetParam(initialised, USERMATH_PARAM_INITIALIZE);
  EXPECT_TRUE(initialised);
  std::string name;
  thread.GetParam(name, USERMATH_PARAM_DLL_NAME);
  EXPECT_EQ(name, "UsrCalcInitFails.so");

  thread.PutMessage(MSG_CLEANUP);
  thread.GetParam(initialised, USERMATH_PARAM_INITIALIZE);
  EXPECT_FALSE(initialised);
  EXPECT_EQ(PlugInCounter(plugIn, "TestUsrCalcCleanups"), cleanupsBefore + 1);

  // Errors travel back to the sender with the thread's trail.
  try {
    thread.GetParam(initialised, USERMATH_PARAM_INPUT);
    ADD_FAILURE() << "served";
  } catch (const CJError& error) {
    EXPECT_EQ(error.GetMessage(), kUnknownParameterMessage);
    EXPECT_NE(error.GetCallStack().find("CWKroUserMathThread::OnMsgGetParam"), std::string::npos);
  }
  thread.Shutdown();
}

// The hosts serve no id without a wait: a no-wait set is reported as any thread reports a message it
// does not serve, and the thread goes on serving.
TEST(CWKroUserMathThreadTest, NoWaitSetIsReportedAsUnhandled) {
  CapturedErrors errors;
  RecordingWindowPort mainWindow;
  CWKroUserMathThread thread(kUserMathHost);
  thread.Start(mainWindow);
  thread.SetParamNoWait(std::string("UsrCalcInitFails.so"), USERMATH_PARAM_DLL_NAME);
  ASSERT_TRUE(errors.WaitFor(1));
  const std::vector<CJError> reported = errors.Take();
  ASSERT_EQ(reported.size(), 1U);
  EXPECT_EQ(reported[0].GetMessage(), kUnhandledMessageMessage);
  EXPECT_EQ(reported[0].GetCallStack(), "CWKroUserMathThread::OnIdle\n");
  std::string name;
  thread.GetParam(name, USERMATH_PARAM_DLL_NAME);
  EXPECT_NE(name, "UsrCalcInitFails.so");
  thread.Shutdown();
}

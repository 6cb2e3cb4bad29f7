#pragma once

#include <filesystem>
#include <string>

#include "core/CJCArrayTD.h"
#include "core/CJSnapshot.h"
#include "engine/usrcalc.h"
#include "platform/CWSharedLibrary.h"

class CJAppSettings;
class CWGetSetData;

// Parameters of the user-math and crest-factor hosts (only the engine and the application send them).
enum USERMATH_PARAM : int {
  USERMATH_PARAM_INPUT = 0,       // set: CJSnapshot<CJCArrayTD>, the block for the next iterate
  USERMATH_PARAM_OUTPUT = 1,      // get: CJSnapshot<CJCArrayTD>, the plug-in's last result
  USERMATH_PARAM_DLL_NAME = 2,    // set and get: text; empty means the default library
  USERMATH_PARAM_INITIALIZE = 3,  // get: bool, the plug-in's Initialize (loads it first)
  USERMATH_PARAM_ITERATE = 4,     // get: bool, input to the plug-in, then its Iterate
};

inline constexpr char kUserMathNotInitialisedMessage[] =
    "Programming error: Initialize must be called first.";

// What tells the plug-in hosts apart: their names in error trails, the default library, the load
// failure and the settings key of the library name.
struct PlugInHostKind {
  const char* hostName;      // the trail's class name of the host's operations
  const char* threadName;    // the trail's class name of the host's thread
  const char* defaultFile;   // in the plug-in folder
  const char* loadFailure;
  const char* section;       // settings section, with its colon
  const char* nameKey;       // settings key of the library name
};

inline constexpr PlugInHostKind kUserMathHost{"CWKroUserMath", "CWKroUserMathThread", "UsrCalc.so",
                                              "Unable to load UsrCalc DLL.", "UsrCalc:",
                                              "UsrCalc:DLL name"};
inline constexpr PlugInHostKind kCfrMathHost{"CWKroCfrMath", "CWKroCfrMathThread", "CFR_dll.so",
                                             "Unable to load CFR DLL.", "VEVOZI:", "VEVOZI:DLL name"};

// Hosts one plug-in library (usrcalc.h) and its one object, on the host's thread. The library is
// loaded at the first Initialize or output fetch and stays loaded until CleanUp, so a new library name
// takes effect only after a clean-up. Library names that are not absolute resolve against the plug-in
// folder, "plugins" in the program folder.
class CWKroUserMath {
 public:
  explicit CWKroUserMath(const PlugInHostKind& kind);
  // Destroys the plug-in object without its clean-up and releases the library.
  ~CWKroUserMath();
  CWKroUserMath(const CWKroUserMath&) = delete;
  CWKroUserMath& operator=(const CWKroUserMath&) = delete;

  // Serve the USERMATH_PARAM table; another id raises kUnknownParameterMessage.
  void SetParam(CWGetSetData& request);
  void GetParam(CWGetSetData& request);

  // An empty name selects the default library.
  void SetDLLName(const std::string& name);
  [[nodiscard]] const std::string& GetDLLName() const { return dllName_; }
  // Loads the library when none is loaded; the plug-in's answer.
  bool Initialize();
  // The input block to the plug-in, then its answer to Iterate; needs a loaded library.
  bool Iterate();
  // A block of the host's own holding the plug-in's output, at most its first MAX_BLOCK_SAMPLES
  // (the input snapshot itself when the plug-in hands that back unchanged); empty when the plug-in
  // returns no samples.
  CJSnapshot<CJCArrayTD> GetOutputData();
  // The plug-in's clean-up, then the object destroyed and the library released.
  void CleanUp();
  [[nodiscard]] bool IsLoaded() const { return library_.IsOpen(); }

  // Writes the library name only when one is set; a recall without the key keeps the current one.
  void SaveSettings(CJAppSettings& store) const;
  void RecallSettings(CJAppSettings& store);

  // The plug-in folder.
  static std::filesystem::path PlugInDirectory();

 private:
  struct Functions {
    decltype(&UsrCalcAbiVersion) abiVersion = nullptr;
    decltype(&UsrCalcCreate) create = nullptr;
    decltype(&UsrCalcDestroy) destroy = nullptr;
    decltype(&UsrCalcInitialize) initialize = nullptr;
    decltype(&UsrCalcSetInputData) setInputData = nullptr;
    decltype(&UsrCalcIterate) iterate = nullptr;
    decltype(&UsrCalcGetOutputData) getOutputData = nullptr;
    decltype(&UsrCalcCleanup) cleanup = nullptr;
  };

  void LoadMathDLL();
  void LoadWhenNeeded();
  // Binds every symbol; false when one is missing or the library speaks another interface revision.
  bool BindFunctions();
  void DestroyObject();
  // True when the plug-in returns the very block it was given, as it was: the input is read-only to
  // the plug-in, so that snapshot is the output and nothing needs copying.
  [[nodiscard]] bool HandsBackItsInput(const UsrCalcComplex* samples, int count, double sampleRateHz,
                                       double centerFreqHz) const;
  [[nodiscard]] std::filesystem::path LibraryPath() const;
  [[nodiscard]] std::string Trail(const char* operation) const;

  const PlugInHostKind& kind_;
  CJSnapshot<CJCArrayTD> input_;
  std::string dllName_;
  CWSharedLibrary library_;
  Functions functions_;
  UsrCalc* object_ = nullptr;
};

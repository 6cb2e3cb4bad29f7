#include "engine/CWKroUserMath.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <utility>

#include "core/CJAppSettings.h"
#include "core/CJComplex.h"
#include "core/CJError.h"
#include "core/CWAppDirectories.h"
#include "core/CWGetSetData.h"
#include "core/SettingsRecord.h"
#include "engine/EngineTypes.h"

// The host hands its sample buffers to the plug-in and takes the plug-in's back without conversion.
static_assert(sizeof(UsrCalcComplex) == sizeof(CJComplex) && alignof(UsrCalcComplex) == alignof(CJComplex));
static_assert(offsetof(UsrCalcComplex, i) == offsetof(CJComplex, re) &&
              offsetof(UsrCalcComplex, q) == offsetof(CJComplex, im));
static_assert(std::is_standard_layout_v<CJComplex>);

namespace {

// Binds one exported function; false when the library lacks it.
template <typename Function>
bool BindUserMathSymbol(const CWSharedLibrary& library, const char* name, Function& function) {
  function = reinterpret_cast<Function>(library.FindSymbol(name));
  return function != nullptr;
}

}  // namespace

CWKroUserMath::CWKroUserMath(const PlugInHostKind& kind) : kind_(kind) {}

CWKroUserMath::~CWKroUserMath() { DestroyObject(); }

std::string CWKroUserMath::Trail(const char* operation) const {
  return std::string(kind_.hostName) + "::" + operation;
}

void CWKroUserMath::SetParam(CWGetSetData& request) {
  try {
    switch (request.GetParamId()) {
      case USERMATH_PARAM_INPUT:
        if (auto block = request.GetValue<CJSnapshot<CJCArrayTD>>()) {
          input_ = std::move(block);
        } else if (!input_) {
          input_ = std::make_shared<const CJCArrayTD>();
        }
        break;
      case USERMATH_PARAM_DLL_NAME:
        SetDLLName(request.GetValue<std::string>());
        break;
      default:
        throw CJError(kUnknownParameterMessage);
    }
  } catch (CJError& error) {
    error.AddToCallStack(Trail("SetParam"));
    throw;
  }
}

void CWKroUserMath::GetParam(CWGetSetData& request) {
  try {
    switch (request.GetParamId()) {
      case USERMATH_PARAM_OUTPUT:
        request.SetValue(GetOutputData());
        break;
      case USERMATH_PARAM_DLL_NAME:
        request.SetValue(dllName_);
        break;
      case USERMATH_PARAM_INITIALIZE:
        request.SetValue(Initialize());
        break;
      case USERMATH_PARAM_ITERATE:
        request.SetValue(Iterate());
        break;
      default:
        throw CJError(kUnknownParameterMessage);
    }
  } catch (CJError& error) {
    error.AddToCallStack(Trail("GetParam"));
    throw;
  }
}

void CWKroUserMath::SetDLLName(const std::string& name) { dllName_ = name; }

std::filesystem::path CWKroUserMath::PlugInDirectory() {
  return CWAppDirectories::GetProgramDirectory() / "plugins";
}

std::filesystem::path CWKroUserMath::LibraryPath() const {
  const std::filesystem::path name = dllName_.empty() ? kind_.defaultFile : dllName_;
  // A relative name never reaches the loader's search path or the current directory.
  return name.is_absolute() ? name : PlugInDirectory() / name;
}

bool CWKroUserMath::BindFunctions() {
  Functions& f = functions_;
  const bool bound = BindUserMathSymbol(library_, "UsrCalcAbiVersion", f.abiVersion) &&
                     BindUserMathSymbol(library_, "UsrCalcCreate", f.create) &&
                     BindUserMathSymbol(library_, "UsrCalcDestroy", f.destroy) &&
                     BindUserMathSymbol(library_, "UsrCalcInitialize", f.initialize) &&
                     BindUserMathSymbol(library_, "UsrCalcSetInputData", f.setInputData) &&
                     BindUserMathSymbol(library_, "UsrCalcIterate", f.iterate) &&
                     BindUserMathSymbol(library_, "UsrCalcGetOutputData", f.getOutputData) &&
                     BindUserMathSymbol(library_, "UsrCalcCleanup", f.cleanup);
  return bound && f.abiVersion() == USRCALC_ABI_VERSION;
}

void CWKroUserMath::LoadMathDLL() {
  try {
    DestroyObject();
    if (!library_.Open(LibraryPath()) || !BindFunctions()) {
      // A failed load leaves nothing behind: the next Initialize tries again.
      DestroyObject();
      throw CJError(kind_.loadFailure);
    }
    object_ = functions_.create();
    if (object_ == nullptr) {
      DestroyObject();
      throw CJError(QERR_ALLOC);
    }
  } catch (CJError& error) {
    error.AddToCallStack(Trail("LoadMathDLL"));
    throw;
  }
}

void CWKroUserMath::LoadWhenNeeded() {
  if (!library_.IsOpen()) LoadMathDLL();
}

void CWKroUserMath::DestroyObject() {
  if (object_ != nullptr) functions_.destroy(std::exchange(object_, nullptr));
  library_.Close();
  functions_ = Functions{};
}

bool CWKroUserMath::Initialize() {
  try {
    LoadWhenNeeded();
    return functions_.initialize(object_) != 0;
  } catch (CJError& error) {
    error.AddToCallStack(Trail("Initialize"));
    throw;
  }
}

bool CWKroUserMath::Iterate() {
  try {
    if (!library_.IsOpen()) throw CJError(kUserMathNotInitialisedMessage);
    if (!input_) input_ = std::make_shared<const CJCArrayTD>();
    // The block is a shared snapshot nobody writes again: the plug-in reads its samples in place.
    const auto* samples = reinterpret_cast<const UsrCalcComplex*>(input_->GetData());
    functions_.setInputData(object_, samples, input_->GetNumPoints(), input_->GetSampleRate(),
                            input_->GetCenterFreq());
    return functions_.iterate(object_) != 0;
  } catch (CJError& error) {
    error.AddToCallStack(Trail("Iterate"));
    throw;
  }
}

CJSnapshot<CJCArrayTD> CWKroUserMath::GetOutputData() {
  try {
    LoadWhenNeeded();
    const UsrCalcComplex* samples = nullptr;
    int count = 0;
    double sampleRateHz = 0.0;
    double centerFreqHz = 0.0;
    functions_.getOutputData(object_, &samples, &count, &sampleRateHz, &centerFreqHz);
    if (samples == nullptr || count < 1) return MakeSnapshot(std::make_unique<CJCArrayTD>());
    if (HandsBackItsInput(samples, count, sampleRateHz, centerFreqHz)) return input_;
    auto output = std::make_unique<CJCArrayTD>();
    // No copy of more than the engine keeps of a block: a plug-in that raises the rate would
    // otherwise double what it holds already.
    output->Set(reinterpret_cast<const CJComplex*>(samples), static_cast<int>(std::min<std::int64_t>(count, MAX_BLOCK_SAMPLES)),
                sampleRateHz, 0.0);
    output->SetCenterFreq(centerFreqHz);
    return MakeSnapshot(std::move(output));
  } catch (CJError& error) {
    error.AddToCallStack(Trail("GetOutputData"));
    throw;
  }
}

bool CWKroUserMath::HandsBackItsInput(const UsrCalcComplex* samples, int count, double sampleRateHz,
                                      double centerFreqHz) const {
  return input_ && samples == reinterpret_cast<const UsrCalcComplex*>(input_->GetData()) &&
         count == input_->GetNumPoints() && sampleRateHz == input_->GetSampleRate() &&
         centerFreqHz == input_->GetCenterFreq();
}

void CWKroUserMath::CleanUp() {
  if (object_ != nullptr) functions_.cleanup(object_);
  DestroyObject();
}

void CWKroUserMath::SaveSettings(CJAppSettings& store) const {
  try {
    SaveSettingsValue(store, kind_.nameKey, dllName_);
  } catch (CJError& error) {
    error.AddToCallStack(Trail("SaveSettings"));
    throw;
  }
}

void CWKroUserMath::RecallSettings(CJAppSettings& store) {
  try {
    const CJAppSettings::ScopedSection section(store, kind_.section);
    // Only a stored key replaces the name; a file without it keeps the current one.
    if (std::string name; RecallSettingsValue(store, kind_.nameKey, name)) SetDLLName(name);
  } catch (CJError& error) {
    error.AddToCallStack(Trail("RecallSettings"));
    throw;
  }
}

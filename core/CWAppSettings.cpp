/*
 * Passes file names to the shared store gAppSettings. The only state kept here is the app type,
 * which Initialize sets and the switch to the start-up settings file tests.
 */
#include "core/CWAppSettings.h"

#include <atomic>

#include "core/CJAppSettings.h"
#include "core/CJAppType.h"
#include "core/CJError.h"
#include "core/CWAppDirectories.h"

namespace {

std::atomic<int> gSettingsAppType{0};

}  // namespace

void CWAppSettings::Initialize() {
  try {
    gSettingsAppType = CJAppType::kPeltaReceiverPro;
    SetFileName(CWAppDirectories::GetUserDirectory() / kSettingsFileName);
  }
  CJ_RETHROW_WITH("CWAppSettings::Initialize")
}

void CWAppSettings::SetFileName(const std::filesystem::path& fileName) {
  try {
    gAppSettings.SetFileName(fileName);
  }
  CJ_RETHROW_WITH("CWAppSettings::SetFileName")
}

void CWAppSettings::SetFileNameToStartupSettings() {
  try {
    if (gSettingsAppType != CJAppType::kPeltaReceiverPro) throw CJError("Invalid app type.");
    // The folder is looked up before the store is called, so an error there leaves the store's
    // current file name in place.
    gAppSettings.SetFileName(CWAppDirectories::GetUserDirectory() / kStartupSettingsFileName);
  }
  CJ_RETHROW_WITH("CWAppSettings::SetFileNameToStartupSettings")
}

void CWAppSettings::ResetContents() {
  try {
    gAppSettings.ResetContents();
  }
  CJ_RETHROW_WITH("CWAppSettings::ResetContents")
}

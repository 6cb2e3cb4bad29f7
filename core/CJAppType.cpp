/*
 * Keeps the program's kind, name and version together under one mutex. Initialize fills them in
 * one step, and the getters return copies, so no caller holds a reference into the shared state.
 */
#include "core/CJAppType.h"

#include <mutex>

#include "core/CJError.h"

namespace {

struct Identity {
  int appType = 0;
  std::string name;
  std::string version;
};

std::mutex gIdentityLock;
Identity gIdentity;

}  // namespace

void CJAppType::Initialize() {
  try {
    // Built before the lock is taken: making the texts may throw, and gIdentity is then still
    // unchanged.
    Identity identity;
    identity.appType = kPeltaReceiverPro;
    identity.name = MakeAppNameString(kPeltaReceiverPro);
    identity.version = MakeVersionString(PELTA_VERSION);
    const std::lock_guard lock(gIdentityLock);
    gIdentity = std::move(identity);
  }
  CJ_RETHROW_WITH("CJAppType::Initialize")
}

std::string CJAppType::MakeAppNameString(int appType) {
  if (appType != kPeltaReceiverPro) {
    throw CJError("Unknown application type.", "CJAppType::MakeAppNameString");
  }
  return "Pelta Receiver Pro";
}

std::string CJAppType::MakeVersionString(std::string_view fileVersion) {
  std::size_t cut = 0;
  for (int stops = 0; stops < 3; ++stops) {
    cut = fileVersion.find('.', cut);
    if (cut == std::string_view::npos) return std::string(fileVersion);
    ++cut;
  }
  return std::string(fileVersion.substr(0, cut - 1));
}

int CJAppType::GetAppType() {
  const std::lock_guard lock(gIdentityLock);
  return gIdentity.appType;
}

std::string CJAppType::GetAppName() {
  const std::lock_guard lock(gIdentityLock);
  return gIdentity.name;
}

std::string CJAppType::GetVersion() {
  const std::lock_guard lock(gIdentityLock);
  return gIdentity.version;
}

#pragma once

#include "core/CWGetSetData.h"
#include "engine/CJEngineReceiver.h"

// How much of its settings record a receiver takes from requests and the settings file.
enum class ReceiverSettingsUse {
  Kept,     // set by requests, saved and recalled
  NotKept,  // set by requests only
  Fixed,    // read only: nothing to set, nothing to keep
};

// A receiver around one manager whose settings record is Settings: each block computed by the
// manager, and the settings requests and the settings file served from the manager.
template <class Manager, class Settings, ReceiverSettingsUse use = ReceiverSettingsUse::Kept>
class CJManagedReceiver : public CJEngineReceiver {
 public:
  void Run(const CJSnapshot<CJCArrayTD>& block) override {
    mgr_.SetInputData(block);
    mgr_.ComputeAll();
  }
  void DropBlockWork() override {
    // A manager that keeps nothing of a block's size between blocks has nothing to drop.
    if constexpr (requires { mgr_.DropBlockWork(); }) mgr_.DropBlockWork();
  }
  void SetStopFlag(const CJStopFlag& flag) override { mgr_.SetStopFlag(&flag); }
  void GetSettings(CWGetSetData& request) override { request.SetValue(mgr_.GetSettings()); }
  bool SetSettings(CWGetSetData& request) override {
    if constexpr (use == ReceiverSettingsUse::Fixed) {
      return false;
    } else {
      // The manager's copy-in keeps what is within its tolerance: only a real change shows here.
      const Settings before = mgr_.GetSettings();
      mgr_.SetSettings(request.GetValue<Settings>());
      return !(mgr_.GetSettings() == before);
    }
  }
  void SaveSettings(CJAppSettings& store) override {
    if constexpr (use == ReceiverSettingsUse::Kept) mgr_.GetSettings().SaveSettings(store);
  }
  CJRecallRefusals RecallSettings(CJAppSettings& store) override {
    CJRecallRefusals refused;
    if constexpr (use == ReceiverSettingsUse::Kept) {
      Settings recalled;
      // A manager that refuses values (CheckChangesFrom) takes the others of the file all the same.
      if constexpr (requires(const Settings& settings) { settings.CheckChangesFrom(settings); }) {
        refused = recalled.RecallCheckedSettings(store, mgr_.GetSettings(),
                                                 [](const Settings& candidate, const Settings& accepted) {
                                                   candidate.CheckChangesFrom(accepted);
                                                 });
      } else {
        recalled.RecallSettings(store);
      }
      mgr_.SetSettings(recalled);
    }
    return refused;
  }

 protected:
  Manager mgr_;
};

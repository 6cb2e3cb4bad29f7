#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "core/CJError.h"
#include "core/CWUIThread.h"
#include "core/ThreadMessages.h"
#include "engine/CJDocsisRcvrMgrSettings.h"
#include "engine/CJDvbRcvrMgrSettings.h"
#include "engine/CJLTERcvrMgrSettings.h"
#include "engine/CJNRRcvrMgrSettings.h"
#include "engine/CJPSKRcvrMgrSettings.h"
#include "engine/CJSampleRateMgrSettings.h"
#include "engine/CJWLANaRcvrMgrSettings.h"
#include "engine/CWKroEngineSettings.h"
#include "engine/EngineTypes.h"
#include "platform/CWWindowPort.h"

// A stand-in engine for the input dialogs' tests: holds one record of each kind they exchange,
// answers gets with it, keeps what a set sends, and logs the ids set, in order. Like the engine, it
// takes the receiver and input selections with no-wait sets and reports each to the main window.
class PresetEngineThread final : public CWUIThread {
 public:
  PresetEngineThread() : CWUIThread("CWPresetEngineThread") {}
  ~PresetEngineThread() override { Shutdown(); }

  CWKroEngineSettings settings;
  CJSampleRateMgrSettings inputProc;
  CJPSKRcvrMgrSettings psk;
  CJWLANaRcvrMgrSettings wlan;
  CJLTERcvrMgrSettings lte;
  CJNRRcvrMgrSettings nr;
  CJDocsisRcvrMgrSettings docsis;
  CJDvbRcvrMgrSettings dvb;

  // The ids set so far (call from the test thread once the form returned: requests are synchronous).
  std::vector<int> Sets() {
    const std::lock_guard hold(lock_);
    return sets_;
  }
  // The receiver selections so far, once everything put before this call has been served.
  std::vector<int> ReceiversSelected() {
    CWKroEngineSettings served;
    GetParam(served, ENGINE_PARAM_SETTINGS);
    const std::lock_guard hold(lock_);
    return receivers_;
  }
  // Where the selections are reported (WM_SET_RCVR_TYPE, WM_SET_INPUT_TYPE); must outlive the thread.
  void ReportSelectionsTo(CWWindowPort& mainWindow) { mainWindow_ = &mainWindow; }

 protected:
  void OnMsgGetParam(CWGetSetData& request) override {
    const std::lock_guard hold(lock_);
    Visit(request.GetParamId(), [&request](auto& record) { request.SetValue(record); });
  }
  void OnMsgSetParamNoWait(CWGetSetData& request) override {
    const int id = request.GetParamId();
    if (id != ENGINE_PARAM_RCVR_TYPE && id != ENGINE_PARAM_INPUT_TYPE) throw CJError(kUnhandledMessageMessage);
    const int code = request.GetValue<int>();
    {
      const std::lock_guard hold(lock_);
      if (id == ENGINE_PARAM_RCVR_TYPE) receivers_.push_back(code);
    }
    if (mainWindow_ != nullptr) {
      mainWindow_->PostMessage(id == ENGINE_PARAM_RCVR_TYPE ? WM_SET_RCVR_TYPE : WM_SET_INPUT_TYPE,
                               static_cast<std::uintptr_t>(code), 0);
    }
  }
  void OnMsgSetParam(CWGetSetData& request) override {
    const std::lock_guard hold(lock_);
    sets_.push_back(request.GetParamId());
    Visit(request.GetParamId(),
          [&request](auto& record) { record = request.GetValue<std::remove_reference_t<decltype(record)>>(); });
  }

 private:
  template <class F>
  void Visit(int id, F use) {
    switch (id) {
      case ENGINE_PARAM_SETTINGS:
        return use(settings);
      case ENGINE_PARAM_INPUT_PROC:
        return use(inputProc);
      case ENGINE_PARAM_PSK:
        return use(psk);
      case ENGINE_PARAM_WLAN:
        return use(wlan);
      case ENGINE_PARAM_LTE:
        return use(lte);
      case ENGINE_PARAM_NR:
        return use(nr);
      case ENGINE_PARAM_DOCSIS:
        return use(docsis);
      case ENGINE_PARAM_DVB:
        return use(dvb);
      default:
        throw CJError(kUnhandledMessageMessage);
    }
  }

  std::mutex lock_;
  std::vector<int> sets_;
  std::vector<int> receivers_;
  CWWindowPort* mainWindow_ = nullptr;
};

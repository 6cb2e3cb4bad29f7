#pragma once

#include <chrono>
#include <condition_variable>
#include <fstream>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include <QImage>

#include "core/CJAppSettings.h"
#include "core/CJError.h"
#include "core/CJErrorPresenter.h"
#include "core/CJPendingErrors.h"
#include "core/CJSnapshot.h"
#include "core/CWGetSetData.h"
#include "core/ReportError.h"
#include "plots/CWWindowCore.h"
#include "plots/CWWindowStateIds.h"
#include "support/TempFolder.h"

// Collects what window threads report with ReportError while it is installed; tests wait for the
// errors they expect with a generous time-out.
class ReportedErrors : public CJErrorPresenter {
 public:
  static std::shared_ptr<ReportedErrors> Install() {
    auto presenter = std::make_shared<ReportedErrors>();
    SetErrorPresenter(presenter);
    return presenter;
  }
  ~ReportedErrors() override = default;

  void OnErrorsPending() override {
    while (std::optional<CJError> error = PendingErrors().TakeNext()) {
      const std::lock_guard hold(lock_);
      errors_.push_back(*error);
      changed_.notify_all();
    }
  }
  void ShowMessage(const std::string&, CJMessageKind, CWWindowPort*) override {}

  // Waits until n errors were reported; a copy of them (fewer on time-out).
  std::vector<CJError> WaitFor(std::size_t n) {
    std::unique_lock hold(lock_);
    changed_.wait_for(hold, std::chrono::seconds(20), [&] { return errors_.size() >= n; });
    return errors_;
  }

 private:
  std::mutex lock_;
  std::condition_variable changed_;
  std::vector<CJError> errors_;
};

// Restores the standard presenter when a test ends.
struct ReportedErrorsScope {
  std::shared_ptr<ReportedErrors> errors = ReportedErrors::Install();
  ~ReportedErrorsScope() { SetErrorPresenter(nullptr); }
};

// Serves a request carrying value directly on the calling thread, as a window thread would.
template <class T>
void Send(CWWindowCore& core, void (CWWindowCore::*serve)(CWGetSetData&), int id, T value) {
  CWGetSetData request(id, 0);
  request.SetValue(std::move(value));
  (core.*serve)(request);
}

// The latest frame a core published, to tell whether it drew again. The test holds it, so that a
// frame drawn later cannot be given the address of one freed meanwhile and pass for it.
inline CJSnapshot<QImage> LatestFrameOf(const CWWindowViewPort& port) { return port.Latest().frame; }

// A request that a controller must refuse with "Unknown parameter type.".
struct UnservedRequest {
  void (CWWindowCore::*serve)(CWGetSetData&);
  int id;
  const char* method;  // named on the trail after the controller
};

// Sends each request (carrying true) and expects the refusal with "<controller>::<method>".
inline void ExpectUnknownParameters(CWWindowCore& core, std::initializer_list<UnservedRequest> requests) {
  const std::string controller(GetWindowStateIds(core.GetEntry().controller).controllerName);
  for (const UnservedRequest& request : requests) {
    try {
      Send(core, request.serve, request.id, true);
      ADD_FAILURE() << request.id << " was served by " << controller;
    } catch (const CJError& error) {
      EXPECT_EQ(error.GetMessage(), "Unknown parameter type.");
      EXPECT_EQ(error.GetCallStack(), controller + "::" + request.method + "\n");
    }
  }
}

// A settings file of the test's own, for the keys of window cores (a fixture's base).
class WindowSettingsFile {
 protected:
  WindowSettingsFile() { settings_.SetFileName(folder_.Path() / "windows.config"); }
  // The file as the core saves it.
  std::string Save(CWWindowCore& core) {
    settings_.ResetContents();
    core.SaveSettings(settings_);
    return TempFolder::Read(settings_.GetFileName());
  }
  // The core recalls a file of these lines.
  void Recall(CWWindowCore& core, const std::string& lines) {
    std::ofstream(settings_.GetFileName()) << CJAppSettings::kFirstLine << "\n" << lines;
    core.RecallSettings(settings_);
  }

  TempFolder folder_;
  CJAppSettings settings_;
};

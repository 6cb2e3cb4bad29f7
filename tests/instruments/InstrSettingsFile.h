#pragma once

#include "core/CJAppSettings.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <string>

// A settings store on an empty settings file of its own, for one test.
class InstrSettingsFile : public ::testing::Test {
 protected:
  void SetUp() override {
    store_.SetFileName(folder_.Path() / "instr.config");
    store_.ResetContents();
  }
  std::string Contents() const { return TempFolder::Read(store_.GetFileName()); }
  void WriteContents(const std::string& text) { TempFolder::Write(store_.GetFileName(), text); }

  TempFolder folder_;
  CJAppSettings store_;
};

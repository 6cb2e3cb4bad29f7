#pragma once

#include <gtest/gtest.h>

#include <memory>

// The process's Qt application object for a whole test program: QGuiApplication where drawing needs
// its font database, QApplication where widgets need it. The tests run with the offscreen platform,
// so no display is involved. A program registers one with ::testing::AddGlobalTestEnvironment.
template <class Application>
class QtApplicationEnvironment : public ::testing::Environment {
 public:
  void SetUp() override { app_ = std::make_unique<Application>(argc_, argv_); }
  void TearDown() override { app_.reset(); }

 private:
  // Qt keeps the arguments for the application's lifetime.
  int argc_ = 1;
  char name_[12] = "pelta_tests";
  char* argv_[2] = {name_, nullptr};
  std::unique_ptr<Application> app_;
};

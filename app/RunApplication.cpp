/*
 * Starts the program: prepares the process heap and Qt, then runs CWKroApp with a join bound read
 * from the environment.
 */
#include "app/RunApplication.h"

#include <QApplication>

#include <charconv>
#include <chrono>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <string_view>

#include "app/CWKroApp.h"
#include "platform/CWProcessHeap.h"

std::chrono::milliseconds LeastJoinBoundFromText(const char* text, std::ostream& errors) {
  if (text == nullptr) return std::chrono::milliseconds::zero();
  const std::string_view digits(text);
  long long milliseconds = -1;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), milliseconds);
  // from_chars stops at the first character it cannot use, so "250ms" parses as 250 and is refused
  // only because end is short of the text's end. "-5" parses fully and is refused by the range.
  if (error != std::errc() || end != digits.data() + digits.size() || milliseconds < 0 ||
      milliseconds > kLongestLeastJoinBound.count()) {
    errors << kLeastJoinBoundVariable << " = \"" << digits << "\" is ignored: it takes a whole number of "
           << "milliseconds from 0 to " << kLongestLeastJoinBound.count() << ".\n";
    return std::chrono::milliseconds::zero();
  }
  return std::chrono::milliseconds(milliseconds);
}

int RunApplication(int argc, char** argv) {
  CWProcessHeap::ReturnLargeBlocksWhenFreed();
  std::unique_ptr<QApplication> application;
  // Declared before app, so it is destroyed after it. A QApplication that already exists stays
  // with its owner.
  if (QApplication::instance() == nullptr) application = std::make_unique<QApplication>(argc, argv);
  CWKroApp app(nullptr, LeastJoinBoundFromText(std::getenv(kLeastJoinBoundVariable), std::cerr));
  return app.Run();
}

#include "app/RunApplication.h"

#include <QApplication>

#include <charconv>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <string_view>

#include "app/CWKroApp.h"

namespace {

// The lengthened join bound that the environment asks for; zero (the program's own bounds) when it
// names no positive number of milliseconds.
std::chrono::milliseconds LeastJoinBoundFromEnvironment() {
  const char* const text = std::getenv(kLeastJoinBoundVariable);
  if (text == nullptr) return std::chrono::milliseconds::zero();
  const std::string_view digits(text);
  long long milliseconds = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), milliseconds);
  if (error != std::errc() || end != digits.data() + digits.size() || milliseconds <= 0) {
    return std::chrono::milliseconds::zero();
  }
  return std::chrono::milliseconds(milliseconds);
}

}  // namespace

int RunApplication(int argc, char** argv) {
  std::unique_ptr<QApplication> application;
  if (QApplication::instance() == nullptr) application = std::make_unique<QApplication>(argc, argv);
  CWKroApp app(nullptr, LeastJoinBoundFromEnvironment());
  return app.Run();
}

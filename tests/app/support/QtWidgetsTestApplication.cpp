#include <QApplication>

#include "support/QtApplicationEnvironment.h"

namespace {

// One set-up serves every widget test program (tests/CMakeLists.txt links it into each).
[[maybe_unused]] const auto* const kQtWidgetsEnvironment =
    ::testing::AddGlobalTestEnvironment(new QtApplicationEnvironment<QApplication>);

}  // namespace

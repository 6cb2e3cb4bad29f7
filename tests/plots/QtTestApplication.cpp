#include <QGuiApplication>

#include "support/QtApplicationEnvironment.h"

namespace {

// Text drawing needs the process's GUI application object (its font database).
[[maybe_unused]] const auto* const kQtGuiEnvironment =
    ::testing::AddGlobalTestEnvironment(new QtApplicationEnvironment<QGuiApplication>);

}  // namespace

#include <QApplication>
#include <QFontDatabase>

#include "support/QtApplicationEnvironment.h"

namespace {

// The fonts are found once, while the environment is the program's own: fontconfig reads its
// configuration when first asked, and from a test's temporary XDG_CONFIG_HOME it leaks what it parsed.
class QtWidgetsTestApplication final : public QtApplicationEnvironment<QApplication> {
 public:
  void SetUp() override {
    QtApplicationEnvironment<QApplication>::SetUp();
    (void)QFontDatabase::families();
  }
};

// One set-up serves every widget test program (tests/CMakeLists.txt links it into each).
[[maybe_unused]] const auto* const kQtWidgetsEnvironment =
    ::testing::AddGlobalTestEnvironment(new QtWidgetsTestApplication);

}  // namespace

#pragma once

#include <string>
#include <string_view>

// Which program this is, its display name and its version text (three numbers, e.g. "5.2.0"), as the
// About box shows them ("%s\nVersion %s").
class CJAppType {
 public:
  static constexpr int kPeltaReceiverPro = 230;

  // Sets the kind, the name and the version of this program; called once at start-up.
  static void Initialize();
  // The display name of an application kind; an unknown kind raises "Unknown application type.".
  static std::string MakeAppNameString(int appType);
  // A file version cut at its third full stop: "5.2.0.0" gives "5.2.0", "7.1" stays "7.1".
  static std::string MakeVersionString(std::string_view fileVersion);

  // 0, and empty texts, until Initialize.
  static int GetAppType();
  static std::string GetAppName();
  static std::string GetVersion();
};

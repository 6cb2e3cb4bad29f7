// The remote help's receiver tables are the remote commands of the receiver records' visit lists: a
// command given to a field without its rows in the help, or a row left for a command that went, fails.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/CJDvbRcvrMgrSettings.h"
#include "engine/CJPSKRcvrMgrSettings.h"
#include "engine/RemoteField.h"

namespace {

std::string ReadRemoteHelp() {
  std::ifstream file(std::string(PELTA_SCRIPTS_DIR) + "/../docs/remote-control.md");
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

// One cell of a help table row and the bar that closes it.
std::string HelpCell(std::string_view text) { return text.empty() ? " |" : " " + std::string(text) + " |"; }

// The help rows of Record's remote commands below group: the query, then the set form; a command that
// several fields share gives its rows once.
template <typename Record>
std::vector<std::string> RcvrHelpRows(std::string_view group) {
  std::vector<std::string> rows;
  for (const RemoteField& remote : RemoteFieldsOf<Record>()) {
    const std::string command = std::string(group) + std::string(remote.keyword);
    rows.push_back("|" + HelpCell("`" + command + "?`") + HelpCell("") + HelpCell(remote.replyHelp));
    rows.push_back("|" + HelpCell("`" + command + " " + std::string(remote.placeholder) + "`") +
                   HelpCell(remote.argumentHelp) + HelpCell(""));
  }
  return rows;
}

// The help's table rows of the commands below group.
std::vector<std::string> HelpRowsOf(const std::string& help, std::string_view group) {
  std::vector<std::string> rows;
  std::istringstream lines(help);
  for (std::string line; std::getline(lines, line);) {
    if (line.starts_with("| `" + std::string(group))) rows.push_back(line);
  }
  return rows;
}

std::vector<std::string> Sorted(std::vector<std::string> rows) {
  std::ranges::sort(rows);
  return rows;
}

}  // namespace

TEST(RcvrRemoteHelp, TheReceiverTablesAreTheRecordsRemoteCommands) {
  const std::string help = ReadRemoteHelp();
  ASSERT_FALSE(help.empty());
  const std::vector<std::string> psk = RcvrHelpRows<CJPSKRcvrMgrSettings>("RCVR:PROC:PSKQAM:");
  const std::vector<std::string> dvb = RcvrHelpRows<CJDvbRcvrMgrSettings>("RCVR:PROC:DVB:");
  EXPECT_EQ(psk.size(), 10U);  // five commands
  EXPECT_EQ(dvb.size(), 16U);  // eight commands
  EXPECT_EQ(Sorted(psk), Sorted(HelpRowsOf(help, "RCVR:PROC:PSKQAM:")));
  EXPECT_EQ(Sorted(dvb), Sorted(HelpRowsOf(help, "RCVR:PROC:DVB:")));
}

// The remote-control help and the parser agree: every command that the help documents runs as the help
// shows it, and every command of the parser's keyword tree has its rows in the help.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "FakeRemoteThread.h"
#include "RemoteTestSupport.h"
#include "core/InstrParamIds.h"
#include "engine/EngineTypes.h"
#include "remote/CWKroTCPParser.h"
#include "support/RecordingWindowPort.h"

namespace {

std::string ReadHelpSource() {
  std::ifstream file(std::string(PELTA_SCRIPTS_DIR) + "/../docs/remote-control.md");
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

// The texts between backticks in a piece of the help.
std::vector<std::string> QuotedTexts(const std::string& text) {
  std::vector<std::string> quoted;
  for (std::size_t open = text.find('`'); open != std::string::npos; open = text.find('`', open)) {
    const std::size_t close = text.find('`', open + 1);
    if (close == std::string::npos) break;
    quoted.push_back(text.substr(open + 1, close - open - 1));
    open = close + 1;
  }
  return quoted;
}

std::string PathOf(const std::string& command) { return command.substr(0, command.find(' ')); }

// A command of the help as a client would send it: the documented form, and the text to send.
struct HelpCommand {
  std::string documented;  // "RCVR:PROC:TYPE <type>"
  std::string sent;        // "RCVR:PROC:TYPE SPECAN"; empty when the help gives no argument for it
};

// Every command of the help's tables (a row whose first cell is a command), each set form with an
// argument that the help itself gives: its example (a quoted command of the same path with a concrete
// argument, anywhere in the help), else the first quoted word of the row's argument cell.
std::vector<HelpCommand> HelpCommands(const std::string& help) {
  std::map<std::string, std::string> examples;
  for (const std::string& quoted : QuotedTexts(help)) {
    if (quoted.starts_with("RCVR:") && quoted.find(' ') != std::string::npos && quoted.find('<') == std::string::npos) {
      examples.emplace(PathOf(quoted), quoted);
    }
  }
  std::vector<HelpCommand> commands;
  std::istringstream lines(help);
  for (std::string line; std::getline(lines, line);) {
    if (!line.starts_with("| `RCVR:")) continue;
    std::vector<std::string> cells;
    for (std::size_t from = 1, bar = line.find('|', 1); bar != std::string::npos; from = bar + 1, bar = line.find('|', from)) {
      cells.push_back(line.substr(from, bar - from));
    }
    const std::string documented = QuotedTexts(cells.at(0)).at(0);
    HelpCommand command{documented, documented};
    if (documented.find('<') != std::string::npos) {
      command.sent.clear();
      if (const auto example = examples.find(PathOf(documented)); example != examples.end()) {
        command.sent = example->second;
      } else if (const std::vector<std::string> words = QuotedTexts(cells.at(1)); !words.empty()) {
        command.sent = PathOf(documented) + " " + words.front();
      }
    }
    commands.push_back(command);
  }
  return commands;
}

// Every command path of the parser's keyword tree below prefix ("RCVR:PROC:TYPE?", "RCVR:PROC:TYPE"); a
// receiver settings group gives its record's remote fields, each with its query and its set form.
void TreeCommands(const RemoteLevel& level, const std::string& prefix, std::set<std::string>& paths) {
  for (const RemoteKeyword& keyword : level.keywords) {
    const std::string path = prefix + std::string(keyword.keyword);
    if (keyword.below != nullptr) {
      TreeCommands(keyword.below(), path + ":", paths);
    } else if (keyword.recordFields != nullptr) {
      for (const RemoteField& field : keyword.recordFields()) {
        paths.insert(path + ":" + std::string(field.keyword) + "?");
        paths.insert(path + ":" + std::string(field.keyword));
      }
    } else {
      paths.insert(path);
    }
  }
}

}  // namespace

// The help's tables and the parser's keyword tree give the same commands: a command added to the
// parser without its row, or a row left for a command that the parser lacks, fails.
TEST(RemoteControlHelp, TheTablesAreTheParsersCommandTree) {
  const std::string help = ReadHelpSource();
  ASSERT_FALSE(help.empty());
  std::set<std::string> documented;
  for (const HelpCommand& command : HelpCommands(help)) documented.insert(PathOf(command.documented));
  std::set<std::string> parsed;
  TreeCommands(CWKroTCPParser::Commands(), "RCVR:", parsed);
  EXPECT_EQ(parsed.size(), 68U);  // the help's 68 rows
  for (const std::string& path : parsed) {
    EXPECT_EQ(documented.count(path), 1U) << path << " has no row in the help";
  }
  for (const std::string& path : documented) {
    EXPECT_EQ(parsed.count(path), 1U) << path << " is in the help but not in the parser";
  }
}

// Every command in the help runs through the parser with the argument that the help shows for it, and
// every command the help quotes in its examples is one that its tables document.
TEST_F(RemoteTest, EveryCommandOfTheHelpRunsAsTheHelpShowsIt) {
  const std::string help = ReadHelpSource();
  ASSERT_FALSE(help.empty());
  const std::vector<HelpCommand> commands = HelpCommands(help);
  std::set<std::string> documented;
  for (const HelpCommand& command : commands) documented.insert(PathOf(command.documented));
  for (const std::string& quoted : QuotedTexts(help)) {
    if (quoted.starts_with("RCVR:")) {
      EXPECT_EQ(documented.count(PathOf(quoted)), 1U) << quoted << " is not documented";
    }
  }
  for (const char* group : {"RCVR:REMOTE:", "RCVR:INSTR:", "RCVR:PROC:", "RCVR:PROC:PSKQAM:", "RCVR:PROC:DVB:",
                            "RCVR:PROC:DATA:", "RCVR:PROC:MEAS:"}) {
    EXPECT_TRUE(std::ranges::any_of(documented, [&](const std::string& path) { return path.starts_with(group); }))
        << "the help's tables give no command of " << group;
  }

  RecordingWindowPort mainWindow;
  FakeRemoteThread engine("CWKroEngineThread");
  FakeRemoteThread dataManager("CWMultiDataMgrThread");
  FakeRemoteThread iioManager("CWInstrIIOXcvrMgrThread");
  for (FakeRemoteThread* thread : {&engine, &dataManager, &iioManager}) thread->Start(mainWindow);
  engine.Put(ENGINE_PARAM_PSK, CJPSKRcvrMgrSettings());
  engine.Put(ENGINE_PARAM_DVB, CJDvbRcvrMgrSettings());
  engine.Put(ENGINE_PARAM_RESULTS, MakeSnapshot(CJMeasResultsSet()));
  iioManager.Put(IIO_PARAM_RATE_CODE, 1);
  CWKroTCPParser parser([&] { return RemoteLinks{&engine, &dataManager, &iioManager}; });
  RecordingChannel channel;
  // The set forms first, so that every query then finds a value.
  std::vector<HelpCommand> ordered = commands;
  std::ranges::stable_partition(ordered, [](const HelpCommand& command) { return !command.sent.ends_with("?"); });
  for (const HelpCommand& command : ordered) {
    ASSERT_FALSE(command.sent.empty()) << "the help shows no argument for " << command.documented;
    const std::size_t errorsBefore = presenter_->Errors().size();
    parser.HandleMessage(command.sent + "\r\n", channel);
    const std::vector<CJError> errors = presenter_->Errors();
    EXPECT_EQ(errors.size(), errorsBefore) << command.sent << " does not run: " << errors.back().GetMessage();
  }
}

// A value that the thread owning a setting refuses is logged as the line's parse error, at its
// argument and with the thread's reason, and the setting keeps its value: the IIO manager's centre
// frequency (the receivers' rates and roll-offs go the same way, tests/roundtrip).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "RemoteTestSupport.h"
#include "instruments/CJInstrIIOXcvrSettings.h"
#include "instruments/CWInstrIIOXcvrMgrThread.h"
#include "remote/CWKroTCPParser.h"
#include "support/RecordingWindowPort.h"

namespace {

class RefusedValues : public RemoteTest {
 protected:
  void SetUp() override {
    RemoteTest::SetUp();
    iioManager_.Start(mainWindow_);
  }
  std::string Parse(const std::string& block) {
    channel_.replies.clear();
    parser_.HandleMessage(block, channel_);
    return channel_.AllSent();
  }

  RecordingWindowPort mainWindow_;
  CWInstrIIOXcvrMgrThread iioManager_;
  CWKroTCPParser parser_{[this] { return RemoteLinks{nullptr, nullptr, &iioManager_}; }};
  RecordingChannel channel_;
};

}  // namespace

TEST_F(RefusedValues, ACentreFrequencyNoBoardTunesToIsRefusedAndLoggedWithItsLine) {
  ASSERT_EQ(Parse("RCVR:INSTR:RX:LOFREQ 2400000000\r\n"), "");
  std::size_t logged = 0;
  for (const std::string value : {"nan", "inf", "-inf", "-1", "-2400000000"}) {
    const std::string line = "RCVR:INSTR:RX:LOFREQ " + value;
    EXPECT_EQ(Parse(line + "\r\nRCVR:INSTR:RX:LOFREQ?\r\n"), "2400000000.00\r\n") << value;
    const std::vector<CJError> errors = presenter_->Errors();
    ASSERT_EQ(errors.size(), ++logged) << value;
    // The line is quoted as received, its line end written as escapes.
    EXPECT_EQ(errors.back().GetMessage(), "Error parsing TCP command: \r\n\"" + line +
                                              "\\r\\n\"\r\nError at location 21: " + value + "\\r\\n\r\n" +
                                              kInvalidCentreFrequencyMessage);
  }
  EXPECT_EQ(Parse("RCVR:INSTR:RX:LOFREQ 0\r\nRCVR:INSTR:RX:LOFREQ?\r\n"), "0.00\r\n");
  EXPECT_EQ(presenter_->Errors().size(), logged);
}

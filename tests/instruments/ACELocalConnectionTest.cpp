// Connection type 5 reaches ACE on this computer on its fixed port. The port is the machine's, so this
// program runs alone under a CTest resource lock.
#include <memory>

#include <gtest/gtest.h>

#include "core/CJCArrayTD.h"
#include "instruments/ACEXcvrTestSupport.h"
#include "instruments/CWInstrACEXcvr.h"
#include "support/TempFolder.h"

namespace {

TEST(ACELocalConnection, TypeFiveReachesACEOnItsPort) {
  TempFolder folder;
  ScheduledClock clock;
  AceServiceSimulator ace(clock, CWInstrACEXcvr::kAcePort);
  CWInstrACEXcvr xcvr(clock, AceServiceSimulator::kPatientLinkTimeoutMs);
  CWInstrACEXcvrSettings s = SimulatorACESettings(INSTR_AD9081, ace, folder.Path());
  s.connection.type = CONNECT_ACE_LOCAL;
  xcvr.SetSettings(s);
  xcvr.Connect();
  EXPECT_EQ(xcvr.GetConnectionDescription(), "Local");
  auto block = std::make_unique<CJCArrayTD>();
  xcvr.GetRcvrData(block.get());
  EXPECT_EQ(block->GetNumPoints(), 16384);
}

}  // namespace

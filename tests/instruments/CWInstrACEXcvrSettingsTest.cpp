/*
 * Checks how the ACE settings record is merged and how it is stored. A merge takes over the parts
 * marked as changed in the source, each part as a whole, so empty texts overwrite filled ones.
 * Saving leaves empty texts out of the file, and recalling marks every part, so a recalled record
 * merged into a working one replaces it completely. The file tests write and read through the
 * store of their shared fixture, while the merge tests need only records in memory.
 */
#include "instruments/CWInstrACEXcvrSettings.h"

#include "instruments/InstrSettingsFile.h"
#include "instruments/SettingsPartCase.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using ACESettings = CWInstrACEXcvrSettings;

// A record with every field away from its default; `seed` makes two such records differ everywhere.
ACESettings FilledACE(int seed) {
  ACESettings s;
  s.model.code = seed;
  s.xmtr.channel = seed + 1;
  // The three parity flags come out false, false, true for an odd seed and true, true, false for
  // an even one, so seeds 1 and 2 differ in each. The factors 0.5 and -0.125 give exact floats.
  s.rcvr = {false, seed % 2 == 0, seed % 2 == 0, seed % 2 != 0, seed + 2, 0.5f * seed, -0.125f * seed};
  // The round trip needs a code that the recall's filter lets through; seed 3 gives 405.
  s.rate.code = 402 + seed;
  s.connection = {false, CONNECT_ACE_HOST, "192.168.1." + std::to_string(seed), "ace-host-" + std::to_string(seed)};
  // The space and the backslashes make the round trip prove that such characters survive the
  // quoted text in the file.
  s.directories = {false, "/srv/exchange " + std::to_string(seed), "C:\\Exchange\\" + std::to_string(seed)};
  return s;
}

}  // namespace

TEST(CWInstrACEXcvrSettings, DefaultsOfANewRecord) {
  const ACESettings s;
  EXPECT_TRUE(s.rcvr.rescale);
  EXPECT_EQ(s.rcvr.fileDelaySec, 10.0f);
  EXPECT_FALSE(s.rcvr.onlyReadBin || s.rcvr.isObservation);
  EXPECT_EQ(s.model.code, 0);
  EXPECT_TRUE(s.connection.hostName.empty() && s.directories.aceDirectory.empty());
}

TEST(CWInstrACEXcvrSettings, ApplyChangedTakesOverOnlyTheMarkedParts) {
  // Each case pairs the mark set in the source with a function that writes the expected effect
  // into a copy of the target.
  const SettingsPartCase<ACESettings> cases[] = {
      {"model", [](ACESettings& s) { s.model.changed = true; },
       [](ACESettings& t, const ACESettings& s) { t.model.code = s.model.code; }},
      {"transmitter", [](ACESettings& s) { s.xmtr.changed = true; },
       [](ACESettings& t, const ACESettings& s) { t.xmtr.channel = s.xmtr.channel; }},
      // The receiver part travels whole: all six fields, also those the sender did not mean to change.
      {"receiver", [](ACESettings& s) { s.rcvr.changed = true; },
       [](ACESettings& t, const ACESettings& s) {
         t.rcvr.onlyReadBin = s.rcvr.onlyReadBin;
         t.rcvr.isObservation = s.rcvr.isObservation;
         t.rcvr.rescale = s.rcvr.rescale;
         t.rcvr.channel = s.rcvr.channel;
         t.rcvr.fileDelaySec = s.rcvr.fileDelaySec;
         t.rcvr.gainAdjdB = s.rcvr.gainAdjdB;
       }},
      {"rate", [](ACESettings& s) { s.rate.changed = true; },
       [](ACESettings& t, const ACESettings& s) { t.rate.code = s.rate.code; }},
      {"connection", [](ACESettings& s) { s.connection.changed = true; },
       [](ACESettings& t, const ACESettings& s) {
         t.connection.type = s.connection.type;
         t.connection.ipAddress = s.connection.ipAddress;
         t.connection.hostName = s.connection.hostName;
       }},
      {"directories", [](ACESettings& s) { s.directories.changed = true; },
       [](ACESettings& t, const ACESettings& s) {
         t.directories.peltaDirectory = s.directories.peltaDirectory;
         t.directories.aceDirectory = s.directories.aceDirectory;
       }},
  };
  // The target carries two marks of its own. They must not steer the merge: only the source's
  // marks choose the parts.
  ACESettings target = FilledACE(1);
  target.xmtr.changed = true;
  target.directories.changed = true;
  for (const auto& c : cases) ExpectApplyChangedTakesOver(c, target, FilledACE(2));
}

TEST(CWInstrACEXcvrSettings, MarkedPartWithMissingTextsClearsThem) {
  ACESettings target = FilledACE(1);
  ACESettings source;
  source.connection.changed = true;
  source.connection.type = CONNECT_ACE_IP;
  source.connection.ipAddress = "10.1.2.3";
  target.ApplyChanged(source);
  EXPECT_EQ(target.connection.type, CONNECT_ACE_IP);
  EXPECT_EQ(target.connection.ipAddress, "10.1.2.3");
  // The source's host name was never filled in, and the marked part still replaces "ace-host-1"
  // with it.
  EXPECT_TRUE(target.connection.hostName.empty());
  EXPECT_EQ(target.directories, FilledACE(1).directories);

  // The connection mark is still set, so this merge takes the same connection over again along
  // with the directories.
  source.directories.changed = true;
  target.ApplyChanged(source);
  EXPECT_TRUE(target.directories.peltaDirectory.empty());
  EXPECT_TRUE(target.directories.aceDirectory.empty());
}

using ACESettingsFile = InstrSettingsFile;

TEST_F(ACESettingsFile, SavesNumbersThenOnlyTheTextsThatAreSet) {
  ACESettings s;
  s.model.code = INSTR_ADRV9040;
  s.rcvr.onlyReadBin = true;
  s.rcvr.isObservation = true;
  s.rcvr.fileDelaySec = 2.5f;
  s.rate.code = RATE_AD9986_ACE;
  s.connection.type = CONNECT_ACE_HOST;
  s.connection.hostName = "lab-pc";
  s.SaveSettings(store_);
  // The whole text is compared, which fixes the names, their order and the number format. The
  // model, rate and connection type are stored as their numeric codes, so renumbering those
  // constants would change the meaning of saved files. The empty address and directories have no
  // line, and neither has the files-only flag set above.
  EXPECT_EQ(Contents(),
            "Settings File v1\n"
            "InstrACE:Xcvr:Model = 19\n"
            "InstrACE:Xcvr:Xmtr channel = 0\n"
            "InstrACE:Xcvr:Rcvr is obs = 1\n"
            "InstrACE:Xcvr:Rcvr rescale = 1\n"
            "InstrACE:Xcvr:Rcvr channel = 0\n"
            "InstrACE:Xcvr:Rcvr file delay = 2.50000000e+00\n"
            "InstrACE:Xcvr:Rcvr gain adj dB = 0.00000000e+00\n"
            "InstrACE:Xcvr:Xcvr rate = 404\n"
            "InstrACE:Xcvr:Connection type = 7\n"
            "InstrACE:Xcvr:Host name = \"lab-pc\"\n");
}

TEST_F(ACESettingsFile, RoundTripKeepsEveryValueAndMarksEveryPart) {
  ACESettings saved = FilledACE(3);
  // Neither this value nor 0.1 has an exact binary form. The file's nine significant digits are
  // enough to bring a 32-bit float back unchanged.
  saved.rcvr.gainAdjdB = -12.345678f;
  saved.rcvr.fileDelaySec = 0.1f;
  saved.rcvr.onlyReadBin = true;
  saved.SaveSettings(store_);

  ACESettings recalled;
  recalled.RecallSettings(store_);
  ACESettings expected = saved;
  // The saved record had no marks; the recall sets them all so that a later merge takes every
  // part.
  expected.SetAllChanged(true);
  expected.rcvr.onlyReadBin = false;  // never saved
  EXPECT_EQ(recalled, expected);
}

TEST_F(ACESettingsFile, RecallFiltersTheRateCode) {
  const struct {
    const char* value;
    // A refused code becomes 0 and is not moved to the nearest valid one: 801 is kept, while 802
    // gives 0.
    int rateCode;
  } cases[] = {{"900", 0}, {"-5", 0}, {"802", 0}, {"801", 801}, {"403", 403}};
  for (const auto& c : cases) {
    WriteContents(std::string("ACESettings File v1\nInstrACE:Xcvr:Xcvr rate = ") + c.value + "\n");
    ACESettings s;
    s.RecallSettings(store_);
    EXPECT_EQ(s.rate.code, c.rateCode) << c.value;
  }
}

TEST_F(ACESettingsFile, AppliedRecallReplacesEveryPartWithAbsentTextsIncluded) {
  ACESettings saved;
  saved.model.code = INSTR_AD9081;
  saved.connection.type = CONNECT_ACE_LOCAL;
  saved.SaveSettings(store_);

  ACESettings recalled;
  recalled.RecallSettings(store_);
  ACESettings working = FilledACE(2);
  working.ApplyChanged(recalled);
  ACESettings expected = saved;
  // The recalled record has every mark set, but the merge does not carry the marks into the
  // working record.
  expected.SetAllChanged(false);
  EXPECT_EQ(working, expected);
}

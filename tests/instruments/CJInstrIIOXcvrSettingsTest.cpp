/*
 * Checks the transceiver's settings record by itself, without an instrument: defaults, taking over
 * marked parts, comparing parts, and saving and recalling as text. Most tests start from Filled,
 * which gives a record whose values are known from a seed, change a few fields and compare the
 * outcome with an expected record or value. The file tests go through the store and text helpers
 * of their fixture, either saving a record and reading the text or writing a text and recalling
 * it.
 */
#include "instruments/CJInstrIIOXcvrSettings.h"

#include "instruments/InstrSettingsFile.h"
#include "instruments/SettingsPartCase.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using Settings = CJInstrIIOXcvrSettings;

// A record with every field away from its default; `seed` makes two such records differ everywhere.
Settings Filled(int seed) {
  Settings s;
  s.model.code = seed;
  // The braces follow the order of the members, with the changed flag first, so reordering the
  // members would shift these values. Seed 1 gives transmitter channel 2, attenuation 3 dB and a
  // centre of 2412345679 Hz.
  s.xmtr = {false, seed + 1, seed + 2, 2412345678.0 + seed};
  // Gain control mode and port do not depend on the seed. Tests that need manual gain or port 1
  // have to set them.
  s.rcvr = {false, seed + 3, 1000 + seed, seed + 4, 0.25f * seed, 915000000.5 + seed, GAIN_CONTROL_AUTOMATIC, 2};
  // Seed 7 gives 407, the rate code the recall tests expect to survive.
  s.rate.code = 400 + seed;
  s.connection = {false, seed % 2 == 0, CONNECT_IIO_USB_URI, "10.0.0." + std::to_string(seed),
                  "usb:1.2." + std::to_string(seed)};
  return s;
}

}  // namespace

TEST(CJInstrIIOXcvrSettings, DefaultsOfANewRecord) {
  const Settings s;
  EXPECT_EQ(s.rcvr.numSamples, 50000);
  EXPECT_EQ(s.rcvr.gainControlMode, GAIN_CONTROL_MANUAL);
  EXPECT_EQ(s.rcvr.port, 1);
  EXPECT_FALSE(s.model.changed || s.xmtr.changed || s.rcvr.changed || s.rate.changed || s.connection.changed);
  // Starts with other values and raised flags, so Reset has real work to do before the record can
  // equal a new one.
  Settings reset = Filled(3);
  reset.SetAllChanged(true);
  reset.Reset();
  EXPECT_EQ(reset, s);
}

TEST(CJInstrIIOXcvrSettings, ApplyChangedTakesOverOnlyTheMarkedParts) {
  // In each row the first function marks one part of the source, and the second spells out by hand
  // which fields the target must then have taken over. A part's changed flag is not among them: it
  // marks a request in the source and must not spread to the target.
  const SettingsPartCase<Settings> cases[] = {
      {"model", [](Settings& s) { s.model.changed = true; },
       [](Settings& t, const Settings& s) { t.model.code = s.model.code; }},
      {"transmitter", [](Settings& s) { s.xmtr.changed = true; },
       [](Settings& t, const Settings& s) {
         t.xmtr.channel = s.xmtr.channel;
         t.xmtr.attenuationdB = s.xmtr.attenuationdB;
         t.xmtr.centerFreqHz = s.xmtr.centerFreqHz;
       }},
      {"receiver", [](Settings& s) { s.rcvr.changed = true; },
       [](Settings& t, const Settings& s) {
         // Assigning the whole part would copy the source's flag too, so the target's own flag is
         // kept aside and put back.
         const bool flag = t.rcvr.changed;
         t.rcvr = s.rcvr;
         t.rcvr.changed = flag;
       }},
      {"rate", [](Settings& s) { s.rate.changed = true; },
       [](Settings& t, const Settings& s) { t.rate.code = s.rate.code; }},
      {"connection", [](Settings& s) { s.connection.changed = true; },
       [](Settings& t, const Settings& s) {
         t.connection.excludeOnRecall = s.connection.excludeOnRecall;
         t.connection.type = s.connection.type;
         t.connection.ipAddress = s.connection.ipAddress;
         t.connection.usbName = s.connection.usbName;
       }},
  };
  // Two of the target's flags are raised and the others are not, so the rows meet targets with and
  // without a flag of their own.
  Settings target = Filled(1);
  target.model.changed = true;
  target.rate.changed = true;
  for (const auto& c : cases) ExpectApplyChangedTakesOver(c, target, Filled(2));

  // An empty text in a marked part is a value like any other: it must erase the target's address,
  // not be taken for "not given".
  target = Filled(1);
  Settings cleared = Filled(2);
  cleared.connection.changed = true;
  cleared.connection.ipAddress.clear();
  target.ApplyChanged(cleared);
  EXPECT_TRUE(target.connection.ipAddress.empty());
  EXPECT_FALSE(target.connection.changed);
}

TEST(CJInstrIIOXcvrSettings, PartComparisons) {
  // The set function gets both records because some rules show up only when both sides are
  // changed, such as two records of the same connection type. The three flags are the answers
  // expected from the comparison of each part.
  struct Case {
    const char* what;
    std::function<void(Settings&, Settings&)> set;
    bool connectionEqual;
    bool rcvrEqual;
    bool xmtrEqual;
  };
  // Both records start from seed 1, which means connection type 2, automatic gain and port 2. A
  // difference counts only where it matters for the mode in use: the USB name for type 2, case
  // included, the IP address for type 1, and the gain for manual control. Centres 1 Hz apart still
  // count as equal, while 1.5 Hz is too much; for the gain adjustment 0.01 dB passes and 0.02 dB
  // does not.
  const Case cases[] = {
      {"same", [](Settings&, Settings&) {}, true, true, true},
      {"type 4, other USB names",
       [](Settings& a, Settings& b) {
         // Type 4 ignores the USB name, so the different name below must not make the connections
         // unequal.
         a.connection.type = b.connection.type = CONNECT_IIO_USB_SCAN;
         b.connection.usbName = "usb:9.9.9";
       },
       true, true, true},
      {"type 2, other USB names", [](Settings&, Settings& b) { b.connection.usbName = "usb:9.9.9"; }, false, true,
       true},
      {"type 2, USB names differ in case", [](Settings&, Settings& b) { b.connection.usbName = "USB:1.2.1"; },
       false, true, true},
      {"type 2, one USB name missing", [](Settings&, Settings& b) { b.connection.usbName.clear(); }, false, true,
       true},
      {"type 2, both USB names missing",
       [](Settings& a, Settings& b) { a.connection.usbName.clear();
         b.connection.usbName.clear(); }, true, true,
       true},
      {"type 1, other IP", [](Settings& a, Settings& b) {
         a.connection.type = b.connection.type = CONNECT_IIO_LAN;
         b.connection.ipAddress = "10.0.0.9";
       },
       false, true, true},
      {"type 3, other IP", [](Settings& a, Settings& b) {
         a.connection.type = b.connection.type = CONNECT_IIO_LOCAL;
         b.connection.ipAddress = "10.0.0.9";
       },
       true, true, true},
      {"other types", [](Settings&, Settings& b) { b.connection.type = CONNECT_IIO_LAN; }, false, true, true},
      {"automatic, other gains", [](Settings&, Settings& b) { b.rcvr.gaindB = 30; }, true, true, true},
      {"manual, other gains",
       [](Settings& a, Settings& b) {
         // Seed 1 has automatic gain, under which the gain in dB is ignored, so both records need
         // manual control for the difference to count.
         a.rcvr.gainControlMode = b.rcvr.gainControlMode = GAIN_CONTROL_MANUAL;
         b.rcvr.gaindB = 30;
       },
       true, false, true},
      {"manual and automatic", [](Settings& a, Settings&) { a.rcvr.gainControlMode = GAIN_CONTROL_MANUAL; },
       true, false, true},
      {"gain adjustment 1.00 and 1.01 dB",
       [](Settings& a, Settings& b) { a.rcvr.gainAdjdB = 1.00f;
         b.rcvr.gainAdjdB = 1.01f; }, true, true, true},
      {"gain adjustment 1.00 and 1.02 dB",
       [](Settings& a, Settings& b) { a.rcvr.gainAdjdB = 1.00f;
         b.rcvr.gainAdjdB = 1.02f; }, true, false, true},
      {"receiver centre 1 Hz apart", [](Settings&, Settings& b) { b.rcvr.centerFreqHz += 1.0; }, true, true, true},
      {"receiver centre 1.5 Hz apart", [](Settings&, Settings& b) { b.rcvr.centerFreqHz += 1.5; }, true, false,
       true},
      {"receiver channel", [](Settings&, Settings& b) { ++b.rcvr.channel; }, true, false, true},
      {"number of samples", [](Settings&, Settings& b) { ++b.rcvr.numSamples; }, true, false, true},
      {"port", [](Settings&, Settings& b) { b.rcvr.port = 1; }, true, false, true},
      {"transmitter centre 1 Hz apart", [](Settings&, Settings& b) { b.xmtr.centerFreqHz -= 1.0; }, true, true,
       true},
      {"transmitter centre 2 Hz apart", [](Settings&, Settings& b) { b.xmtr.centerFreqHz -= 2.0; }, true, true,
       false},
      {"attenuation", [](Settings&, Settings& b) { ++b.xmtr.attenuationdB; }, true, true, false},
      {"transmitter channel", [](Settings&, Settings& b) { ++b.xmtr.channel; }, true, true, false},
  };
  for (const Case& c : cases) {
    // Made anew for each row, so no change carries over. The centres are near 1e9, where a double
    // still holds a step of 1 Hz exactly, so the rows on the edge of the tolerance do not depend
    // on rounding.
    Settings a = Filled(1);
    Settings b = Filled(1);
    c.set(a, b);
    EXPECT_EQ(a.IsConnectionEqual(b), c.connectionEqual) << c.what;
    EXPECT_EQ(a.IsRcvrEqual(b), c.rcvrEqual) << c.what;
    EXPECT_EQ(a.IsXmtrEqual(b), c.xmtrEqual) << c.what;
    EXPECT_TRUE(a.IsRateEqual(b)) << c.what;
  }
  Settings a = Filled(1);
  Settings b = Filled(1);
  b.rate.code = 1;
  EXPECT_FALSE(a.IsRateEqual(b));
}

using IIOSettingsFile = InstrSettingsFile;

// The two connection texts are not set and must leave no line at all, not an empty one.
TEST_F(IIOSettingsFile, SavesThirteenLinesInOrderWithoutTexts) {
  Settings s;
  s.model.code = INSTR_FMCOMMS3;
  s.xmtr = {true, 2, 10, 2412345678.125};
  s.rcvr.centerFreqHz = 915e6;
  s.rcvr.gainAdjdB = -0.1f;
  s.rate.code = RATE_AD9361_LTE20;
  s.connection.type = CONNECT_IIO_USB_SCAN;
  s.SaveSettings(store_);
  // Doubles are written with 17 significant digits and floats with 9, enough to read back the
  // identical value. That is why -0.1f appears as -1.00000001e-01.
  EXPECT_EQ(Contents(),
            "Settings File v1\n"
            "Instr:Xcvr:Model = 12\n"
            "Instr:Xcvr:Xmtr channel = 2\n"
            "Instr:Xcvr:Xmtr center freq = 2.4123456781250000e+09\n"
            "Instr:Xcvr:Xmtr attenuation dB = 10\n"
            "Instr:Xcvr:Rcvr num samples = 50000\n"
            "Instr:Xcvr:Rcvr channel = 0\n"
            "Instr:Xcvr:Rcvr center freq = 9.1500000000000000e+08\n"
            "Instr:Xcvr:Rcvr gain control mode = 1\n"
            "Instr:Xcvr:Rcvr gain dB = 0\n"
            "Instr:Xcvr:Rcvr gain adj dB = -1.00000001e-01\n"
            "Instr:Xcvr:Rcvr port = 1\n"
            "Instr:Xcvr:Xcvr rate = 12\n"
            "Instr:Xcvr:Connection type = 4\n");
}

TEST_F(IIOSettingsFile, RoundTripKeepsEveryValueAndMarksEveryPart) {
  Settings saved = Filled(7);
  saved.rcvr.centerFreqHz = 2412345678.987654321;
  saved.rcvr.gainAdjdB = 0.1f;
  // One third has no finite binary or decimal form, so it comes back equal only if enough digits
  // are saved.
  saved.xmtr.centerFreqHz = 1.0 / 3.0;
  // Quotes, a backslash and spaces inside the text would break a reader that takes the value up to
  // the next quote.
  saved.connection.usbName = "usb:3.14.5 \"board\" C:\\dir/x";
  saved.connection.excludeOnRecall = true;
  saved.SaveSettings(store_);

  Settings recalled;
  recalled.RecallSettings(store_);
  Settings expected = saved;
  expected.SetAllChanged(true);
  expected.connection.excludeOnRecall = false;  // a choice of this session, never saved
  EXPECT_EQ(recalled, expected);
}

TEST_F(IIOSettingsFile, RecallFiltersGainModeAndRateCode) {
  // Each row is a file with a single key. Gain modes 0 and 3 fall back to manual, and rate codes
  // -1, 802 and 900 become 0, while 801 is still accepted.
  const struct {
    const char* line;
    int gainControlMode;
    int rateCode;
  } cases[] = {
      {"Instr:Xcvr:Rcvr gain control mode = 0", GAIN_CONTROL_MANUAL, 407},
      {"Instr:Xcvr:Rcvr gain control mode = 3", GAIN_CONTROL_MANUAL, 407},
      {"Instr:Xcvr:Rcvr gain control mode = 2", GAIN_CONTROL_AUTOMATIC, 407},
      {"Instr:Xcvr:Xcvr rate = 802", GAIN_CONTROL_AUTOMATIC, 0},
      {"Instr:Xcvr:Xcvr rate = 900", GAIN_CONTROL_AUTOMATIC, 0},
      {"Instr:Xcvr:Xcvr rate = -1", GAIN_CONTROL_AUTOMATIC, 0},
      {"Instr:Xcvr:Xcvr rate = 801", GAIN_CONTROL_AUTOMATIC, 801},
      {"Instr:Xcvr:Xcvr rate = 0", GAIN_CONTROL_AUTOMATIC, 0},
  };
  for (const auto& c : cases) {
    WriteContents(std::string("Settings File v1\n") + c.line + "\n");
    // Starts away from both fallback values, manual gain and rate code 0, so a filtered value
    // cannot be mistaken for a field that was left alone.
    Settings s = Filled(7);  // automatic gain, rate 407
    s.RecallSettings(store_);
    EXPECT_EQ(s.rcvr.gainControlMode, c.gainControlMode) << c.line;
    EXPECT_EQ(s.rate.code, c.rateCode) << c.line;
    // Every key but the one in the file keeps its field.
    Settings expected = Filled(7);
    // Every part is marked after a recall, also those whose keys are absent from the file.
    expected.SetAllChanged(true);
    expected.rcvr.gainControlMode = c.gainControlMode;
    expected.rate.code = c.rateCode;
    EXPECT_EQ(s, expected) << c.line;
  }
}

TEST_F(IIOSettingsFile, PresentTextsReplaceAndEmptyTextsClear) {
  // The first address has a different key prefix and must be passed over, so keys have to match in
  // full. The USB name is present but empty, which clears the field, whereas an absent key would
  // have kept it.
  WriteContents(
      "Settings File v1\n"
      "InstrACE:Xcvr:IP address = \"10.9.9.9\"\n"
      "Instr:Xcvr:IP address = \"192.168.2.1\"\n"
      "Instr:Xcvr:USB name = \"\"\n");
  Settings s = Filled(1);
  s.RecallSettings(store_);
  EXPECT_EQ(s.connection.ipAddress, "192.168.2.1");
  EXPECT_TRUE(s.connection.usbName.empty());
}

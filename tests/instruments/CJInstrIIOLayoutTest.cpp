#include "instruments/CJInstrIIOLayout.h"

#include "instruments/CJInstrADI.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

std::string Describe(const std::optional<IIOChannelPair>& pair) {
  if (!pair) return "none";
  const auto ref = [](const IIOChannelRef& r) { return r.index >= 0 ? "#" + std::to_string(r.index) : r.name; };
  std::string text = (pair->onSecondDevice ? "second:" : "") + ref(pair->i);
  if (!pair->real) text += "," + ref(pair->q);
  return text + (pair->unnamedInErrors ? " unnamed" : "");
}

TEST(IIOLayout, ChannelsByModelAndChannel) {
  struct Case {
    int model;
    int channel;
    const char* receive;
    const char* transmit;
  };
  const Case cases[] = {
      {INSTR_PLUTO, 2, "voltage0,voltage1", "voltage0,voltage1"},
      {INSTR_FMCOMMS3, 1, "voltage0,voltage1", "voltage0,voltage1"},
      {INSTR_FMCOMMS3, 2, "voltage2,voltage3", "voltage2,voltage3"},
      {INSTR_AD9371, 2, "#2,#3", "voltage2,voltage3"},
      {INSTR_ADRV9009, 1, "#0,#1", "#0,#1"},
      {INSTR_ADRV9002, 2, "second:voltage0_i,voltage0_q", "second:voltage0,voltage1"},
      {INSTR_AD9081, 3, "voltage3_i,voltage3_q", "voltage3_i,voltage3_q"},
      {INSTR_FMC_DAQ2, 1, "voltage1 unnamed", "voltage1 unnamed"},
      {INSTR_AD9467, 2, "voltage0 unnamed", "none"},
      {INSTR_FMCOMMS11, 1, "voltage0 unnamed", "voltage0_i,voltage0_q unnamed"},
      {INSTR_AD9172, 1, "none", "voltage0_i,voltage0_q"},
      {INSTR_GENERIC_IIO, 1, "none", "none"},
      {0, 1, "none", "none"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Describe(CJInstrIIOLayout::RcvrChannels(c.model, c.channel)), c.receive) << c.model;
    EXPECT_EQ(Describe(CJInstrIIOLayout::XmtrChannels(c.model, c.channel)), c.transmit) << c.model;
  }
}

TEST(IIOLayout, DevicesAndGainChannels) {
  const auto ad9361 = CJInstrIIOLayout::Devices(INSTR_ADRV9364);
  ASSERT_TRUE(ad9361);
  ASSERT_EQ(ad9361->size(), 3U);
  EXPECT_STREQ((*ad9361)[1].name, "cf-ad9361-lpc");
  EXPECT_STREQ((*ad9361)[1].errorName, "ad9361-lpc");
  const auto fmcomms11 = CJInstrIIOLayout::Devices(INSTR_FMCOMMS11);
  ASSERT_TRUE(fmcomms11);
  EXPECT_STREQ(fmcomms11->back().name, "adl5240");
  for (const int model : {+INSTR_GENERIC_IIO, +INSTR_VARNOK_K9, +INSTR_AD9986, +INSTR_ADRV9040, 21}) {
    EXPECT_FALSE(CJInstrIIOLayout::Devices(model)) << model;
  }
  EXPECT_EQ(CJInstrIIOLayout::PhyGainChannel(INSTR_PLUTO, 2), "voltage0");
  EXPECT_EQ(CJInstrIIOLayout::PhyGainChannel(INSTR_FMCOMMS3, 2), "voltage1");
  EXPECT_EQ(CJInstrIIOLayout::PhyGainChannel(INSTR_BYTEPIPE_X9002, 1), "voltage0");
  EXPECT_FALSE(CJInstrIIOLayout::PhyGainChannel(INSTR_AD9081, 1));
}

TEST(IIOLayout, VoltsPerCode) {
  struct Case {
    int model;
    float formatScale;
    double expected;
  };
  const Case cases[] = {
      {INSTR_FMCOMMS4, 1.0f, std::ldexp(1.0, -11)},
      {INSTR_ADRV9009, 1.0f, std::ldexp(1.0, -13)},
      {INSTR_BYTEPIPE_X9002, 1.0f, std::ldexp(1.0, -13)},
      {INSTR_AD9082, 1.0f, 6.0474118e-5},
      {INSTR_FMC_DAQ2, 0.5f, 0.5 / 0.125732 * 1.03 * std::ldexp(1.0, -15)},
      {INSTR_AD9467, 2.0f, 2.0 / 0.038146 * 1.25 * std::ldexp(1.0, -15)},
      {INSTR_FMCOMMS11, 1.0f, 1.0 / 0.427246 * std::ldexp(1.0, -15)},
      {INSTR_GENERIC_IIO, 3.0f, 1.0},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(CJInstrIIOLayout::RcvrBaseScale(c.model, c.formatScale), c.expected, c.expected * 1e-6) << c.model;
  }
  EXPECT_TRUE(CJInstrIIOLayout::IsRcvrRealValued(INSTR_AD9467));
  EXPECT_FALSE(CJInstrIIOLayout::IsRcvrRealValued(INSTR_AD9081));
}

}  // namespace

/*
 * Builds the device lists that IIOStandInServer is constructed with, one function per board,
 * including channels, scan elements and starting attribute values. The order in which channels are
 * added matters: a channel's position in its device is the bit that the server looks up in a
 * client's buffer mask, while its scan index is what the sample pattern receives. No state is
 * kept, so every call returns a fresh list. Attribute values given here are starting points, which
 * the server copies into a table of its own.
 */
#include "IIOStandInServer.h"

#include <string>
#include <vector>

namespace {

using Device = IIOStandInServer::Device;
using Channel = IIOStandInServer::Channel;
using Attrs = std::vector<IIOStandInServer::Attr>;

// The server finds a device by id or name and takes the first match, so a number must not repeat
// within a board.
std::string Id(int number) { return "iio:device" + std::to_string(number); }
// For example, "voltage", 2 and "_q" give "voltage2_q".
std::string Numbered(const char* prefix, int number, const char* suffix = "") {
  return prefix + std::to_string(number) + suffix;
}

// The scan index -1 keeps the channel out of buffers: the server writes no scan element for it and
// skips it when it puts samples together.
Channel Plain(const std::string& id, bool output, Attrs attrs, const std::string& name = "") {
  return {id, name, output, -1, "", std::move(attrs), ""};
}
// The number after the slash in the format decides how many bytes the element takes in each
// sample. An empty scale is left out of the XML.
Channel Scan(const std::string& id, bool output, int index, const char* format, const std::string& scale = "") {
  return {id, "", output, index, format, {}, scale};
}

// I/Q scan elements "voltage<n>_i", "voltage<n>_q" of pairs channel pairs, indexed in that order.
void AddIQScans(Device& device, int pairs, bool output) {
  // Pair 1 becomes "voltage1_i" with index 2 and "voltage1_q" with index 3. Indices start at 0 on
  // each call, so a second call for the same device would repeat them.
  for (int n = 0; n < pairs; ++n) {
    device.channels.push_back(Scan(Numbered("voltage", n, "_i"), output, 2 * n, "le:S16/16>>0"));
    device.channels.push_back(Scan(Numbered("voltage", n, "_q"), output, 2 * n + 1, "le:S16/16>>0"));
  }
}

// Scan elements "voltage0" to "voltage<count - 1>".
void AddNumberedScans(Device& device, int count, bool output, const char* format, const std::string& scale = "") {
  // Number and index run together: a count of 4 gives "voltage0" to "voltage3" with the indices 0
  // to 3.
  for (int n = 0; n < count; ++n) device.channels.push_back(Scan(Numbered("voltage", n), output, n, format, scale));
}

// DDS tones "altvoltage0" to "altvoltage<count - 1>".
void AddDdsTones(Device& device, int count) {
  // Tones are added after the scan elements in this file, so they do not shift the mask bits of
  // the elements.
  for (int n = 0; n < count; ++n) {
    device.channels.push_back(Plain(Numbered("altvoltage", n), true, {{"frequency", "0"}, {"scale", "0.000000"}}));
  }
}

// The phy device of the AD9371 family and the ADRV9002 family: gain channels of both directions.
Device PhyWithGainChannels(int id, const std::string& name, const Attrs& rx, const Attrs& tx) {
  // An input and an output share the id "voltage0" here. The server keeps them apart by direction,
  // as "INPUT voltage0" and "OUTPUT voltage0".
  Device phy{Id(id), name, {}, {}, {}};
  for (const char* channel : {"voltage0", "voltage1"}) {
    phy.channels.push_back(Plain(channel, false, rx));
    phy.channels.push_back(Plain(channel, true, tx));
  }
  return phy;
}

// The AD9371 and the ADRV9009: "<chip>-phy" with the given local oscillators, "axi-<chip>-rx-hpc" and
// "axi-<chip>-tx-hpc" with two channel pairs each.
std::vector<Device> TransceiverBoard(const std::string& chip, const std::vector<Channel>& localOscillators) {
  Device phy = PhyWithGainChannels(0, chip + "-phy",
                                   {{"hardwaregain", "0.000000 dB"}, {"gain_control_mode", "manual"}},
                                   {{"hardwaregain", "0.000000 dB"}});
  // The oscillators are what differs between the two boards beside the chip name. They follow the
  // four gain channels.
  phy.channels.insert(phy.channels.end(), localOscillators.begin(), localOscillators.end());
  Device adc{Id(1), "axi-" + chip + "-rx-hpc", {}, {}, {}};
  // The receive side names its elements by pair with "_i" and "_q", the transmit side just counts
  // them. Either way there are four elements of 2 bytes, so a full mask makes 8 bytes a sample.
  AddIQScans(adc, 2, false);
  Device dac{Id(2), "axi-" + chip + "-tx-hpc", {}, {}, {}};
  AddNumberedScans(dac, 4, true, "le:S16/16>>0");
  AddDdsTones(dac, 8);
  return {phy, adc, dac};
}

}  // namespace

std::vector<Device> MakeAD9361Board() {
  const Attrs phyRx = {{"hardwaregain", "71.000000 dB"},  {"gain_control_mode", "slow_attack"},
                       {"rf_port_select", "A_BALANCED"},  {"filter_fir_en", "0"},
                       {"sampling_frequency", "30720000"}, {"rssi", "100.00 dB"}};
  const Attrs phyTx = {{"hardwaregain", "-10.000000 dB"}, {"rf_port_select", "A"},
                       {"filter_fir_en", "0"},             {"sampling_frequency", "30720000"}};
  // Both oscillators start from this list but get a copy each, so writing one frequency leaves the
  // other as it was.
  const Attrs lo = {{"frequency", "2400000000"}, {"powerdown", "0"}};

  IIOStandInServer::Device phy{"iio:device0", "ad9361-phy", {}, {}, {}};
  phy.channels = {Plain("voltage0", false, phyRx),     Plain("voltage1", false, phyRx),
                  Plain("voltage0", true, phyTx),      Plain("voltage1", true, phyTx),
                  Plain("altvoltage0", true, lo, "RX_LO"), Plain("altvoltage1", true, lo, "TX_LO")};
  phy.attrs = {{"filter_fir_config", "FIR Rx: 0,0 Tx: 0,0"}, {"ensm_mode", "fdd"}};
  phy.debugAttrs = {{"loopback", "0"}};

  IIOStandInServer::Device adc{"iio:device1", "cf-ad9361-lpc", {}, {}, {}};
  IIOStandInServer::Device dac{"iio:device2", "cf-ad9361-dds-core-lpc", {}, {}, {}};
  // Position and scan index agree for these four channels, so mask 00000003 selects voltage0 and
  // voltage1. The 12-bit receive codes are stored in 16 bits, so both directions use 2 bytes per
  // element.
  for (int i = 0; i < 4; ++i) {
    const std::string id = "voltage" + std::to_string(i);
    adc.channels.push_back({id, "", false, i, "le:S12/16>>0", {{"calibscale", "1.000000"}}, ""});
    dac.channels.push_back({id, "", true, i, "le:S16/16>>0", {{"calibscale", "1.000000"}}, ""});
  }
  for (int i = 0; i < 8; ++i) {
    // i / 4 + 1 names the tones 0 to 3 "TX1_DDS" and 4 to 7 "TX2_DDS". Four tones share a name, so
    // only the id identifies one.
    dac.channels.push_back(Plain("altvoltage" + std::to_string(i), true, {{"frequency", "9279985"}, {"scale", "0.000000"}},
                                 "TX" + std::to_string(i / 4 + 1) + "_DDS"));
  }
  adc.attrs = {{"sampling_frequency", "30720000"}};
  dac.attrs = {{"sampling_frequency", "30720000"}};
  return {phy, adc, dac};
}

// Each oscillator has a frequency attribute with a name of its own, unlike on the ADRV9009, where
// a single "TRX_LO" carries a plain "frequency".
std::vector<Device> MakeAD9371Board() {
  return TransceiverBoard("ad9371", {Plain("altvoltage0", true, {{"RX_LO_frequency", "2400000000"}}, "RX_LO"),
                                     Plain("altvoltage1", true, {{"TX_LO_frequency", "2400000000"}}, "TX_LO")});
}

std::vector<Device> MakeADRV9009Board() {
  return TransceiverBoard("adrv9009", {Plain("altvoltage0", true, {{"frequency", "2400000000"}}, "TRX_LO")});
}

// The flag changes nothing but the names of the oscillator attributes: with it, altvoltage2
// carries "TX1_LO_frequency", without it a plain "frequency".
std::vector<Device> MakeADRV9002Board(bool bytePipe) {
  Device phy = PhyWithGainChannels(
      0, "adrv9002-phy",
      {{"dynamic_adc_switch_en", "0"}, {"hd_tracking_en", "0"}, {"quadrature_fic_tracking_en", "0"},
       {"rfdc_tracking_en", "0"}, {"digital_gain_control_mode", "Gain_Compensation_automatic_control"},
       {"gain_control_mode", "spi"}, {"hardwaregain", "0.000000 dB"}},
      {{"lo_leakage_tracking_en", "0"}, {"quadrature_tracking_en", "0"}, {"hardwaregain", "0.000000 dB"}});
  const char* loNames[] = {"RX1_LO_frequency", "RX2_LO_frequency", "TX1_LO_frequency", "TX2_LO_frequency"};
  for (int n = 0; n < 4; ++n) {
    phy.channels.push_back(Plain(Numbered("altvoltage", n), true, {{bytePipe ? loNames[n] : "frequency", "0"}}));
  }
  // An empty value still makes the attribute known: reading it gives a length of 0 and not an
  // error.
  phy.attrs = {{"stream_config", ""}, {"profile_config", ""}};
  std::vector<Device> board = {phy};
  for (const char* name : {"axi-adrv9002-rx-lpc", "axi-adrv9002-rx2-lpc"}) {
    // The list's size before the push is the next free number, so the receivers get the ids 1 and
    // 2 and the transmitters below 3 and 4.
    board.push_back({Id(static_cast<int>(board.size())), name, {}, {}, {}});
    AddIQScans(board.back(), 1, false);
  }
  for (const char* name : {"axi-adrv9002-tx-lpc", "axi-adrv9002-tx2-lpc"}) {
    board.push_back({Id(static_cast<int>(board.size())), name, {}, {}, {}});
    AddNumberedScans(board.back(), 2, true, "le:S16/16>>0");
  }
  return board;
}

std::vector<Device> MakeAD908xBoard() {
  Device adc{Id(0), "axi-ad9081-rx-hpc", {}, {}, {}};
  AddIQScans(adc, 4, false);
  for (int n = 0; n < 4; ++n) {
    adc.channels[2 * n].attrs = {{"main_nco_frequency", "0"}, {"channel_nco_frequency", "0"}};
    adc.channels.push_back(Plain(Numbered("voltage", n, "_i"), true,
                                 {{"en", "0"},
                                  {"main_nco_frequency", "0"},
                                  {"channel_nco_frequency", "0"},
                                  {"channel_nco_gain_scale", "0.000000"}}));
  }
  Device dac{Id(1), "axi-ad9081-tx-hpc", {}, {}, {}};
  AddIQScans(dac, 4, true);
  AddDdsTones(dac, 16);
  dac.debugAttrs = {{"pl_ddr_fifo_enable", "0"}};
  return {adc, dac};
}

std::vector<Device> MakeFMCDAQ2Board() {
  Device adc{Id(0), "axi-ad9680-hpc", {}, {}, {}};
  // A scale is given here, so it appears in the scan elements of the XML.
  AddNumberedScans(adc, 2, false, "le:S14/16>>0", "0.030518");
  Device dac{Id(1), "axi-ad9144-hpc", {}, {}, {}};
  AddNumberedScans(dac, 2, true, "le:S16/16>>0");
  return {adc, dac};
}

// A receiver alone: one device with one element, 2 bytes a sample.
std::vector<Device> MakeAD9467Board() {
  Device adc{Id(0), "cf-ad9467-core-lpc", {}, {}, {}};
  AddNumberedScans(adc, 1, false, "le:S16/16>>0", "0.038147");
  return {adc};
}

std::vector<Device> MakeFMCOMMS11Board() {
  Device adc{Id(0), "axi-ad9625-hpc", {}, {}, {}};
  AddNumberedScans(adc, 1, false, "le:S12/16>>0", "0.233887");
  Device dac{Id(1), "axi-ad9162-hpc", {}, {}, {}};
  AddIQScans(dac, 1, true);
  dac.channels.push_back(Plain("altvoltage4", true, {{"frequency_nco", "0"}}));
  // The attenuator and the amplifier are devices of their own with a single gain channel and no
  // scan element, so they have nothing to stream.
  Device attenuator{Id(2), "hmc1119", {Plain("voltage0", true, {{"hardwaregain", "0.000000 dB"}})}, {}, {}};
  Device amplifier{Id(3), "adl5240", {Plain("voltage0", true, {{"hardwaregain", "0.000000 dB"}})}, {}, {}};
  return {adc, dac, attenuator, amplifier};
}

std::vector<Device> MakeAD9172Board() {
  Device dac{Id(0), "axi-ad9172-hpc", {}, {}, {}};
  AddIQScans(dac, 1, true);
  // These control channels stand beside the scan elements "voltage0_i" and "voltage0_q"; the ids
  // differ, so their attributes do not collide. They take the positions 2 to 4, before the tones.
  dac.channels.push_back(Plain("voltage0", true, {{"enable", "1"}}));
  dac.channels.push_back(Plain("voltage1", true, {{"enable", "1"}}));
  dac.channels.push_back(Plain("voltage6", true, {{"enable", "0"}, {"frequency", "0"}}));
  AddDdsTones(dac, 8);
  return {dac};
}

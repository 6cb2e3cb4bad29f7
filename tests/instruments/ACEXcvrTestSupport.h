#pragma once

#include <filesystem>
#include <string>

#include "instruments/AceServiceSimulator.h"
#include "instruments/ScheduledClock.h"
#include "instruments/CJInstrADI.h"
#include "instruments/CWInstrACEXcvr.h"
#include "instruments/CWInstrACEXcvrSettings.h"

// Settings that reach the simulator by address (type 6) and exchange files in folder, every part marked.
inline CWInstrACEXcvrSettings SimulatorACESettings(int model, const AceServiceSimulator& ace, const std::filesystem::path& folder) {
  CWInstrACEXcvrSettings s;
  s.model.code = model;
  s.connection.type = CONNECT_ACE_IP;
  s.connection.ipAddress = ace.Host();
  s.directories.peltaDirectory = folder.string();
  s.directories.aceDirectory = folder.string();
  s.rcvr.fileDelaySec = 10.0f;
  s.SetAllChanged(true);
  return s;
}

// The tone of a simulator channel as its 16-bit codes.
inline double ToneCodeI(int tone, int k) { return AceServiceSimulator::ToneCode(AceServiceSimulator::ToneI(tone, k)); }
inline double ToneCodeQ(int tone, int k) { return AceServiceSimulator::ToneCode(AceServiceSimulator::ToneQ(tone, k)); }

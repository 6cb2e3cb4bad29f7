// Every field of every receiver settings record, round the program's middle: typed into its dialog and
// applied, read back from the engine's record and through the remote query, saved, recalled into a
// fresh set of threads and shown by the dialog again; and every remote set command the same way back.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "RoundTripRecords.h"
#include "RoundTripRig.h"
#include "app/forms/CJCorrRcvrForm.h"
#include "app/forms/CJDocsisRcvrForm.h"
#include "app/forms/CJDvbRcvrForm.h"
#include "app/forms/CJFSKRcvrForm.h"
#include "app/forms/CJGSMRcvrForm.h"
#include "app/forms/CJInputForm.h"
#include "app/forms/CJInputProcForm.h"
#include "app/forms/CJLTERcvrForm.h"
#include "app/forms/CJNRRcvrForm.h"
#include "app/forms/CJPSKRcvrForm.h"
#include "app/forms/CJRepeatForm.h"
#include "app/forms/CJStepSARcvrForm.h"
#include "app/forms/CJUnitsModel.h"
#include "app/forms/CJUserMathForm.h"
#include "app/forms/CJWLANRcvrForm.h"
#include "core/CWAppDirectories.h"
#include "core/CWAppSettings.h"
#include "core/ThreadMessages.h"
#include "engine/CJSampleRateMgrSettings.h"
#include "engine/EngineParamKeys.h"
#include "engine/EngineTypes.h"
#include "support/ScopedEnv.h"
#include "support/TempFolder.h"

namespace {

using Dialog = RoundTripDialog;
using PSK = CJPSKRcvrForm;
using Docsis = CJDocsisRcvrForm;
using Dvb = CJDvbRcvrForm;
using WLAN = CJWLANRcvrForm;
using LTE = CJLTERcvrForm;
using NR = CJNRRcvrForm;
using FSK = CJFSKRcvrForm;
using GSM = CJGSMRcvrForm;
using Corr = CJCorrRcvrForm;
using StepSA = CJStepSARcvrForm;
using InputProc = CJInputProcForm;
using Repeat = CJRepeatForm;
using Input = CJInputForm;
using UserMath = CJUserMathForm;

// One control of a dialog and what it holds, as the user sees it: an edit's or text's text, a check
// box's "1" or "0", a choice's item, a unit button's unit.
struct ControlText {
  int control;
  const char* text;
};

// Another field that the same entry changes, and its value.
struct AlsoChanged {
  const char* field;
  const char* value;
};

// One field, with a value other than its default.
struct FieldCase {
  const char* record;  // RoundTripRecordNamed
  const char* field;
  const char* value;  // in the engine's record, as RoundTripFields writes it
  Dialog dialog = Dialog::None;
  // What the user enters, in order (a unit before its number); none: no dialog shows the field, and
  // the value goes in through the engine's set request.
  std::vector<ControlText> typed = {};
  // What the dialog shows for the value; none: what was typed.
  std::vector<ControlText> shown = {};
  std::vector<AlsoChanged> also = {};
  const char* query = nullptr;  // the remote query that reads the field, and its reply
  const char* reply = nullptr;
  const char* remoteSet = nullptr;  // the remote command that sets the value
  // The value after Save and Recall where the settings file does not keep the field.
  const char* recalled = nullptr;
};

// What a dialog needs typed before its Apply goes through on a fresh engine: the NR record starts
// with 0 resource blocks, below the minimum that the NR dialog accepts.
std::vector<ControlText> Prerequisites(Dialog dialog) {
  if (dialog == Dialog::NR) return {{NR::kResourceBlocks, "24"}};
  return {};
}

const std::vector<FieldCase>& FieldCases() {
  static const std::vector<FieldCase> cases = {
      // Input processing: the dialog sends every stage it shows and the record's defaults for the others.
      {"Input processing", "SampleRateMgr:Do freq shift first", "1"},
      {"Input processing", "SampleRateMgr:Interpolation on", "1", Dialog::InputProc, {{InputProc::kInterpolate, "1"}}},
      {"Input processing", "SampleRateMgr:Interpolation rate", "4", Dialog::InputProc,
       {{InputProc::kInterpolationRate, "4"}}, {},
       {{"SampleRateMgr:Interpolation on", "1"}}},
      {"Input processing", "SampleRateMgr:Decimation on", "1", Dialog::InputProc, {{InputProc::kDecimate, "1"}}},
      {"Input processing", "SampleRateMgr:Decimation rate", "4", Dialog::InputProc, {{InputProc::kDecimationRate, "4"}},
       {},
       {{"SampleRateMgr:Decimation on", "1"}}},
      // A resampling stage that is on needs an output rate above 0.
      {"Input processing", "SampleRateMgr:Arb resample on", "1", Dialog::None, {}, {},
       {{"SampleRateMgr:Arb resample output rate", "750000"}}},
      {"Input processing", "SampleRateMgr:Arb resample output rate", "750000"},
      {"Input processing", "SampleRateMgr:Freq shift on", "1", Dialog::InputProc, {{InputProc::kShiftFrequency, "1"}}},
      {"Input processing", "SampleRateMgr:Freq shift value", "12500", Dialog::InputProc,
       {{InputProc::kFrequencyUnits, "kHz"}, {InputProc::kFrequency, "12.5"}},
       {{InputProc::kFrequency, "12.500"}, {InputProc::kFrequencyUnits, "kHz"}},
       {{"SampleRateMgr:Freq shift on", "1"}}},
      {"Input processing", "SampleRateMgr:Time shift on", "1"},
      {"Input processing", "SampleRateMgr:Time delay", "0.000125"},
      {"Input processing", "SampleRateMgr:Phase adjust on", "1", Dialog::InputProc, {{InputProc::kRotatePhase, "1"}}},
      {"Input processing", "SampleRateMgr:Phase (Deg)", "30.5", Dialog::InputProc, {{InputProc::kPhase, "30.5"}},
       {{InputProc::kPhase, "30.50"}}, {{"SampleRateMgr:Phase adjust on", "1"}}},
      {"Input processing", "SampleRateMgr:Filter on", "1", Dialog::InputProc, {{InputProc::kFilter, "1"}}},
      {"Input processing", "SampleRateMgr:Filter type", "10", Dialog::InputProc,
       {{InputProc::kPassband, "+/- 10% of sample rate"}},
       {}, {{"SampleRateMgr:Filter on", "1"}}},
      {"Input processing", "SampleRateMgr:Gain adjust on", "1"},
      {"Input processing", "SampleRateMgr:Gain (dB)", "-3.5"},
      {"Input processing", "SampleRateMgr:Noise on", "1", Dialog::InputProc, {{InputProc::kAddNoise, "1"}}},
      {"Input processing", "SampleRateMgr:Noise level", "-120.5", Dialog::InputProc,
       {{InputProc::kNoiseLevel, "-120.5"}}, {},
       {{"SampleRateMgr:Noise on", "1"}}},
      {"Input processing", "SampleRateMgr:Samples limit on", "1"},
      {"Input processing", "SampleRateMgr:Max samples", "5000"},

      // PSK/QAM: the dialog always sends the offset carrier off.
      {"PSK/QAM", "PSKRcvr:Offset carrier on", "1"},
      {"PSK/QAM", "PSKRcvr:Offset span", "2000"},
      {"PSK/QAM", "PSKRcvr:Offset freq shift", "-250"},
      {"PSK/QAM", "PSKRcvr:Symbol type", "12", Dialog::PSK, {{PSK::kSymbolType, "16-QAM"}}, {}, {},
       "RCVR:PROC:PSKQAM:SYMBOLTYPE?", "16-QAM", "RCVR:PROC:PSKQAM:SYMBOLTYPE 16-QAM"},
      {"PSK/QAM", "PSKRcvr:Symbol rate", "2500000", Dialog::PSK, {{PSK::kRateUnits, "Msps"}, {PSK::kSymbolRate, "2.5"}},
       {{PSK::kSymbolRate, "2.500000"}, {PSK::kRateUnits, "Msps"}}, {}, "RCVR:PROC:PSKQAM:SYMBOLRATE?",
       "2500000.000", "RCVR:PROC:PSKQAM:SYMBOLRATE 2500000"},
      {"PSK/QAM", "PSKRcvr:Use exact symbol rate", "1", Dialog::PSK, {{PSK::kExactRate, "1"}}},
      {"PSK/QAM", "PSKRcvr:Receive filter type", "1", Dialog::PSK, {{PSK::kFilterType, "Raised Cosine"}}, {}, {},
       "RCVR:PROC:PSKQAM:FILTERTYPE?", "RC", "RCVR:PROC:PSKQAM:FILTERTYPE RC"},
      {"PSK/QAM", "PSKRcvr:Receive filter parameter", "0.35", Dialog::PSK, {{PSK::kFilterParam, "0.35"}}, {}, {},
       "RCVR:PROC:PSKQAM:FILTERPARAM?", "0.350000", "RCVR:PROC:PSKQAM:FILTERPARAM 0.35"},
      {"PSK/QAM", "PSKRcvr:IQ offset corxn on", "1", Dialog::PSK, {{PSK::kIQOffset, "1"}}, {}, {},
       "RCVR:PROC:PSKQAM:IQCORXN?", "ON"},
      {"PSK/QAM", "PSKRcvr:IQ imbalance corxn on", "1", Dialog::PSK, {{PSK::kIQImbalance, "1"}}, {}, {},
       "RCVR:PROC:PSKQAM:IQCORXN?", "ON"},
      // The remote switch sets both corrections at once.
      {"PSK/QAM", "PSKRcvr:IQ imbalance corxn on", "1", Dialog::PSK, {{PSK::kIQImbalance, "1"}, {PSK::kIQOffset, "1"}},
       {}, {{"PSKRcvr:IQ offset corxn on", "1"}}, "RCVR:PROC:PSKQAM:IQCORXN?", "ON", "RCVR:PROC:PSKQAM:IQCORXN ON"},
      {"PSK/QAM", "PSKRcvr:Adaptive eq on", "1", Dialog::PSK, {{PSK::kAdaptiveEq, "1"}}},
      {"PSK/QAM", "PSKRcvr:Find frame on", "1", Dialog::PSK, {{PSK::kPulsed, "1"}}},

      // DOCSIS: the dialog always sends version 1.
      {"DOCSIS", "DOCSISRcvr:Version", "2"},
      {"DOCSIS", "DOCSISRcvr:Signal", "1", Dialog::Docsis, {{Docsis::kDirection, "Upstream"}}},
      {"DOCSIS", "DOCSISRcvr:Symbol type", "2", Dialog::Docsis, {{Docsis::kModulation, "QPSK"}}},
      {"DOCSIS", "DOCSISRcvr:IQ offset corxn on", "1", Dialog::Docsis, {{Docsis::kIQOffset, "1"}}},
      {"DOCSIS", "DOCSISRcvr:IQ imbalance corxn on", "1", Dialog::Docsis, {{Docsis::kIQImbalance, "1"}}},

      // DVB.
      {"DVB", "DVBRcvr:Standard", "2", Dialog::Dvb, {{Dvb::kStandard, "DVB-RCS2"}}, {}, {}, "RCVR:PROC:DVB:SUBSTD?",
       "DVB-RCS2", "RCVR:PROC:DVB:SUBSTD DVB-RCS2"},
      {"DVB", "DVBRcvr:Standard", "3", Dialog::Dvb, {{Dvb::kStandard, "DVB-S2X"}}},
      {"DVB", "DVBRcvr:Symbol type", "8", Dialog::Dvb, {{Dvb::kSymbolType, "16-APSK"}}, {}, {},
       "RCVR:PROC:DVB:SYMBOLTYPE?",
       "16-APSK", "RCVR:PROC:DVB:SYMBOLTYPE 16-APSK"},
      {"DVB", "DVBRcvr:Gamma 1", "2.5", Dialog::Dvb, {{Dvb::kGammas[0], "2.5"}}, {{Dvb::kGammas[0], "2.500"}}},
      {"DVB", "DVBRcvr:Gamma 2", "3.25", Dialog::Dvb, {{Dvb::kGammas[1], "3.25"}}, {{Dvb::kGammas[1], "3.250"}}},
      {"DVB", "DVBRcvr:Gamma 3", "3.5", Dialog::Dvb, {{Dvb::kGammas[2], "3.5"}}, {{Dvb::kGammas[2], "3.500"}}},
      {"DVB", "DVBRcvr:Gamma 4", "4.125", Dialog::Dvb, {{Dvb::kGammas[3], "4.125"}}, {{Dvb::kGammas[3], "4.125"}}},
      {"DVB", "DVBRcvr:Gamma 5", "4.75", Dialog::Dvb, {{Dvb::kGammas[4], "4.75"}}, {{Dvb::kGammas[4], "4.750"}}},
      {"DVB", "DVBRcvr:Gamma 6", "5.5", Dialog::Dvb, {{Dvb::kGammas[5], "5.5"}}, {{Dvb::kGammas[5], "5.500"}}},
      {"DVB", "DVBRcvr:Gamma 7", "7.25", Dialog::Dvb, {{Dvb::kGammas[6], "7.25"}}, {{Dvb::kGammas[6], "7.250"}}},
      {"DVB", "DVBRcvr:Symbol rate", "5000000", Dialog::Dvb, {{Dvb::kRateUnits, "Msps"}, {Dvb::kSymbolRate, "5"}},
       {{Dvb::kSymbolRate, "5.000"}, {Dvb::kRateUnits, "Msps"}}, {}, "RCVR:PROC:DVB:SYMBOLRATE?", "5000000.000",
       "RCVR:PROC:DVB:SYMBOLRATE 5000000"},
      {"DVB", "DVBRcvr:Use exact symbol rate", "1", Dialog::Dvb, {{Dvb::kExactRate, "1"}}, {}, {},
       "RCVR:PROC:DVB:USEEXACTSYMRATE?", "ON", "RCVR:PROC:DVB:USEEXACTSYMRATE ON"},
      {"DVB", "DVBRcvr:Receive filter type", "1", Dialog::Dvb, {{Dvb::kFilterType, "Raised Cosine"}}, {}, {},
       "RCVR:PROC:DVB:FILTERTYPE?", "RC", "RCVR:PROC:DVB:FILTERTYPE RC"},
      {"DVB", "DVBRcvr:Receive filter parameter", "3", Dialog::Dvb, {{Dvb::kRollOff, "0.35"}}, {}, {},
       "RCVR:PROC:DVB:FILTERPARAM?", "0.35", "RCVR:PROC:DVB:FILTERPARAM 0.35"},
      {"DVB", "DVBRcvr:Frame length", "2", Dialog::Dvb, {{Dvb::kFrameLength, "Short (16,200 bits)"}}},
      {"DVB", "DVBRcvr:Waveform id", "11", Dialog::Dvb, {{Dvb::kWaveformId, "11 (16-QAM)"}}, {}, {},
       "RCVR:PROC:DVB:WAVEFORMID?", "11", "RCVR:PROC:DVB:WAVEFORMID 11"},
      {"DVB", "DVBRcvr:Zif corxn on", "1", Dialog::Dvb, {{Dvb::kZifCorrection, "1"}}, {}, {}, "RCVR:PROC:DVB:IQCORXN?",
       "ON", "RCVR:PROC:DVB:IQCORXN ON"},
      {"DVB", "DVBRcvr:Adaptive eq on", "1", Dialog::Dvb, {{Dvb::kAdaptiveEq, "1"}}},
      {"DVB", "DVBRcvr:Avg EVM on", "1", Dialog::Dvb, {{Dvb::kAvgEvm, "1"}}},

      // 802.11a: the rate and length count only with auto-detect off, the bit location only with the
      // bit-error measurement on.
      {"802.11a", "WLANaRcvr:Auto detect SIGNAL", "0", Dialog::WLAN, {{WLAN::kAutoDetect, "0"}}, {},
       {{"WLANaRcvr:Bit rate", "1"}}},
      {"802.11a", "WLANaRcvr:Bit rate", "6", Dialog::WLAN, {{WLAN::kAutoDetect, "0"}, {WLAN::kBitRate, "36 Mbps"}}, {},
       {{"WLANaRcvr:Auto detect SIGNAL", "0"}}},
      {"802.11a", "WLANaRcvr:Num symbols per frame", "12", Dialog::WLAN,
       {{WLAN::kAutoDetect, "0"}, {WLAN::kNumSymbols, "12"}},
       {}, {{"WLANaRcvr:Auto detect SIGNAL", "0"}, {"WLANaRcvr:Bit rate", "1"}}},
      {"802.11a", "WLANaRcvr:Eq on", "1", Dialog::WLAN, {{WLAN::kEqOn, "1"}}},
      {"802.11a", "WLANaRcvr:Eq type", "1"},
      {"802.11a", "WLANaRcvr:BER on", "1", Dialog::WLAN, {{WLAN::kMeasureBER, "1"}}},
      {"802.11a", "WLANaRcvr:BER bit location", "0", Dialog::WLAN,
       {{WLAN::kMeasureBER, "1"}, {WLAN::kBitLocation, "User bits"}},
       {}, {{"WLANaRcvr:BER on", "1"}}},

      // LTE: the receiver measures PUSCH only, and the equaliser switch is never recalled.
      {"LTE", "LTERcvr:Signal", "2"},
      {"LTE", "LTERcvr:Bandwidth", "4", Dialog::LTE, {{LTE::kBandwidth, "10 MHz"}}},
      {"LTE", "LTERcvr:Cyclic prefix type", "2", Dialog::LTE, {{LTE::kCyclicPrefix, "Extended"}}},
      {"LTE", "LTERcvr:Modulation type", "3", Dialog::LTE, {{LTE::kModulation, "16-QAM"}}},
      {"LTE", "LTERcvr:Eq on", "1", Dialog::None, {}, {}, {}, nullptr, nullptr, nullptr, "0"},
      {"LTE", "LTERcvr:Eq type", "0", Dialog::LTE, {{LTE::kEqualization, "Whole slot"}}},

      // NR: as LTE, with the resource blocks and point A.
      {"NR", "NRRcvr:Signal", "2"},
      {"NR", "NRRcvr:Subcarrier spacing type", "2", Dialog::NR, {{NR::kSpacing, "30 kHz"}}},
      {"NR", "NRRcvr:Cyclic prefix type", "2", Dialog::NR, {{NR::kSpacing, "60 kHz"}, {NR::kCyclicPrefix, "Extended"}},
       {}, {{"NRRcvr:Subcarrier spacing type", "3"}}},
      {"NR", "NRRcvr:Modulation type", "5", Dialog::NR, {{NR::kModulation, "64-QAM"}}},
      {"NR", "NRRcvr:Precoder on", "1", Dialog::NR, {{NR::kPrecoder, "1"}}},
      {"NR", "NRRcvr:Num resource blocks", "30", Dialog::NR, {{NR::kResourceBlocks, "30"}}},
      {"NR", "NRRcvr:Auto point A", "0", Dialog::NR, {{NR::kAutoPointA, "0"}}},
      {"NR", "NRRcvr:Point A", "2500000", Dialog::NR,
       {{NR::kAutoPointA, "0"}, {NR::kPointAUnits, "MHz"}, {NR::kPointA, "2.5"}},
       {{NR::kPointA, "2.500000"}, {NR::kPointAUnits, "MHz"}}, {{"NRRcvr:Auto point A", "0"}}},
      {"NR", "NRRcvr:Eq on", "1", Dialog::None, {}, {}, {}, nullptr, nullptr, nullptr, "0"},
      {"NR", "NRRcvr:Eq type", "0", Dialog::NR, {{NR::kEqualization, "Normal"}}},

      // FSK.
      {"FSK", "FSKRcvr:Symbol type", "16", Dialog::FSK, {{FSK::kSymbolType, "4-level FSK"}}},
      {"FSK", "FSKRcvr:Symbol rate", "250000", Dialog::FSK, {{FSK::kRateUnits, "kHz"}, {FSK::kSymbolRate, "250"}},
       {{FSK::kSymbolRate, "250.000"}, {FSK::kRateUnits, "kHz"}}},

      // GSM: the timeslot count is not saved.
      {"GSM", "Num timeslots", "3", Dialog::GSM, {{GSM::kNumTimeslots, "3"}}, {}, {}, nullptr, nullptr, nullptr, "7"},

      // Correlating receiver: the dialog offers no interpolation; one unit serves the three frequencies.
      {"Correlating receiver", "CorrRcvrMgr:Interpolation on", "1"},
      {"Correlating receiver", "CorrRcvrMgr:Interpolation rate", "4"},
      {"Correlating receiver", "CorrRcvrMgr:JTF on", "1", Dialog::Corr, {{Corr::kUseStepping, "1"}}},
      {"Correlating receiver", "CorrRcvrMgr:JTF start freq", "-5000", Dialog::Corr,
       {{Corr::kFreqUnits, "kHz"}, {Corr::kStartFreq, "-5"}},
       {{Corr::kStartFreq, "-5000.0"}, {Corr::kFreqUnits, "Hz"}}},
      {"Correlating receiver", "CorrRcvrMgr:JTF stop freq", "5000", Dialog::Corr,
       {{Corr::kFreqUnits, "kHz"}, {Corr::kStopFreq, "5"}}, {{Corr::kStopFreq, "5000.0"}, {Corr::kFreqUnits, "Hz"}}},
      {"Correlating receiver", "CorrRcvrMgr:JTF delta freq", "500", Dialog::Corr,
       {{Corr::kFreqUnits, "kHz"}, {Corr::kStepFreq, "0.5"}}, {{Corr::kStepFreq, "500.0"}, {Corr::kFreqUnits, "Hz"}}},

      // Stepped analyser: only the sweep is saved.
      {"Stepped analyser", "StepSpecAn:Start freq", "150000000", Dialog::StepSA,
       {{StepSA::kStartUnits, "MHz"}, {StepSA::kStartFreq, "150"}},
       {{StepSA::kStartFreq, "150.000"}, {StepSA::kStartUnits, "MHz"}}},
      {"Stepped analyser", "StepSpecAn:Stop freq", "250000000", Dialog::StepSA,
       {{StepSA::kStopUnits, "MHz"}, {StepSA::kStopFreq, "250"}},
       {{StepSA::kStopFreq, "250.000"}, {StepSA::kStopUnits, "MHz"}}},
      {"Stepped analyser", "First analysis on", "0", Dialog::None, {}, {}, {}, nullptr, nullptr, nullptr, "1"},
      {"Stepped analyser", "Auto RBW on", "0", Dialog::StepSA, {{StepSA::kAutoRBW, "0"}}, {}, {}, nullptr, nullptr,
       nullptr, "1"},
      {"Stepped analyser", "Analysis count", "50", Dialog::None, {}, {}, {}, nullptr, nullptr, nullptr, "100"},
      {"Stepped analyser", "RBW", "30000", Dialog::StepSA,
       {{StepSA::kAutoRBW, "0"}, {StepSA::kRBWUnits, "kHz"}, {StepSA::kRBW, "30"}}, {}, {{"Auto RBW on", "0"}},
       nullptr, nullptr, nullptr, "1000000"},

      // Repeat: the count counts only for the fixed types, the pace only for "Continuous Paced".
      {"Repeat", "Zuvure:Repeat type", "3", Dialog::Repeat, {{Repeat::kRepeatType, "Timed Fixed Number"}}, {}, {},
       "RCVR:PROC:REPEAT:TYPE?", "OTHER"},
      {"Repeat", "Zuvure:Repeat type", "1", Dialog::Repeat, {{Repeat::kRepeatType, "Single"}}, {}, {},
       "RCVR:PROC:REPEAT:TYPE?", "SINGLE", "RCVR:PROC:REPEAT:TYPE SINGLE"},
      {"Repeat", "Zuvure:Repeat number", "25", Dialog::Repeat,
       {{Repeat::kRepeatType, "Fixed Number"}, {Repeat::kNumRepeats, "25"}}, {}, {{"Zuvure:Repeat type", "2"}}},
      {"Repeat", "Zuvure:Repeat pace", "2.5", Dialog::Repeat,
       {{Repeat::kRepeatType, "Continuous Paced"}, {Repeat::kPace, "2.5"}},
       {{Repeat::kPace, "2.500"}}, {{"Zuvure:Repeat type", "5"}}},
      {"Repeat", "Zuvure:Repeat segment duration", "0.25", Dialog::Repeat,
       {{Repeat::kDurationUnits, "msec"}, {Repeat::kSegmentDuration, "250"}},
       {{Repeat::kSegmentDuration, "250.000"}, {Repeat::kDurationUnits, "msec"}}},
      {"Repeat", "Zuvure:Repeat segment interval", "0.5", Dialog::Repeat,
       {{Repeat::kIntervalUnits, "msec"}, {Repeat::kSegmentInterval, "500"}},
       {{Repeat::kSegmentInterval, "500.000"}, {Repeat::kIntervalUnits, "msec"}}},

      // Engine: the file range and the modulation-info switch are the Input File dialog's, the bit-error
      // switch the receiver dialogs', the user-math switches the User Math dialog's.
      {"Engine", "Zuvure:Use file start time", "0", Dialog::Input, {{Input::kUseStartTime, "0"}}},
      {"Engine", "Zuvure:Use file stop time", "1", Dialog::Input, {{Input::kUseStopTime, "1"}}},
      {"Engine", "Zuvure:File start time", "0.0125", Dialog::Input,
       {{Input::kStartUnits, "msec"}, {Input::kStartTime, "12.5"}},
       {{Input::kStartTime, "12.500"}, {Input::kStartUnits, "msec"}}},
      {"Engine", "Zuvure:File stop time", "0.0375", Dialog::Input,
       {{Input::kStopUnits, "msec"}, {Input::kStopTime, "37.5"}},
       {{Input::kStopTime, "37.500"}, {Input::kStopUnits, "msec"}}, {{"Zuvure:Use file stop time", "1"}}},
      {"Engine", "Zuvure:Use file mod info", "0", Dialog::Input, {{Input::kUseSignalInfo, "0"}}},
      {"Engine", "Zuvure:BER on", "1", Dialog::PSK, {{PSK::kMeasureBER, "1"}}},
      {"Engine", "Zuvure:User math on", "1", Dialog::UserMath, {{UserMath::kUseUserMath, "1"}}},
      {"Engine", "Zuvure:User math data on", "1", Dialog::UserMath, {{UserMath::kReturnData, "1"}}},
  };
  return cases;
}

// The receiver that a dialog's Apply selects in the main window (0: the dialog leaves it).
int ReceiverOf(Dialog dialog) {
  switch (dialog) {
    case Dialog::PSK:
      return RCVR_TYPE_PSK;
    case Dialog::Docsis:
      return RCVR_TYPE_DOCSIS;
    case Dialog::Dvb:
      return RCVR_TYPE_DVB;
    case Dialog::WLAN:
      return RCVR_TYPE_WLAN;
    case Dialog::LTE:
      return RCVR_TYPE_LTE;
    case Dialog::NR:
      return RCVR_TYPE_NR;
    case Dialog::BT:
      return RCVR_TYPE_BT;
    case Dialog::FSK:
      return RCVR_TYPE_FSK;
    case Dialog::GSM:
      return RCVR_TYPE_GSM;
    case Dialog::Corr:
      return RCVR_TYPE_CORR;
    default:
      return 0;
  }
}

std::string CaseName(const ::testing::TestParamInfo<std::size_t>& info) {
  const FieldCase& c = FieldCases()[info.param];
  std::string name = std::to_string(info.param) + "_" + c.record + "_" + c.field;
  for (char& ch : name) {
    if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
  }
  return name;
}

// Enters one control's text as the user would, then tells the form of the change.
void Enter(CJFormModel& form, const ControlText& entry) {
  CJFormState& state = form.State();
  const std::string text = entry.text;
  switch (state.KindOf(entry.control)) {
    case CJControlKind::Edit:
      state.SetText(entry.control, text);
      break;
    case CJControlKind::Check:
      state.SetChecked(entry.control, text == "1");
      break;
    case CJControlKind::Choice: {
      const std::vector<std::string>& items = state.GetItems(entry.control);
      const auto item = std::find(items.begin(), items.end(), text);
      ASSERT_NE(item, items.end()) << "no item \"" << text << "\" in " << state.GetLabel(entry.control);
      state.SetIndex(entry.control, static_cast<int>(item - items.begin()));
      break;
    }
    case CJControlKind::Units: {
      CJUnitsModel& units = state.Units(entry.control);
      bool found = false;
      for (const int code : CJUnitsModel::MenuCodes(units.GetFamily())) {
        if (text == CJUnitsModel::LabelOf(code)) found = units.SetCode(code) || units.GetCode() == code;
      }
      ASSERT_TRUE(found) << "no unit " << text;
      break;
    }
    default:
      FAIL() << "control " << entry.control << " cannot be typed into";
  }
  form.OnControlChanged(entry.control);
}

// What a control shows, as ControlText writes it.
std::string Shows(const CJFormModel& form, int control) {
  const CJFormState& state = form.State();
  switch (state.KindOf(control)) {
    case CJControlKind::Check:
      return state.IsChecked(control) ? "1" : "0";
    case CJControlKind::Choice: {
      const int index = state.GetIndex(control);
      const std::vector<std::string>& items = state.GetItems(control);
      return index >= 0 && index < static_cast<int>(items.size()) ? items[static_cast<std::size_t>(index)] : "(none)";
    }
    case CJControlKind::Units:
      return state.Units(control).GetLabel();
    default:
      return state.GetText(control);
  }
}

std::string Describe(const RoundTripFields& fields) {
  std::ostringstream text;
  for (const auto& [name, value] : fields) text << name << "=" << value << " ";
  return text.str();
}

// Each test with its own per-user folder, where Save writes the start-up settings and Recall reads them.
class RoundTripFixture : public ::testing::TestWithParam<std::size_t> {
 protected:
  const FieldCase& Case() const { return FieldCases()[GetParam()]; }
  const RoundTripRecord& Record() const { return RoundTripRecordNamed(Case().record); }

  // The record as it was, with the case's field (and what the entry also changes) set.
  RoundTripFields Expected(RoundTripFields before) const {
    EXPECT_NE(before.at(Case().field), Case().value) << "the case's value is the default: it shows nothing";
    before[Case().field] = Case().value;
    for (const AlsoChanged& also : Case().also) before[also.field] = also.value;
    return before;
  }
  // Shows the dialog and compares what it shows with the case.
  void ExpectDialogShows(RoundTripRig& rig, const char* when) {
    if (Case().dialog == Dialog::None) return;
    CJFormModel& form = rig.Form(Case().dialog);
    ASSERT_TRUE(form.OnShow()) << when;
    for (const ControlText& entry : Case().shown.empty() ? Case().typed : Case().shown) {
      EXPECT_EQ(Shows(form, entry.control), entry.text) << when << ": " << form.State().GetLabel(entry.control);
    }
  }
  // Shows the dialog, enters the case and applies; a receiver's dialog selects its receiver in the main
  // window, which had another one selected.
  void TypeAndApply(RoundTripRig& rig) {
    rig.Frame().OnMessage(WM_SET_RCVR_TYPE, RCVR_TYPE_STEP_SA, 0);
    CJFormModel& form = rig.Form(Case().dialog);
    ASSERT_TRUE(form.OnShow());
    for (const ControlText& entry : Prerequisites(Case().dialog)) Enter(form, entry);
    for (const ControlText& entry : Case().typed) Enter(form, entry);
    ASSERT_TRUE(form.OnApply());
    rig.DeliverPosts();
    // The Input File dialog selects the receiver that the file's signal information names.
    if (Case().dialog == Dialog::Input) return;
    const int receiver = ReceiverOf(Case().dialog);
    EXPECT_EQ(rig.Frame().GetRcvrType(), receiver != 0 ? receiver : RCVR_TYPE_STEP_SA) << "the main window's receiver";
  }
  // What went in gives the dialog's own Apply a record to start from: a dialog sends every field it
  // shows, so the baseline is the record after an Apply of the unchanged dialog.
  RoundTripFields Baseline(RoundTripRig& rig) {
    if (Case().dialog != Dialog::None) {
      CJFormModel& form = rig.Form(Case().dialog);
      EXPECT_TRUE(form.OnShow());
      for (const ControlText& entry : Prerequisites(Case().dialog)) Enter(form, entry);
      EXPECT_TRUE(form.OnApply());
    }
    return Record().Read(rig.Engine());
  }
  void ExpectNoProblems(RoundTripRig& rig) {
    for (const std::string& problem : rig.TakeProblems()) ADD_FAILURE() << problem;
  }

  TempFolder folder_;
  ScopedEnv home_{"XDG_CONFIG_HOME", folder_.Path().c_str()};
};

class SettingsRoundTrip : public RoundTripFixture {};
class RemoteSetRoundTrip : public RoundTripFixture {};

// Typed into the dialog (or, for a field that no dialog shows, set through the engine's request),
// applied, read from the engine's record and through remote control, saved, recalled into fresh
// threads and shown by the dialog again.
TEST_P(SettingsRoundTrip, DialogToEngineToRemoteAndBackAfterRecall) {
  const FieldCase& c = Case();
  {
    RoundTripRig rig;
    const RoundTripFields before = Baseline(rig);
    if (c.dialog == Dialog::None) {
      // What goes with the field goes in first, so that each set is one the engine takes.
      for (const AlsoChanged& also : c.also) Record().Write(rig.Engine(), also.field, also.value);
      Record().Write(rig.Engine(), c.field, c.value);
    } else {
      TypeAndApply(rig);
    }
    const RoundTripFields after = Record().Read(rig.Engine());
    EXPECT_EQ(after, Expected(before)) << "engine: " << Describe(after);
    if (c.query != nullptr) {
      EXPECT_EQ(rig.Remote(c.query), c.reply) << c.query;
    }
    ExpectDialogShows(rig, "before the save");
    rig.SaveStartupSettings();
    ExpectNoProblems(rig);
  }
  RoundTripRig fresh;
  fresh.RecallStartupSettings();
  const RoundTripFields recalled = Record().Read(fresh.Engine());
  EXPECT_EQ(recalled.at(c.field), c.recalled != nullptr ? c.recalled : c.value) << "recalled: " << Describe(recalled);
  if (c.recalled == nullptr) ExpectDialogShows(fresh, "after the recall");
  if (c.query != nullptr && c.recalled == nullptr) {
    EXPECT_EQ(fresh.Remote(c.query), c.reply) << "after the recall";
  }
  ExpectNoProblems(fresh);
}

// A remote set command reaches the engine's record, its query reads it, and the dialog shows it.
TEST_P(RemoteSetRoundTrip, RemoteSetToEngineToQueryAndDialog) {
  const FieldCase& c = Case();
  RoundTripRig rig;
  const RoundTripFields before = Record().Read(rig.Engine());
  EXPECT_EQ(rig.Remote(c.remoteSet), "") << c.remoteSet;
  const RoundTripFields after = Record().Read(rig.Engine());
  EXPECT_EQ(after, Expected(before)) << "engine: " << Describe(after);
  EXPECT_EQ(rig.Remote(c.query), c.reply) << c.query;
  ExpectDialogShows(rig, "after the remote set");
  ExpectNoProblems(rig);
}

std::vector<std::size_t> AllCases() {
  std::vector<std::size_t> indices;
  for (std::size_t i = 0; i < FieldCases().size(); ++i) indices.push_back(i);
  return indices;
}

std::vector<std::size_t> RemoteSetCases() {
  std::vector<std::size_t> indices;
  for (std::size_t i = 0; i < FieldCases().size(); ++i) {
    if (FieldCases()[i].remoteSet != nullptr) indices.push_back(i);
  }
  return indices;
}

INSTANTIATE_TEST_SUITE_P(EveryField, SettingsRoundTrip, ::testing::ValuesIn(AllCases()), CaseName);
INSTANTIATE_TEST_SUITE_P(EveryRemoteSet, RemoteSetRoundTrip, ::testing::ValuesIn(RemoteSetCases()), CaseName);

// What an Apply of a dialog left as it showed a fresh engine's record changes in that record: nothing
// but what a dialog needs entered before it applies. A record without a symbol type shows the PSK/QAM
// and DVB lists unset, an unlisted passband or the order of the input-processing stages stay as the
// record holds them.
struct UnchangedApplyCase {
  Dialog dialog;
  const char* record;
  std::vector<AlsoChanged> changes;
};

const std::vector<UnchangedApplyCase>& UnchangedApplyCases() {
  static const std::vector<UnchangedApplyCase> cases = {
      {Dialog::PSK, "PSK/QAM", {}},
      {Dialog::PSK, "Engine", {}},
      {Dialog::Docsis, "DOCSIS", {}},
      {Dialog::Dvb, "DVB", {}},
      {Dialog::WLAN, "802.11a", {}},
      {Dialog::LTE, "LTE", {}},
      // The prerequisite of the NR dialog: the minimum of resource blocks.
      {Dialog::NR, "NR", {{"NRRcvr:Num resource blocks", "24"}}},
      {Dialog::FSK, "FSK", {}},
      {Dialog::GSM, "GSM", {}},
      {Dialog::Corr, "Correlating receiver", {}},
      {Dialog::StepSA, "Stepped analyser", {}},
      {Dialog::InputProc, "Input processing", {}},
      {Dialog::Repeat, "Repeat", {}},
      {Dialog::Input, "Engine", {}},
      {Dialog::UserMath, "Engine", {}},
  };
  return cases;
}

TEST(UnchangedDialogApply, ChangesOnlyWhatTheDialogAlwaysSends) {
  TempFolder folder;
  ScopedEnv home{"XDG_CONFIG_HOME", folder.Path().c_str()};
  for (const UnchangedApplyCase& c : UnchangedApplyCases()) {
    RoundTripRig rig;
    const RoundTripRecord& record = RoundTripRecordNamed(c.record);
    RoundTripFields expected = record.Read(rig.Engine());
    for (const AlsoChanged& change : c.changes) expected.at(change.field) = change.value;
    CJFormModel& form = rig.Form(c.dialog);
    ASSERT_TRUE(form.OnShow()) << c.record;
    for (const ControlText& entry : Prerequisites(c.dialog)) Enter(form, entry);
    ASSERT_TRUE(form.OnApply()) << c.record;
    EXPECT_EQ(record.Read(rig.Engine()), expected) << c.record;
    for (const std::string& problem : rig.TakeProblems()) ADD_FAILURE() << c.record << ": " << problem;
  }
}

// Input processing that a start-up file set, resampling to 750 kHz with a time shift and a frequency
// shift that the dialog shows rounded: an Apply of the dialog left as it shows them keeps every value,
// in the engine and in the saved settings file.
TEST(UnchangedDialogApply, InputProcessingKeepsEveryValueInTheEngineAndTheSavedFile) {
  TempFolder folder;
  ScopedEnv home{"XDG_CONFIG_HOME", folder.Path().c_str()};
  RoundTripRig rig;
  CJSampleRateMgrSettings held = CJSampleRateMgrSettings::RecallDefaults();
  held.arbResampleOn = true;
  held.arbResampleOutputRateHz = 750e3;
  held.timeShiftOn = true;
  held.timeDelaySec = 2.5e-6;
  held.freqShiftOn = true;
  held.freqShiftHz = 1234.5678;
  rig.Engine().SetParam(kEngineInputProc, held);
  const std::filesystem::path file = CWAppDirectories::GetUserDirectory() / CWAppSettings::kStartupSettingsFileName;
  rig.SaveStartupSettings();
  const std::string saved = TempFolder::Read(file);
  ASSERT_NE(saved.find("SampleRateMgr:Arb resample on = 1\n"), std::string::npos);
  ASSERT_NE(saved.find("SampleRateMgr:Time shift on = 1\n"), std::string::npos);

  CJFormModel& form = rig.Form(Dialog::InputProc);
  ASSERT_TRUE(form.OnShow());
  ASSERT_TRUE(form.OnApply());
  CJSampleRateMgrSettings applied;
  rig.Engine().GetParam(kEngineInputProc, applied);
  EXPECT_EQ(applied, held);
  rig.SaveStartupSettings();
  EXPECT_EQ(TempFolder::Read(file), saved);
  for (const std::string& problem : rig.TakeProblems()) ADD_FAILURE() << problem;
}

// A dialog applied again while a measurement runs, showing what it showed before, restarts nothing:
// the measurement reads its file on with the set-up it had. The first Apply of each, before the start,
// sends what a dialog always sends; the receivers the dialogs select wait for the next start.
TEST(UnchangedDialogApply, RestartsNoRunningMeasurement) {
  TempFolder folder;
  ScopedEnv home{"XDG_CONFIG_HOME", folder.Path().c_str()};
  RoundTripRig rig;
  std::vector<const UnchangedApplyCase*> dialogs;
  std::set<Dialog> seen;
  for (const UnchangedApplyCase& c : UnchangedApplyCases()) {
    if (seen.insert(c.dialog).second) dialogs.push_back(&c);
  }
  const auto apply = [&rig](const UnchangedApplyCase& c) {
    CJFormModel& form = rig.Form(c.dialog);
    ASSERT_TRUE(form.OnShow()) << c.record;
    for (const ControlText& entry : Prerequisites(c.dialog)) Enter(form, entry);
    ASSERT_TRUE(form.OnApply()) << c.record;
  };
  for (const UnchangedApplyCase* c : dialogs) apply(*c);
  for (const char* command : {"RCVR:PROC:TYPE SPECAN", "RCVR:PROC:REPEAT:TYPE CONTINUOUS", "RCVR:PROC:START"}) {
    EXPECT_EQ(rig.Remote(command), "") << command;
  }
  RoundTripRunCounter& runs = rig.RunCounter();
  ASSERT_TRUE(runs.WaitForIterations(1));
  for (const UnchangedApplyCase* c : dialogs) {
    const int setUps = runs.SetUps();
    apply(*c);
    // A restart, were there one, would go on with the analyser and be counted.
    EXPECT_EQ(rig.Remote("RCVR:PROC:TYPE SPECAN"), "");
    // The run has read its file again since: a file it took for another would have restarted it.
    ASSERT_TRUE(runs.WaitForIterations(runs.Iterations() + 2)) << c->record;
    EXPECT_EQ(runs.SetUps(), setUps) << c->record;
  }
  EXPECT_EQ(rig.Remote("RCVR:PROC:STOP"), "");
  for (const std::string& problem : rig.TakeProblems()) ADD_FAILURE() << problem;
}

// The count and the pace that "Fixed Number" and "Continuous Paced" set outlive a change to "Single":
// the engine keeps them, the dialog shows them again, and the settings file carries them through a
// recall.
TEST(RepeatRoundTrip, ValuesTheChosenTypeDoesNotUseKeepWhatWasSet) {
  TempFolder folder;
  ScopedEnv home{"XDG_CONFIG_HOME", folder.Path().c_str()};
  const RoundTripRecord& record = RoundTripRecordNamed("Repeat");
  const auto expectKept = [&](RoundTripRig& rig, const char* when) {
    const RoundTripFields fields = record.Read(rig.Engine());
    EXPECT_EQ(fields.at("Zuvure:Repeat type"), "1") << when;
    EXPECT_EQ(fields.at("Zuvure:Repeat number"), "7") << when;
    EXPECT_EQ(fields.at("Zuvure:Repeat pace"), "0.5") << when;
    CJFormModel& form = rig.Form(Dialog::Repeat);
    ASSERT_TRUE(form.OnShow()) << when;
    EXPECT_EQ(form.State().GetText(Repeat::kNumRepeats), "7") << when;
    EXPECT_EQ(form.State().GetText(Repeat::kPace), "0.500") << when;
  };
  {
    RoundTripRig rig;
    CJFormModel& form = rig.Form(Dialog::Repeat);
    const std::vector<std::vector<ControlText>> applies = {
        {{Repeat::kRepeatType, "Fixed Number"}, {Repeat::kNumRepeats, "7"}},
        {{Repeat::kRepeatType, "Continuous Paced"}, {Repeat::kPace, "0.5"}},
        {{Repeat::kRepeatType, "Single"}}};
    for (const std::vector<ControlText>& typed : applies) {
      ASSERT_TRUE(form.OnShow());
      for (const ControlText& entry : typed) Enter(form, entry);
      ASSERT_TRUE(form.OnApply());
    }
    expectKept(rig, "reopened");
    rig.SaveStartupSettings();
    for (const std::string& problem : rig.TakeProblems()) ADD_FAILURE() << problem;
  }
  RoundTripRig fresh;
  fresh.RecallStartupSettings();
  expectKept(fresh, "recalled");
  for (const std::string& problem : fresh.TakeProblems()) ADD_FAILURE() << problem;
}

// The table covers every field of every record, as the records list them (saved or held unsaved), and
// names no field that a record does not list; the counts per record are kept with the results.
TEST(SettingsRoundTripTable, CoversEveryFieldOfEveryRecord) {
  std::map<std::string, std::set<std::string>> covered;
  std::map<std::string, int> counts;
  for (const FieldCase& c : FieldCases()) {
    covered[c.record].insert(c.field);
    ++counts[c.record];
  }
  for (const std::string& name : RoundTripRecordNames()) {
    const std::vector<std::string> fields = RoundTripRecordNamed(name).FieldNames();
    for (const std::string& field : fields) {
      EXPECT_TRUE(covered[name].count(field) != 0) << name << " \"" << field << "\" has no case";
    }
    for (const std::string& field : covered[name]) {
      EXPECT_TRUE(std::ranges::find(fields, field) != fields.end()) << name << " lists no field \"" << field << "\"";
    }
    ::testing::Test::RecordProperty(name, counts[name]);
  }
}

}  // namespace

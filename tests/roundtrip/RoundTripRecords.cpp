#include "RoundTripRecords.h"

#include <charconv>
#include <functional>
#include <sstream>
#include <stdexcept>
#include <variant>

#include "core/CWUIThread.h"
#include "engine/CJBTRcvrMgr.h"
#include "engine/CJCorrRcvrMgrSettings.h"
#include "engine/CJDocsisRcvrMgrSettings.h"
#include "engine/CJDvbRcvrMgrSettings.h"
#include "engine/CJFSKRcvrMgrSettings.h"
#include "engine/CJGSMRcvrMgr.h"
#include "engine/CJLTERcvrMgrSettings.h"
#include "engine/CJNRRcvrMgrSettings.h"
#include "engine/CJPSKRcvrMgrSettings.h"
#include "engine/CJSampleRateMgrSettings.h"
#include "engine/CJStepSpecAnMgrSettings.h"
#include "engine/CJWLANaRcvrMgrSettings.h"
#include "engine/CWKroEngineSettings.h"
#include "engine/EngineTypes.h"

namespace {

template <class T>
std::string RoundTripText(T value) {
  if constexpr (std::is_same_v<T, bool>) {
    return value ? "1" : "0";
  } else if constexpr (std::is_same_v<T, DvbRingRatios>) {
    std::string text;
    for (const float ratio : value) text += (text.empty() ? "" : " ") + RoundTripText(ratio);
    return text;
  } else {
    char text[64];
    char* end = nullptr;
    if constexpr (std::is_integral_v<T>) {
      end = std::to_chars(text, text + sizeof text, value).ptr;
    } else {
      end = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed).ptr;
    }
    return std::string(text, end);
  }
}

template <class T>
T RoundTripValue(const std::string& text) {
  if constexpr (std::is_same_v<T, bool>) {
    return text == "1";
  } else if constexpr (std::is_same_v<T, DvbRingRatios>) {
    DvbRingRatios ratios{};
    std::istringstream words(text);
    std::string word;
    for (float& ratio : ratios) {
      words >> word;
      ratio = RoundTripValue<float>(word);
    }
    return ratios;
  } else {
    T value{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) throw std::invalid_argument("not a value: " + text);
    return value;
  }
}

template <class Record>
struct RoundTripMember {
  const char* name;
  std::variant<bool Record::*, int Record::*, float Record::*, double Record::*, DvbRingRatios Record::*> member;
};

// A record of type Record under paramId; markValid sets its valid flags before a write.
template <class Record>
class RoundTripRecordOf final : public RoundTripRecord {
 public:
  RoundTripRecordOf(int paramId, std::vector<RoundTripMember<Record>> members,
                    std::function<void(Record&)> markValid = {})
      : paramId_(paramId), members_(std::move(members)), markValid_(std::move(markValid)) {}

  RoundTripFields Read(CWUIThread& engine) const override {
    Record record;
    engine.GetParam(record, paramId_);
    RoundTripFields fields;
    for (const RoundTripMember<Record>& m : members_) {
      std::visit([&](auto member) { fields[m.name] = RoundTripText(record.*member); }, m.member);
    }
    return fields;
  }
  void Write(CWUIThread& engine, const std::string& field, const std::string& value) const override {
    Record record;
    engine.GetParam(record, paramId_);
    bool found = false;
    for (const RoundTripMember<Record>& m : members_) {
      if (field != m.name) continue;
      found = true;
      std::visit([&](auto member) { record.*member = RoundTripValue<std::remove_reference_t<decltype(record.*member)>>(value); },
                 m.member);
    }
    if (!found) throw std::invalid_argument("no field " + field);
    if (markValid_) markValid_(record);
    engine.SetParam(std::move(record), paramId_);
  }
  std::vector<std::string> FieldNames() const override {
    std::vector<std::string> names;
    for (const RoundTripMember<Record>& m : members_) names.emplace_back(m.name);
    return names;
  }

 private:
  const int paramId_;
  const std::vector<RoundTripMember<Record>> members_;
  const std::function<void(Record&)> markValid_;
};

template <class Record>
void MarkRoundTripRecordValid(Record& record) {
  record.valid = true;
}

void MarkRoundTripEngineValid(CWKroEngineSettings& record) {
  record.repeatValid = record.fileValid = record.berValid = record.userMathValid = true;
}

void MarkRoundTripStepSAValid(CJStepSpecAnMgrSettings& record) { record.sweepValid = record.analysisValid = true; }

struct RoundTripRecordRow {
  const char* name;
  std::unique_ptr<RoundTripRecord> record;
};

const std::vector<RoundTripRecordRow>& RoundTripRecordRows() {
  using InputProc = CJSampleRateMgrSettings;
  using PSK = CJPSKRcvrMgrSettings;
  using Docsis = CJDocsisRcvrMgrSettings;
  using Dvb = CJDvbRcvrMgrSettings;
  using WLAN = CJWLANaRcvrMgrSettings;
  using LTE = CJLTERcvrMgrSettings;
  using NR = CJNRRcvrMgrSettings;
  using FSK = CJFSKRcvrMgrSettings;
  using GSM = CJGSMRcvrMgrSettings;
  using Corr = CJCorrRcvrMgrSettings;
  using StepSA = CJStepSpecAnMgrSettings;
  using Engine = CWKroEngineSettings;
  static const auto* const rows = [] {
    auto* made = new std::vector<RoundTripRecordRow>;
    const auto add = [made](const char* name, RoundTripRecord* record) {
      made->push_back(RoundTripRecordRow{name, std::unique_ptr<RoundTripRecord>(record)});
    };
    add("Input processing",
        new RoundTripRecordOf<InputProc>(
            ENGINE_PARAM_INPUT_PROC,
            {{"freqShiftFirst", &InputProc::freqShiftFirst}, {"interpolationOn", &InputProc::interpolationOn},
             {"interpolationRate", &InputProc::interpolationRate}, {"decimationOn", &InputProc::decimationOn},
             {"decimationRate", &InputProc::decimationRate}, {"arbResampleOn", &InputProc::arbResampleOn},
             {"arbResampleOutputRateHz", &InputProc::arbResampleOutputRateHz},
             {"freqShiftOn", &InputProc::freqShiftOn}, {"freqShiftHz", &InputProc::freqShiftHz},
             {"timeShiftOn", &InputProc::timeShiftOn}, {"timeDelaySec", &InputProc::timeDelaySec},
             {"phaseAdjustOn", &InputProc::phaseAdjustOn}, {"phaseDeg", &InputProc::phaseDeg},
             {"filterOn", &InputProc::filterOn}, {"filterType", &InputProc::filterType},
             {"gainAdjustOn", &InputProc::gainAdjustOn}, {"gaindB", &InputProc::gaindB},
             {"noiseOn", &InputProc::noiseOn}, {"noiseLeveldBmPerHz", &InputProc::noiseLeveldBmPerHz},
             {"samplesLimitOn", &InputProc::samplesLimitOn}, {"maxSamples", &InputProc::maxSamples}}));
    add("PSK/QAM",
        new RoundTripRecordOf<PSK>(
            ENGINE_PARAM_PSK,
            {{"offsetCarrierOn", &PSK::offsetCarrierOn}, {"offsetSpanHz", &PSK::offsetSpanHz},
             {"offsetFreqShiftHz", &PSK::offsetFreqShiftHz}, {"symbolType", &PSK::symbolType},
             {"symbolRateSps", &PSK::symbolRateSps}, {"useExactSymbolRate", &PSK::useExactSymbolRate},
             {"receiveFilterType", &PSK::receiveFilterType}, {"receiveFilterParameter", &PSK::receiveFilterParameter},
             {"iqOffsetCorrectionOn", &PSK::iqOffsetCorrectionOn},
             {"iqImbalanceCorrectionOn", &PSK::iqImbalanceCorrectionOn}, {"adaptiveEqOn", &PSK::adaptiveEqOn},
             {"findFrameOn", &PSK::findFrameOn}}));
    add("DOCSIS", new RoundTripRecordOf<Docsis>(
                      ENGINE_PARAM_DOCSIS,
                      {{"version", &Docsis::version}, {"signal", &Docsis::signal}, {"symbolType", &Docsis::symbolType},
                       {"iqOffsetCorrectionOn", &Docsis::iqOffsetCorrectionOn},
                       {"iqImbalanceCorrectionOn", &Docsis::iqImbalanceCorrectionOn}}));
    add("DVB", new RoundTripRecordOf<Dvb>(
                   ENGINE_PARAM_DVB,
                   {{"standard", &Dvb::standard}, {"symbolType", &Dvb::symbolType}, {"gammas", &Dvb::gammas},
                    {"symbolRateSps", &Dvb::symbolRateSps}, {"useExactSymbolRate", &Dvb::useExactSymbolRate},
                    {"receiveFilterType", &Dvb::receiveFilterType},
                    {"receiveFilterParameter", &Dvb::receiveFilterParameter}, {"frameLength", &Dvb::frameLength},
                    {"waveformId", &Dvb::waveformId}, {"zifCorrectionOn", &Dvb::zifCorrectionOn},
                    {"adaptiveEqOn", &Dvb::adaptiveEqOn}, {"avgEvmOn", &Dvb::avgEvmOn}}));
    add("802.11a", new RoundTripRecordOf<WLAN>(
                       ENGINE_PARAM_WLAN,
                       {{"autoDetectSignal", &WLAN::autoDetectSignal}, {"bitRate", &WLAN::bitRate},
                        {"numSymbolsPerFrame", &WLAN::numSymbolsPerFrame}, {"eqOn", &WLAN::eqOn},
                        {"eqType", &WLAN::eqType}, {"berOn", &WLAN::berOn}, {"berBitLocation", &WLAN::berBitLocation}},
                       MarkRoundTripRecordValid<WLAN>));
    add("LTE", new RoundTripRecordOf<LTE>(
                   ENGINE_PARAM_LTE,
                   {{"signal", &LTE::signal}, {"bandwidth", &LTE::bandwidth}, {"cyclicPrefixType", &LTE::cyclicPrefixType},
                    {"modulationType", &LTE::modulationType}, {"eqOn", &LTE::eqOn}, {"eqType", &LTE::eqType}},
                   MarkRoundTripRecordValid<LTE>));
    add("NR", new RoundTripRecordOf<NR>(
                  ENGINE_PARAM_NR,
                  {{"signal", &NR::signal}, {"subcarrierSpacingType", &NR::subcarrierSpacingType},
                   {"cyclicPrefixType", &NR::cyclicPrefixType}, {"modulationType", &NR::modulationType},
                   {"precoderOn", &NR::precoderOn}, {"numResourceBlocks", &NR::numResourceBlocks},
                   {"autoPointA", &NR::autoPointA}, {"pointAHz", &NR::pointAHz}, {"eqOn", &NR::eqOn},
                   {"eqType", &NR::eqType}},
                  MarkRoundTripRecordValid<NR>));
    add("Bluetooth", new RoundTripRecordOf<CJBTRcvrMgrSettings>(ENGINE_PARAM_BT, {}));
    add("FSK", new RoundTripRecordOf<FSK>(ENGINE_PARAM_FSK,
                                          {{"symbolType", &FSK::symbolType}, {"symbolRateSps", &FSK::symbolRateSps}},
                                          MarkRoundTripRecordValid<FSK>));
    add("GSM", new RoundTripRecordOf<GSM>(ENGINE_PARAM_GSM, {{"numTimeslots", &GSM::numTimeslots}},
                                          MarkRoundTripRecordValid<GSM>));
    add("Correlating receiver",
        new RoundTripRecordOf<Corr>(
            ENGINE_PARAM_CORR,
            {{"interpolationOn", &Corr::interpolationOn}, {"interpolationRate", &Corr::interpolationRate},
             {"jtfOn", &Corr::jtfOn}, {"jtfStartFreqHz", &Corr::jtfStartFreqHz},
             {"jtfStopFreqHz", &Corr::jtfStopFreqHz}, {"jtfDeltaFreqHz", &Corr::jtfDeltaFreqHz}}));
    add("Stepped analyser",
        new RoundTripRecordOf<StepSA>(
            ENGINE_PARAM_STEP_SA,
            {{"startFreqHz", &StepSA::startFreqHz}, {"stopFreqHz", &StepSA::stopFreqHz},
             {"firstAnalysisOn", &StepSA::firstAnalysisOn}, {"autoRBWOn", &StepSA::autoRBWOn},
             {"analysisCount", &StepSA::analysisCount}, {"rbwHz", &StepSA::rbwHz}},
            MarkRoundTripStepSAValid));
    add("Repeat", new RoundTripRecordOf<Engine>(
                      ENGINE_PARAM_SETTINGS,
                      {{"repeatNumber", &Engine::repeatNumber}, {"repeatType", &Engine::repeatType},
                       {"paceSec", &Engine::paceSec}, {"segmentDurationSec", &Engine::segmentDurationSec},
                       {"segmentIntervalSec", &Engine::segmentIntervalSec}},
                      MarkRoundTripEngineValid));
    add("Engine", new RoundTripRecordOf<Engine>(
                      ENGINE_PARAM_SETTINGS,
                      {{"useFileStartTime", &Engine::useFileStartTime}, {"useFileStopTime", &Engine::useFileStopTime},
                       {"fileStartTimeSec", &Engine::fileStartTimeSec}, {"fileStopTimeSec", &Engine::fileStopTimeSec},
                       {"useFileModInfo", &Engine::useFileModInfo}, {"berOn", &Engine::berOn},
                       {"userMathOn", &Engine::userMathOn}, {"userMathDataOn", &Engine::userMathDataOn}},
                      MarkRoundTripEngineValid));
    return made;
  }();
  return *rows;
}

}  // namespace

const RoundTripRecord& RoundTripRecordNamed(std::string_view name) {
  for (const RoundTripRecordRow& row : RoundTripRecordRows()) {
    if (name == row.name) return *row.record;
  }
  throw std::invalid_argument("no record " + std::string(name));
}

std::vector<std::string> RoundTripRecordNames() {
  std::vector<std::string> names;
  for (const RoundTripRecordRow& row : RoundTripRecordRows()) names.emplace_back(row.name);
  return names;
}

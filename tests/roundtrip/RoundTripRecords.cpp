#include "RoundTripRecords.h"

#include <algorithm>
#include <charconv>
#include <functional>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "core/CWUIThread.h"
#include "core/SettingsRecord.h"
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
#include "engine/ReceiverTable.h"

namespace {

template <class T>
std::string RoundTripText(T value) {
  if constexpr (std::is_same_v<T, bool>) {
    return value ? "1" : "0";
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
  } else {
    T value{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) throw std::invalid_argument("not a value: " + text);
    return value;
  }
}

// Every field of record as the record lists it: the saved ones in the list that a save walks (a
// recall may skip some), then the ones it holds unsaved; valid tells a valid flag.
template <class Record, class Visit>
void VisitRoundTripFields(Record& record, Visit&& visit) {
  if constexpr (std::is_base_of_v<CJSettingsRecord<Record>, Record>) {
    Record::VisitValues(std::as_const(record), [&](std::string_view key, const auto& field, const auto&...) {
      // The save's list hands out the fields of a const view; they are the record's own.
      using Field = std::remove_cvref_t<decltype(field)>;
      visit(key, const_cast<Field&>(field), false);
    });
  }
  Record::VisitUnsavedValues(record, [&](std::string_view key, auto& field, const auto&... description) {
    visit(key, field, SettingsDescriptionAmong<ValidFlag>(description...) != nullptr);
  });
}

// A record of type Record under paramId, named by its fields' keys; holds picks the keys of this view
// of the record (all when empty).
template <class Record>
class RoundTripRecordOf final : public RoundTripRecord {
 public:
  explicit RoundTripRecordOf(int paramId, std::function<bool(std::string_view)> holds = {})
      : paramId_(paramId), holds_(std::move(holds)) {}

  RoundTripFields Read(CWUIThread& engine) const override {
    Record record;
    engine.GetParam(record, paramId_);
    RoundTripFields fields;
    VisitRoundTripFields(record, [&](std::string_view key, const auto& field, bool valid) {
      if (!valid && Holds(key)) fields[std::string(key)] = RoundTripText(field);
    });
    return fields;
  }
  // Sets every valid flag, so that the engine applies each group.
  void Write(CWUIThread& engine, const std::string& name, const std::string& value) const override {
    Record record;
    engine.GetParam(record, paramId_);
    bool found = false;
    VisitRoundTripFields(record, [&](std::string_view key, auto& field, bool valid) {
      using Field = std::remove_reference_t<decltype(field)>;
      if (valid) {
        field = Field{true};
      } else if (key == name && Holds(key)) {
        found = true;
        field = RoundTripValue<Field>(value);
      }
    });
    if (!found) throw std::invalid_argument("no field " + name);
    engine.SetParam(std::move(record), paramId_);
  }
  std::vector<std::string> FieldNames() const override {
    Record record;
    std::vector<std::string> names;
    VisitRoundTripFields(record, [&](std::string_view key, const auto&, bool valid) {
      if (!valid && Holds(key)) names.emplace_back(key);
    });
    return names;
  }

 private:
  bool Holds(std::string_view key) const { return !holds_ || holds_(key); }

  const int paramId_;
  const std::function<bool(std::string_view)> holds_;
};

// The engine's settings as two views: the repeat group and the rest.
bool IsRepeatKey(std::string_view key) { return key.starts_with("Zuvure:Repeat"); }

struct RoundTripRecordRow {
  const char* name;
  std::unique_ptr<RoundTripRecord> record;
};

template <class Record, int paramId>
RoundTripRecord* MakeRoundTripRecord() {
  return new RoundTripRecordOf<Record>(paramId);
}

// A receiver's record by the settings parameter id that the engine's receiver table gives it: its
// name and its type.
struct ReceiverRecordKind {
  int paramId;
  const char* name;
  RoundTripRecord* (*make)();
};

constexpr ReceiverRecordKind kReceiverRecordKinds[] = {
    {ENGINE_PARAM_PSK, "PSK/QAM", MakeRoundTripRecord<CJPSKRcvrMgrSettings, ENGINE_PARAM_PSK>},
    {ENGINE_PARAM_DOCSIS, "DOCSIS", MakeRoundTripRecord<CJDocsisRcvrMgrSettings, ENGINE_PARAM_DOCSIS>},
    {ENGINE_PARAM_DVB, "DVB", MakeRoundTripRecord<CJDvbRcvrMgrSettings, ENGINE_PARAM_DVB>},
    {ENGINE_PARAM_WLAN, "802.11a", MakeRoundTripRecord<CJWLANaRcvrMgrSettings, ENGINE_PARAM_WLAN>},
    {ENGINE_PARAM_LTE, "LTE", MakeRoundTripRecord<CJLTERcvrMgrSettings, ENGINE_PARAM_LTE>},
    {ENGINE_PARAM_NR, "NR", MakeRoundTripRecord<CJNRRcvrMgrSettings, ENGINE_PARAM_NR>},
    {ENGINE_PARAM_BT, "Bluetooth", MakeRoundTripRecord<CJBTRcvrMgrSettings, ENGINE_PARAM_BT>},
    {ENGINE_PARAM_FSK, "FSK", MakeRoundTripRecord<CJFSKRcvrMgrSettings, ENGINE_PARAM_FSK>},
    {ENGINE_PARAM_GSM, "GSM", MakeRoundTripRecord<CJGSMRcvrMgrSettings, ENGINE_PARAM_GSM>},
    {ENGINE_PARAM_CORR, "Correlating receiver", MakeRoundTripRecord<CJCorrRcvrMgrSettings, ENGINE_PARAM_CORR>},
    {ENGINE_PARAM_STEP_SA, "Stepped analyser", MakeRoundTripRecord<CJStepSpecAnMgrSettings, ENGINE_PARAM_STEP_SA>},
};

// The record of each receiver that has settings, in the receiver table's order: a receiver whose
// settings id has no kind above, or a kind whose id no receiver has, stops every round trip.
void AddReceiverRecords(std::vector<RoundTripRecordRow>& rows) {
  std::vector<int> used;
  for (const ReceiverRow& receiver : ReceiverTable()) {
    if (receiver.settingsParamId == 0) continue;
    const auto* kind = std::ranges::find(kReceiverRecordKinds, receiver.settingsParamId, &ReceiverRecordKind::paramId);
    if (kind == std::end(kReceiverRecordKinds)) {
      throw std::logic_error("the receiver table's settings parameter " + std::to_string(receiver.settingsParamId) +
                             " has no round-trip record");
    }
    rows.push_back(RoundTripRecordRow{kind->name, std::unique_ptr<RoundTripRecord>(kind->make())});
    used.push_back(kind->paramId);
  }
  for (const ReceiverRecordKind& kind : kReceiverRecordKinds) {
    if (std::ranges::find(used, kind.paramId) == used.end()) {
      throw std::logic_error(std::string("the round-trip record ") + kind.name + " is no receiver's in the table");
    }
  }
}

const std::vector<RoundTripRecordRow>& RoundTripRecordRows() {
  static const auto* const rows = [] {
    auto made = std::make_unique<std::vector<RoundTripRecordRow>>();
    using EngineRecord = RoundTripRecordOf<CWKroEngineSettings>;
    made->push_back(
        {"Input processing", std::make_unique<RoundTripRecordOf<CJSampleRateMgrSettings>>(ENGINE_PARAM_INPUT_PROC)});
    AddReceiverRecords(*made);
    made->push_back({"Repeat", std::make_unique<EngineRecord>(ENGINE_PARAM_SETTINGS, IsRepeatKey)});
    made->push_back({"Engine", std::make_unique<EngineRecord>(ENGINE_PARAM_SETTINGS,
                                                              [](std::string_view key) { return !IsRepeatKey(key); })});
    return made.release();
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

#include "RoundTripRecords.h"

#include <charconv>
#include <functional>
#include <stdexcept>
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

const std::vector<RoundTripRecordRow>& RoundTripRecordRows() {
  static const auto* const rows = [] {
    auto* made = new std::vector<RoundTripRecordRow>;
    const auto add = [made](const char* name, RoundTripRecord* record) {
      made->push_back(RoundTripRecordRow{name, std::unique_ptr<RoundTripRecord>(record)});
    };
    add("Input processing", new RoundTripRecordOf<CJSampleRateMgrSettings>(ENGINE_PARAM_INPUT_PROC));
    add("PSK/QAM", new RoundTripRecordOf<CJPSKRcvrMgrSettings>(ENGINE_PARAM_PSK));
    add("DOCSIS", new RoundTripRecordOf<CJDocsisRcvrMgrSettings>(ENGINE_PARAM_DOCSIS));
    add("DVB", new RoundTripRecordOf<CJDvbRcvrMgrSettings>(ENGINE_PARAM_DVB));
    add("802.11a", new RoundTripRecordOf<CJWLANaRcvrMgrSettings>(ENGINE_PARAM_WLAN));
    add("LTE", new RoundTripRecordOf<CJLTERcvrMgrSettings>(ENGINE_PARAM_LTE));
    add("NR", new RoundTripRecordOf<CJNRRcvrMgrSettings>(ENGINE_PARAM_NR));
    add("Bluetooth", new RoundTripRecordOf<CJBTRcvrMgrSettings>(ENGINE_PARAM_BT));
    add("FSK", new RoundTripRecordOf<CJFSKRcvrMgrSettings>(ENGINE_PARAM_FSK));
    add("GSM", new RoundTripRecordOf<CJGSMRcvrMgrSettings>(ENGINE_PARAM_GSM));
    add("Correlating receiver", new RoundTripRecordOf<CJCorrRcvrMgrSettings>(ENGINE_PARAM_CORR));
    add("Stepped analyser", new RoundTripRecordOf<CJStepSpecAnMgrSettings>(ENGINE_PARAM_STEP_SA));
    add("Repeat", new RoundTripRecordOf<CWKroEngineSettings>(ENGINE_PARAM_SETTINGS, IsRepeatKey));
    add("Engine", new RoundTripRecordOf<CWKroEngineSettings>(ENGINE_PARAM_SETTINGS,
                                                             [](std::string_view key) { return !IsRepeatKey(key); }));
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

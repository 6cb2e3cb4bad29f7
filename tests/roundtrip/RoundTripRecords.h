#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

class CWUIThread;

// A settings record's fields by name, each as text: bools "0"/"1", integers in decimal, floating point
// in the shortest fixed-point text that reads back to the same value ("2500000", "0.35"). The fields
// and their names are the record's own lists: a saved field by its key ("PSKRcvr:Symbol rate"), an
// unsaved one by the name the record gives it ("Num timeslots"). The valid flags are left out: they
// say which parts a record carries, not what is set.
using RoundTripFields = std::map<std::string, std::string>;

// One of the engine's settings records as the round trips reach it: read whole through the engine's
// get request, and one field written through its set request (every group of the record valid).
class RoundTripRecord {
 public:
  virtual ~RoundTripRecord() = default;
  [[nodiscard]] virtual RoundTripFields Read(CWUIThread& engine) const = 0;
  virtual void Write(CWUIThread& engine, const std::string& field, const std::string& value) const = 0;
  // The names of the record's fields, in the record's order.
  [[nodiscard]] virtual std::vector<std::string> FieldNames() const = 0;
};

// The record of a name: "Input processing"; each receiver's that has settings in the engine's receiver
// table: "802.11a", "LTE", "NR", "PSK/QAM", "DVB", "DOCSIS", "FSK", "Stepped analyser", "Correlating
// receiver", "Bluetooth", "GSM"; "Repeat" (the repeat group of the engine's settings) and "Engine" (the
// engine's other groups).
const RoundTripRecord& RoundTripRecordNamed(std::string_view name);
// Every name above, in that order.
std::vector<std::string> RoundTripRecordNames();

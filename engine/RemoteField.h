#pragma once

#include <string_view>
#include <vector>

#include "core/SettingsRecord.h"

// How remote control reads a field of a receiver record and answers for it.
enum class RemoteFormat {
  OnOff,        // "ON" or "OFF"; any other word is an error
  Number,       // printed with RemoteField::decimals; an unreadable number is an error
  Integer,      // printed whole; an unreadable one leaves the field and the record as they were
  SymbolType,   // a symbol type name; a word that contains none is an error
  FilterType,   // "RC", "RRC" or "NONE" (a receive filter code)
  DvbStandard,  // "DVB-S" (also "DVB-S2") or "DVB-RCS2"
  DvbRollOff,   // 0.20, 0.25 or 0.35 typed (within 0.01), kept as its roll-off code
};

// A field's remote command, given on its line of the record's visit list: the keyword below the
// record's remote group (a query adds '?'), its format, and its rows of the remote help. Several
// switches may share one command: a set form switches them all, the query answers "ON" when any is on.
struct RemoteField {
  std::string_view keyword;       // "SYMBOLRATE"
  RemoteFormat format;
  std::string_view placeholder;   // the set form's argument in the help: "<rate>"
  std::string_view argumentHelp;  // the help's argument cell of the set form
  std::string_view replyHelp;     // the help's reply cell of the query
  int decimals = 0;               // RemoteFormat::Number: decimals of its fixed-point answer
};

// The remote commands of Record's visit list in its order, each keyword once (the first field that
// gives it).
template <class Record>
std::vector<RemoteField> RemoteFieldsOf() {
  Record record;
  std::vector<RemoteField> fields;
  Record::VisitValues(record, [&fields](std::string_view, const auto&, const auto&... description) {
    const RemoteField* remote = SettingsDescriptionAmong<RemoteField>(description...);
    if (remote == nullptr) return;
    for (const RemoteField& known : fields) {
      if (known.keyword == remote->keyword) return;
    }
    fields.push_back(*remote);
  });
  return fields;
}

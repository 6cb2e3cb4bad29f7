#pragma once

#include "core/SettingsRecord.h"
#include "instruments/InstrSettingsParts.h"

#include <string>

// Settings record of the ACE transceiver: which board and receiver channel, how the capture files are
// found and scaled, and how ACE is reached. Six parts, each with its change flag (see
// InstrSettingsParts.h); a record or a single part is copied by plain assignment. An empty text means
// "not set". Saved and recalled under the key prefix "InstrACE:Xcvr:".
class CWInstrACEXcvrSettings : public CJSettingsRecord<CWInstrACEXcvrSettings> {
 public:
  struct XmtrPart {
    bool changed = false;
    int channel = 0;  // kept and saved; no ACE capture uses it
    bool operator==(const XmtrPart&) const = default;
  };
  struct RcvrPart {
    bool changed = false;
    bool onlyReadBin = false;    // ADRV9040: read the capture files already there, do not ask ACE; not saved
    bool isObservation = false;  // ADRV9040: the channel is an observation receiver (ORx)
    bool rescale = true;         // ADRV9040: scale ADC values to volts into 50 ohms
    int channel = 0;
    float fileDelaySec = 10.0f;  // ADRV9040: longest wait for the capture files
    float gainAdjdB = 0.0f;      // applied to every acquired block
    bool operator==(const RcvrPart&) const = default;
  };
  struct ConnectionPart {
    bool changed = false;
    int type = 0;          // InstrConnectionType 5 to 7
    std::string ipAddress; // dotted IPv4 address (type 6)
    std::string hostName;  // type 7
    bool operator==(const ConnectionPart&) const = default;
  };
  struct DirectoriesPart {
    bool changed = false;
    std::string peltaDirectory;  // the data-exchange folder as this computer names it
    std::string aceDirectory;    // the same folder as the computer running ACE names it
    bool operator==(const DirectoriesPart&) const = default;
  };

  CJInstrModelPart model;  // 9 AD9081, 18 AD9986, 19 ADRV9040
  XmtrPart xmtr;
  RcvrPart rcvr;
  CJInstrRatePart rate;    // 403 or 404 once the transceiver has read the board's use case
  ConnectionPart connection;
  DirectoriesPart directories;

  // Every field exactly, the change flags included.
  bool operator==(const CWInstrACEXcvrSettings&) const = default;

  // Sets or clears the change flags of all six parts.
  void SetAllChanged(bool changed);
  // Takes over the parts that source marks as changed, all fields but the change flags; a marked
  // receiver part is taken over whole, and a marked part's empty texts clear this record's.
  void ApplyChanged(const CWInstrACEXcvrSettings& source);

  // Saved and recalled by CJSettingsRecord under this section: the values VisitValues lists (not the
  // change flags nor the only-read-bin flag); a recall filters the rate code.
  static constexpr char kSettingsSection[] = "InstrACE:Xcvr:";
  static constexpr char kSettingsClass[] = "CWInstrACEXcvrSettings";
  template <typename Self, typename Visit>
  static void VisitValues(Self& r, Visit&& visit);

 private:
  friend class CJSettingsRecord<CWInstrACEXcvrSettings>;
  static constexpr bool kHoldsPassLock = true;  // saved and recalled outside the settings chain too
  // Every part of a recalled record is applied.
  void FinishRecall() { SetAllChanged(true); }
};

extern template class CJSettingsRecord<CWInstrACEXcvrSettings>;

#pragma once

#include "core/SettingsRecord.h"

// The segment a fresh engine reads per iteration when repeating, and its advance: short enough for a
// quick first look at any capture, long enough for a spectrum of useful resolution.
inline constexpr double kDefaultSegmentSec = 0.01;

// The engine's own settings, exchanged whole with dialogs and remote control (ENGINE_PARAM_SETTINGS)
// and kept in the settings file under "Zuvure:" keys. Each of the four groups is applied only when its
// valid flag is set.
class CWKroEngineSettings : public CJSettingsRecord<CWKroEngineSettings> {
 public:
  bool repeatValid = false;
  int repeatNumber = 0;           // iterations of "Fixed Number" and "Timed Fixed Number"
  int repeatType = 0;             // REPEAT_TYPE
  float paceSec = 0.0F;           // shortest iteration of "Continuous Paced"
  double segmentDurationSec = 0;  // read per iteration when repeating
  double segmentIntervalSec = 0;  // advance per iteration when repeating

  bool fileValid = false;
  bool useFileStartTime = false;
  bool useFileStopTime = false;
  double fileStartTimeSec = 0.0;
  double fileStopTimeSec = 0.0;
  bool useFileModInfo = false;  // kept for the dialogs; the engine does not act on it

  bool berValid = false;
  bool berOn = false;

  bool userMathValid = false;
  bool userMathOn = false;
  bool userMathDataOn = false;

  // The record a recall starts from: pace 1 s, the file start time and the modulation info used, the
  // file read to its end, segments of kDefaultSegmentSec each, everything else 0 or off. A settings
  // file without the engine's keys thus measures the whole file.
  [[nodiscard]] static CWKroEngineSettings RecallDefaults();

  // Saved and recalled by CJSettingsRecord under this section: the values VisitValues lists.
  static constexpr char kSettingsSection[] = "Zuvure:";
  static constexpr char kSettingsClass[] = "CWKroEngineSettings";
  template <typename Self, typename Visit>
  static void VisitValues(Self& r, Visit&& visit);
  // Held, not saved: which groups are to be applied.
  template <typename Self, typename Visit>
  static void VisitUnsavedValues(Self& r, Visit&& visit) {
    visit("Repeat valid", r.repeatValid, ValidFlag{});
    visit("File valid", r.fileValid, ValidFlag{});
    visit("BER valid", r.berValid, ValidFlag{});
    visit("User math valid", r.userMathValid, ValidFlag{});
  }

  friend bool operator==(const CWKroEngineSettings&, const CWKroEngineSettings&) = default;

 private:
  friend class CJSettingsRecord<CWKroEngineSettings>;
  // A file without the repeat keys recalls 1000 repetitions of "Single".
  void PrepareRecall() {
    repeatNumber = 1000;
    repeatType = 1;
  }
  // Every group of a recalled record is applied.
  void FinishRecall() { repeatValid = fileValid = berValid = userMathValid = true; }
};

// The saved values in file order; save and recall both walk this one list.
template <typename Self, typename Visit>
void CWKroEngineSettings::VisitValues(Self& r, Visit&& visit) {
  visit("Zuvure:Repeat type", r.repeatType);
  visit("Zuvure:Repeat number", r.repeatNumber);
  visit("Zuvure:Repeat pace", r.paceSec);
  visit("Zuvure:Repeat segment duration", r.segmentDurationSec);
  visit("Zuvure:Repeat segment interval", r.segmentIntervalSec);
  visit("Zuvure:Use file start time", r.useFileStartTime);
  visit("Zuvure:Use file stop time", r.useFileStopTime);
  visit("Zuvure:File start time", r.fileStartTimeSec);
  visit("Zuvure:File stop time", r.fileStopTimeSec);
  visit("Zuvure:Use file mod info", r.useFileModInfo);
  visit("Zuvure:BER on", r.berOn);
  visit("Zuvure:User math on", r.userMathOn);
  visit("Zuvure:User math data on", r.userMathDataOn);
}

extern template class CJSettingsRecord<CWKroEngineSettings>;

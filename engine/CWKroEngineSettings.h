#pragma once

class CJAppSettings;

// The segment a fresh engine reads per iteration when repeating, and its advance: short enough for a
// quick first look at any capture, long enough for a spectrum of useful resolution.
inline constexpr double kDefaultSegmentSec = 0.01;

// The engine's own settings, exchanged whole with dialogs and remote control (ENGINE_PARAM_SETTINGS)
// and kept in the settings file under "Zuvure:" keys. Each of the four groups is applied only when its
// valid flag is set.
class CWKroEngineSettings {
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

  // Writes the 13 "Zuvure:" lines; a null store does nothing.
  void SaveSettings(CJAppSettings* store) const;
  // Repeat number 1000 and "Single" first, then every "Zuvure:" key found; all groups valid after.
  // A null store does nothing.
  void RecallSettings(CJAppSettings* store);

  friend bool operator==(const CWKroEngineSettings&, const CWKroEngineSettings&) = default;
};

#pragma once

#include "core/SettingsRecord.h"
#include "instruments/InstrSettingsParts.h"

#include <string>

inline constexpr char kInvalidCentreFrequencyMessage[] =
    "Invalid centre frequency: it must be a number of hertz from 0 up to 4.5e15.";
inline constexpr char kInvalidSampleCountMessage[] =
    "Invalid number of samples: it must be from 1 to 8388608, the largest receive buffer of any board.";

// Receive gain control of the IIO boards.
enum InstrGainControlMode : int {
  GAIN_CONTROL_MANUAL = 1,
  GAIN_CONTROL_AUTOMATIC = 2,
};

// Settings record of the libiio transceiver: which board and how it is reached, and how its receiver,
// transmitter and sample-rate configuration are set. Five parts, each with its change flag (see
// InstrSettingsParts.h); a record or a single part is copied by plain assignment. An empty text means
// "not set". Saved and recalled under the key prefix "Instr:Xcvr:". No lock of its own: one thread owns it.
class CJInstrIIOXcvrSettings : public CJSettingsRecord<CJInstrIIOXcvrSettings> {
 public:
  struct XmtrPart {
    bool changed = false;
    int channel = 0;            // 1 or 2 on two-channel boards; 0 to 3 on the AD908x pair
    int attenuationdB = 0;
    double centerFreqHz = 0.0;
    bool operator==(const XmtrPart&) const = default;
  };
  struct RcvrPart {
    bool changed = false;
    int channel = 0;            // 1 or 2 on two-channel boards; ADC 0 to 3 on the AD908x pair;
                                // on the AD9467 2 is the amplified input
    int numSamples = 50000;     // samples of one acquisition
    int gaindB = 0;
    float gainAdjdB = 0.0f;     // added to the scaling of received samples
    double centerFreqHz = 0.0;
    int gainControlMode = GAIN_CONTROL_MANUAL;  // InstrGainControlMode
    int port = 1;               // receive port 1 or 2: BytePipe profile and full-scale factor
    bool operator==(const RcvrPart&) const = default;
  };
  struct ConnectionPart {
    bool changed = false;
    bool excludeOnRecall = false;  // recalling a settings file leaves the connection as it is
    int type = 0;                  // InstrConnectionType 1 to 4
    std::string ipAddress;         // dotted address (type 1)
    std::string usbName;           // libiio context URI (type 2)
    bool operator==(const ConnectionPart&) const = default;
  };

  CJInstrModelPart model;
  XmtrPart xmtr;
  RcvrPart rcvr;
  CJInstrRatePart rate;
  ConnectionPart connection;

  // Back to the defaults.
  void Reset() { *this = CJInstrIIOXcvrSettings{}; }
  // Every field exactly, the change flags included.
  bool operator==(const CJInstrIIOXcvrSettings&) const = default;

  // Sets or clears the change flags of all five parts.
  void SetAllChanged(bool changed);
  // Takes over the parts that source marks as changed, all fields but the change flags.
  void ApplyChanged(const CJInstrIIOXcvrSettings& source);
  // The highest centre frequency taken: the records compare centres to 1 Hz, which a double no longer
  // resolves above 2^52 Hz (4.5e15), and no board tunes anywhere near it.
  static constexpr double kMaxCentreFreqHz = 4.5e15;
  // Refuses a receiver or transmitter part marked changed whose centre frequency is not a number of
  // hertz from 0 to kMaxCentreFreqHz (NaN, an infinity, a negative value, 1e308), which no board tunes
  // to: kInvalidCentreFrequencyMessage.
  void CheckCentreFrequencies() const;
  // Refuses a receiver part marked changed whose number of samples no board's receive buffer can take
  // (below 1, above the largest of CJInstrADI's receive limits): kInvalidSampleCountMessage. Counts
  // within it that the board's own buffer cannot take are clamped when it receives.
  void CheckSampleCount() const;
  // Both checks: what SetSettings and a settings file's recall refuse.
  void CheckUsable() const;
  // RecallSettings with CheckUsable: a refused value keeps inForce's (the requested settings), every
  // other value of the file is recalled; gives the refused lines.
  [[nodiscard]] CJRecallRefusals RecallSettingsKeepingRefused(CJAppSettings& store,
                                                              const CJInstrIIOXcvrSettings& inForce);

  // Same type; for type 1 the same IP address, for type 2 the same USB name (exact, case-sensitive).
  [[nodiscard]] bool IsConnectionEqual(const CJInstrIIOXcvrSettings& other) const;
  // Same mode, channel, number of samples and port; gains equal when both are manual; gain adjustments
  // within 0.01 dB and centre frequencies within 1 Hz.
  [[nodiscard]] bool IsRcvrEqual(const CJInstrIIOXcvrSettings& other) const;
  [[nodiscard]] bool IsRateEqual(const CJInstrIIOXcvrSettings& other) const;
  // Same channel and attenuation; centre frequencies within 1 Hz.
  [[nodiscard]] bool IsXmtrEqual(const CJInstrIIOXcvrSettings& other) const;

  // Saved and recalled by CJSettingsRecord under this section: the values VisitValues lists (not the
  // change flags nor the exclude flag); a recall filters the gain control mode and the rate code.
  static constexpr char kSettingsSection[] = "Instr:Xcvr:";
  static constexpr char kSettingsClass[] = "CJInstrIIOXcvrSettings";
  template <typename Self, typename Visit>
  static void VisitValues(Self& r, Visit&& visit);

 private:
  friend class CJSettingsRecord<CJInstrIIOXcvrSettings>;
  static constexpr bool kHoldsPassLock = true;  // saved and recalled outside the settings chain too
  // Every part of a recalled record is applied.
  void FinishRecall() { SetAllChanged(true); }
};

extern template class CJSettingsRecord<CJInstrIIOXcvrSettings>;

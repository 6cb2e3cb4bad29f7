#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "dsp/CJMeasBandList.h"

// Results of one ACPR band set: powers in watts, ratios linear (the results window shows dBm and dB).
// The averaged ratios are running averages of each measurement's ratio to the centre power.
struct CJACPRResults {
  float centerW = 0.0F;
  float centerAvgW = 0.0F;
  float lowerAdjW = 0.0F;
  float upperAdjW = 0.0F;
  float lowerAdj2W = 0.0F;
  float upperAdj2W = 0.0F;
  float extraW = 0.0F;
  float lowerAdjAvgW = 0.0F;
  float upperAdjAvgW = 0.0F;
  float lowerAdj2AvgW = 0.0F;
  float upperAdj2AvgW = 0.0F;
  float extraAvgW = 0.0F;
  float lowerAdjRatioAvg = 0.0F;
  float upperAdjRatioAvg = 0.0F;
  float lowerAdj2RatioAvg = 0.0F;
  float upperAdj2RatioAvg = 0.0F;
  float extraRatioAvg = 0.0F;
  bool operator==(const CJACPRResults&) const = default;
};

// One ACPR band set: a centre band, the adjacent bands on both sides, optional second adjacent bands
// and an optional extra band above, with results and the name under which the results window keeps it.
class CJACPRMeasBands {
 public:
  bool active = false;              // the set is measured (the caller tests it)
  double centerOffsetHz = 0.0;      // centre band centre minus the spectrum centre
  double centerBWHz = 1e6;
  bool relativeToCenter = true;     // the other offsets count from the centre band, else the spectrum centre
  double adjOffsetHz = 1.2e6;       // distance of both adjacent bands from the reference
  double adjBWHz = 1e6;
  bool adj2On = false;
  double adj2OffsetHz = 2.4e6;
  double adj2BWHz = 1e6;
  bool extraOn = false;
  double extraOffsetHz = 2e6;       // above the reference only
  double extraBWHz = 1e5;
  bool averagingOn = false;         // kept for the settings page; the measurement goes by the factor
  std::int32_t averagingFactor = 1;
  std::int32_t averageCount = 0;
  bool valid = false;
  CJACPRResults results;

  // Copies every setting, the count, the valid flag, the results and the name; null does nothing.
  void Set(const CJACPRMeasBands* other);
  // Replaces the name (kept whole: names must stay apart for the results window's merging).
  void SetName(std::string_view name);
  [[nodiscard]] const std::string& GetName() const { return name_; }
  // Not valid, average count 0, every result 0.
  void ResetResult();
  bool operator==(const CJACPRMeasBands&) const = default;

 private:
  std::string name_;
};

using CJACPRMeasBandsList = CJMeasBandList<CJACPRMeasBands, "CJACPRMeasBandsList">;

#pragma once

#include "core/CJDateTime.h"
#include "core/CJTimeAxis.h"

// What a block of samples says about the signal it carries besides its time axis. Every field is 0
// when new; the setters store without any test.
class CJBlockDescription : public CJTimeAxis {
 public:
  // Centre (carrier) frequency that the baseband samples represent.
  [[nodiscard]] double GetCenterFreq() const { return centerFreqHz_; }
  // Bandwidth of the signal in the block; 0 when the source gives none.
  [[nodiscard]] double GetBandwidth() const { return bandwidthHz_; }
  void SetCenterFreq(double centerFreqHz) { centerFreqHz_ = centerFreqHz; }
  void SetBandwidth(double bandwidthHz) { bandwidthHz_ = bandwidthHz; }

  // Date and time of acquisition; all fields 0 until a capture-file reader or instrument fills it.
  // Copies of a block leave it 0.
  CJDateTime dateTime;

 private:
  double centerFreqHz_ = 0.0;
  double bandwidthHz_ = 0.0;
};

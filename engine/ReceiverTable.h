#pragma once

#include <memory>
#include <span>

#include "engine/CJEngineReceiver.h"

// What the engine knows of each receiver type, one row per type. A row's place in the table is the
// order in which the receivers' settings are saved to and recalled from the settings file.
struct ReceiverRow {
  int rcvrType;          // RCVR_TYPE
  bool startable;        // false: a run of this type is refused at set-up
  bool sweeps;           // the instrument is tuned between acquisitions; no input processing or spectrum
  int displayKind;       // the Measured Results layout set at set-up (MEAS_RESULTS_KIND); 0 sets none
  int bandwidthMethod;   // how the spectrum measurements find the occupied band; 0 leaves it
  bool spectrumResults;  // the spectrum results go to Measured Results before the receiver runs
  int berStandard;       // the bit-error counter's standard (CJBERMgr); 0: no bit-error testing
  int settingsParamId;   // the ENGINE_PARAM id of its settings record; 0 for none
  std::unique_ptr<CJEngineReceiver> (*make)();  // null: nothing runs after the spectrum
};

// Every row; a new receiver type is one more row.
[[nodiscard]] std::span<const ReceiverRow> ReceiverTable();

// The row of a receiver type, or of a settings parameter id; null when there is none.
[[nodiscard]] const ReceiverRow* FindReceiverRow(int rcvrType);
[[nodiscard]] const ReceiverRow* FindReceiverRowOfParam(int paramId);

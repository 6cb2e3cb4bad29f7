#pragma once

#include <cstdint>

// The numbers of the engine's protocol: its states and run steps, the receiver, input and repeat
// codes that dialogs, remote control and settings files use, and the engine's parameter ids. They
// travel in requests and settings files, so they stay plain enumerations with fixed values.

// The state of a run (CWKroEngine::Execute does one piece of work of the current state per call).
enum ENGINE_STATE : int {
  ENGINE_STATE_SETUP = 1,
  ENGINE_STATE_PREPARE = 2,
  ENGINE_STATE_RUN = 3,
  ENGINE_STATE_STOP = 4,
  ENGINE_STATE_IDLE = 5,
};

// The sub-steps of the run state; one iteration goes from step 1 or 2 to step 20.
enum ENGINE_STEP : int {
  ENGINE_STEP_NONE = 0,
  ENGINE_STEP_FILE_INPUT = 1,
  ENGINE_STEP_INSTR_INPUT = 2,
  ENGINE_STEP_INPUT_PLOTS = 3,
  ENGINE_STEP_INPUT_PROC = 4,
  ENGINE_STEP_USER_MATH = 5,
  ENGINE_STEP_SPEC_MEAS = 6,
  ENGINE_STEP_SPECTRUM_RESULTS = 7,
  ENGINE_STEP_RECEIVER = 8,   // the run's receiver on the block
  ENGINE_STEP_PUBLISH = 9,    // its outputs to the results set and the windows
  ENGINE_STEP_BER = 14,
  ENGINE_STEP_END_OF_ITERATION = 20,
};

// Which measurement chain runs.
enum RCVR_TYPE : int {
  RCVR_TYPE_SPEC_AN = 1,  // fixed spectrum analyser
  RCVR_TYPE_WLAN = 2,     // 802.11a
  RCVR_TYPE_BT = 3,
  RCVR_TYPE_PSK = 4,
  RCVR_TYPE_FSK = 5,  // refused at set-up
  RCVR_TYPE_GSM = 6,
  RCVR_TYPE_LTE = 7,
  RCVR_TYPE_NR = 8,
  RCVR_TYPE_DOCSIS = 9,
  RCVR_TYPE_CORR = 10,  // correlating receiver
  RCVR_TYPE_DVB = 11,
  RCVR_TYPE_STEP_SA = 12,  // stepped spectrum analyser
};

// Where blocks come from.
enum INPUT_TYPE : int {
  INPUT_TYPE_FILE = 1,
  INPUT_TYPE_IIO = 2,
  INPUT_TYPE_ACE = 3,
};

// The receiver types are the codes from RCVR_TYPE_SPEC_AN to this one; the receiver tables of the
// engine and the main window check at compile time that they give a row to each and to no other.
inline constexpr int kLastRcvrType = RCVR_TYPE_STEP_SA;

// Whether a number from a message or a settings file names a receiver or an input at all.
inline constexpr bool IsKnownRcvrType(int code) { return code >= RCVR_TYPE_SPEC_AN && code <= kLastRcvrType; }
inline constexpr bool IsKnownInputType(int code) { return code >= INPUT_TYPE_FILE && code <= INPUT_TYPE_ACE; }

// The engine holds the selected receiver and input, and a run takes them at its start; the program
// starts with these. A settings file keeps them among the main window's keys, where the main window
// writes them and the engine, like the main window, reads them back.
inline constexpr int kDefaultRcvrType = RCVR_TYPE_PSK;
inline constexpr int kDefaultInputType = INPUT_TYPE_FILE;
inline constexpr char kMainWindowInputTypeKey[] = "MainWindow:Input type";
inline constexpr char kMainWindowRcvrTypeKey[] = "MainWindow:Rcvr type";

// How often a run repeats.
enum REPEAT_TYPE : int {
  REPEAT_TYPE_SINGLE = 1,             // "Single"
  REPEAT_TYPE_FIXED = 2,              // "Fixed Number"
  REPEAT_TYPE_TIMED_FIXED = 3,        // "Timed Fixed Number"
  REPEAT_TYPE_CONTINUOUS = 4,         // "Continuous"
  REPEAT_TYPE_CONTINUOUS_PACED = 5,   // "Continuous Paced"
};

// The engine's get and set parameter ids (W: set with waiting, N: set without waiting, G: get).
enum ENGINE_PARAM : int {
  ENGINE_PARAM_SETTINGS = 1,         // W G: CWKroEngineSettings
  ENGINE_PARAM_INPUT_PROC = 2,       // W G: input-processing settings
  ENGINE_PARAM_WLAN = 3,             // W G: the receiver managers' settings records, 3 to 13
  ENGINE_PARAM_LTE = 4,
  ENGINE_PARAM_NR = 5,
  ENGINE_PARAM_BT = 6,
  ENGINE_PARAM_PSK = 7,
  ENGINE_PARAM_DVB = 8,
  ENGINE_PARAM_DOCSIS = 9,
  ENGINE_PARAM_FSK = 10,
  ENGINE_PARAM_GSM = 11,
  ENGINE_PARAM_CORR = 12,
  ENGINE_PARAM_STEP_SA = 13,
  ENGINE_PARAM_RCVR_TYPE = 14,       // N, G: int RCVR_TYPE
  ENGINE_PARAM_INPUT_TYPE = 15,      // N, G: int INPUT_TYPE
  ENGINE_PARAM_REPEAT_TYPE = 16,     // W G: int REPEAT_TYPE
  ENGINE_PARAM_USE_FILE_START = 17,  // W G: bool
  ENGINE_PARAM_USE_FILE_STOP = 18,   // W G: bool
  ENGINE_PARAM_FILE_START_TIME = 19, // W G: double, s
  ENGINE_PARAM_FILE_STOP_TIME = 20,  // W G: double, s
  ENGINE_PARAM_STATE = 21,           // W G: int ENGINE_STATE
  ENGINE_PARAM_PAUSE = 22,           // W G: bool
  ENGINE_PARAM_STOP = 23,            // W: stop requested, whatever the value
  ENGINE_PARAM_CURRENT_DATA = 25,    // G: index 1 the block, 2 the spectrum (snapshots), else null
  ENGINE_PARAM_RESULTS = 26,         // G: the results set (snapshot)
};

// The budget of one measurement, whatever the capture, its sample rate and length, the receiver and
// its settings, the repeat type, input processing and user math: the program's peak resident memory
// stays within MEASUREMENT_MEMORY_BUDGET_BYTES, and a Stop, a new Start or a quit is honoured within
// MEASUREMENT_STOP_BUDGET_MS.
inline constexpr std::int64_t MEASUREMENT_MEMORY_BUDGET_BYTES = std::int64_t{512} << 20;
inline constexpr std::int64_t MEASUREMENT_STOP_BUDGET_MS = 2000;

// Samples kept of a block after input processing, and the most samples that any later stage holds
// in one block: a receiver whose own rate would make more of the block measures a shorter stretch
// of it instead. 32 MiB of samples, so that the program itself (about 150 MB with its windows), the
// blocks the stages make and the blocks the windows still show stay within the budget.
inline constexpr std::int64_t MAX_BLOCK_SAMPLES = 4194304;

// The most kept blocks of the input that one measurement takes. It takes what input processing turns
// into one kept block, but decimating or resampling to a low rate would make that gigabytes (2^30
// samples for decimation by 256); it stops at 4 blocks, 128 MiB of samples, instead, read and
// processed a quarter of a kept block at a time (CJSampleRateMgr::SetStreamedInput). Decimation by 4 still fills
// a whole kept block; heavier decimation measures a shorter one.
inline constexpr std::int64_t MAX_BLOCKS_PER_READ = 4;

// The most samples that the PSK/QAM, DVB and DOCSIS receivers measure of a block (Bluetooth half of
// it), counted at the highest rate their stages run at: their tools keep about 160 bytes per sample between them
// (650 MB of heap for a kept block of PSK/QAM), so a quarter of the kept block holds them within the
// memory budget beside the program and the blocks it shows. A longer block is measured from its start.
inline constexpr std::int64_t MAX_STRETCH_SAMPLES = MAX_BLOCK_SAMPLES / 4;

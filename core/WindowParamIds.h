#pragma once

#include "core/CJRect.h"
#include "core/CWParamKey.h"

#include <array>
#include <cstddef>
#include <string_view>

// The fourteen plot and results windows and the parameter ids through which the engine, the main
// window, the dialogs and remote control drive them. The numbers travel in get and set requests and
// the codes are kept in settings files, so they stay plain enumerations with fixed values.

// ---- The windows ---------------------------------------------------------------------------------

// The windows in the order in which their threads are started (and later ended).
enum class WindowId : int {
  InputWaveform = 0,
  InputSpectrum,
  InputSpectrum2,
  ProcessingWaveform,
  ProcessingSpectrum,
  Constellation,
  OFDMEVM,
  Correlation,
  InputCCDF,
  InputSpectrogram,
  InputPersistenceSpectrum,
  InputSweptSpectrum,
  MeasuredResults,
  ACPRResults,
};
inline constexpr std::size_t kNumWindows = 14;

// Which controller drives a window; the windows of one controller share its parameter ids.
enum class WindowController : int {
  PlotIQ,            // waveform windows: SPGM_PARAM
  PlotSpectrumAlt,   // averaged-spectrum windows: SPECTRUM_PARAM
  PlotConst,         // CONST_PARAM
  PlotEVM,           // EVM_PARAM
  PlotCorr,          // SPGM_PARAM with CORR_PARAM_FREQ_NOTATION
  PlotCCDF,          // SPGM_PARAM
  PlotSpgm,          // SPGM_PARAM
  PlotPersSpec,      // SPGM_PARAM
  PlotSweptSA,       // SWEPT_PARAM
  MeasResults,       // RESULTS_PARAM
  ACPRResults,       // ACPR_RESULTS_PARAM
};

// The toolbar of an x-y plot window: chooses its toolbar buttons and its axes-limits dialog. Kinds 2
// and 3 zoom and limit only the vertical axis.
enum PLOT_TOOLBAR_KIND : int {
  PLOT_TOOLBAR_NONE = -1,            // the spectrogram, persistence and results windows have none
  PLOT_TOOLBAR_XY_MIN_MAX = 0,       // both axes, y by minimum and maximum
  PLOT_TOOLBAR_XY_PER_DIV = 1,       // both axes, y by top and per division (swept spectrum)
  PLOT_TOOLBAR_Y_MIN_MAX = 2,        // y by top and bottom (CCDF, OFDM EVM)
  PLOT_TOOLBAR_Y_PER_DIV = 3,        // y by top and per division (spectra)
};

// The tool of an x-y plot window that mouse presses use.
enum PLOT_TOOL_MODE : int {
  PLOT_TOOL_LOCATION = 0,
  PLOT_TOOL_VERT_ZOOM = 1,
  PLOT_TOOL_HORZ_ZOOM = 2,
  PLOT_TOOL_BOTH_ZOOM = 3,
  PLOT_TOOL_MARKER = 4,
};

// Where a window stands in the orderings that other parts keep, 0 first. Each column numbers its
// windows 0, 1, 2, ... once each; core/WindowOrders.h checks that and turns a column into its order
// at compile time.
struct WindowRanks {
  int arrangeQuery;   // "Arrange Windows" asks the window whether it is shown
  int arrangePlace;   // "Arrange Windows" gives the shown windows the grid's cells
  int settings;       // save and recall hand the settings store on; thus the order of a settings file's keys
  int parentArea;     // the main window hands its free area on
  int setUpClear;     // the engine's fixed-frequency set-up clears the window; kSweepWindowRank: only the
                      // stepped sweep's set-up clears it
  int activeWindows;  // the window's box in the "Active Windows" dialog, which reads and writes in this order
};
inline constexpr int kSweepWindowRank = -1;

// The window's box in the "Active Windows" dialog.
struct ActiveWindowsBox {
  int controlId;
  std::string_view label;
};

// One row of the window table. The rows stand in the order in which the windows' threads are started,
// and ended and deleted.
struct WindowTableEntry {
  WindowId id;
  std::string_view title;           // the caption, also the window's name in ACPR band sets
  WindowController controller;
  std::string_view settingsPrefix;  // every settings key of the window starts with it
  bool prefixGiven;                 // true: the main window sends the prefix once the thread runs
  int prefixParamId;                // the set request that carries a given prefix; 0 when fixed
  CJRect createdAt;                 // in the main window's client coordinates
  PLOT_TOOLBAR_KIND toolbarKind;
  bool isResultsWindow;             // shown with MSG_RESULTS_SHOW and cleared with MSG_RESULTS_CLEAR, else the
                                    // MSG_PLOT_ messages
  WindowRanks ranks;
  ActiveWindowsBox activeWindowsBox;
};

// ---- Parameter ids -------------------------------------------------------------------------------

// The constellation window.
enum CONST_PARAM : int {
  CONST_PARAM_DATA = 1,         // set: the symbols, a CJCArray
  CONST_PARAM_VISIBLE = 2,      // set, get: bool
  CONST_PARAM_WINDOW_RECT = 3,  // no wait: CJRect in the main window's client coordinates
  CONST_PARAM_PARENT_AREA = 4,  // no wait: CJRect
  CONST_PARAM_TOOLBAR = 5,      // set, get: bool
};

// The waveform, correlation, CCDF, spectrogram and persistence windows share these numbers.
enum SPGM_PARAM : int {
  SPGM_PARAM_DATA = 1,             // set: a CJCArrayTD (the block, or the correlation coefficient)
  SPGM_PARAM_VISIBLE = 2,          // set, get: bool
  SPGM_PARAM_SETTINGS_PREFIX = 3,  // set: text
  SPGM_PARAM_WINDOW_RECT = 4,      // no wait: CJRect
  SPGM_PARAM_PARENT_AREA = 5,      // no wait: CJRect
  SPGM_PARAM_TOOLBAR = 6,          // set, get: bool
  CORR_PARAM_FREQ_NOTATION = 7,    // set, correlation window only: bool, show the frequency notation
};

// The OFDM EVM window.
enum EVM_PARAM : int {
  EVM_PARAM_MAX_DATA = 1,      // set: CJFArray, maximum EVM per subcarrier (stored, not drawn)
  EVM_PARAM_AVERAGE_DATA = 2,  // set: CJFArray, average EVM per subcarrier
  EVM_PARAM_EVM_DATA = 3,      // set: CJOFDMEVMArray, both traces
  EVM_PARAM_VISIBLE = 4,       // set, get: bool
  EVM_PARAM_WINDOW_RECT = 5,   // no wait: CJRect
  EVM_PARAM_PARENT_AREA = 6,   // no wait: CJRect
  EVM_PARAM_TOOLBAR = 7,       // set, get: bool
};

// The measured-results window. Ids 3 to 30 each write one field of the displayed results; 20, 21
// and 23 are taken and show nothing.
enum RESULTS_PARAM : int {
  RESULTS_PARAM_KIND = 1,                // set: int MEAS_RESULTS_KIND; other values give 1
  RESULTS_PARAM_RESULTS_FIRST = 2,       // set: CJMeasResultsSet, as RESULTS_PARAM_RESULTS
  RESULTS_PARAM_CARRIER_TO_NOISE = 3,    // float, dB
  RESULTS_PARAM_CARRIER_TO_NO = 4,       // float, dB-Hz
  RESULTS_PARAM_ES_NO = 5,               // float, dB
  RESULTS_PARAM_EB_NO = 6,               // float, dB
  RESULTS_PARAM_OCCUPIED_BW = 7,         // double, Hz
  RESULTS_PARAM_SYMBOL_RATE = 8,         // double, symbols/s
  RESULTS_PARAM_CARRIER_FREQ = 9,        // double, Hz
  RESULTS_PARAM_CARRIER_POWER = 10,      // float, dBm
  RESULTS_PARAM_SYMBOL_TYPE = 11,        // int SymbolType
  RESULTS_PARAM_EVM = 12,                // float, %
  RESULTS_PARAM_IQ_DC_OFFSET = 13,       // float, dB
  RESULTS_PARAM_IQ_IMBALANCE = 14,       // float, dB
  RESULTS_PARAM_QUAD_ERROR = 15,         // float, degrees
  RESULTS_PARAM_FREQ_DEVIATION = 16,     // double, Hz
  RESULTS_PARAM_FREQ_ERROR = 17,         // double, Hz
  RESULTS_PARAM_EST_CENTER_FREQ = 18,    // double, Hz
  RESULTS_PARAM_BT_CHANNEL = 19,         // int, limited to 0 to 78
  RESULTS_PARAM_UNSHOWN_20 = 20,         // 64-bit integer, shows nothing
  RESULTS_PARAM_UNSHOWN_21 = 21,         // int, shows nothing
  RESULTS_PARAM_BT_VERSION = 22,         // int
  RESULTS_PARAM_UNSHOWN_23 = 23,         // int, shows nothing
  RESULTS_PARAM_FSK_NUM_BITS = 24,       // int, negative values give 0
  RESULTS_PARAM_FRAME_FOUND = 25,        // bool
  RESULTS_PARAM_SHORT_TS_FOUND = 26,     // bool
  RESULTS_PARAM_LONG_TS_FOUND = 27,      // bool
  RESULTS_PARAM_NUM_BITS = 28,           // int
  RESULTS_PARAM_BIT_RATE_CODE = 29,      // int
  RESULTS_PARAM_MODULATION_CODE = 30,    // int
  RESULTS_PARAM_RESULTS = 31,            // set: CJMeasResultsSet, the number the engine uses
  RESULTS_PARAM_VISIBLE = 32,            // set, get: bool
  RESULTS_PARAM_WINDOW_RECT = 33,        // no wait: CJRect
  RESULTS_PARAM_PARENT_AREA = 34,        // no wait: CJRect
};

// The layout of the measured-results table.
enum MEAS_RESULTS_KIND : int {
  MEAS_RESULTS_SINGLE_CARRIER = 1,
  MEAS_RESULTS_SPECTRUM = 2,
  MEAS_RESULTS_WLANA = 3,  // 802.11a/g
  MEAS_RESULTS_BLUETOOTH = 4,
  MEAS_RESULTS_LTE = 5,
  MEAS_RESULTS_NR = 6,
  MEAS_RESULTS_DVB = 7,  // the single-carrier table under a "DVB" line
};
inline constexpr bool IsMeasResultsKind(int kind) {
  return kind >= MEAS_RESULTS_SINGLE_CARRIER && kind <= MEAS_RESULTS_DVB;
}

// The ACPR results window.
enum ACPR_RESULTS_PARAM : int {
  ACPR_RESULTS_PARAM_BANDS = 1,        // set: CJACPRMeasBands, merged by name
  ACPR_RESULTS_PARAM_VISIBLE = 2,      // set, get: bool
  ACPR_RESULTS_PARAM_WINDOW_RECT = 3,  // no wait: CJRect
  ACPR_RESULTS_PARAM_PARENT_AREA = 4,  // no wait: CJRect
};

// The three averaged-spectrum windows.
enum SPECTRUM_PARAM : int {
  SPECTRUM_PARAM_DATA = 1,              // set: CJCArrayTD block
  SPECTRUM_PARAM_AUTO_FREQ_LIMITS = 2,  // set: bool
  SPECTRUM_PARAM_SPAN = 3,              // set: double, Hz (limits -span/2 .. +span/2)
  SPECTRUM_PARAM_VISIBLE = 4,           // set, get: bool
  SPECTRUM_PARAM_KEEP_VISIBLE = 5,      // set, get: bool
  SPECTRUM_PARAM_SETTINGS_PREFIX = 6,   // set: text
  SPECTRUM_PARAM_WINDOW_RECT = 7,       // no wait: CJRect
  SPECTRUM_PARAM_PARENT_AREA = 8,       // no wait: CJRect
  SPECTRUM_PARAM_TOOLBAR = 9,           // set, get: bool
  SPECTRUM_PARAM_ACPR_THREAD = 10,      // set: the ACPR results window's thread
};
// The thread that a spectrum window hands its adjacent-channel bands to, as a typed handle.
class CWUIThread;
inline constexpr CWParamKey<CWUIThread*> kSpectrumACPRThread{SPECTRUM_PARAM_ACPR_THREAD};

// The swept-spectrum window.
enum SWEPT_PARAM : int {
  SWEPT_PARAM_DATA = 1,             // set: CJFAndDArray, frequencies in Hz, powers in W
  SWEPT_PARAM_START_FREQ = 2,       // set: double, Hz
  SWEPT_PARAM_STOP_FREQ = 3,        // set: double, Hz
  SWEPT_PARAM_VISIBLE = 4,          // set, get: bool
  SWEPT_PARAM_SETTINGS_PREFIX = 5,  // set: text
  SWEPT_PARAM_WINDOW_RECT = 6,      // no wait: CJRect
  SWEPT_PARAM_PARENT_AREA = 7,      // no wait: CJRect
  SWEPT_PARAM_TOOLBAR = 8,          // set, get: bool
};

// ---- Display codes kept in the windows' settings -------------------------------------------------

// "%sPlot type" of the waveform windows.
enum WAVEFORM_PLOT_TYPE : int {
  WAVEFORM_PLOT_LOG_MAG = 0,          // "Log Mag vs Time"
  WAVEFORM_PLOT_PHASE = 1,            // "Phase vs Time"
  WAVEFORM_PLOT_UNWRAPPED_PHASE = 2,  // "Unwrapped Phase vs Time"
  WAVEFORM_PLOT_FREQUENCY = 3,        // "Deriv Unwrapped Phase vs Time"
  WAVEFORM_PLOT_Q_VS_I = 4,           // "Q vs I" ("Imaginary vs Real")
  WAVEFORM_PLOT_I_AND_Q = 5,          // "I && Q vs Time" ("Real && Imaginary vs Time")
};

// "%sPlot type" of the correlation window.
enum CORR_PLOT_TYPE : int {
  CORR_PLOT_LOG_MAG = 0,     // "Log Mag vs Time"
  CORR_PLOT_LINEAR_MAG = 1,  // "Linear Mag vs Time"
  CORR_PLOT_PHASE = 2,       // "Phase vs Time"
};

// "%sPersistence type" of the persistence window.
enum PERSISTENCE_TYPE : int {
  PERSISTENCE_INFINITE = 0,  // "Infinite"
  PERSISTENCE_SLOW = 1,      // "Slow decay"
  PERSISTENCE_MEDIUM = 2,    // "Medium decay"
  PERSISTENCE_FAST = 3,      // "Fast decay"
};

// ---- The window table ----------------------------------------------------------------------------
// A new window kind is a row here (its ranks after the others', or the others moved up), its id
// above, and its own controller, core and widget; a new controller also takes a row in the plots'
// and the widgets' registries (plots/WindowCores.cpp, app/windows/CWWindowWidgetSet.cpp), which
// fail to compile without it.
// Columns: id, title, controller, key prefix, prefix given, its request, created at, toolbar, results
// window; ranks {arrange query, arrange place, settings, parent area, set-up clear, Active Windows};
// the Active Windows box {control id, label}.
inline constexpr std::array<WindowTableEntry, kNumWindows> kWindowTable{{
    {WindowId::InputWaveform, "Input Waveform", WindowController::PlotIQ, "PlotInput:", true,
     SPGM_PARAM_SETTINGS_PREFIX, {150, 150, 550, 550}, PLOT_TOOLBAR_XY_MIN_MAX, false,
     {0, 0, 0, 0, 0, 0}, {1029, "Input Waveforms"}},
    {WindowId::InputSpectrum, "Input Spectrum", WindowController::PlotSpectrumAlt, "PlotSpectrum:", true,
     SPECTRUM_PARAM_SETTINGS_PREFIX, {200, 200, 600, 600}, PLOT_TOOLBAR_Y_PER_DIV, false,
     {1, 1, 1, 1, 1, 1}, {1031, "Input Spectrum"}},
    {WindowId::InputSpectrum2, "Input Spectrum 2", WindowController::PlotSpectrumAlt, "PlotSpectrum2:", true,
     SPECTRUM_PARAM_SETTINGS_PREFIX, {200, 200, 600, 600}, PLOT_TOOLBAR_Y_PER_DIV, false,
     {2, 2, 2, 2, 2, 2}, {1040, "Input Spectrum 2"}},
    {WindowId::ProcessingWaveform, "Processing Waveform", WindowController::PlotIQ, "PlotProc:", true,
     SPGM_PARAM_SETTINGS_PREFIX, {150, 150, 550, 550}, PLOT_TOOLBAR_XY_MIN_MAX, false,
     {4, 7, 5, 5, 4, 7}, {1036, "Processing Waveforms"}},
    {WindowId::ProcessingSpectrum, "Processing Spectrum", WindowController::PlotSpectrumAlt,
     "PlotProcSpectrum:", true, SPECTRUM_PARAM_SETTINGS_PREFIX, {200, 200, 600, 600}, PLOT_TOOLBAR_Y_PER_DIV,
     false, {5, 8, 6, 6, 5, 8}, {1039, "Processing Spectrum"}},
    {WindowId::Constellation, "Constellation", WindowController::PlotConst, "PlotConst:", false, 0,
     {150, 150, 550, 550}, PLOT_TOOLBAR_XY_MIN_MAX, false,
     {6, 9, 7, 7, 6, 9}, {1032, "Constellation"}},
    {WindowId::OFDMEVM, "OFDM EVM", WindowController::PlotEVM, "PlotEVM:", false, 0, {150, 150, 550, 550},
     PLOT_TOOLBAR_Y_MIN_MAX, false,
     {7, 10, 8, 8, 8, 10}, {1033, "OFDM EVM"}},
    {WindowId::Correlation, "Correlation", WindowController::PlotCorr, "PlotCorr:", true,
     SPGM_PARAM_SETTINGS_PREFIX, {150, 150, 550, 550}, PLOT_TOOLBAR_XY_MIN_MAX, false,
     {8, 11, 9, 9, 7, 11}, {1037, "Correlation"}},
    {WindowId::InputCCDF, "Input CCDF", WindowController::PlotCCDF, "PlotCCDF:", true,
     SPGM_PARAM_SETTINGS_PREFIX, {150, 150, 550, 550}, PLOT_TOOLBAR_Y_MIN_MAX, false,
     {3, 3, 10, 10, 3, 5}, {1038, "Input CCDF"}},
    {WindowId::InputSpectrogram, "Input Spectrogram", WindowController::PlotSpgm, "PlotSpgm:", true,
     SPGM_PARAM_SETTINGS_PREFIX, {150, 150, 550, 550}, PLOT_TOOLBAR_NONE, false,
     {9, 4, 3, 3, 9, 3}, {1041, "Input Spectrogram"}},
    {WindowId::InputPersistenceSpectrum, "Input Persistence Spectrum", WindowController::PlotPersSpec,
     "PlotPersSpec:", true, SPGM_PARAM_SETTINGS_PREFIX, {150, 150, 550, 550}, PLOT_TOOLBAR_NONE, false,
     {10, 5, 4, 4, 10, 4}, {1043, "Input Persistence Spectrum"}},
    {WindowId::InputSweptSpectrum, "Input Swept Spectrum", WindowController::PlotSweptSA, "PlotSweptSA:", true,
     SWEPT_PARAM_SETTINGS_PREFIX, {200, 200, 600, 600}, PLOT_TOOLBAR_XY_PER_DIV, false,
     {11, 6, 11, 11, kSweepWindowRank, 6}, {1042, "Input Swept Spectrum"}},
    {WindowId::MeasuredResults, "Measured Results", WindowController::MeasResults, "Results:", false, 0,
     {100, 100, 500, 500}, PLOT_TOOLBAR_NONE, true,
     {12, 12, 12, 12, 11, 12}, {1034, "Measured Results"}},
    {WindowId::ACPRResults, "ACPR Results", WindowController::ACPRResults, "ACPRResults:", false, 0,
     {100, 100, 500, 500}, PLOT_TOOLBAR_NONE, true,
     {13, 13, 13, 13, 12, 13}, {1044, "ACPR Results"}},
}};

// The row of a window.
inline constexpr const WindowTableEntry& GetWindowTableEntry(WindowId id) {
  return kWindowTable[static_cast<std::size_t>(id)];
}

// Each row sits at its window's index, so a look-up never searches.
static_assert([] {
  for (std::size_t i = 0; i < kWindowTable.size(); ++i) {
    if (static_cast<std::size_t>(kWindowTable[i].id) != i) return false;
    if (kWindowTable[i].prefixGiven != (kWindowTable[i].prefixParamId != 0)) return false;
  }
  return true;
}());

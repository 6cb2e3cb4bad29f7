#pragma once

// The numbers through which the long-lived threads talk: queue message ids, the data-type codes of
// get and set requests, and the window messages that threads post to the main window. The numbers
// are part of the protocol between threads, so they stay plain enumerations.

// Queue message ids. 1 to 6 are common to the threads; the others belong to one kind of thread.
// Ids 9, 11, 17, 19 to 24, 29 and 30 are not used.
enum ThreadMessageId : int {
  MSG_QUIT = 1,                   // 0: end the thread's loop
  MSG_GET_PARAM = 2,              // a waiting get request
  MSG_SET_PARAM = 3,              // a waiting set request
  MSG_SET_PARAM_NO_WAIT = 4,      // a set request nobody waits for
  MSG_SAVE_SETTINGS = 5,          // the settings store: write the thread's keys
  MSG_RECALL_SETTINGS = 6,        // the settings store: read the thread's keys
  MSG_PLOT_SHOW = 7,              // plot threads: 1 show, 0 hide
  MSG_PLOT_DRAW = 8,              // plot threads
  MSG_PLOT_CLEAR = 10,            // plot threads
  MSG_RESULTS_SHOW = 12,          // results threads: 1 show, 0 hide
  MSG_RESULTS_CLEAR = 13,         // results threads
  MSG_RESULTS_REPAINT = 14,       // results threads
  MSG_DATA_OPEN_DATA_FILE = 15,   // data manager: file slot
  MSG_DATA_CLOSE_DATA_FILE = 16,  // data manager: file slot
  MSG_DATA_HANDLE_NEW_FILE = 18,  // data manager: parameter not read
  MSG_INSTR_CONNECT = 25,         // instrument managers
  MSG_INSTR_DISCONNECT = 26,      // instrument managers
  MSG_INSTR_SAVE_INTERFACE = 27,  // IIO instrument manager: flag
  MSG_INSTR_TRANSMIT = 28,        // IIO instrument manager
  MSG_ENGINE_START = 31,          // engine
  MSG_ENGINE_STOP = 32,           // engine
  MSG_ENGINE_PAUSE = 33,          // engine: 1 pause, 0 resume
  MSG_ENGINE_CONTINUE = 34,       // engine, posted to itself to run its next step
  MSG_CLEANUP = 35,               // user-math and crest-factor threads
  MSG_SHOW_DIALOG = 36,           // UI manager: dialog number
  MSG_REFRESH_DIALOG = 37,        // UI manager: dialog number
  MSG_ARRANGE_WINDOWS = 38,       // UI manager
};

// Which value a get or set request carries. 3 is the 64-bit integer; 6, 8, 11 and 13 are not used.
enum GetSetDataType : int {
  GSD_NONE = 0,              // nothing written yet
  GSD_BOOL = 1,              // flags
  GSD_INT = 2,               // numbers, enumerations
  GSD_INT64 = 3,             // sample counts and other 64-bit numbers
  GSD_FLOAT = 4,             // single-precision values
  GSD_DOUBLE = 5,            // frequencies, rates, levels
  GSD_WSTRING = 7,           // texts (UTF-8)
  GSD_VOIDPTR = 9,           // a non-owning handle (a thread, a long-lived object)
  GSD_RECT = 10,             // window rectangles
  GSD_TYPEDPTR = 12,         // a record whose kind the parameter id fixes (settings, sample blocks)
  GSD_IQFILEINFO_PTR = 14,   // the data manager's file information
  GSD_DATA_BUFFER_PTR = 15,  // the data manager's read request
};

// Window messages that threads post to the main window (user range; 0x407, 0x408 and 0x40B to
// 0x40D are not used).
enum MainWindowMessage : unsigned {
  WM_THREAD_STARTED = 0x402,         // wParam: the thread object; once, when its loop first runs
  WM_BEGIN_SAVE_SETTINGS = 0x403,    // from the UI manager
  WM_SAVE_SETTINGS_DONE = 0x404,     // wParam: the thread object, also after a failed save
  WM_BEGIN_RECALL_SETTINGS = 0x405,  // from the UI manager
  WM_RECALL_SETTINGS_DONE = 0x406,   // wParam: the thread object, also after a failed recall
  WM_CLEAR_STATUS = 0x409,           // from the engine
  WM_STATUS_TEXT = 0x40A,            // wParam: heap text or null, lParam: status pane
  WM_SET_RCVR_TYPE = 0x40E,          // wParam: receiver type
  WM_ARRANGE_WINDOWS = 0x40F,        // no parameters
  WM_SET_INPUT_TYPE = 0x410,         // wParam: input type
};

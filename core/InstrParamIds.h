#pragma once

// The parameter ids of get and set requests to the two instrument manager threads. The IIO and the
// ACE manager share one numbering; the ACE manager serves only some of the ids (marked ACE) and
// refuses the others with "Unknown parameter type.". The numbers travel in requests from the engine,
// the dialogs and remote control, so they stay a plain enumeration with fixed values.
enum IIOXcvrParamId : int {
  IIO_PARAM_RCVR_ENABLED = 1,            // bool, get and set (ACE)
  IIO_PARAM_XMTR_ENABLED = 2,            // bool, get and set (ACE)
  IIO_PARAM_RCVR_MODE = 3,               // int IIOXcvrMode, get and set
  IIO_PARAM_XMTR_MODE = 4,               // int, get and set
  IIO_PARAM_REFILLS = 5,                 // int, get; set stores only values above 0
  IIO_PARAM_SETTINGS = 6,                // the manager's settings record, get and set (ACE)
  IIO_PARAM_ACQUIRE = 7,                 // set only: the requester's CJCArrayTD, filled (ACE)
  IIO_PARAM_XMTR_DATA = 8,               // set only: a CJCArrayTD to transmit (ACE)
  IIO_PARAM_INTERFACE_FILE_NAME = 9,     // text, get and set
  IIO_PARAM_BASEBAND_DIR = 10,           // text, get and set
  IIO_PARAM_CONNECTION_TEXT = 11,        // text, get only (ACE)
  IIO_PARAM_CONNECTION_TYPE = 12,        // int InstrConnectionType, get and set (ACE)
  IIO_PARAM_IP_ADDRESS = 13,             // text, get and set (ACE)
  IIO_PARAM_USB_NAME = 14,               // text, get and set
  IIO_PARAM_MODEL = 15,                  // int InstrModel, get and set (ACE)
  IIO_PARAM_RATE_CODE = 16,              // int InstrRateCode, get and set (ACE)
  IIO_PARAM_RCVR_CHANNEL = 17,           // int, get and set (ACE)
  IIO_PARAM_RCVR_NUM_SAMPLES = 18,       // int, get and set
  IIO_PARAM_RCVR_GAIN_CONTROL_MODE = 19, // int, get and set
  IIO_PARAM_RCVR_GAIN_DB = 20,           // int, get and set
  IIO_PARAM_RCVR_CENTER_FREQ = 21,       // double, Hz, get and set
  IIO_PARAM_XMTR_CHANNEL = 22,           // int, get and set (ACE)
  IIO_PARAM_XMTR_ATTENUATION_DB = 23,    // int, get and set
  IIO_PARAM_XMTR_CENTER_FREQ = 24,       // double, Hz, get and set
  IIO_PARAM_AUTO_BACKOFF = 25,           // bool, get and set
  IIO_PARAM_BACKOFF_DB = 26,             // float, get and set
  IIO_PARAM_RAW_XMTR = 27,               // bool, get and set
};

// The ACE manager's ids are the IIO manager's numbers.
using ACEXcvrParamId = IIOXcvrParamId;

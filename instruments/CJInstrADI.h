#pragma once

#include <string>
#include <string_view>

// Instrument model codes: the "Model" value of the instrument settings records and of remote commands.
enum InstrModel : int {
  INSTR_FMCOMMS4 = 1,         // AD9361, one channel pair
  INSTR_ADRV9361 = 2,         // AD9361, two channel pairs
  INSTR_PLUTO = 3,            // AD9361, one channel pair
  INSTR_AD9371 = 4,
  INSTR_ADRV9009 = 5,
  INSTR_GENERIC_IIO = 6,      // connection only
  INSTR_ADRV9002 = 7,
  INSTR_VARNOK_K9 = 8,        // a name without any device set-up
  INSTR_AD9081 = 9,           // IIO and ACE
  INSTR_FMC_DAQ2 = 10,        // real-valued ADC and DAC
  INSTR_AD9467 = 11,          // real-valued ADC, receive only
  INSTR_FMCOMMS3 = 12,        // AD9361, two channel pairs
  INSTR_FMCOMMS11 = 13,       // real-valued ADC, complex DAC
  INSTR_AD9082 = 14,
  INSTR_AD9172 = 15,          // DAC, transmit only
  INSTR_PLUTO_2R2T = 16,      // AD9361, two channel pairs
  INSTR_ADRV9364 = 17,        // AD9361, one channel pair
  INSTR_AD9986 = 18,          // ACE only
  INSTR_ADRV9040 = 19,        // ACE only
  INSTR_BYTEPIPE_X9002 = 20,  // ADRV9002 behind BytePipe
};

// Sample-rate and filter configurations of the boards: the "Xcvr rate" value of the settings records.
enum InstrRateCode : int {
  RATE_AD9361_2MSPS = 1,
  RATE_AD9361_5MSPS = 2,
  RATE_AD9361_8MSPS = 3,
  RATE_AD9361_10MSPS = 4,
  RATE_AD9361_12MSPS = 5,
  RATE_AD9361_20MSPS = 6,
  RATE_AD9361_24MSPS = 7,
  RATE_AD9361_25MSPS = 8,
  RATE_AD9361_30MSPS = 9,
  RATE_AD9361_40MSPS = 10,
  RATE_AD9361_LTE10 = 11,
  RATE_AD9361_LTE20 = 12,
  RATE_AD9361_GSM_1P625MSPS = 13,
  RATE_AD9361_GSM_3P25MSPS = 14,
  RATE_AD9361_GSM_6P5MSPS = 15,
  RATE_AD9361_WLAN_20MSPS = 16,
  RATE_AD9361_USER = 17,  // rates come from the user filter file
  RATE_AD9361_14MSPS = 18,
  RATE_AD9361_28MSPS = 19,
  RATE_AD9361_DOCSIS_15P170823MSPS = 20,
  RATE_AD9361_DOCSIS_16P081611MSPS = 21,
  RATE_AD9361_50MSPS = 22,
  RATE_AD9371_BOOT = 100,
  RATE_ADRV9009_ZCU102_BOOT = 200,
  RATE_ADRV9009_ZC706_BOOT = 201,
  RATE_ADRV9002_KEEP_PROFILE = 300,
  RATE_ADRV9002_LTE10 = 301,
  RATE_ADRV9002_LTE20 = 302,
  RATE_ADRV9002_LTE40 = 303,
  RATE_ADRV9002_40MSPS = 304,
  RATE_AD9081_250MSPS = 400,
  RATE_AD9082_1P5GSPS = 401,
  RATE_AD9082_1P47456GSPS = 402,
  RATE_AD9081_ACE = 403,  // rates come from the ACE capture
  RATE_AD9986_ACE = 404,  // rates come from the ACE capture
  RATE_AD9082_245P76MSPS = 405,
  RATE_AD9082_307P2MSPS = 406,
  RATE_AD9082_625MSPS = 407,
  RATE_FMCDAQ2_500MSPS = 500,
  RATE_FMCDAQ2_1GSPS = 501,
  RATE_AD9467_250MSPS = 600,
  RATE_FMCOMMS11_1P96608GSPS = 700,
  RATE_AD9172_368P64MSPS = 800,
  RATE_AD9172_375MSPS = 801,
  RATE_NONE = 900,
  // Recalled settings keep a rate code from 0 to this value and replace any other by 0.
  RATE_LARGEST_RECALLED = 801,
};

// How an instrument is reached.
enum InstrConnectionType : int {
  CONNECT_IIO_LAN = 1,       // IIO over LAN, by IP address
  CONNECT_IIO_USB_URI = 2,   // IIO over USB, the USB name is a libiio context URI
  CONNECT_IIO_LOCAL = 3,     // IIO on this computer ("localhost")
  CONNECT_IIO_USB_SCAN = 4,  // IIO over USB, the first board a scan finds
  CONNECT_ACE_LOCAL = 5,     // ACE on this computer
  CONNECT_ACE_IP = 6,        // ACE on a computer given by IP address
  CONNECT_ACE_HOST = 7,      // ACE on a computer given by host name
};

// What the system knows about the Analog Devices boards, as tables: model names, buffer limits and
// full-scale factors; the sample rates and spans of the rate codes; the names of the baseband files.
// Stateless; callable from any thread. Failures are thrown as CJError.
class CJInstrADI {
 public:
  CJInstrADI() = delete;

  // Model name; an unknown model gives " " (the form remote-control replies use).
  static std::string GetModelNameA(int model);
  // Model name; an unknown model gives an empty text (the form the status bar shows).
  static std::string GetModelNameW(int model);
  // Largest number of samples of one receive buffer; 0 for unknown models and those that do not receive.
  static int GetMaxRcvrSamples(int model);
  // Largest number of samples of one transmit buffer; 0 for unknown models and those that do not transmit.
  static int GetMaxXmtrSamples(int model);
  // The largest receive limit of all models: no board receives more samples at once.
  static int GetLargestRcvrSamples();
  // Peak voltage that the largest ADC code stands for; rcvrPort (1 or 2) matters only for BytePipe.
  // An unknown model scales by 1.
  static float GetFullScale(int model, int rcvrPort);

  // The AD9361 family (one- and two-pair boards), the ADRV9002 family and the AD908x pair.
  static bool IsAD9361Family(int model);
  static bool IsADRV9002Family(int model);
  static bool IsAD908xPair(int model);

  // Sample rate and usable span in Hz (the span is centred on the tuned frequency) of a rate code.
  // Codes whose rates come from elsewhere (the user filter file, an ACE capture) or that have none
  // throw "Invalid filter / sample rate configuration.", as do codes the table does not list.
  static double GetSampleRate(int rateCode);
  static double GetSpan(int rateCode);
  // Per-direction rates in Hz: a boot configuration may transmit at another rate than it receives.
  static double GetRcvrSampleRate(int rateCode);
  static double GetRcvrSpan(int rateCode);
  static double GetXmtrSampleRate(int rateCode);
  static double GetXmtrSpan(int rateCode);
  // Label under which the board dialogs offer the code; empty when they do not offer it.
  static std::string GetRateLabel(int rateCode);

  // "<directory>/<AD9361 filter file>" of rate codes 1 to 22.
  static std::string MakeRateFileName(int rateCode, std::string_view directory);
  // "<directory>/<profile file>" (".json") of the ADRV9002 family, rate codes 301 to 304; the BytePipe
  // profile depends on the receive port (1 or 2).
  static std::string MakeJsonFileName(int rateCode, int rcvrPort, int model, std::string_view directory);
  // As MakeJsonFileName, with ".stream" in place of ".json".
  static std::string MakeStreamFileName(int rateCode, int rcvrPort, int model, std::string_view directory);
};

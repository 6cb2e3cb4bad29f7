/*
 * Answers questions about boards and their rate codes from constant tables: a linear search by
 * code finds a row, and the public methods read one field of it or build a file name from it. An
 * unknown model gets a neutral answer, whereas a rate code without a rate, or a file request that
 * matches no row, throws a CJError carrying the caller's name. The per-direction getters ask a
 * small override table first and fall back on the common rate table. Nothing changes after
 * start-up except one maximum computed on first use, so the methods can be called in any order.
 */
#include "instruments/CJInstrADI.h"

#include "core/CJError.h"

#include <algorithm>
#include <array>

namespace {

// A sample limit of 0 is a valid entry and equals what the getters return for an unknown model, so
// a caller cannot tell the two cases apart by the limit alone.
struct ModelEntry {
  int model;
  const char* name;
  int maxRcvrSamples;
  int maxXmtrSamples;
  // GetFullScale returns this value for every port except port 1 of the BytePipe, which has its
  // own constant.
  float fullScale;
};

// Rows are found by their model code, so their order has no meaning; with two rows for one code
// the first would win. A model code without a row counts as unknown in all the getters.
constexpr std::array kModels{
    ModelEntry{INSTR_FMCOMMS4, "FMCOMMS4", 2097152, 2097152, 1.0f},
    ModelEntry{INSTR_ADRV9361, "ADRV9361", 2097152, 2097152, 1.0f},
    ModelEntry{INSTR_PLUTO, "Pluto", 2097152, 2097152, 0.5f},
    ModelEntry{INSTR_AD9371, "AD9371", 1800000, 2097152, 0.7071f},
    ModelEntry{INSTR_ADRV9009, "ADRV9009", 2000000, 2097152, 0.7071f},
    ModelEntry{INSTR_GENERIC_IIO, "Generic IIO", 0, 0, 1.0f},
    ModelEntry{INSTR_ADRV9002, "ADRV9002", 2097152, 2097152, 1.0f},
    ModelEntry{INSTR_VARNOK_K9, "Varnok-K9", 0, 0, 1.0f},
    ModelEntry{INSTR_AD9081, "AD9081", 262144, 262144, 0.7071f},
    ModelEntry{INSTR_FMC_DAQ2, "FMC-DAQ2", 2097152, 2097152, 0.7071f},
    ModelEntry{INSTR_AD9467, "AD9467", 2097152, 2097152, 2.0f},
    ModelEntry{INSTR_FMCOMMS3, "FMCOMMS3", 2097152, 2097152, 1.0f},
    ModelEntry{INSTR_FMCOMMS11, "FMCOMMS11", 8388608, 250000, 1.4142f},
    ModelEntry{INSTR_AD9082, "AD9082", 131072, 131072, 0.7071f},
    ModelEntry{INSTR_AD9172, "AD9172", 0, 2097152, 1.0f},
    ModelEntry{INSTR_PLUTO_2R2T, "Pluto 2R 2T", 2097152, 2097152, 1.0f},
    ModelEntry{INSTR_ADRV9364, "ADRV9364", 2097152, 2097152, 1.0f},
    ModelEntry{INSTR_AD9986, "AD9986", 0, 0, 0.7071f},
    ModelEntry{INSTR_ADRV9040, "ADRV9040", 0, 0, 1.0f},
    ModelEntry{INSTR_BYTEPIPE_X9002, "BytePipe x9002", 2097152, 2097152, 1.0f},
};

// BytePipe's receive port 1 sits behind a front end that changes the ADC's full scale.
constexpr float kBytePipePort1FullScale = 19.95f;

// A rate without a value (rates read from a file or an ACE capture, or no configuration at all) has
// a sample rate of 0 and throws when asked for.
struct RateEntry {
  // The search key; it has to be unique, because a later row with the same code would never be
  // reached.
  int rateCode;
  const char* label;  // empty when no dialog offers the code
  double sampleRateHz;
  // RateWithValue tests only the sample rate, so a row with a rate must also carry a real span, or
  // GetSpan would return 0 without an error.
  double spanHz;
  // An empty text, not a null pointer, marks the absence of a file: MakeRateFileName reads the
  // first character without a null test.
  const char* filterFile;  // AD9361 filter file; empty for other boards
};

// Label, rate and filter file are independent of each other. RATE_AD9361_USER has a label and a
// file but no rate, so its file name can be built while GetSampleRate throws; RATE_ADRV9002_LTE10
// has a rate but an empty label.
constexpr std::array kRates{
    RateEntry{RATE_AD9361_2MSPS, "2 Msps", 2e6, 1.64e6, "AD9361_2Msps.ftr"},
    RateEntry{RATE_AD9361_5MSPS, "5 Msps", 5e6, 4e6, "AD9361_5Msps.ftr"},
    RateEntry{RATE_AD9361_8MSPS, "8 Msps", 8e6, 6.4e6, "AD9361_8Msps.ftr"},
    RateEntry{RATE_AD9361_10MSPS, "10 Msps", 10e6, 8e6, "AD9361_10Msps.ftr"},
    RateEntry{RATE_AD9361_12MSPS, "12 Msps", 12e6, 9.6e6, "AD9361_12Msps.ftr"},
    RateEntry{RATE_AD9361_20MSPS, "20 Msps", 20e6, 16e6, "AD9361_20Msps.ftr"},
    RateEntry{RATE_AD9361_24MSPS, "24 Msps", 24e6, 19.2e6, "AD9361_24Msps.ftr"},
    RateEntry{RATE_AD9361_25MSPS, "25 Msps", 25e6, 20e6, "AD9361_25Msps.ftr"},
    RateEntry{RATE_AD9361_30MSPS, "30 Msps", 30e6, 24e6, "AD9361_30Msps.ftr"},
    RateEntry{RATE_AD9361_40MSPS, "40 Msps", 40e6, 32e6, "AD9361_40Msps.ftr"},
    RateEntry{RATE_AD9361_LTE10, "LTE 10: 15.36 Msps", 15.36e6, 12.288e6, "AD9361_LTE10_15p36Msps.ftr"},
    RateEntry{RATE_AD9361_LTE20, "LTE 20: 30.72 Msps", 30.72e6, 24.576e6, "AD9361_LTE20_30p72Msps.ftr"},
    RateEntry{RATE_AD9361_GSM_1P625MSPS, "GSM: 1.625 Msps", 1.625e6, 1.15e6, "AD9361_GSM_1p625Msps.ftr"},
    RateEntry{RATE_AD9361_GSM_3P25MSPS, "GSM: 3.25 Msps", 3.25e6, 2.3e6, "AD9361_GSM_3p25Msps.ftr"},
    RateEntry{RATE_AD9361_GSM_6P5MSPS, "GSM: 6.5 Msps", 6.5e6, 4.7e6, "AD9361_GSM_6p5Msps.ftr"},
    RateEntry{RATE_AD9361_WLAN_20MSPS, "WLAN: 20 Msps", 20e6, 20e6, "AD9361_WLAN_20Msps.ftr"},
    RateEntry{RATE_AD9361_USER, "User Defined", 0, 0, "AD9361_user.ftr"},
    RateEntry{RATE_AD9361_14MSPS, "14 Msps", 14e6, 11.2e6, "AD9361_14Msps.ftr"},
    RateEntry{RATE_AD9361_28MSPS, "28 Msps", 28e6, 21e6, "AD9361_28Msps.ftr"},
    RateEntry{RATE_AD9361_DOCSIS_15P170823MSPS, "DOCSIS: 15.170823 Msps", 15.170823e6, 12e6,
              "AD9361_DOCSIS_15p170823Msps.ftr"},
    RateEntry{RATE_AD9361_DOCSIS_16P081611MSPS, "DOCSIS: 16.081611 Msps", 16.081611e6, 12.8e6,
              "AD9361_DOCSIS_16p081611Msps.ftr"},
    RateEntry{RATE_AD9361_50MSPS, "50 Msps", 50e6, 40e6, "AD9361_50Msps.ftr"},
    RateEntry{RATE_AD9371_BOOT, "Boot config", 122.88e6, 118e6, ""},
    RateEntry{RATE_ADRV9009_ZCU102_BOOT, "ZCU102 boot config", 245.76e6, 200e6, ""},
    RateEntry{RATE_ADRV9009_ZC706_BOOT, "ZC706 boot config", 122.88e6, 118e6, ""},
    RateEntry{RATE_ADRV9002_KEEP_PROFILE, "", 15.36e6, 9e6, ""},
    RateEntry{RATE_ADRV9002_LTE10, "", 15.36e6, 9e6, ""},
    RateEntry{RATE_ADRV9002_LTE20, "", 30.72e6, 18e6, ""},
    RateEntry{RATE_ADRV9002_LTE40, "", 61.44e6, 36e6, ""},
    RateEntry{RATE_ADRV9002_40MSPS, "", 40e6, 24e6, ""},
    RateEntry{RATE_AD9081_250MSPS, "AD9081 250Msps", 250e6, 200e6, ""},
    RateEntry{RATE_AD9082_1P5GSPS, "AD9082 1.5Gsps", 1.5e9, 1.2e9, ""},
    RateEntry{RATE_AD9082_1P47456GSPS, "AD9082 1.47456Gsps", 1.47456e9, 1.18e9, ""},
    RateEntry{RATE_AD9081_ACE, "", 0, 0, ""},
    RateEntry{RATE_AD9986_ACE, "", 0, 0, ""},
    RateEntry{RATE_AD9082_245P76MSPS, "AD9082 245.76Msps", 245.76e6, 200e6, ""},
    RateEntry{RATE_AD9082_307P2MSPS, "", 307.2e6, 250e6, ""},
    RateEntry{RATE_AD9082_625MSPS, "", 625e6, 500e6, ""},
    RateEntry{RATE_FMCDAQ2_500MSPS, "FMCDAQ2 500 Msps", 500e6, 200e6, ""},
    RateEntry{RATE_FMCDAQ2_1GSPS, "", 1e9, 400e6, ""},
    RateEntry{RATE_AD9467_250MSPS, "AD9467 250 Msps", 250e6, 100e6, ""},
    RateEntry{RATE_FMCOMMS11_1P96608GSPS, "", 1.96608e9, 800e6, ""},
    RateEntry{RATE_AD9172_368P64MSPS, "", 368.64e6, 294e6, ""},
    RateEntry{RATE_AD9172_375MSPS, "", 375e6, 300e6, ""},
    RateEntry{RATE_NONE, "", 0, 0, ""},
};

// The boot configurations whose rates differ by direction; the receive span is always the table's.
struct DirectionRates {
  int rateCode;
  double rcvrSampleRateHz;
  double xmtrSampleRateHz;
  double xmtrSpanHz;
};

// The receive rates here repeat those of kRates and must be kept equal to them, since
// GetSampleRate reads kRates and GetRcvrSampleRate reads this table. Only RATE_AD9371_BOOT has
// unequal rates: it receives at 122.88e6 and transmits at 245.76e6, with a transmit span of 200e6
// against 118e6 in kRates.
constexpr std::array kDirectionRates{
    DirectionRates{RATE_AD9371_BOOT, 122.88e6, 245.76e6, 200e6},
    DirectionRates{RATE_ADRV9009_ZCU102_BOOT, 245.76e6, 245.76e6, 200e6},
    DirectionRates{RATE_ADRV9009_ZC706_BOOT, 122.88e6, 122.88e6, 118e6},
};

// The bases carry neither folder nor extension, so one row serves both the ".json" and the
// ".stream" file.
struct ProfileEntry {
  int rateCode;
  const char* adrv9002Base;  // the ADRV9002 name, the same for both ports
  const char* bytePipeBase;  // followed by "_RxA" or "_RxB"
};

// RATE_ADRV9002_KEEP_PROFILE has a rate in kRates but no row here, so asking for its profile file
// throws "Unknown rate value.".
constexpr std::array kProfiles{
    ProfileEntry{RATE_ADRV9002_LTE10, "ADRV9002_LTE10_15p36Msps_LVDS_Indep", "BytePipe_LTE10_15p36Msps"},
    ProfileEntry{RATE_ADRV9002_LTE20, "ADRV9002_LTE20_30p72Msps_LVDS_Indep", "BytePipe_LTE20_30p72Msps"},
    ProfileEntry{RATE_ADRV9002_LTE40, "ADRV9002_LTE40_61p44Msps_LVDS_Indep", "BytePipe_LTE40_61p44Msps"},
    ProfileEntry{RATE_ADRV9002_40MSPS, "ADRV9002_40Msps_LVDS_Indep", "BytePipe_40Msps"},
};

// Returns the first row whose key member equals the code, or null when none does. The pointer
// refers into the table passed in; the tables here are constants of static duration, so it stays
// valid for the whole run.
template <typename Entry, std::size_t N>
const Entry* Find(const std::array<Entry, N>& table, int code, int Entry::*key) {
  const auto it = std::find_if(table.begin(), table.end(), [&](const Entry& e) { return e.*key == code; });
  return it == table.end() ? nullptr : &*it;
}

const ModelEntry* FindModel(int model) { return Find(kModels, model, &ModelEntry::model); }

const RateEntry* FindRate(int rateCode) { return Find(kRates, rateCode, &RateEntry::rateCode); }

// Null is the normal answer for most codes and means that both directions share the values of
// kRates.
const DirectionRates* FindDirection(int rateCode) {
  return Find(kDirectionRates, rateCode, &DirectionRates::rateCode);
}

// The rate entry of a code that has a sample rate and span; throws with the caller's trail name.
const RateEntry& RateWithValue(int rateCode, const char* context) {
  // An unlisted code and a listed one with rate 0, such as RATE_NONE, end in the same error, so
  // callers that get a reference back can use both rate and span.
  const RateEntry* rate = FindRate(rateCode);
  if (rate == nullptr || rate->sampleRateHz <= 0.0) {
    throw CJError("Invalid filter / sample rate configuration.", context);
  }
  return *rate;
}

// The separator is added without looking at the end of the directory: "a" and "b" give "a/b",
// while "a/" and "b" give "a//b".
std::string JoinPath(std::string_view directory, std::string_view name) {
  std::string path(directory);
  path += '/';
  path += name;
  return path;
}

// An empty directory is refused as a missing path: it would turn the file name into a path below the
// root folder.
void CheckDirectory(std::string_view directory, const char* context) {
  if (directory.empty()) throw CJError("Null pointer to path.", context);
}

// Shared by the two profile name methods, which differ only in extension and error context. The
// checks run in the order directory, model, rate, port, and the first that fails decides the
// message. Rate 301, port 2 and the BytePipe model with directory "d" and ".json" give
// "d/BytePipe_LTE10_15p36Msps_RxB.json".
std::string MakeProfileFileName(int rateCode, int rcvrPort, int model, std::string_view directory,
                                std::string_view extension, const char* context) {
  CheckDirectory(directory, context);
  if (!CJInstrADI::IsADRV9002Family(model)) throw CJError("Unknown model.", context);
  const ProfileEntry* profile = Find(kProfiles, rateCode, &ProfileEntry::rateCode);
  if (profile == nullptr) throw CJError("Unknown rate value.", context);
  std::string name;
  if (model == INSTR_BYTEPIPE_X9002) {
    // The port is checked only here because only BytePipe names depend on it; for INSTR_ADRV9002
    // any port value is accepted and ignored.
    if (rcvrPort != 1 && rcvrPort != 2) throw CJError("Unknown receiver port.", context);
    name = profile->bytePipeBase;
    name += rcvrPort == 1 ? "_RxA" : "_RxB";
  } else {
    name = profile->adrv9002Base;
  }
  name += extension;
  return JoinPath(directory, name);
}

}  // namespace

std::string CJInstrADI::GetModelNameA(int model) {
  const ModelEntry* entry = FindModel(model);
  return entry == nullptr ? std::string(" ") : std::string(entry->name);
}

std::string CJInstrADI::GetModelNameW(int model) {
  const ModelEntry* entry = FindModel(model);
  return entry == nullptr ? std::string() : std::string(entry->name);
}

int CJInstrADI::GetMaxRcvrSamples(int model) {
  const ModelEntry* entry = FindModel(model);
  return entry == nullptr ? 0 : entry->maxRcvrSamples;
}

int CJInstrADI::GetLargestRcvrSamples() {
  // The projection compares rows by their receive limit, and the winning row's limit is then read.
  // The static is initialised once, on the first call, which the language makes thread-safe; with
  // the present table the result is 8388608, from FMCOMMS11.
  static const int largest =
      std::ranges::max(kModels, {}, &ModelEntry::maxRcvrSamples).maxRcvrSamples;
  return largest;
}

int CJInstrADI::GetMaxXmtrSamples(int model) {
  const ModelEntry* entry = FindModel(model);
  return entry == nullptr ? 0 : entry->maxXmtrSamples;
}

float CJInstrADI::GetFullScale(int model, int rcvrPort) {
  // Tested before the table, whose single BytePipe row cannot tell the ports apart: port 1 gives
  // 19.95, port 2 gives the row's 1.0.
  if (model == INSTR_BYTEPIPE_X9002 && rcvrPort == 1) return kBytePipePort1FullScale;
  const ModelEntry* entry = FindModel(model);
  return entry == nullptr ? 1.0f : entry->fullScale;
}

// CJInstrIIOLayout splits this same set into one-pair and two-pair boards. A model added here must
// join one of those lists too, or its devices would be found while its channels stay undefined.
bool CJInstrADI::IsAD9361Family(int model) {
  return model == INSTR_FMCOMMS4 || model == INSTR_ADRV9361 || model == INSTR_PLUTO ||
         model == INSTR_FMCOMMS3 || model == INSTR_PLUTO_2R2T || model == INSTR_ADRV9364;
}

bool CJInstrADI::IsADRV9002Family(int model) {
  return model == INSTR_ADRV9002 || model == INSTR_BYTEPIPE_X9002;
}

// INSTR_AD9986 is not part of the pair, so it gets no IIO devices or channels from
// CJInstrIIOLayout.
bool CJInstrADI::IsAD908xPair(int model) { return model == INSTR_AD9081 || model == INSTR_AD9082; }

// Ignores the direction: for RATE_AD9371_BOOT this is the receive rate, 122.88e6, so transmit code
// has to ask GetXmtrSampleRate.
double CJInstrADI::GetSampleRate(int rateCode) {
  return RateWithValue(rateCode, "CJInstrADI::GetSampleRate").sampleRateHz;
}

double CJInstrADI::GetSpan(int rateCode) { return RateWithValue(rateCode, "CJInstrADI::GetSpan").spanHz; }

double CJInstrADI::GetRcvrSampleRate(int rateCode) {
  const DirectionRates* direction = FindDirection(rateCode);
  return direction == nullptr ? GetSampleRate(rateCode) : direction->rcvrSampleRateHz;
}

double CJInstrADI::GetRcvrSpan(int rateCode) { return GetSpan(rateCode); }

// The override wins when there is one: RATE_AD9371_BOOT gives 245.76e6, while RATE_ADRV9002_LTE10
// has none and gives 15.36e6 from kRates. A code with a rate in neither table throws through
// GetSampleRate.
double CJInstrADI::GetXmtrSampleRate(int rateCode) {
  const DirectionRates* direction = FindDirection(rateCode);
  return direction == nullptr ? GetSampleRate(rateCode) : direction->xmtrSampleRateHz;
}

double CJInstrADI::GetXmtrSpan(int rateCode) {
  const DirectionRates* direction = FindDirection(rateCode);
  return direction == nullptr ? GetSpan(rateCode) : direction->xmtrSpanHz;
}

// An unlisted code gives the same empty text as a listed one without a label; unlike the rate
// getters, this one does not throw for it.
std::string CJInstrADI::GetRateLabel(int rateCode) {
  const RateEntry* rate = FindRate(rateCode);
  return rate == nullptr ? std::string() : std::string(rate->label);
}

std::string CJInstrADI::MakeRateFileName(int rateCode, std::string_view directory) {
  constexpr const char* kContext = "CJInstrADI::MakeRateFileName";
  CheckDirectory(directory, kContext);
  const RateEntry* rate = FindRate(rateCode);
  // The null test has to come first, since the second test reads through the pointer. Codes of
  // other boards are listed but have an empty file name, so they fail just like unlisted ones.
  if (rate == nullptr || *rate->filterFile == '\0') throw CJError("Unknown rate value.", kContext);
  return JoinPath(directory, rate->filterFile);
}

std::string CJInstrADI::MakeJsonFileName(int rateCode, int rcvrPort, int model, std::string_view directory) {
  return MakeProfileFileName(rateCode, rcvrPort, model, directory, ".json", "CJInstrADI::MakeJsonFileName");
}

std::string CJInstrADI::MakeStreamFileName(int rateCode, int rcvrPort, int model,
                                           std::string_view directory) {
  return MakeProfileFileName(rateCode, rcvrPort, model, directory, ".stream",
                             "CJInstrADI::MakeStreamFileName");
}

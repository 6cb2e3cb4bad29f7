/*
 * Reads a capture file's header without loading its samples into the data manager, and turns it
 * into text for the input dialogs. The file type found from the name decides the path: Read defers
 * text types, while other types go through ReadHeader, which fills the header and, for slot
 * readers, the signal description. DescriptionLines then picks a set of lines by the kind of that
 * description. Codes that a table does not know become a fallback text and do not fail.
 */
#include "app/forms/CJFileHeaderSummary.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>

#include "app/forms/CJReceiverPreset.h"
#include "core/CJError.h"
#include "core/NumberText.h"
#include "core/UnitStrings.h"
#include "datafiles/CJIQTxtFile.h"
#include "datafiles/CJMultiDataMgr.h"
#include "datafiles/CJSlotReader.h"
#include "dsp/CJSymbol.h"

namespace {

// Any text-file layout makes GetFileTypeFromName report ".txt" and ".csv" names as text files.
constexpr int kHeaderSummaryTxtProbe = INPUT_FILE_TYPE_GENERIC_TIQ_CSV;

bool IsHeaderSummaryTxtType(int fileType) {
  return (fileType >= kFirstTxtFileType && fileType <= kLastTxtFileType) || fileType == INPUT_FILE_TYPE_GENERIC_IQ_TXT;
}

// The text is cut at 255 characters. The values go through C varargs, so each must match its
// format specifier, and a std::string cannot be passed.
std::string FormatHeaderSummary(const char* format, auto... values) {
  char text[256];
  std::snprintf(text, sizeof text, format, values...);
  return text;
}

// The first name stands for code first, the next for first + 1 and so on: with first 1, bandwidth
// code 3 has index 2 and gives "5". A code below or beyond the list gives other.
std::string PickHeaderSummaryName(int code, int first, std::initializer_list<const char*> names, const char* other) {
  const int index = code - first;
  if (index < 0 || index >= static_cast<int>(names.size())) return other;
  return *(names.begin() + index);
}

std::string SymbolNameOfHeaderSummary(int symbolType) {
  return symbolType == SYMBOL_NONE ? std::string("Unknown") : std::string(CJSymbol::TypeToString(symbolType));
}

// The parameter line appears only for filter types 1 and 2; any other type gives the single line
// "Filter: None".
void AddHeaderSummaryFilterLines(const CJModFileInfo& mod, std::vector<std::string>& lines) {
  const int filter = mod.Get(CJModFileInfo::kFilterType);
  if (filter != 1 && filter != 2) {
    lines.emplace_back("Filter: None");
    return;
  }
  lines.emplace_back(filter == 1 ? "Filter: Raised Cosine" : "Filter: Root Raised Cosine");
  lines.push_back(
      FormatHeaderSummary("Filter Parameter: %.2f", static_cast<double>(mod.Get(CJModFileInfo::kFilterParam))));
}

std::string PrefixLineOfHeaderSummary(int code) {
  return "Prefix: " + PickHeaderSummaryName(code, 1, {"Normal", "Extended"}, "Unknown");
}

// The unit follows the magnitude, so a negative rate gets the same unit as its positive twin. For
// example, 54e6 is below 1e9, is divided by 1e6 and shown in Mbps; exactly 1e6 is already Mbps.
std::string BitRateTextOfHeaderSummary(double bitsPerSecond) {
  const double magnitude = std::fabs(bitsPerSecond);
  const char* unit = "Gbps";
  double scale = 1e9;
  if (magnitude < 1e3) {
    unit = "bps";
    scale = 1.0;
  } else if (magnitude < 1e6) {
    unit = "kbps";
    scale = 1e3;
  } else if (magnitude < 1e9) {
    unit = "Mbps";
    scale = 1e6;
  }
  const double scaled = bitsPerSecond / scale;
  return FormatFixed(scaled, static_cast<int>(CalcNumDecimals(scaled))) + " " + unit;
}

void AddPskHeaderLines(const CJModFileInfo& mod, std::vector<std::string>& lines) {
  const int code = mod.Get(CJModFileInfo::kSymbolCode);
  // The symbol type is looked up only for codes 1 to 8; any other code passes 0 on instead.
  lines.push_back("Modulation: " + SymbolNameOfHeaderSummary(code >= 1 && code <= 8 ? mod.GetSymbolType() : 0));
  lines.push_back("Symbol rate: " + MakeSymbolRateUnitsString(mod.Get(CJModFileInfo::kSymbolRate)));
  AddHeaderSummaryFilterLines(mod, lines);
}

void AddLteHeaderLines(const CJModFileInfo& mod, std::vector<std::string>& lines) {
  using L = CJModFileInfo::LTE;
  lines.push_back(
      PickHeaderSummaryName(mod.Get(L::kSignal), 1, {"Signal: LTE PUSCH", "Signal: LTE PDSCH"}, "Signal: LTE"));
  lines.push_back(
      "Bandwidth: " + PickHeaderSummaryName(mod.Get(L::kBandwidth), 1, {"1.4", "3", "5", "10", "15", "20"}, "unknown") +
      " MHz");
  lines.push_back("Symbol type: " + PickHeaderSummaryName(mod.Get(L::kModulation), 1,
                                                          {"BPSK", "QPSK", "16-QAM", "64-QAM", "256-QAM"}, "unknown"));
  lines.push_back(PrefixLineOfHeaderSummary(mod.Get(L::kCyclicPrefix)));
  // Unlike the other codes of this description, this one counts from 0: 0 is "Simple" and 1 is
  // "Standard".
  lines.push_back("Ref sequence: " +
                  PickHeaderSummaryName(mod.Get(L::kReferenceSequence), 0, {"Simple", "Standard"}, "Unknown"));
}

void AddNrHeaderLines(const CJModFileInfo& mod, std::vector<std::string>& lines) {
  using N = CJModFileInfo::NR;
  const int signal = mod.Get(N::kSignal);
  lines.push_back(PickHeaderSummaryName(signal, 1, {"Signal: NR PUSCH", "Signal: NR PDSCH"}, "Signal: NR"));
  // Only signal code 1, PUSCH, gets a precoder line.
  if (signal == 1) lines.emplace_back(mod.Get(N::kTransformPrecoding) != 0 ? "Precoder: On" : "Precoder: Off");
  const int spacing = mod.Get(N::kSubcarrierSpacing);
  lines.push_back(
      "Subcarrier spacing: " + PickHeaderSummaryName(spacing, 1, {"15", "30", "60", "120", "240"}, "unknown") + " kHz");
  // These codes start at 2, one higher than in the LTE lines: QPSK is 3 here and 2 there. The two
  // lists cannot share a first code.
  lines.push_back("Symbol type: " + PickHeaderSummaryName(mod.Get(N::kModulation), 2,
                                                          {"BPSK", "QPSK", "16-QAM", "64-QAM", "256-QAM"}, "unknown"));
  lines.push_back(PrefixLineOfHeaderSummary(mod.Get(N::kCyclicPrefix)));
  const int blocks = mod.Get(N::kResourceBlocks);
  // A count of 0 or less drops the line, but Point A below is still worked out, with the block
  // count the preset gives.
  if (blocks > 0) lines.push_back(FormatHeaderSummary("Resource Blocks: %d", blocks));
  // Shown as the preset will send it, so an unknown spacing only shows 0 here and fails on Apply.
  double pointAHz = 0.0;
  if (CJReceiverPreset::NRSubcarrierSpacingHz(spacing) > 0.0) {
    pointAHz = CJReceiverPreset::NRPointAHz(mod, CJReceiverPreset::NRResourceBlocks(mod));
  }
  lines.push_back(FormatHeaderSummary("Point A: %.4lf MHz", pointAHz / 1e6));
}

void AddDocsisHeaderLines(const CJModFileInfo& mod, std::vector<std::string>& lines) {
  using D = CJModFileInfo::DOCSIS;
  lines.push_back(
      PickHeaderSummaryName(mod.Get(D::kVersion), 1, {"DOCSIS 3.0", "DOCSIS 3.1"}, "DOCSIS version unknown"));
  lines.push_back("Direction: " +
                  PickHeaderSummaryName(mod.Get(D::kDirection), 1, {"Upstream", "Downstream"}, "Unknown"));
  const int type = mod.GetSymbolType();
  // Only these four types are named; any other is passed on as 0.
  const bool docsisType = type == SYMBOL_QPSK || type == SYMBOL_16QAM || type == SYMBOL_64QAM || type == SYMBOL_256QAM;
  lines.push_back("Modulation: " + SymbolNameOfHeaderSummary(docsisType ? type : 0));
}

void AddDvbHeaderLines(const CJModFileInfo& mod, std::vector<std::string>& lines) {
  using V = CJModFileInfo::DVB;
  lines.push_back("Standard: " +
                  PickHeaderSummaryName(mod.Get(V::kStandard), 1, {"DVB-S", "DVB-RCS2", "DVB-S2X"}, "Unknown"));
  const int code = mod.Get(CJModFileInfo::kSymbolCode);
  constexpr int kDvbCodes[] = {2, 3, 4, 5, 6, 16, 21, 22};
  // The check is on the raw symbol code, not on the symbol type that is printed, so a new DVB
  // modulation needs its code in this list to be named.
  const bool dvbCode = std::find(std::begin(kDvbCodes), std::end(kDvbCodes), code) != std::end(kDvbCodes);
  lines.push_back("Modulation: " + SymbolNameOfHeaderSummary(dvbCode ? mod.GetSymbolType() : 0));
  lines.push_back("Symbol rate: " + MakeSymbolRateUnitsString(mod.Get(CJModFileInfo::kSymbolRate)));
  AddHeaderSummaryFilterLines(mod, lines);
  lines.push_back(PickHeaderSummaryName(mod.Get(V::kFrameLength), 1, {"Normal frame", "Short frame", "Medium frame"},
                                        "Unknown length"));
  lines.push_back(FormatHeaderSummary("Waveform ID: %d", mod.Get(V::kWaveformId)));
  // Gammas are numbered from 1, and all seven lines are written whatever the modulation.
  for (int gamma = 1; gamma <= 7; ++gamma) {
    lines.push_back(
        FormatHeaderSummary("Gamma %d: %.4f", gamma, static_cast<double>(CJReceiverPreset::DvbGamma(mod, gamma))));
  }
}

}  // namespace

CJFileHeaderSummary CJFileHeaderSummary::Read(const std::string& fileName) {
  const int fileType = CJMultiDataMgr::GetFileTypeFromName(fileName, kHeaderSummaryTxtProbe);
  // Text types return before a reader is made, so a missing or damaged text file raises no reader
  // error here. IsRead stays false for them.
  if (IsHeaderSummaryTxtType(fileType)) {
    CJFileHeaderSummary summary;
    summary.deferred_ = true;
    return summary;
  }
  return ReadHeader(fileName, fileType);
}

CJFileHeaderSummary CJFileHeaderSummary::ReadOfTypes(const std::string& fileName, std::span<const int> fileTypes) {
  const int fileType = CJMultiDataMgr::GetFileTypeFromName(fileName, kHeaderSummaryTxtProbe);
  // The type is checked before any reader is made, and unlike Read there is no deferred result.
  if (std::find(fileTypes.begin(), fileTypes.end(), fileType) == fileTypes.end()) {
    throw CJError(kUnsupportedExtensionMessage);
  }
  return ReadHeader(fileName, fileType);
}

// A reader's error leaves by exception before read_ is set, so a caller never gets a half-filled
// summary.
CJFileHeaderSummary CJFileHeaderSummary::ReadHeader(const std::string& fileName, int fileType) {
  CJFileHeaderSummary summary;
  // This reader fills only the header; modInfo_ keeps its default state.
  if (fileType == INPUT_FILE_TYPE_IQTXT) {
    CJIQTxtFile reader;
    reader.GetFileInfo(fileName, summary.info_);
  } else {
    std::unique_ptr<CJSlotReader> reader;
    // The loop does not stop at a match, so if two kinds listed the same type, the later one would
    // be used.
    for (const CJSlotReaderKind& kind : StandardSlotReaderKinds()) {
      if (std::find(kind.fileTypes.begin(), kind.fileTypes.end(), fileType) != kind.fileTypes.end())
        reader = kind.make();
    }
    if (!reader) throw CJError(kUnsupportedExtensionMessage);
    reader->SetFileName(fileName);
    reader->GetFileInfo(CJSlotContext{fileName, fileType, 0.0, 0.0}, summary.info_);
    // Copied after GetFileInfo has run, and into the summary because the reader is destroyed at
    // the end of this block.
    summary.modInfo_.Copy(reader->GetModFileInfo());
  }
  summary.read_ = true;
  return summary;
}

double CJFileHeaderSummary::DurationSec() const {
  // Written as a negated comparison so that a NaN rate gives 0 as well as a zero or negative one.
  // For example, 1,000,000 samples at 2 MHz last 0.5 s.
  if (!(info_.sampleRateHz > 0.0)) return 0.0;
  return static_cast<double>(info_.numSamples) / info_.sampleRateHz;
}

std::string CJFileHeaderSummary::FormatTimeOrigin(const CJDateTime& start) {
  // The sign is taken from the seconds alone and put before the hours; fabs below keeps it from
  // appearing twice. Hour 1, minute 2 and 3.5 seconds give "01:02:3.500000", with no leading zero
  // on the seconds.
  const char* format = start.seconds < 0.0 ? "-%.02d:%.02d:%.*lf" : "%.02d:%.02d:%.*lf";
  const std::string time = FormatHeaderSummary(format, start.hour, start.minute, 6, std::fabs(start.seconds));
  // The date is left out only when day, month and year are all 0.
  if (start.day == 0 && start.month == 0 && start.year == 0) return time;
  return start.MakeDateString() + " " + time;
}

std::vector<std::string> CJFileHeaderSummary::DescriptionLines() const {
  std::vector<std::string> lines;
  switch (modInfo_.GetKind()) {
    case CJModFileInfo::KIND_PSK_QAM:
      AddPskHeaderLines(modInfo_, lines);
      break;
    case CJModFileInfo::KIND_WLANA:
      lines.emplace_back("Signal: 802.11a");
      lines.push_back("Bit rate: " + BitRateTextOfHeaderSummary(modInfo_.Get(CJModFileInfo::kBitRate)));
      lines.push_back(
          FormatHeaderSummary("Number of symbols per frame: %d", modInfo_.Get(CJModFileInfo::WLANa::kSymbolsPerFrame)));
      break;
    case CJModFileInfo::KIND_LTE:
      AddLteHeaderLines(modInfo_, lines);
      break;
    case CJModFileInfo::KIND_LFM_PULSE:
      lines.emplace_back("Modulation: LFM");
      lines.push_back("Start frequency: " + MakeFreqUnitsString(modInfo_.Get(CJModFileInfo::LFMPulse::kStartFreq)));
      lines.push_back("Stop frequency: " + MakeFreqUnitsString(modInfo_.Get(CJModFileInfo::LFMPulse::kStopFreq)));
      lines.push_back("Pulse duration: " + MakeTimeUnitsString(modInfo_.Get(CJModFileInfo::LFMPulse::kPulseDuration)));
      lines.push_back("Pulse interval: " + MakeTimeUnitsString(modInfo_.Get(CJModFileInfo::LFMPulse::kPulseInterval)));
      break;
    case CJModFileInfo::KIND_NR:
      AddNrHeaderLines(modInfo_, lines);
      break;
    case CJModFileInfo::KIND_DOCSIS:
      AddDocsisHeaderLines(modInfo_, lines);
      break;
    case CJModFileInfo::KIND_DVB:
      AddDvbHeaderLines(modInfo_, lines);
      break;
    // A kind without a case gives an empty list, not an error.
    default:
      break;
  }
  return lines;
}

std::string CJFileHeaderSummary::GroupThousands(std::int64_t count) {
  const std::string digits = std::to_string(count);
  // Skipping the sign keeps a comma from following it: -123456 becomes "-123,456", not
  // "-,123,456".
  const std::size_t first = digits.front() == '-' ? 1 : 0;
  std::string grouped = digits.substr(0, first);
  for (std::size_t pos = first; pos < digits.size(); ++pos) {
    // A comma goes in where the digits left are a multiple of three: in 1234567 that is before
    // position 1 (6 left) and position 4 (3 left), giving "1,234,567".
    if (pos > first && (digits.size() - pos) % 3 == 0) grouped += ',';
    grouped += digits[pos];
  }
  return grouped;
}

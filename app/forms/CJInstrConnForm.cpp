#include "app/forms/CJInstrConnForm.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <chrono>
#include <limits>
#include <new>
#include <utility>

#include "core/CJError.h"
#include "core/CWUIThread.h"
#include "core/InstrParamIds.h"
#include "core/ReportError.h"
#include "core/ThreadMessages.h"
#include "instruments/CJInstrIIOXcvrSettings.h"
#include "instruments/InstrTextLimits.h"

namespace {

struct InstrConnModelEntry {
  const char* text;
  int model;
};

constexpr std::array<InstrConnModelEntry, 17> kInstrConnModels{{
    {"FMCOMMS3", INSTR_FMCOMMS3},
    {"FMCOMMS4", INSTR_FMCOMMS4},
    {"ADRV9361", INSTR_ADRV9361},
    {"ADRV9364", INSTR_ADRV9364},
    {"ADALM-PLUTO", INSTR_PLUTO},
    {"ADALM-PLUTO 2Rx 2Tx", INSTR_PLUTO_2R2T},
    {"AD9371", INSTR_AD9371},
    {"ADRV9009", INSTR_ADRV9009},
    {"ADRV9002", INSTR_ADRV9002},
    {"AD9081", INSTR_AD9081},
    {"AD9082", INSTR_AD9082},
    {"FMCDAQ2", INSTR_FMC_DAQ2},
    {"AD9467", INSTR_AD9467},
    {"FMCOMMS11", INSTR_FMCOMMS11},
    {"AD9172", INSTR_AD9172},
    {"BytePipe x9002", INSTR_BYTEPIPE_X9002},
    {"Generic IIO system", INSTR_GENERIC_IIO},
}};

// Where the error of a failed scan says it ended.
constexpr char kInstrConnScanTrail[] = "CWUIInstrConnDlg::OnScanButton";

// Each of the four numbers of an IP address lies within 0 to this.
constexpr unsigned long long kMaxIPAddressPart = 255;

// The four numbers of a dotted address: up to four decimal numbers, each after optional white space
// and "+", read until a field does not parse or has no point after it; the missing fields are 0. A
// number too large to hold keeps the largest value, so that it stays out of range.
std::array<unsigned long long, 4> DottedAddressParts(const std::string& address) {
  std::array<unsigned long long, 4> parts{};
  const char* next = address.c_str();
  const char* const end = next + address.size();
  for (unsigned long long& part : parts) {
    while (next < end && std::isspace(static_cast<unsigned char>(*next))) ++next;
    if (next < end && *next == '+') ++next;
    const auto [after, error] = std::from_chars(next, end, part);
    if (error == std::errc::result_out_of_range) {
      part = std::numeric_limits<unsigned long long>::max();
    } else if (error != std::errc()) {
      break;
    }
    next = after;
    if (next == end || *next != '.') break;
    ++next;
  }
  return parts;
}

// The connection type a stored record is shown with: the Pluto boards know the three IIO ways, the
// generic and ACE-only models keep theirs, every other board is reached over LAN.
int InstrConnShownType(int model, int type) {
  if (model == INSTR_PLUTO || model == INSTR_PLUTO_2R2T) {
    return type == CONNECT_IIO_LAN || type == CONNECT_IIO_USB_URI || type == CONNECT_IIO_USB_SCAN
               ? type
               : CONNECT_IIO_USB_SCAN;
  }
  if (model == INSTR_GENERIC_IIO || model == INSTR_VARNOK_K9 || model == INSTR_AD9986 || model == INSTR_ADRV9040) return type;
  return CONNECT_IIO_LAN;
}

}  // namespace

CJInstrConnForm::CJInstrConnForm(CJUSBScan scan) : CJFormModel("CWUIInstrConnDlg"), scan_(std::move(scan)) {
  std::vector<std::string> models;
  for (const InstrConnModelEntry& entry : kInstrConnModels) models.emplace_back(entry.text);
  CJFormState& state = State();
  state.AddChoice(kModel, "Instrument", std::move(models), 0);
  state.AddChoice(kConnectionType, "Connection type", {"IIO over LAN", "IIO over USB", "IIO over USB (Auto)"}, 0);
  state.AddEdit(kIPAddress, "IP address", "0.0.0.0");
  state.AddEdit(kUSBDescriptor, "USB descriptor");
  state.AddChoice(kFoundURIs, "", {}, -1);
  state.AddCheck(kExcludeOnRecall, "Exclude connection parameter changes when recalling settings from a file");
  state.AddText(kScan, "Scan");
  state.AddText(kDisconnect, "Disconnect");
}

CJInstrConnForm::~CJInstrConnForm() = default;

int CJInstrConnForm::ModelOfPosition(int position) {
  if (position < 0 || position >= static_cast<int>(kInstrConnModels.size())) position = 0;
  return kInstrConnModels[static_cast<std::size_t>(position)].model;
}

int CJInstrConnForm::PositionOfModel(int model) {
  for (std::size_t i = 0; i < kInstrConnModels.size(); ++i) {
    if (kInstrConnModels[i].model == model) return static_cast<int>(i);
  }
  return 0;
}

std::string CJInstrConnForm::ShowDottedAddress(const std::string& address) {
  const std::array<unsigned long long, 4> parts = DottedAddressParts(address);
  return std::to_string(parts[0]) + "." + std::to_string(parts[1]) + "." + std::to_string(parts[2]) + "." +
         std::to_string(parts[3]);
}

void CJInstrConnForm::Load() {
  if (manager_ == nullptr) return;
  CJInstrIIOXcvrSettings settings;
  GetFromManager(*manager_, settings, IIO_PARAM_SETTINGS);
  CJFormState& state = State();
  int type = settings.connection.type;
  if (settings.model.changed) {
    const int model = settings.model.code;
    if (settings.connection.changed && model >= 1 && model <= 20) type = InstrConnShownType(model, type);
    state.SetIndex(kModel, PositionOfModel(model));
  }
  if (!settings.connection.changed) return;
  state.SetIndex(kConnectionType, type == CONNECT_IIO_USB_URI ? 1 : type == CONNECT_IIO_USB_SCAN ? 2 : 0);
  if (!settings.connection.ipAddress.empty()) state.SetText(kIPAddress, ShowDottedAddress(settings.connection.ipAddress));
  if (!settings.connection.usbName.empty()) state.SetText(kUSBDescriptor, settings.connection.usbName);
  state.SetChecked(kExcludeOnRecall, settings.connection.excludeOnRecall);
}

void CJInstrConnForm::Apply() {
  const CJFormState& state = State();
  CJInstrIIOXcvrSettings settings;
  settings.model.code = ModelOfPosition(state.GetIndex(kModel));
  const int typePosition = state.GetIndex(kConnectionType);
  settings.connection.type = typePosition == 1   ? CONNECT_IIO_USB_URI
                             : typePosition == 2 ? CONNECT_IIO_USB_SCAN
                                                 : CONNECT_IIO_LAN;
  const std::array<unsigned long long, 4> parts = DottedAddressParts(state.GetText(kIPAddress));
  if (std::any_of(parts.begin(), parts.end(), [](unsigned long long part) { return part > kMaxIPAddressPart; })) {
    throw CJFormRefusal{kIPAddressRefusal, CJMessage::kWarning};
  }
  settings.connection.ipAddress = ShowDottedAddress(state.GetText(kIPAddress));
  settings.connection.usbName = Truncated(state.GetText(kUSBDescriptor), kMaxUSBNameChars);
  settings.connection.excludeOnRecall = state.IsChecked(kExcludeOnRecall);
  settings.SetAllChanged(false);
  settings.model.changed = true;
  settings.connection.changed = true;
  if (manager_ != nullptr) SendToManager(*manager_, std::move(settings), IIO_PARAM_SETTINGS);
}

void CJInstrConnForm::ControlChanged(int id) {
  CJFormState& state = State();
  if (id == kFoundURIs) {
    const int index = state.GetIndex(kFoundURIs);
    const auto& items = state.GetItems(kFoundURIs);
    if (index >= 0 && index < static_cast<int>(items.size())) {
      state.SetText(kUSBDescriptor, Truncated(items[static_cast<std::size_t>(index)], kMaxUSBNameChars));
    }
  } else if (id == kDisconnect) {
    if (manager_ != nullptr) manager_->PutMessage(MSG_INSTR_DISCONNECT);
  } else if (id == kScan) {
    BeginScan();
  }
}

void CJInstrConnForm::BeginScan() {
  if (running_.valid()) return;
  CJFormState& state = State();
  state.SetItems(kFoundURIs, {});
  state.SetIndex(kFoundURIs, -1);
  state.SetEnabled(kScan, false);
  running_ = std::async(std::launch::async, scan_);
}

bool CJInstrConnForm::FinishScan() {
  if (!running_.valid() || running_.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return false;
  std::vector<std::string> found;
  try {
    found = running_.get();
  } catch (const CJError& error) {
    // A scan that failed found nothing, and the user learns why.
    ReportErrorWith(error, kInstrConnScanTrail);
  } catch (const std::bad_alloc&) {
    ReportError(CJError(QERR_ALLOC, kInstrConnScanTrail));
  }
  for (std::string& uri : found) uri = Truncated(uri, kMaxUSBNameChars);
  CJFormState& state = State();
  state.SetEnabled(kScan, true);
  if (found.size() == 1) state.SetText(kUSBDescriptor, found.front());
  const int first = found.empty() ? -1 : 0;
  state.SetItems(kFoundURIs, std::move(found));
  state.SetIndex(kFoundURIs, first);
  return true;
}

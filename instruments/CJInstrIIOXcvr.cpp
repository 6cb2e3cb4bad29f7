/*
 * Opens and closes the libiio connection to a board and keeps two sets of settings: what was
 * requested and what has been applied. Connecting compares the two, opens a context by network or
 * USB, stores the device pointers of the model and only then records the model as applied.
 * Disconnecting releases the buffers before the context and resets the applied settings. The
 * setters only change requested values or raise a flag and do not touch the board themselves.
 * Device pointers belong to the context and must not outlive it.
 */
#include "instruments/CJInstrIIOXcvr.h"

#include "core/CJCArrayTD.h"
#include "core/CJError.h"
#include "core/CWAppDirectories.h"
#include "datafiles/CJAtomicFileWriter.h"
#include "instruments/CJIIOInterfaceReport.h"
#include "instruments/CJInstrADI.h"

#include "instruments/IIOUncheckedWrites.h"
#include "instruments/InstrTextLimits.h"

#include <cmath>
#include <filesystem>

namespace {

constexpr char kNoContext[] =
    "Error creating IIO context.\nThis means that the IIO device couldn't be found.\nMake sure the instrument "
    "connection parameters are correct.\nIf no device is desired, make sure the buttons on the main tool bar are "
    "correct.";
constexpr char kNoDevices[] =
    "No IIO devices found.\nMake sure that the instrument connection parameters are correct.";
constexpr char kNoUSBDevices[] = "No IIO devices found on USB.\nIs your device connected?";
constexpr char kInvalidUSBDescriptor[] = "The IIO library returned an invalid USB descriptor.";
constexpr char kNoInterfaceFile[] = "Error creating IIO Interface output file.";
constexpr char kDefaultInterfaceFileName[] = "IIO Interface.txt";

// Connection names are handed to libiio as narrow texts of at most this many bytes, end included.
constexpr std::size_t kMaxConnectionNameBytes = 512;
// Texts kept in the transceiver's character buffers: at most this many characters, end included.
constexpr std::size_t kMaxUSBNameChars = 128;
constexpr std::size_t kMaxDescriptionChars = 128;
// Backoff changes up to this size count as no change, so rounding in a stored or displayed value
// does not raise the options flag.
constexpr float kBackoffTolerancedB = 0.01f;

// A context URI from settings or remote control may reach a board over USB or the network only:
// libiio's other backends open local files and devices.
bool IsAllowedUri(std::string_view uri) { return uri.starts_with("usb:") || uri.starts_with("ip:"); }

iio_context* CreateNetworkContext(const std::string& host) {
  // An empty host would make libiio search the network for any board.
  if (host.empty()) return nullptr;
  // The temporary text lives until the end of the full expression, so the pointer stays valid
  // during the call.
  return iio_create_network_context(TruncatedBytes(host, kMaxConnectionNameBytes).c_str());
}

iio_context* CreateUriContext(const std::string& uri) {
  const std::string name = TruncatedBytes(uri, kMaxConnectionNameBytes);
  // The check is made on the shortened text, the very one handed to libiio. A refusal returns
  // null, which IIOConnect reports like any other failed connection.
  if (!IsAllowedUri(name)) return nullptr;
  return iio_create_context_from_uri(name.c_str());
}

struct ScanContextDeleter {
  void operator()(iio_scan_context* scan) const { iio_scan_context_destroy(scan); }
};
// The list comes as an array of pointers, so the smart pointer that uses this holds
// iio_context_info* elements; it calls the deleter only for a non-null list.
struct InfoListDeleter {
  void operator()(iio_context_info** list) const { iio_context_info_list_free(list); }
};

}  // namespace

void CJInstrIIOXcvr::ContextDeleter::operator()(iio_context* context) const { iio_context_destroy(context); }
void CJInstrIIOXcvr::BufferDeleter::operator()(iio_buffer* buffer) const { iio_buffer_destroy(buffer); }

CJInstrIIOXcvr::CJInstrIIOXcvr() { requested_.rcvr.numSamples = 15000; }

// IIODisconnect is noexcept and therefore fits a destructor.
CJInstrIIOXcvr::~CJInstrIIOXcvr() { IIODisconnect(); }

void CJInstrIIOXcvr::SetStatusText(const std::string&) {}

void CJInstrIIOXcvr::Connect() {
  try {
    // An unchanged connection returns before any status text is shown.
    if (requested_.IsConnectionEqual(applied_)) return;
    SetStatusText("Connecting");
    // Other connection types open nothing here; only the status text changes.
    if (IsIIOConnection(requested_.connection.type)) IIOConnect();
    SetStatusText(" ");
  }
  CJ_RETHROW_WITH("CJInstrIIOXcvr::Connect")
}

void CJInstrIIOXcvr::Disconnect() {
  try {
    SetStatusText("Disconnecting");
    // Decided by the applied type, because the requested one may already describe the next
    // connection.
    if (IsIIOConnection(applied_.connection.type)) IIODisconnect();
    SetStatusText(" ");
  }
  CJ_RETHROW_WITH("CJInstrIIOXcvr::Disconnect")
}

void CJInstrIIOXcvr::IIOConnect() {
  try {
    // IIOSaveInterface calls this method directly, so the comparison in Connect is not enough. An
    // open context is kept when the connection is unchanged and otherwise closed before a new one
    // is opened.
    if (context_) {
      if (requested_.IsConnectionEqual(applied_)) return;
      IIODisconnect();
    }
    const int type = requested_.connection.type;
    switch (type) {
      case CONNECT_IIO_LAN: context_.reset(CreateNetworkContext(requested_.connection.ipAddress)); break;
      case CONNECT_IIO_USB_URI: context_.reset(CreateUriContext(requested_.connection.usbName)); break;
      case CONNECT_IIO_LOCAL: context_.reset(CreateNetworkContext("localhost")); break;
      case CONNECT_IIO_USB_SCAN:
        // Must come first: the scan writes the URI it found into the requested USB name, which the
        // next line reads.
        IIOFindUSBDescriptor();
        context_.reset(CreateUriContext(requested_.connection.usbName));
        break;
      // An unhandled type leaves the context empty and ends in the error below.
      default: break;
    }
    if (!context_) throw CJError(kNoContext);
    if (iio_context_get_devices_count(context_.get()) == 0) {
      // Released before the throw, so that the next attempt does not take this context without
      // devices for an open connection.
      context_.reset();
      throw CJError(kNoDevices);
    }
    const char* description = iio_context_get_description(context_.get());
    // A null description becomes an empty text, since a std::string must not be assigned from
    // null.
    contextDescription_ = description != nullptr ? description : "";

    applied_.connection.type = type;
    // Only the fields that this connection type uses are copied; CONNECT_IIO_LOCAL needs neither
    // an address nor a USB name.
    if (type == CONNECT_IIO_LAN) applied_.connection.ipAddress = requested_.connection.ipAddress;
    if (type == CONNECT_IIO_USB_URI || type == CONNECT_IIO_USB_SCAN) {
      applied_.connection.usbName = requested_.connection.usbName;
    }
    // Throws when a device is missing, so the applied model code below is written only after all
    // devices of the model were found.
    FindDevices(requested_.model.code);
    // Set-up done over an earlier connection does not count for the new one.
    ddsNcoSetUpDone_ = false;
    applied_.model.code = requested_.model.code;
  }
  CJ_RETHROW_WITH("CJInstrIIOXcvr::IIOConnect")
}

void CJInstrIIOXcvr::FindDevices(int model) {
  const auto lookups = CJInstrIIOLayout::Devices(model);
  // A model without a device list, such as INSTR_GENERIC_IIO, keeps its context but stores no
  // pointers and skips the timeout setting below.
  if (!lookups) return;
  for (const IIODeviceLookup& lookup : *lookups) {
    iio_device* device = iio_context_find_device(context_.get(), lookup.name);
    if (device == nullptr) throw CJError(std::string("Error finding IIO device ") + lookup.errorName + ".");
    // The role is the array index, so the position of an entry in the layout table decides only
    // the order of the search. The pointer is owned by the context.
    devices_[static_cast<int>(lookup.role)] = device;
  }
  if (CJInstrADI::IsAD908xPair(model)) {
    // Has to follow the loop, which finds the transmit device.
    iio_unchecked::WriteDebugBool(Device(IIODeviceRole::Xmtr), "pl_ddr_fifo_enable", true);
  }
  iio_unchecked::SetTimeout(context_.get(), iio_unchecked::kContextTimeoutMs);
}

void CJInstrIIOXcvr::IIOFindUSBDescriptor() {
  try {
    // Only what the scan actually handed out is released: without USB support there may be no scan
    // context, and a failed scan returns no list.
    const std::unique_ptr<iio_scan_context, ScanContextDeleter> scan(iio_create_scan_context("usb", 0));
    if (!scan) throw CJError(kNoUSBDevices);
    iio_context_info** infos = nullptr;
    const ssize_t count = iio_scan_context_get_info_list(scan.get(), &infos);
    const std::unique_ptr<iio_context_info*, InfoListDeleter> list(count >= 0 ? infos : nullptr);
    // A negative count is an error code and 0 means that nothing was found; both give the same
    // message.
    if (count <= 0 || !list) throw CJError(kNoUSBDevices);
    // The first entry is taken, so with several boards attached libiio's order decides which one
    // is used.
    const char* uri = iio_context_info_get_uri(list.get()[0]);
    if (uri == nullptr) throw CJError(kInvalidUSBDescriptor);
    requested_.connection.usbName = Truncated(uri, kMaxUSBNameChars);
  }
  CJ_RETHROW_WITH("CJInstrIIOXcvr::IIOFindUSBDescriptor")
}

void CJInstrIIOXcvr::IIODisconnect() noexcept {
  // Buffers go first because they belong to devices of the context, which destroying the context
  // would invalidate. The device pointers are cleared for the same reason.
  IIODestroyReceive();
  IIODestroyTransmit();
  context_.reset();
  contextDescription_.clear();
  devices_ = {};
  // Without the reset, a later Connect with the same settings would find them equal and return
  // without opening anything.
  applied_.Reset();
}

void CJInstrIIOXcvr::IIOSaveInterface(bool includeDebugAttrs) {
  try {
    if (!IsIIOConnection(requested_.connection.type)) return;
    // Connects on demand, so a report can be requested before Connect; an unchanged open
    // connection is reused.
    IIOConnect();
    std::filesystem::path path(interfaceFileName_.empty() ? kDefaultInterfaceFileName : interfaceFileName_);
    // A bare name must not depend on the folder the program happens to run in.
    if (path.is_relative()) path = CWAppDirectories::GetUserDirectory() / path;
    // The report replaces an earlier one only once it is complete.
    CJAtomicFileWriter file(path.string(), kNoInterfaceFile);
    file.Write(CJIIOInterfaceReport::Make(context_.get(), includeDebugAttrs), kNoInterfaceFile);
    file.Commit(kNoInterfaceFile);
  }
  CJ_RETHROW_WITH("CJInstrIIOXcvr::IIOSaveInterface")
}

// Describes the requested connection, which need not be the open one. The reference points to a
// member that the next call overwrites. Types not listed, such as CONNECT_IIO_LOCAL, give an empty
// text.
const std::string& CJInstrIIOXcvr::GetConnectionDescription() {
  const auto& connection = requested_.connection;
  switch (connection.type) {
    case CONNECT_IIO_LAN:
    case CONNECT_ACE_IP: connectionDescription_ = Truncated("LAN:" + connection.ipAddress, kMaxDescriptionChars); break;
    case CONNECT_IIO_USB_URI:
    case CONNECT_IIO_USB_SCAN: connectionDescription_ = Truncated(connection.usbName, kMaxDescriptionChars); break;
    default: connectionDescription_.clear();
  }
  return connectionDescription_;
}

const CJInstrIIOXcvrSettings& CJInstrIIOXcvr::GetRequestedSettings() {
  // The flags are set on the live record that is returned by reference, so a later call of
  // GetRcvrXmtrSettings also changes what an earlier caller sees.
  requested_.SetAllChanged(true);
  return requested_;
}

const CJInstrIIOXcvrSettings& CJInstrIIOXcvr::GetRcvrXmtrSettings() {
  // All flags are cleared first, so that only the receive and transmit parts stay marked.
  requested_.SetAllChanged(false);
  requested_.rcvr.changed = true;
  requested_.xmtr.changed = true;
  return requested_;
}

void CJInstrIIOXcvr::SetSettings(const CJInstrIIOXcvrSettings& record) {
  // Refused before any part is taken: the requested settings stay whole as they were.
  record.CheckUsable();
  requested_.ApplyChanged(record);
}

void CJInstrIIOXcvr::SetRefillCount(int count) {
  // Zero and negative counts are ignored without an error and the previous count stays.
  if (count > 0) refillCount_ = count;
}

void CJInstrIIOXcvr::SetAutoBackoff(bool on) {
  // Returning early keeps the flag down when nothing changed.
  if (on == autoBackoff_) return;
  autoBackoff_ = on;
  xmtrOptionsChanged_ = true;
}

void CJInstrIIOXcvr::SetBackoffdB(float backoffdB) {
  // Compared with the last accepted value, so small steps add up: from 10 dB, 10.005 is ignored,
  // but 10.02 is then taken because it differs from 10 by 0.02.
  if (std::fabs(backoffdB - backoffdB_) <= kBackoffTolerancedB) return;
  backoffdB_ = backoffdB;
  xmtrOptionsChanged_ = true;
}

void CJInstrIIOXcvr::SetRawXmtr(bool raw) {
  if (raw == rawXmtr_) return;
  rawXmtr_ = raw;
  // The flag is shared by the three transmit option setters, which only raise it, so it does not
  // tell which option changed.
  xmtrOptionsChanged_ = true;
}

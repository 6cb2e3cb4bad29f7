#include "instruments/CJIIOUSBScanner.h"

#include <iio.h>

#include <memory>

#include "instruments/InstrTextLimits.h"

namespace {

constexpr std::size_t kIIOUSBScannerMaxURIChars = 128;

struct IIOUSBScannerContextDeleter {
  void operator()(iio_scan_context* scan) const { iio_scan_context_destroy(scan); }
};
struct IIOUSBScannerListDeleter {
  void operator()(iio_context_info** list) const { iio_context_info_list_free(list); }
};

}  // namespace

std::vector<std::string> CJIIOUSBScanner::ListURIs() {
  std::vector<std::string> uris;
  // Only what libiio handed out is freed: without USB support there is no scan context, and a failed
  // scan returns no list.
  const std::unique_ptr<iio_scan_context, IIOUSBScannerContextDeleter> scan(iio_create_scan_context("usb", 0));
  if (!scan) return uris;
  iio_context_info** infos = nullptr;
  const ssize_t count = iio_scan_context_get_info_list(scan.get(), &infos);
  const std::unique_ptr<iio_context_info*, IIOUSBScannerListDeleter> list(count >= 0 ? infos : nullptr);
  for (ssize_t i = 0; list && i < count; ++i) {
    const char* uri = iio_context_info_get_uri(list.get()[i]);
    if (uri != nullptr) uris.push_back(Truncated(uri, kIIOUSBScannerMaxURIChars));
  }
  return uris;
}

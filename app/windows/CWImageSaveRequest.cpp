/*
 * Builds the file chooser request for saving an image, using the format's numeric value as the
 * filter index in both directions, so the filter list must follow the enum's order.
 */
#include "app/windows/CWImageSaveRequest.h"

#include <algorithm>

CJFileChooserRequest CWImageSaveRequest::Make(const std::string& defaultFileName, CWImageFormat offered) {
  CJFileChooserRequest request{{}, kImageFileFilter, defaultFileName, static_cast<int>(offered)};
  // Captures nothing, so the request may outlive this call.
  request.writtenName = [](const std::string& path, int filterIndex) {
    return CWImageExport::FinalName(path, FormatOfFilter(filterIndex)).string();
  };
  return request;
}

CWImageFormat CWImageSaveRequest::FormatOfFilter(int filterIndex) {
  // An index below 0 gives the format numbered 0, one above Png gives Png.
  return static_cast<CWImageFormat>(std::clamp(filterIndex, 0, static_cast<int>(CWImageFormat::Png)));
}

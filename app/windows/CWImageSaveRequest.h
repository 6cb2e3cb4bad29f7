#pragma once

#include <string>

#include "app/forms/CJFileChooser.h"
#include "plots/CWImageExport.h"

// The file dialog of an image save (every window's "Save Image...", the main window's "Save Window
// Image to File"): the image filters with one offered first, and the name that will be written, so
// that the dialog asks about replacing "picture.png" when "picture" is typed with the PNG filter.
class CWImageSaveRequest {
 public:
  [[nodiscard]] static CJFileChooserRequest Make(const std::string& defaultFileName, CWImageFormat offered);
  // The format of the filter the user chose (counted from 0); beyond the list, the last (PNG).
  [[nodiscard]] static CWImageFormat FormatOfFilter(int filterIndex);
};

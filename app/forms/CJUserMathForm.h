#pragma once

#include "app/forms/CJFormModel.h"
#include "app/forms/CJThreadLink.h"

class CJFileChooser;

// The form of the "User Math" dialog: whether the engine passes each block through the user-math
// plug-in, which library that is, and whether the plug-in's output replaces the block. Show reads the
// engine's user-math group and the user-math thread's library name. Apply with the box checked sends
// the library name to the user-math thread and then the engine a record whose only valid group is user
// math, switched on; with the box cleared it sends that record switched off, so that the dialog can
// turn off what its box shows.
class CJUserMathForm : public CJFormModel {
 public:
  // Control ids of the dialog.
  enum : int {
    kUseUserMath = 1193,  // "Use user-defined DLL math"
    kReturnData = 1194,   // "Request return IQ data from user math"
    kLibraryPath = 1362,  // the plug-in library, up to 259 characters
    kBrowse = 1363,       // button: pick the library
  };
  static constexpr std::size_t kMaxPathLength = 259;
  static constexpr char kLibraryFilter[] = "Shared libraries|*.so||";

  // chooser runs Browse and must outlive the form.
  CJUserMathForm(CJThreadLink engine, CJThreadLink userMath, CJFileChooser& chooser);

 protected:
  void Load() override;
  // A library path longer than kMaxPathLength is refused before anything is sent.
  void Apply() override;
  // kBrowse: the chosen library's full path goes into kLibraryPath; a cancel changes nothing.
  void ControlChanged(int id) override;

 private:
  CJThreadLink engine_;
  CJThreadLink userMath_;
  CJFileChooser& chooser_;
};

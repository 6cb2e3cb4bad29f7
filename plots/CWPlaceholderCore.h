#pragma once

#include "plots/CWWindowCore.h"

// The bare core of a window whose own core is not built yet: it serves the window's state, keys and
// image like every window, takes the other set requests of its controller without keeping anything,
// and draws what an empty window of its kind shows (the black plot area of an x-y plot, the white
// client of the other windows).
class CWPlaceholderCore final : public CWWindowCore {
 public:
  using CWWindowCore::CWWindowCore;

  // Takes a set request of the window's controller without keeping anything (false: nothing to
  // draw); "Unknown parameter type." for an id the controller does not serve with a set.
  static bool TakeWithoutKeeping(const CWGetSetData& request, const CWWindowStateIds& ids);

 protected:
  bool OnSetParam(CWGetSetData& request) override;
  void Paint(CWDrawSurface& surface, const CJRect& client, bool printing) override;
};

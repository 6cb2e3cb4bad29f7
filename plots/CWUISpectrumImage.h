#pragma once

#include <utility>

#include "core/CJAppSettings.h"
#include "core/CJCArrayTD.h"
#include "core/CJError.h"
#include "core/CWGetSetData.h"

// What the controllers of the two image windows (spectrogram, persistence) share: the block of
// SPGM_PARAM_DATA (the sender's snapshot) is kept only while the window is visible, and the image is
// computed after the sender has been released; a failure there is reported under
// "<controller>::SetParam" and the window keeps its image. The draw message does nothing: the image
// is drawn as each block comes. The keys that Keys::Visit(values, visit) names, in its order, are
// all saved; each recalled key applies on its own, and the next computation checks the values.
// Window is a CWPlotSpgmWndw or a CWPlotPersSpecWndw.
template <class Window, class Keys>
class CWUISpectrumImage : public Window {
 public:
  using Window::Window;

  void OnDrawMessage() override {}

 protected:
  bool OnSetParam(CWGetSetData& request) override {
    if (request.GetParamId() != SPGM_PARAM_DATA) throw CJError(kUnknownParameterMessage);
    CJSnapshot<CJCArrayTD> block;
    if (!this->KeepIfVisible(request, block)) return false;
    this->SetInputData(std::move(block));
    return true;
  }
  void DrawAfterSet() override { this->RecomputeAndShow(this->Trail("SetParam")); }

  void SaveWindowValues(CJAppSettings& settings) override {
    const auto values = this->GetDialogValues();
    this->SaveFields(settings, [&](auto visit) { Keys::Visit(values, visit); });
  }
  void RecallWindowValues(CJAppSettings& settings) override {
    auto values = this->GetDialogValues();
    this->RecallFields(settings, [&](auto visit) { Keys::Visit(values, visit); });
    this->SetValues(values);
  }
};

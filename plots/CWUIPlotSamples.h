#pragma once

#include <optional>

#include "core/CJCArrayTD.h"
#include "core/CJError.h"
#include "core/CWGetSetData.h"
#include "plots/CWScaleKeys.h"

// What the controllers of the sample windows (waveform, correlation) share: the block of
// SPGM_PARAM_DATA is kept only while the window is visible and drawn after the sender has been
// released, and the keys "<prefix>Xscale ...", "<prefix>Yscale ..." and "<prefix>Plot type" (a type
// the window does not have is ignored). Window is a CWPlotSamplesWndw.
template <class Window>
class CWUIPlotSamples : public Window {
 public:
  using Window::Window;

 protected:
  bool OnSetParam(CWGetSetData& request) override {
    if (request.GetParamId() != SPGM_PARAM_DATA) throw CJError(kUnknownParameterMessage);
    CJSnapshot<CJCArrayTD> block;
    if (!this->KeepIfVisible(request, block)) return false;
    this->SetData(std::move(block));
    return true;
  }
  void DrawAfterSet() override { this->DrawPlot(); }

  void SaveWindowValues(CJAppSettings& settings) override {
    SavedValues values{CWScaleKeys::OfX(*this), CWScaleKeys::OfY(*this), this->GetPlotType()};
    this->SaveKeys(settings, [&](auto visit) { values.VisitKeys(visit); });
  }
  void RecallWindowValues(CJAppSettings& settings) override {
    SavedValues values;
    this->RecallKeys(settings, [&](auto visit) { values.VisitKeys(visit); });
    values.x.ApplyX(*this);
    values.y.ApplyY(*this);
    if (values.plotType) this->SetPlotType(*values.plotType);
  }

 private:
  // The saved values, each present or not.
  struct SavedValues {
    CWScaleKeys x;
    CWScaleKeys y;
    std::optional<int> plotType;

    template <typename Visit>
    void VisitKeys(Visit&& visit) {
      x.VisitX(visit);
      y.VisitY(visit);
      visit("Plot type", plotType);
    }
  };
};

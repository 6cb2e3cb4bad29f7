#include "app/forms/CJActivePlotsForm.h"

#include <utility>

#include "core/CWUIThread.h"
#include "core/ThreadMessages.h"

namespace {

constexpr std::array<CJActivePlotsForm::Row, kNumWindows> kActivePlotsRows{{
    {CJActivePlotsForm::kInputWaveform, "Input Waveforms", WindowId::InputWaveform},
    {CJActivePlotsForm::kInputSpectrum, "Input Spectrum", WindowId::InputSpectrum},
    {CJActivePlotsForm::kInputSpectrum2, "Input Spectrum 2", WindowId::InputSpectrum2},
    {CJActivePlotsForm::kInputSpectrogram, "Input Spectrogram", WindowId::InputSpectrogram},
    {CJActivePlotsForm::kInputPersistenceSpectrum, "Input Persistence Spectrum",
     WindowId::InputPersistenceSpectrum},
    {CJActivePlotsForm::kInputCCDF, "Input CCDF", WindowId::InputCCDF},
    {CJActivePlotsForm::kInputSweptSpectrum, "Input Swept Spectrum", WindowId::InputSweptSpectrum},
    {CJActivePlotsForm::kProcessingWaveform, "Processing Waveforms", WindowId::ProcessingWaveform},
    {CJActivePlotsForm::kProcessingSpectrum, "Processing Spectrum", WindowId::ProcessingSpectrum},
    {CJActivePlotsForm::kConstellation, "Constellation", WindowId::Constellation},
    {CJActivePlotsForm::kOFDMEVM, "OFDM EVM", WindowId::OFDMEVM},
    {CJActivePlotsForm::kCorrelation, "Correlation", WindowId::Correlation},
    {CJActivePlotsForm::kMeasuredResults, "Measured Results", WindowId::MeasuredResults},
    {CJActivePlotsForm::kACPRResults, "ACPR Results", WindowId::ACPRResults},
}};

}  // namespace

const std::array<CJActivePlotsForm::Row, kNumWindows>& CJActivePlotsForm::Rows() { return kActivePlotsRows; }

CJActivePlotsForm::CJActivePlotsForm(std::function<CJWindowLink(WindowId)> link, std::function<void()> arrange)
    : CJFormModel("CWKroActivePlotsDlg"), link_(std::move(link)), arrange_(std::move(arrange)) {
  for (const Row& row : kActivePlotsRows) State().AddCheck(row.checkId, row.label);
  State().AddCheck(kAutoArrange, "Automatically arrange windows", true);
}

void CJActivePlotsForm::Load() {
  for (const Row& row : kActivePlotsRows) {
    const CJWindowLink link = link_(row.window);
    if (link.thread == nullptr) continue;
    bool visible = false;
    link.thread->GetParam(visible, link.visibleParamId);
    State().SetChecked(row.checkId, visible);
  }
}

void CJActivePlotsForm::Apply() {
  for (const Row& row : kActivePlotsRows) {
    const CJWindowLink link = link_(row.window);
    if (link.thread == nullptr) continue;
    const bool visible = State().IsChecked(row.checkId);
    link.thread->SetParam(visible, link.visibleParamId);
    if (visible) {
      link.thread->PutMessage(GetWindowTableEntry(row.window).isResultsWindow ? MSG_RESULTS_SHOW : MSG_PLOT_SHOW, 1);
    }
  }
  if (State().IsChecked(kAutoArrange) && arrange_) arrange_();
}

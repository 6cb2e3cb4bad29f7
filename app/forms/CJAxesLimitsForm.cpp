#include "app/forms/CJAxesLimitsForm.h"

#include <array>
#include <cmath>
#include <charconv>
#include <system_error>
#include <string_view>

#include "core/CJTextNumbers.h"

namespace {

constexpr int kAutoItem = 0;
constexpr int kManualItem = 1;
// The fields' length in the dialogs this form serves.
constexpr std::size_t kMaxNumberChars = 32;

// "%.6lf" as the C locale writes it, whatever locale the process runs in.
std::string FormatNumber(double value) {
  std::array<char, 400> text{};
  const auto [end, error] = std::to_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed, 6);
  return error == std::errc() ? std::string(text.data(), end) : std::string();
}

// A finite number read from the start of the field, as "%lf" would.
bool ReadNumber(const std::string& field, double& value) {
  std::string_view text = std::string_view(field).substr(0, kMaxNumberChars);
  double read = 0.0;
  if (!CJTextNumbers::ReadDouble(text, read) || !std::isfinite(read)) return false;
  value = read;
  return true;
}

}  // namespace

CJAxesLimitsForm::CJAxesLimitsForm(const CJAxesLimits& limits, bool withX, YMode mode)
    : CJFormModel(withX ? "CWPlot2DLimitsDlg" : "CWPlot2DVertLimitsDlg"), limits_(limits), withX_(withX), mode_(mode) {
  CJFormState& state = State();
  const std::vector<std::string> scales{"Auto Scale", "Manual Scale"};
  state.AddText(kYTitle);
  state.AddEdit(kYMax, "Max");
  state.AddEdit(YSecondId(), mode_ == YMode::MaxMin ? "Min" : "/Div");
  state.AddChoice(kYScale, "", scales);
  if (!withX_) return;
  state.AddEdit(kXMin, "Min");
  state.AddEdit(kXMax, "Max");
  state.AddChoice(kXScale, "", scales);
  state.AddText(kXTitle);
}

void CJAxesLimitsForm::Load() {
  CJFormState& state = State();
  state.SetText(kYTitle, limits_.yTitle);
  state.SetText(kYMax, FormatNumber(limits_.yMax));
  state.SetText(YSecondId(), FormatNumber(limits_.ySecond));
  state.SetIndex(kYScale, limits_.yAuto ? kAutoItem : kManualItem);
  if (!withX_) return;
  state.SetText(kXMin, FormatNumber(limits_.xMin));
  state.SetText(kXMax, FormatNumber(limits_.xMax));
  state.SetIndex(kXScale, limits_.xAuto ? kAutoItem : kManualItem);
  state.SetText(kXTitle, limits_.xTitle);
}

void CJAxesLimitsForm::Apply() {
  const CJFormState& state = State();
  CJAxesLimits answer = limits_;
  if (withX_) {
    answer.xAuto = state.GetIndex(kXScale) == kAutoItem;
    double xMin = 0.0;
    double xMax = 0.0;
    if (ReadNumber(state.GetText(kXMin), xMin) && ReadNumber(state.GetText(kXMax), xMax) && xMax > xMin) {
      answer.xMin = xMin;
      answer.xMax = xMax;
    }
  }
  answer.yAuto = state.GetIndex(kYScale) == kAutoItem;
  ReadNumber(state.GetText(kYMax), answer.yMax);
  ReadNumber(state.GetText(YSecondId()), answer.ySecond);
  // A logarithmic axis cannot show a manual scale from 0 or below, nor one upside down.
  if (answer.yLogarithmic && mode_ == YMode::MaxMin && !answer.yAuto) {
    if (!(answer.ySecond > 0.0)) throw CJFormRefusal{kLogMinRefusal};
    if (!(answer.ySecond < answer.yMax)) {
      throw CJFormRefusal::MinNotBelowMax(state.GetLabel(kYMin), state.GetLabel(kYMax));
    }
  }
  limits_ = answer;
}

void CJAxesLimitsForm::ControlChanged(int id) {
  if (id == kXMin || id == kXMax) State().SetIndex(kXScale, kManualItem);
  if (id == kYMax || id == YSecondId()) State().SetIndex(kYScale, kManualItem);
}

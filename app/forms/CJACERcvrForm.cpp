/*
 * Edits the receiver part of the ACE manager's settings record for two kinds of board. The board
 * given at construction decides which controls exist, and Load and Apply use only those. Load
 * keeps the record in shown_ and fills the controls; Apply works on a copy of it, so a number that
 * can't be read throws before anything is sent and leaves shown_ as it was.
 */
#include "app/forms/CJACERcvrForm.h"

#include <cctype>
#include <charconv>
#include <utility>
#include <vector>

#include "core/CJError.h"
#include "core/CWUIThread.h"
#include "core/InstrParamIds.h"
#include "core/NumberText.h"
#include "instruments/CWInstrACEXcvrSettings.h"

namespace {

constexpr std::size_t kACERcvrEditChars = 31;
constexpr int kACERcvrAD908xChannels = 4;
constexpr int kACERcvrADRV9040Channels = 8;
constexpr int kACERcvrADRV9040Observations = 2;
constexpr char kACERcvrInvalidFileDelay[] = "Invalid value for file delay.";
constexpr char kACERcvrInvalidGainAdj[] = "Invalid value for gain adjustment.";

// A text's position stands for its channel: on the ADRV9040, 0 to 7 are Rx0 to Rx7, and 8 and 9
// are ORx0 and ORx1. Load and Apply calculate with these positions, so the order must stay.
std::vector<std::string> ACERcvrChannelTexts(CJACERcvrForm::Board board) {
  std::vector<std::string> texts;
  if (board == CJACERcvrForm::Board::AD908x) {
    for (int channel = 0; channel < kACERcvrAD908xChannels; ++channel) texts.push_back(std::to_string(channel));
    return texts;
  }
  for (int channel = 0; channel < kACERcvrADRV9040Channels; ++channel) texts.push_back("Rx" + std::to_string(channel));
  for (int channel = 0; channel < kACERcvrADRV9040Observations; ++channel) {
    texts.push_back("ORx" + std::to_string(channel));
  }
  return texts;
}

}  // namespace

CJACERcvrForm::CJACERcvrForm(Board board)
    : CJFormModel(board == Board::AD908x ? "CWKroInstrACERcvrAD908xDlg" : "CWKroInstrACERcvrADRV9040Dlg"),
      board_(board) {
  CJFormState& state = State();
  state.AddChoice(ChannelId(), "Receiver channel", ACERcvrChannelTexts(board), 0);
  state.AddEdit(GainAdjId(), "Gain adjustment (dB)");
  if (board == Board::ADRV9040) {
    state.AddEdit(kADRV9040FileDelay, "File read delay (sec)");
    state.AddCheck(kADRV9040Rescale, "Scale ADC values to volts into 50 Ohms");
    state.AddCheck(kADRV9040OnlyReadBin, "Only read the ACE bin file");
  }
}

// std::from_chars neither skips leading spaces nor takes a plus sign, so both are stepped over
// first: " +2.5x" gives 2.5. It also ignores the locale, so the decimal separator is always a
// point.
std::optional<float> CJACERcvrForm::ReadLeadingFloat(const std::string& text) {
  const std::string cut = text.substr(0, kACERcvrEditChars);
  const char* begin = cut.data();
  const char* const end = cut.data() + cut.size();
  while (begin != end && std::isspace(static_cast<unsigned char>(*begin)) != 0) ++begin;
  if (begin != end && *begin == '+') ++begin;
  float value = 0.0F;
  const auto [stop, error] = std::from_chars(begin, end, value);
  // A number too large for a float, such as "1e99", reports an error here and counts as no number.
  if (error != std::errc() || stop == begin) return std::nullopt;
  return value;
}

void CJACERcvrForm::RefreshSettings() { RunLoad(GetDialogClassName() + "::RefreshSettings"); }

void CJACERcvrForm::Load() {
  if (manager_ == nullptr) return;
  CWInstrACEXcvrSettings settings;
  GetFromManager(*manager_, settings, IIO_PARAM_SETTINGS);
  // The record is kept even when its receiver part is not flagged; the controls then stay as they
  // are, but the next Apply builds on the newest record.
  shown_ = settings;
  if (!settings.rcvr.changed) return;
  CJFormState& state = State();
  const int channel = settings.rcvr.channel;
  if (board_ == Board::AD908x) {
    state.SetIndex(kAD908xChannel, channel >= 0 && channel < kACERcvrAD908xChannels ? channel : 0);
  } else if (settings.rcvr.isObservation) {
    // Observation channel 1 becomes position 8 + 1 = 9, "ORx1"; one out of range shows as position
    // 8, "ORx0".
    state.SetIndex(kADRV9040Channel,
                   kACERcvrADRV9040Channels + (channel >= 0 && channel < kACERcvrADRV9040Observations ? channel : 0));
  } else {
    state.SetIndex(kADRV9040Channel, channel >= 0 && channel < kACERcvrADRV9040Channels ? channel : 0);
  }
  // Apply reads this text back, so the value it sends has the decimals shown here: 1.234 appears
  // as 1.23 and is sent as 1.23.
  state.SetText(GainAdjId(), FormatFixed(settings.rcvr.gainAdjdB, 2));
  if (board_ == Board::ADRV9040) {
    state.SetText(kADRV9040FileDelay, FormatFixed(settings.rcvr.fileDelaySec, 3));
    state.SetChecked(kADRV9040Rescale, settings.rcvr.rescale);
    state.SetChecked(kADRV9040OnlyReadBin, settings.rcvr.onlyReadBin);
  }
}

void CJACERcvrForm::Apply() {
  const CJFormState& state = State();
  // The receiver part is sent whole: what this board's dialog does not show keeps the manager's value.
  CWInstrACEXcvrSettings settings = shown_;
  const int position = state.GetIndex(ChannelId());
  // The copy may still say observation from the last load; only the ORx branch below sets it
  // again.
  settings.rcvr.isObservation = false;
  if (board_ == Board::AD908x) {
    settings.rcvr.channel = position >= 0 && position < kACERcvrAD908xChannels ? position : 0;
  } else if (position >= kACERcvrADRV9040Channels && position < kACERcvrADRV9040Channels + kACERcvrADRV9040Observations) {
    // This reverses Load: position 9 gives 9 - 8 = observation channel 1.
    settings.rcvr.channel = position - kACERcvrADRV9040Channels;
    settings.rcvr.isObservation = true;
  } else {
    settings.rcvr.channel = position >= 0 && position < kACERcvrADRV9040Channels ? position : 0;
  }
  if (board_ == Board::ADRV9040) {
    // The delay is read before the gain, so its message is the one reported when both texts are
    // invalid.
    const std::optional<float> delay = ReadLeadingFloat(state.GetText(kADRV9040FileDelay));
    if (!delay) throw CJError(kACERcvrInvalidFileDelay);
    settings.rcvr.fileDelaySec = *delay;
  }
  const std::optional<float> gainAdj = ReadLeadingFloat(state.GetText(GainAdjId()));
  if (!gainAdj) throw CJError(kACERcvrInvalidGainAdj);
  settings.rcvr.gainAdjdB = *gainAdj;
  if (board_ == Board::ADRV9040) {
    settings.rcvr.onlyReadBin = state.IsChecked(kADRV9040OnlyReadBin);
    settings.rcvr.rescale = state.IsChecked(kADRV9040Rescale);
  }
  // Only the receiver part may go out flagged, whatever flags the record had when it was read.
  settings.SetAllChanged(false);
  settings.rcvr.changed = true;
  if (manager_ != nullptr) SendToManager(*manager_, std::move(settings), IIO_PARAM_SETTINGS);
}

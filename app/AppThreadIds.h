#pragma once

#include <array>
#include <chrono>
#include <cstddef>
#include <optional>
#include <string_view>

#include "core/WindowParamIds.h"

// The application's 22 long-lived threads, in the order in which they are started.
enum class AppThreadId : int {
  UIManager = 0,
  RemoteControl,
  InputWaveform,
  InputSpectrum,
  InputSpectrum2,
  ProcessingWaveform,
  ProcessingSpectrum,
  Constellation,
  OFDMEVM,
  Correlation,
  InputCCDF,
  InputSpectrogram,
  InputPersistenceSpectrum,
  InputSweptSpectrum,
  MeasuredResults,
  ACPRResults,
  DataManager,
  IIOInstrumentManager,
  UserMath,
  ACEInstrumentManager,
  CrestFactorMath,
  Engine,
};
inline constexpr std::size_t kNumAppThreads = 22;

// How long shut-down waits for a thread to end after asking it to quit. The instrument managers may
// be inside a libiio call, which gives up only after its own 5 s time-out.
inline constexpr std::chrono::milliseconds kThreadJoinBound{2000};
inline constexpr std::chrono::milliseconds kInstrumentJoinBound{7000};

struct AppThreadRow {
  AppThreadId id;
  std::string_view displayName;  // names the thread on standard error when it does not end
  std::chrono::milliseconds joinBound;
};

inline constexpr std::array<AppThreadRow, kNumAppThreads> kAppThreadTable{{
    {AppThreadId::UIManager, "UI manager", kThreadJoinBound},
    {AppThreadId::RemoteControl, "Remote control", kThreadJoinBound},
    {AppThreadId::InputWaveform, "Input Waveform", kThreadJoinBound},
    {AppThreadId::InputSpectrum, "Input Spectrum", kThreadJoinBound},
    {AppThreadId::InputSpectrum2, "Input Spectrum 2", kThreadJoinBound},
    {AppThreadId::ProcessingWaveform, "Processing Waveform", kThreadJoinBound},
    {AppThreadId::ProcessingSpectrum, "Processing Spectrum", kThreadJoinBound},
    {AppThreadId::Constellation, "Constellation", kThreadJoinBound},
    {AppThreadId::OFDMEVM, "OFDM EVM", kThreadJoinBound},
    {AppThreadId::Correlation, "Correlation", kThreadJoinBound},
    {AppThreadId::InputCCDF, "Input CCDF", kThreadJoinBound},
    {AppThreadId::InputSpectrogram, "Input Spectrogram", kThreadJoinBound},
    {AppThreadId::InputPersistenceSpectrum, "Input Persistence Spectrum", kThreadJoinBound},
    {AppThreadId::InputSweptSpectrum, "Input Swept Spectrum", kThreadJoinBound},
    {AppThreadId::MeasuredResults, "Measured Results", kThreadJoinBound},
    {AppThreadId::ACPRResults, "ACPR Results", kThreadJoinBound},
    {AppThreadId::DataManager, "Data manager", kThreadJoinBound},
    {AppThreadId::IIOInstrumentManager, "IIO instrument manager", kInstrumentJoinBound},
    {AppThreadId::UserMath, "User math", kThreadJoinBound},
    {AppThreadId::ACEInstrumentManager, "ACE instrument manager", kInstrumentJoinBound},
    {AppThreadId::CrestFactorMath, "Crest-factor math", kThreadJoinBound},
    {AppThreadId::Engine, "Engine", kThreadJoinBound},
}};

// Shut-down asks the workers first, the engine after them, then the windows in start-up order.
inline constexpr std::array<AppThreadId, kNumAppThreads> kQuitOrder{
    AppThreadId::UIManager, AppThreadId::DataManager, AppThreadId::RemoteControl, AppThreadId::UserMath,
    AppThreadId::IIOInstrumentManager, AppThreadId::ACEInstrumentManager, AppThreadId::CrestFactorMath,
    AppThreadId::Engine, AppThreadId::InputWaveform, AppThreadId::InputSpectrum, AppThreadId::InputSpectrum2,
    AppThreadId::ProcessingWaveform, AppThreadId::ProcessingSpectrum, AppThreadId::Constellation,
    AppThreadId::OFDMEVM, AppThreadId::Correlation, AppThreadId::InputCCDF, AppThreadId::InputSpectrogram,
    AppThreadId::InputPersistenceSpectrum, AppThreadId::InputSweptSpectrum, AppThreadId::MeasuredResults,
    AppThreadId::ACPRResults};

// Thread objects are deleted suppliers first: the engine goes after its data sources, the windows
// after the engine that feeds them.
inline constexpr std::array<AppThreadId, kNumAppThreads> kDeleteOrder{
    AppThreadId::DataManager, AppThreadId::IIOInstrumentManager, AppThreadId::ACEInstrumentManager,
    AppThreadId::Engine, AppThreadId::InputWaveform, AppThreadId::InputSpectrum, AppThreadId::InputSpectrum2,
    AppThreadId::ProcessingWaveform, AppThreadId::ProcessingSpectrum, AppThreadId::Constellation,
    AppThreadId::OFDMEVM, AppThreadId::Correlation, AppThreadId::InputCCDF, AppThreadId::InputSpectrogram,
    AppThreadId::InputPersistenceSpectrum, AppThreadId::InputSweptSpectrum, AppThreadId::MeasuredResults,
    AppThreadId::ACPRResults, AppThreadId::RemoteControl, AppThreadId::UserMath, AppThreadId::CrestFactorMath,
    AppThreadId::UIManager};

inline constexpr std::size_t Index(AppThreadId id) { return static_cast<std::size_t>(id); }

// The window rows sit in the window table's order.
inline constexpr AppThreadId ThreadOfWindow(WindowId window) {
  return static_cast<AppThreadId>(static_cast<int>(window) + static_cast<int>(AppThreadId::InputWaveform));
}
inline constexpr std::optional<WindowId> WindowOfThread(AppThreadId id) {
  const int window = static_cast<int>(id) - static_cast<int>(AppThreadId::InputWaveform);
  if (window < 0 || window >= static_cast<int>(kNumWindows)) return std::nullopt;
  return static_cast<WindowId>(window);
}

static_assert([] {
  for (std::size_t i = 0; i < kAppThreadTable.size(); ++i) {
    if (Index(kAppThreadTable[i].id) != i) return false;
  }
  for (const WindowTableEntry& entry : kWindowTable) {
    if (kAppThreadTable[Index(ThreadOfWindow(entry.id))].displayName != entry.title) return false;
  }
  return true;
}());

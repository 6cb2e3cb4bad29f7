#include "EngineRig.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "core/CJCArrayTD.h"
#include "core/CJFAndDArray.h"
#include "core/CJOFDMEVMArray.h"
#include "core/CWGetSetData.h"
#include "core/InstrParamIds.h"
#include "core/ReportError.h"
#include "datafiles/CJDataFileInfo.h"
#include "datafiles/CJFileDataRequest.h"
#include "datafiles/CWMultiDataMgrThread.h"
#include "dsp/CJMeasResultsSet.h"
#include "engine/CWKroEngineSettings.h"
#include "engine/EngineLinks.h"
#include "engine/EngineParamKeys.h"

void RigLog::Add(const std::string& who, const std::string& what) {
  const std::lock_guard hold(lock_);
  lines_.push_back(who + ": " + what);
  changed_.notify_all();
}

std::vector<std::string> RigLog::Lines() const {
  const std::lock_guard hold(lock_);
  return lines_;
}

std::vector<std::string> RigLog::LinesOf(const std::string& who) const {
  std::vector<std::string> lines;
  for (const std::string& line : Lines()) {
    if (line.rfind(who + ": ", 0) == 0) lines.push_back(line.substr(who.size() + 2));
  }
  return lines;
}

bool RigLog::WaitFor(const std::string& who, const std::string& what, std::size_t count) {
  std::unique_lock hold(lock_);
  const std::string line = who + ": " + what;
  return changed_.wait_for(hold, kRigTimeLimit, [&] {
    return static_cast<std::size_t>(std::count(lines_.begin(), lines_.end(), line)) >= count;
  });
}

RecordingThread::RecordingThread(std::string name, RigLog& log)
    : CWUIThread("RecordingThread"), name_(std::move(name)), log_(log) {}

RecordingThread::~RecordingThread() { Shutdown(); }

void RecordingThread::HoldAt(std::string what) {
  const std::lock_guard hold(holdLock_);
  holdAt_ = std::move(what);
}

void RecordingThread::Release(std::string next) {
  {
    const std::lock_guard hold(holdLock_);
    holdAt_ = std::move(next);
    holding_ = false;
  }
  released_.notify_all();
}

bool RecordingThread::WaitUntilHolding() {
  std::unique_lock hold(holdLock_);
  return released_.wait_for(hold, kRigTimeLimit, [&] { return holding_; });
}

void RecordingThread::Log(const std::string& what) {
  std::unique_lock hold(holdLock_);
  holding_ = !holdAt_.empty() && what == holdAt_;
  if (holding_) {
    holdAt_.clear();
    released_.notify_all();
  }
  // Logged before the hold, so that a test waiting for the line knows the thread holds.
  log_.Add(name_, what);
  released_.wait(hold, [&] { return !holding_; });
}

void RecordingThread::OnThreadMessage(const CWThreadMessage& message) {
  Log("msg " + std::to_string(message.id));
}

namespace {

// The value of a logged set: numbers and flags as they are, records by their kind.
std::string ValueText(const CWGetSetData& request) {
  if (request.Holds<bool>()) return request.GetValue<bool>() ? "1" : "0";
  if (request.Holds<int>()) return std::to_string(request.GetValue<int>());
  if (request.Holds<double>()) return std::to_string(request.GetValue<double>());
  if (request.Holds<CJSnapshot<CJCArrayTD>>()) return "block";
  return "record";
}

}  // namespace

std::vector<CJSnapshot<CJCArrayTD>> StandInWindow::Blocks() const {
  const std::lock_guard hold(lock_);
  return blocks_;
}

std::vector<CJSnapshot<CJCArray>> StandInWindow::Symbols() const {
  const std::lock_guard hold(lock_);
  return symbols_;
}

std::vector<CJSnapshot<CJOFDMEVMArray>> StandInWindow::EVMRecords() const {
  const std::lock_guard hold(lock_);
  return evmRecords_;
}

std::vector<CJSnapshot<CJFAndDArray>> StandInWindow::Sweeps() const {
  const std::lock_guard hold(lock_);
  return sweeps_;
}

void StandInWindow::OnMsgSetParam(CWGetSetData& request) {
  {
    const std::lock_guard hold(lock_);
    if (request.Holds<CJSnapshot<CJCArrayTD>>()) blocks_.push_back(request.GetValue<CJSnapshot<CJCArrayTD>>());
    if (request.Holds<CJSnapshot<CJCArray>>()) symbols_.push_back(request.GetValue<CJSnapshot<CJCArray>>());
    if (request.Holds<CJSnapshot<CJOFDMEVMArray>>()) {
      evmRecords_.push_back(request.GetValue<CJSnapshot<CJOFDMEVMArray>>());
    }
    if (request.Holds<CJSnapshot<CJFAndDArray>>()) sweeps_.push_back(request.GetValue<CJSnapshot<CJFAndDArray>>());
  }
  Log("set " + std::to_string(request.GetParamId()) + " " + ValueText(request));
}

StandInInstrument::StandInInstrument(std::string name, RigLog& log, int samplesPerAcquisition)
    : RecordingThread(std::move(name), log), samplesPerAcquisition_(samplesPerAcquisition) {}

void StandInInstrument::OnMsgGetParam(CWGetSetData& request) {
  Log("get " + std::to_string(request.GetParamId()));
  switch (request.GetParamId()) {
    case IIO_PARAM_MODEL:
      request.SetValue(1);
      break;
    case IIO_PARAM_CONNECTION_TEXT:
      request.SetValue(std::string("ip:rig"));
      break;
    case IIO_PARAM_RATE_CODE: {
      const std::lock_guard hold(lock_);
      request.SetValue(rateCode_);
      break;
    }
    default:
      throw CJError(kUnknownParameterMessage);
  }
}

void StandInInstrument::SetAcquisition(int rateCode, double sampleRateHz, int samplesPerAcquisition) {
  const std::lock_guard hold(lock_);
  rateCode_ = rateCode;
  sampleRateHz_ = sampleRateHz;
  samplesPerAcquisition_ = samplesPerAcquisition;
}

void StandInInstrument::OnMsgSetParam(CWGetSetData& request) {
  const std::lock_guard hold(lock_);
  if (request.GetParamId() == IIO_PARAM_ACQUIRE) {
    CJCArrayTD& block = *request.GetValue<std::shared_ptr<CJCArrayTD>>();
    std::vector<CJComplex> samples;
    for (int i = 0; i < samplesPerAcquisition_; ++i) {
      samples.emplace_back(static_cast<float>(nextIndex_++), 0.0F);
    }
    block.Set(samples.data(), samplesPerAcquisition_, sampleRateHz_, 0.0);
    block.SetCenterFreq(centreFreqHz_);
    Log("acquire");
    return;
  }
  if (request.GetParamId() == IIO_PARAM_RCVR_CENTER_FREQ) centreFreqHz_ = request.GetValue<double>();
  Log("set " + std::to_string(request.GetParamId()) + " " + ValueText(request));
}

RecordingDataManager::RecordingDataManager(RigLog& log) : RecordingThread("data", log) {}

void RecordingDataManager::SetReferenceSamples(std::int64_t numSamples) {
  const std::lock_guard hold(lock_);
  referenceSamples_ = numSamples;
}

void RecordingDataManager::SetFile(std::int64_t numSamples, double sampleRateHz, std::string name) {
  const std::lock_guard hold(lock_);
  numSamples_ = numSamples;
  sampleRateHz_ = sampleRateHz;
  name_ = std::move(name);
}

std::vector<std::chrono::steady_clock::time_point> RecordingDataManager::ReadTimes() const {
  const std::lock_guard hold(lock_);
  return readTimes_;
}

void RecordingDataManager::OnMsgGetParam(CWGetSetData& request) {
  Log("get " + std::to_string(request.GetParamId()));
  const std::lock_guard hold(lock_);
  switch (request.GetParamId()) {
    case DATAMGR_PARAM_IQ_FILE_INFO:
      request.SetValue(CJDataFileInfo::FloatingPointComplex(
          request.GetIndex() == 1 ? referenceSamples_ : numSamples_, sampleRateHz_, 0.0, 0.0));
      break;
    case DATAMGR_PARAM_IQ_FILE_NAME:
      request.SetValue(name_);
      break;
    case DATAMGR_PARAM_FILE_CHANGES:
      // The rig's file is never replaced.
      request.SetValue(std::int64_t{0});
      break;
    default:
      throw CJError(kUnknownParameterMessage);
  }
}

void RecordingDataManager::OnMsgSetParam(CWGetSetData& request) {
  if (request.GetParamId() == DATAMGR_PARAM_FILE_ACTIVE) {
    Log("active " + std::to_string(request.GetIndex()) + " " + ValueText(request));
    return;
  }
  if (request.GetParamId() != DATAMGR_PARAM_READ_DATA) throw CJError(kUnknownParameterMessage);
  CJFileDataRequest& read = request.GetMutableValue<CJFileDataRequest>();
  const std::lock_guard hold(lock_);
  if (!read.incremental) {
    Log("read whole " + std::to_string(request.GetIndex()));
    read.startSample = 0;
    read.sampleCount = static_cast<std::int32_t>(request.GetIndex() == 1 ? referenceSamples_ : numSamples_);
  } else {
    Log("read " + std::to_string(read.startSample) + " " + std::to_string(read.sampleCount));
  }
  readTimes_.push_back(std::chrono::steady_clock::now());
  if (zeroReads_ || read.sampleCount < 1) {
    read.Reset();
    return;
  }
  std::vector<CJComplex> samples;
  for (std::int64_t k = read.startSample; k < read.startSample + read.sampleCount; ++k) {
    samples.emplace_back(static_cast<float>(k), 0.0F);
  }
  read.Samples().Set(samples.data(), read.sampleCount, sampleRateHz_, 0.0);
  read.samplesInFile = numSamples_;
  read.sampleRateHz = sampleRateHz_;
}

std::int64_t ScriptedClock::TickMs() const {
  const std::lock_guard hold(lock_);
  const std::int64_t tick = ticks_.front();
  if (ticks_.size() > 1) ticks_.pop_front();
  return tick;
}

void RecordingObserver::OnStateEntered(int state) {
  const std::lock_guard hold(lock_);
  ++entered_.at(static_cast<std::size_t>(state));
  changed_.notify_all();
}

void RecordingObserver::OnIterationEnded(int) {
  const std::lock_guard hold(lock_);
  ++iterations_;
  changed_.notify_all();
}

void RecordingObserver::OnResultsPublished(const CJMeasResultsSet& set) {
  const std::lock_guard hold(lock_);
  publishedSpectra_.push_back(set.spectrum ? set.spectrum->MakeResultsString() : std::string());
}

std::vector<std::string> RecordingObserver::PublishedSpectra() const {
  const std::lock_guard hold(lock_);
  return publishedSpectra_;
}

int RecordingObserver::Entered(int state) const {
  const std::lock_guard hold(lock_);
  return entered_.at(static_cast<std::size_t>(state));
}

int RecordingObserver::Iterations() const {
  const std::lock_guard hold(lock_);
  return iterations_;
}

bool RecordingObserver::WaitForEntered(int state, int count) {
  std::unique_lock hold(lock_);
  return changed_.wait_for(hold, kRigTimeLimit,
                           [&] { return entered_.at(static_cast<std::size_t>(state)) >= count; });
}

bool RecordingObserver::WaitForIterations(int count) {
  std::unique_lock hold(lock_);
  return changed_.wait_for(hold, kRigTimeLimit, [&] { return iterations_ >= count; });
}

std::vector<CJError> ReportingEngineThread::Reports() const {
  const std::lock_guard hold(lock_);
  return reports_;
}

bool ReportingEngineThread::WaitForReports(std::size_t count) {
  std::unique_lock hold(lock_);
  return changed_.wait_for(hold, kRigTimeLimit, [&] { return reports_.size() >= count; });
}

void ReportingEngineThread::Report(const CJError& error) {
  const std::lock_guard hold(lock_);
  reports_.push_back(error);
  changed_.notify_all();
}

std::string WindowName(WindowId id) { return std::string(GetWindowTableEntry(id).title); }

EngineRig::EngineRig(CWUIThread* dataManager, Clock* clock, std::int64_t keptBlockSamples) {
  SetErrorPresenter(presenter);
  EngineLinks links;
  links.mainWindow = &port;
  links.dataManager = dataManager != nullptr ? dataManager : &recordingDataManager;
  links.iioManager = &iio;
  links.aceManager = &ace;
  links.userMath = &userMath;
  links.clock = clock;
  links.observer = &observer;
  links.keptBlockSamples = keptBlockSamples;
  for (const WindowTableEntry& entry : kWindowTable) {
    auto& window = windows_[static_cast<std::size_t>(entry.id)];
    window = std::make_unique<StandInWindow>(std::string(entry.title), log);
    window->Start(port);
    links.windows[static_cast<std::size_t>(entry.id)] = window.get();
  }
  recordingDataManager.Start(port);
  iio.Start(port);
  ace.Start(port);
  userMath.Start(port);
  engine = std::make_unique<ReportingEngineThread>(links);
  engine->Start(port);
}

EngineRig::~EngineRig() {
  engine.reset();
  SetErrorPresenter(nullptr);
}

void EngineRig::RunToIdle() {
  const int idleBefore = observer.Entered(ENGINE_STATE_IDLE);
  Start();
  ASSERT_TRUE(WaitForIdle(idleBefore + 1));
}

void EngineRig::RunSingleSpectrum() {
  CWKroEngineSettings s = CWKroEngineSettings::RecallDefaults();
  s.repeatValid = s.fileValid = true;
  s.repeatType = REPEAT_TYPE_SINGLE;
  s.useFileStartTime = s.useFileStopTime = false;
  engine->SetParam(kEngineSettings, s);
  engine->SetParamNoWait(kEngineRcvrType, int{RCVR_TYPE_SPEC_AN});
  RunToIdle();
}

/*
 * Copies, hands over and resets the two sample blocks of a read request. The copy constructor
 * creates both blocks and then assigns, so operator= holds the whole copy logic and a new field
 * has to be added there. Moves only pass the pointers on, which leaves the source without blocks.
 */
#include "datafiles/CJFileDataRequest.h"

#include "core/CJArrayMath.h"
#include "core/CJCArrayTD.h"
#include "core/CJCIArrayTD.h"

namespace {

void CopyDescription(const CJBlockDescription& from, CJBlockDescription& to) {
  to.SetSampleRate(from.GetSampleRate());
  to.SetTimeOrigin(from.GetTimeOrigin());
  to.SetCenterFreq(from.GetCenterFreq());
  to.SetBandwidth(from.GetBandwidth());
  to.dateTime = from.dateTime;
}

void CopyBlock(const CJCArrayTD& from, CJCArrayTD& to) {
  to.Set(static_cast<const CJCArray*>(&from));
  CopyDescription(from, to);
}

// Clearing first makes the appended length the whole length: 5 points copied over 3 give 5, not 8.
// It would also empty the source if both were one block, which the self-assignment test in
// operator= rules out.
void CopyRaw(const CJCIArrayTD& from, CJCIArrayTD& to) {
  to.Clear();
  if (from.GetNumPoints() > 0) {
    to.AppendZeroData(from.GetNumPoints());
    CJArrayMath::CopyArray(from.GetData(), to.GetData(), from.GetNumPoints());
  }
  to.SetScale(from.GetScale());
  CopyDescription(from, to);
}

}  // namespace

CJFileDataRequest::CJFileDataRequest()
    : samples_(std::make_unique<CJCArrayTD>()), rawSamples_(std::make_unique<CJCIArrayTD>()) {}

CJFileDataRequest::~CJFileDataRequest() = default;

CJFileDataRequest::CJFileDataRequest(const CJFileDataRequest& other) : CJFileDataRequest() {
  *this = other;
}

CJFileDataRequest& CJFileDataRequest::operator=(const CJFileDataRequest& other) {
  if (this == &other) return *this;
  // A moved-from target has null pointers and gets new blocks here; the source is dereferenced
  // unchecked and must still own both of its blocks.
  if (!samples_) samples_ = std::make_unique<CJCArrayTD>();
  if (!rawSamples_) rawSamples_ = std::make_unique<CJCIArrayTD>();
  CopyBlock(*other.samples_, *samples_);
  CopyRaw(*other.rawSamples_, *rawSamples_);
  incremental = other.incremental;
  startSample = other.startSample;
  sampleCount = other.sampleCount;
  fileChanges = other.fileChanges;
  fileReplaced = other.fileReplaced;
  samplesInFile = other.samplesInFile;
  centerFreqHz = other.centerFreqHz;
  sampleRateHz = other.sampleRateHz;
  dateTime = other.dateTime;
  return *this;
}

CJFileDataRequest::CJFileDataRequest(CJFileDataRequest&& other) noexcept = default;
CJFileDataRequest& CJFileDataRequest::operator=(CJFileDataRequest&& other) noexcept = default;

std::unique_ptr<CJCArrayTD> CJFileDataRequest::TakeSamples(std::unique_ptr<CJCArrayTD> next) {
  std::unique_ptr<CJCArrayTD> taken = next ? std::move(next) : std::make_unique<CJCArrayTD>();
  std::swap(taken, samples_);
  // After the swap taken holds the block read and samples_ the one for the next read, so the
  // description goes from the former to the latter.
  CopyDescription(*taken, *samples_);
  samples_->SetIsComplex(taken->IsComplex());
  return taken;
}

void CJFileDataRequest::Reset() {
  incremental = true;
  startSample = 0;
  sampleCount = 0;
  samplesInFile = 0;
  centerFreqHz = 0.0;
  sampleRateHz = 0.0;
  samples_->Clear();
  rawSamples_->Clear();
}

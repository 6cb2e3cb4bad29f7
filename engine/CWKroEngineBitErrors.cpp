// The engine's bit-error counting: the reference files read when a run is prepared, and the count
// after each demodulated block.
#include <memory>
#include <string>

#include "core/CJCArrayTD.h"
#include "core/CJChArrayTD.h"
#include "core/CWUIThread.h"
#include "datafiles/CJBitBinFile.h"
#include "datafiles/CJFileUtils.h"
#include "datafiles/CJSymBinFile.h"
#include "datafiles/CWMultiDataMgrThread.h"
#include "dsp/CJMeasResultsSet.h"
#include "engine/CWKroEngine.h"

void CWKroEngine::PrepareBitErrors(int standard, const char* bitsSuffix) {
  berMgr_.SetStandard(standard);
  std::string name;
  Required(links_.dataManager).GetParam(name, DATAMGR_PARAM_IQ_FILE_NAME, kDataMgrInputSlot);
  if (!name.empty()) dataFileName_ = name;
  const std::string base = CJFileUtils::GetPathWithName(dataFileName_);
  // The readers live only here: whatever fails, nothing of them outlives the preparation.
  CJBitBinFile bits;
  bits.SetFileName(base + bitsSuffix);
  bits.ReadFileParams();
  bits.ReadFromFile();
  berMgr_.SetXmtrBits(bits.GetBits());
  if (standard == CJBERMgr::kStandardPSK) {
    CJSymBinFile symbols;
    symbols.SetFileName(base + ".symbin");
    symbols.ReadFileParams();
    symbols.ReadFromFile();
    berMgr_.SetXmtrSymbols(symbols.GetSymbols());
  }
  berMgr_.ClearResults();
}

void CWKroEngine::CountBitErrors() {
  if (runRcvrType_ == RCVR_TYPE_PSK) {
    // The decisions stay the PSK/QAM receiver's: they are not touched before its next block.
    berMgr_.SetRcvrSymbols(&pskRcvrMgr_.GetIdealSymbols());
    berMgr_.SetSymbolType(pskRcvrMgr_.GetSymbolType());
  } else if (runRcvrType_ == RCVR_TYPE_WLAN) {
    berMgr_.SetRcvrBits(WLANaBitsToCount());
  }
  berMgr_.ComputeAll();
  auto results = std::make_unique<CJMeasResultsSet>(*results_);
  results->ber = CJBERMeasResults::MakeCopy(&berMgr_.GetResults());
  results_ = MakeSnapshot(std::move(results));
  SetWindow(WindowId::MeasuredResults, results_, RESULTS_PARAM_RESULTS);
  SendWindow(WindowId::MeasuredResults, MSG_RESULTS_REPAINT);
}

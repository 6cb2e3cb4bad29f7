// The engine's bit-error counting: the reference files read when a run is prepared, and the count
// after each demodulated block.
#include <string>

#include "core/CJCArrayTD.h"
#include "core/CJChArrayTD.h"
#include "core/CWUIThread.h"
#include "datafiles/CJBitBinFile.h"
#include "datafiles/CJFileUtils.h"
#include "datafiles/CJSymBinFile.h"
#include "datafiles/CWMultiDataMgrThread.h"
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
  runReceiver_->FeedBitErrors(berMgr_);
  berMgr_.ComputeAll();
  publisher_.ShowBitErrors(berMgr_.GetResults());
}

/*
 * Puts each block's results and constellation on show.
 */
#include "engine/CJDocsisReceiver.h"

#include "core/CJCArrayTD.h"
#include "engine/CJEnginePublisher.h"

bool CJDocsisReceiver::Publish(CJEnginePublisher& publisher, bool /*countBitErrors*/) {
  publisher.ShowResults(mgr_.GetResults(), MEAS_RESULTS_SINGLE_CARRIER);
  // Null when no carrier was found, so unrecovered symbols are not shown.
  publisher.ShowConstellation(mgr_.GetResults().carrierFound ? &mgr_.GetSymbols() : nullptr);
  publisher.RepaintResults();
  return false;
}

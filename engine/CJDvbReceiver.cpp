#include "engine/CJDvbReceiver.h"

#include "core/CJCArrayTD.h"
#include "engine/CJEnginePublisher.h"

bool CJDvbReceiver::Publish(CJEnginePublisher& publisher, bool /*countBitErrors*/) {
  if (mgr_.GetPayload().GetNumPoints() > 0) publisher.ShowProcessed(publisher.SealCopy(mgr_.GetPayload()));
  if (mgr_.GetCorrelation().GetNumPoints() > 0) {
    publisher.Set(WindowId::Correlation, publisher.SealCopy(mgr_.GetCorrelation()), SPGM_PARAM_DATA);
  } else {
    // A block that computed no correlation (a burst without a clock line) leaves no trace of the
    // last one.
    publisher.Send(WindowId::Correlation, MSG_PLOT_CLEAR);
  }
  publisher.ShowResults(mgr_.GetResults(), MEAS_RESULTS_DVB);
  publisher.ShowConstellation(mgr_.GetResults().carrierFound ? &mgr_.GetSymbols() : nullptr);
  publisher.RepaintResults();
  return false;
}

/*
 * Sorts set requests by id into a change of display kind, a whole results set or a single figure,
 * and writes the figures into the record that Current() returns. OnSetParam returns false on each
 * accepted path, so new values wait for a later repaint, while OnClearMessage redraws at once. An
 * unknown id throws, either at the range check or in SetField.
 */
#include "plots/CWUIMeasResults.h"

#include <algorithm>

#include "core/CJError.h"
#include "core/CJSnapshot.h"
#include "dsp/CJMeasResultsSet.h"

void CWUIMeasResults::OnClearMessage() {
  Current().Clear();
  Redraw();
}

bool CWUIMeasResults::OnSetParam(CWGetSetData& request) {
  const int id = request.GetParamId();
  // This is only the outer range; an id inside it that has no case in SetField throws there.
  if (id < RESULTS_PARAM_KIND || id > RESULTS_PARAM_VISIBLE) throw CJError(kUnknownParameterMessage);
  if (id == RESULTS_PARAM_KIND) {
    // The kind is read back after the call and compared with the earlier one, so a request that
    // leaves it as it was keeps the figures.
    const int before = GetDisplayKind();
    SetDisplayKind(request.GetValue<int>());
    // Another receiver's layout must not show the figures of the last one, which stay until that
    // receiver's run clears them (set-up switches the layout first).
    if (GetDisplayKind() != before) Current().Clear();
  } else if (id == RESULTS_PARAM_RESULTS_FIRST || id == RESULTS_PARAM_RESULTS) {
    // The engine sends its sealed set; a plain set is taken too. A null set changes nothing.
    if (request.Holds<CJSnapshot<CJMeasResultsSet>>()) {
      if (const auto& set = request.GetValue<CJSnapshot<CJMeasResultsSet>>()) SetResults(*set);
    } else {
      SetResults(request.GetValue<CJMeasResultsSet>());
    }
  } else {
    SetField(request);
  }
  return false;
}

void CWUIMeasResults::SetField(const CWGetSetData& request) {
  MeasResultsDisplay& r = Current();
  // Each reader fixes one type and runs only when its case calls it, so the value is read just
  // once, as the type that belongs to the id. A new case must pick the reader that matches what
  // the sender puts in.
  auto f = [&] { return request.GetValue<float>(); };
  auto d = [&] { return request.GetValue<double>(); };
  auto i = [&] { return request.GetValue<int>(); };
  auto b = [&] { return request.GetValue<bool>(); };
  switch (request.GetParamId()) {
    case RESULTS_PARAM_CARRIER_TO_NOISE: r.cnRatiodB = f(); break;
    case RESULTS_PARAM_CARRIER_TO_NO: r.cnoRatiodBHz = f(); break;
    case RESULTS_PARAM_ES_NO: r.esNodB = f(); break;
    case RESULTS_PARAM_EB_NO: r.ebNodB = f(); break;
    case RESULTS_PARAM_OCCUPIED_BW: r.occupiedBWHz = d(); break;
    case RESULTS_PARAM_SYMBOL_RATE: r.symbolRateSps = d(); break;
    case RESULTS_PARAM_CARRIER_FREQ: r.carrierFreqHz = d(); break;
    case RESULTS_PARAM_CARRIER_POWER: r.carrierPowerdBm = f(); break;
    case RESULTS_PARAM_SYMBOL_TYPE: r.symbolType = i(); break;
    case RESULTS_PARAM_EVM: r.evmPercent = f(); break;
    case RESULTS_PARAM_IQ_DC_OFFSET: r.iqDCOffsetdB = f(); break;
    case RESULTS_PARAM_IQ_IMBALANCE: r.iqImbalancedB = f(); break;
    case RESULTS_PARAM_QUAD_ERROR: r.quadratureErrorDeg = f(); break;
    case RESULTS_PARAM_FREQ_DEVIATION: r.freqDeviationHz = d(); break;
    case RESULTS_PARAM_FREQ_ERROR: r.freqErrorHz = d(); break;
    case RESULTS_PARAM_EST_CENTER_FREQ: r.estCenterFreqHz = d(); break;
    // Limited on entry, so the record holds a channel from 0 to kMaxBtChannel: -1 is stored as 0.
    case RESULTS_PARAM_BT_CHANNEL: r.btChannel = std::clamp(i(), 0, MeasResultsDisplay::kMaxBtChannel); break;
    // This id and the next two are accepted and their values read, but the record does not change;
    // without these cases they would throw as unknown.
    case RESULTS_PARAM_UNSHOWN_20: (void)request.GetValue<std::int64_t>(); break;
    case RESULTS_PARAM_UNSHOWN_21:
    case RESULTS_PARAM_UNSHOWN_23: (void)i(); break;
    case RESULTS_PARAM_BT_VERSION: r.btVersion = i(); break;
    // A negative count is stored as 0, so -4 becomes 0; numBits below is taken as it comes.
    case RESULTS_PARAM_FSK_NUM_BITS: r.numFSKBits = std::max(i(), 0); break;
    case RESULTS_PARAM_FRAME_FOUND: r.frameFound = b(); break;
    case RESULTS_PARAM_SHORT_TS_FOUND: r.shortTSFound = b(); break;
    case RESULTS_PARAM_LONG_TS_FOUND: r.longTSFound = b(); break;
    case RESULTS_PARAM_NUM_BITS: r.numBits = i(); break;
    case RESULTS_PARAM_BIT_RATE_CODE: r.bitRateCode = i(); break;
    case RESULTS_PARAM_MODULATION_CODE: r.modulationCode = i(); break;
    default: throw CJError(kUnknownParameterMessage);  // the window rectangle and parent area ids
  }
}

#pragma once

#include <memory>
#include <optional>
#include <type_traits>

#include "core/CJCArrayTD.h"
#include "core/CJSnapshot.h"
#include "core/CWGetSetData.h"

// Request values that both instrument manager threads read the same way.

// The waveform of a transmit-data set: a snapshot, or a block the sender shares.
inline const CJCArrayTD* XmtrWaveform(const CWGetSetData& request) {
  if (request.Holds<CJSnapshot<CJCArrayTD>>()) return request.GetValue<CJSnapshot<CJCArrayTD>>().get();
  return request.GetValue<std::shared_ptr<CJCArrayTD>>().get();
}

// The change record of a single-field set: working (a copy of the transceiver's settings) with every
// part unmarked but the field's, which holds the request's value. visitField(record, paramId, fn)
// calls fn(field, partChanged) for the ids it knows and returns false for the others; none then.
template <class Settings, class VisitField>
std::optional<Settings> SingleFieldChange(Settings working, const CWGetSetData& request, VisitField&& visitField) {
  working.SetAllChanged(false);
  const bool known = visitField(working, request.GetParamId(), [&](auto& field, bool& partChanged) {
    field = request.GetValue<std::remove_reference_t<decltype(field)>>();
    partChanged = true;
  });
  if (!known) return std::nullopt;
  return working;
}

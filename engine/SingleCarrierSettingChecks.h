#pragma once

#include "demod/singlecarrier/CJSingleCarrierChain.h"

// What the single-carrier receivers (PSK/QAM, DVB) refuse when a symbol rate or a roll-off is set,
// whichever way it comes (remote control, a dialog, a settings file), so that no value they cannot
// measure with is ever taken: the rule is one, and its refusals are their messages.

// The receivers take two rates within this as the same rate (the settings' copy-in, the receive
// filter's design, the start-of-frame reference).
inline constexpr double kSymbolRateResolutionHz = 1.0;
// A symbol rate must lie above this: at 20 symbols/s the 1 Hz in which the receivers tell rates
// apart is the whole +-5 % that the clock search spans, so no rate found there is measured.
inline constexpr double kMinSymbolRateSps = kSymbolRateResolutionHz / CJSingleCarrierChain::kDefaultClockSearchSpan;
// ... and at most this: above it a double no longer holds a rate to 1 Hz (2^52 is 4.5036e15).
inline constexpr double kMaxSymbolRateSps = 4.5e15;

inline constexpr char kInvalidSymbolRateSettingMessage[] =
    "Invalid symbol rate: it must be a number above 20 and at most 4.5e15 symbols/s.";
inline constexpr char kInvalidRollOffSettingMessage[] =
    "Invalid filter parameter: the roll-off of a raised-cosine or root-raised-cosine filter must be a number "
    "above 0 and at most 1.";

// Refuses a symbol rate outside the bounds above (NaN and infinities included):
// kInvalidSymbolRateSettingMessage.
void CheckSymbolRateSetting(double symbolRateSps);
// Refuses a roll-off that a receive filter of filterType (a CJRecvFilter type) cannot shape with;
// without a filter the roll-off is not used and anything passes: kInvalidRollOffSettingMessage.
void CheckRollOffSetting(int filterType, float rollOff);

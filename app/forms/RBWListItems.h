#pragma once

#include <array>

// The resolution bandwidths that the RBW lists of the spectrogram and stepped spectrum analyser
// dialogs offer, read in the unit of the RBW's unit button; the user may also type any other value.
inline constexpr std::array<const char*, 30> kRBWListItems{
    "0.01", "0.02", "0.04", "0.05", "0.08", "0.1", "0.2", "0.4", "0.5", "0.8",  "1",    "2",    "4",    "5",    "8",
    "10",   "20",   "40",   "50",   "80",   "100", "200", "400", "500", "800", "1000", "2000", "4000", "5000", "8000"};

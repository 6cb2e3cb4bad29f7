#pragma once

#include <span>

// The built-in tap tables: linear-phase low-pass designs, symmetric about their centre tap, generated
// by scripts/make_filter_tables.py (which states and checks each table's response mask).

inline constexpr int kLowPassNumTaps = 239;

// The taps of low-pass filter type 2..20 or 22, 24, ..., 40, which passes (type + 1) % of the sample
// rate on each side of zero frequency with unit gain at zero; empty for a type without a table.
std::span<const float> LowPassTaps(int filterType);
// The low-pass table of a decimation stage by 2, 3, 5 or 7 (47, 73, 121, 169 taps); empty otherwise.
std::span<const float> DecimationStageTaps(int factor);
// The image-rejection table of an interpolation stage by 2, 3, 5 or 7 (51, 77, 129, 181 taps); empty
// otherwise.
std::span<const float> InterpolationStageTaps(int factor);

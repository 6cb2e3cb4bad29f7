#pragma once

#include <vector>

#include "core/CJComplex.h"

// Maximal-length (PN) bit sequences of a linear feedback shift register, as signal generators play
// them for bit-error references: degree 7 from x^7 + x^6 + 1 (PN127) and degree 8 from
// x^8 + x^6 + x^5 + x^4 + 1 (PN255), the register started at all ones. One period,
// 2^degree - 1 bits; std::invalid_argument for another degree.
std::vector<int> PNBits(int degree);

// numSymbols symbols of symbolType (a SymbolMapper type with a power-of-two number of points) from
// the PN bits of degree played over and over, log2 M bits a symbol, the first bit the most
// significant of the point's index.
std::vector<CJComplex> PNSymbols(int symbolType, int degree, int numSymbols);

#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "core/CJComplex.h"

// Writes the reference files of a bit-error measurement, which the system only reads: a ".bitbin"
// (version 1, bit count, bit rate, two int32 values of 0, one byte per bit) and a ".symbin"
// (version 1, symbol count, symbol rate, time origin, two int32 values of 0, float32 I and Q per
// symbol), little-endian. Throws std::runtime_error when the file cannot be written.
void WriteBitBinFile(const std::string& path, std::span<const std::uint8_t> bits, double bitRateHz);
void WriteSymBinFile(const std::string& path, std::span<const CJComplex> symbols, double symbolRateHz,
                     double timeOriginSec = 0.0);

#pragma once

#include <cstdint>
#include <span>

// The DVB-RCS2 reference waveforms the DVB receiver knows: their modulation, known preamble and
// postamble and payload length.
struct DvbRcs2Waveform {
  int id;              // reference waveform ID
  int symbolType;      // SymbolType of the burst
  int bitsPerSymbol;
  int preambleBits;
  int postambleBits;
  int payloadSymbols;  // symbols that follow the preamble
  // The known bits, most significant bit first: the preamble, the bits of one symbol that belong
  // to neither sequence, then the postamble; the last byte is padded with zeros.
  std::span<const std::uint8_t> pattern;

  [[nodiscard]] int PreambleSymbols() const { return preambleBits / bitsPerSymbol; }
  [[nodiscard]] int PostambleSymbols() const { return postambleBits / bitsPerSymbol; }
};

// The waveform of ID 1, 8 or 11; null for any other ID.
[[nodiscard]] const DvbRcs2Waveform* FindDvbRcs2Waveform(int id);

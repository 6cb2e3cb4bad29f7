/*
 * Each writer fills a fixed-size header, starting from all zeros, at explicit byte offsets and
 * passes it with the body to one shared routine that truncates and writes the file.
 */
#include "support/RefBinFileWriter.h"

#include <fstream>
#include <stdexcept>
#include <vector>

#include "datafiles/BinHeaderFields.h"

namespace {

template <std::size_t N>
void WriteRefBinFile(const std::string& path, const BinHeaderBytes<N>& header, const void* body,
                     std::size_t bodyBytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(header.data()), static_cast<std::streamsize>(header.size()));
  out.write(static_cast<const char*>(body), static_cast<std::streamsize>(bodyBytes));
  // A stream that failed to open or write stays failed, so this one check covers the open and both
  // writes.
  if (!out) throw std::runtime_error("cannot write " + path);
}

}  // namespace

void WriteBitBinFile(const std::string& path, std::span<const std::uint8_t> bits, double bitRateHz) {
  // The fields cover bytes 0 to 15; bytes 16 to 23 keep the zeros of the initialiser.
  BinHeaderBytes<24> header{};
  SetBinHeaderField(header, 0, std::int32_t{1});
  SetBinHeaderField(header, 4, static_cast<std::int32_t>(bits.size()));
  SetBinHeaderField(header, 8, bitRateHz);
  WriteRefBinFile(path, header, bits.data(), bits.size());
}

void WriteSymBinFile(const std::string& path, std::span<const CJComplex> symbols, double symbolRateHz,
                     double timeOriginSec) {
  BinHeaderBytes<32> header{};
  SetBinHeaderField(header, 0, std::int32_t{1});
  SetBinHeaderField(header, 4, static_cast<std::int32_t>(symbols.size()));
  SetBinHeaderField(header, 8, symbolRateHz);
  SetBinHeaderField(header, 16, timeOriginSec);
  std::vector<float> body;
  body.reserve(2 * symbols.size());
  for (const CJComplex& s : symbols) {
    body.push_back(s.re);
    body.push_back(s.im);
  }
  WriteRefBinFile(path, header, body.data(), body.size() * sizeof(float));
}

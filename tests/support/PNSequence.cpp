#include "support/PNSequence.h"

#include <bit>
#include <stdexcept>

#include "support/SymbolMapper.h"

namespace {

// The feedback taps of each degree's polynomial, as powers of x.
std::vector<int> FeedbackTaps(int degree) {
  switch (degree) {
    case 7:
      return {7, 6};
    case 8:
      return {8, 6, 5, 4};
    default:
      throw std::invalid_argument("no PN polynomial of this degree");
  }
}

}  // namespace

std::vector<int> PNBits(int degree) {
  const std::vector<int> taps = FeedbackTaps(degree);
  // Stage s of the register holds register[s - 1]; the last stage is the output.
  std::vector<int> reg(static_cast<std::size_t>(degree), 1);
  std::vector<int> bits((std::size_t{1} << degree) - 1);
  for (int& bit : bits) {
    bit = reg.back();
    int feedback = 0;
    for (const int tap : taps) feedback ^= reg[static_cast<std::size_t>(tap - 1)];
    for (std::size_t s = reg.size() - 1; s > 0; --s) reg[s] = reg[s - 1];
    reg[0] = feedback;
  }
  return bits;
}

std::vector<CJComplex> PNSymbols(int symbolType, int degree, int numSymbols) {
  const SymbolMapper mapper(symbolType);
  const int bitsPerSymbol = std::countr_zero(static_cast<unsigned>(mapper.GetNumPoints()));
  const std::vector<int> bits = PNBits(degree);
  std::vector<int> indices(static_cast<std::size_t>(numSymbols));
  std::size_t next = 0;
  for (int& index : indices) {
    index = 0;
    for (int b = 0; b < bitsPerSymbol; ++b) {
      index = 2 * index + bits[next];
      next = (next + 1) % bits.size();
    }
  }
  return mapper.Map(indices);
}

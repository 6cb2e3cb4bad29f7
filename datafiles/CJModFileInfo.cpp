/*
 * Creates modulation records, copies them according to their kind and translates their symbol
 * code. Copy moves the ranges common to all kinds, then those that KindRanges gives for the
 * source's kind, as plain bytes without interpreting them.
 */
#include "datafiles/CJModFileInfo.h"

#include <algorithm>
#include <bit>
#include <utility>

// The record is the file's bytes; typed access by memcpy reads them as the host stores numbers.
static_assert(std::endian::native == std::endian::little, "modulation records are little-endian");

namespace {

// Byte ranges [first, end) that a copy transfers.
using Range = std::pair<std::size_t, std::size_t>;

// Bytes 12 to 15 and 44 to 47 lie between the ranges, so the target keeps its own reserved bytes.
constexpr std::array<Range, 2> kCommonRanges = {{{0, 12}, {16, 44}}};
constexpr std::array<Range, 2> kWLANaRanges = {{{48, 49}, {52, 56}}};
constexpr std::array<Range, 2> kLTERanges = {{{48, 74}, {76, 96}}};
constexpr std::array<Range, 1> kLFMPulseRanges = {{{48, 80}}};
// The first range ends right after the one-byte field at 72; bytes 73 to 75, before the next field
// at 76, are not copied.
constexpr std::array<Range, 2> kNRRanges = {{{48, 73}, {76, 88}}};
constexpr std::array<Range, 1> kDOCSISRanges = {{{48, 56}}};
// The end is 68 + 5 * 4 = 88, just past the five floats that start at kGamma3.
constexpr std::array<Range, 1> kDVBRanges = {{{48, 88}}};

std::span<const Range> KindRanges(int kind) {
  switch (kind) {
    case CJModFileInfo::KIND_WLANA:
      return kWLANaRanges;
    case CJModFileInfo::KIND_LTE:
      return kLTERanges;
    case CJModFileInfo::KIND_LFM_PULSE:
      return kLFMPulseRanges;
    case CJModFileInfo::KIND_NR:
      return kNRRanges;
    case CJModFileInfo::KIND_DOCSIS:
      return kDOCSISRanges;
    case CJModFileInfo::KIND_DVB:
      return kDVBRanges;
    default:
      // KIND_NONE, KIND_PSK_QAM, KIND_GSM and unknown kinds have no ranges of their own, so Copy
      // moves only their common fields.
      return {};
  }
}

}  // namespace

CJModFileInfo::CJModFileInfo() { Set(kFirstField, 1); }

CJModFileInfo::CJModFileInfo(std::span<const std::byte, kSizeBytes> bytes) {
  std::copy(bytes.begin(), bytes.end(), bytes_.begin());
}

int CJModFileInfo::GetSymbolType() const {
  // Index: the symbol code; value: the SymbolType code.
  static constexpr std::array<int, 23> kTypeOfCode = {
      0, 1, 2, 5, 8, 9, 12, 13, 14, 0, 15, 16, 17, 18, 19, 20, 7, 4, 3, 6, 21, 10, 11};
  const std::int32_t code = Get(kSymbolCode);
  // The code may hold any value, so it is checked before it indexes the table: 3 gives 5, while -1
  // and 23 give 0.
  return code >= 0 && code < static_cast<std::int32_t>(kTypeOfCode.size()) ? kTypeOfCode[code] : 0;
}

void CJModFileInfo::Copy(const CJModFileInfo* source) {
  if (source == nullptr || source == this) return;
  const auto copyRange = [&](const Range& range) {
    std::copy(source->bytes_.begin() + range.first, source->bytes_.begin() + range.second,
              bytes_.begin() + range.first);
  };
  for (const Range& range : kCommonRanges) copyRange(range);
  for (const Range& range : KindRanges(source->GetKind())) copyRange(range);
}

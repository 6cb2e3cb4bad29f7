/*
 * Reads a symbol file in two steps: ReadFileParams tests the header and keeps its values, then
 * ReadFromFile uses those values to size and fill the output block. headerRead_ links the steps; a
 * new name or a failed header read clears it, and the data read then refuses to run. Each step
 * opens the file afresh, so no handle is held between calls. Failures leave as CJError with the
 * method's name passed to CJ_RETHROW_WITH.
 */
#include "datafiles/CJSymBinFile.h"

#include <bit>
#include <cstddef>
#include <span>

#include "core/CJCArrayTD.h"
#include "core/CJError.h"
#include "datafiles/BinHeaderFields.h"
#include "datafiles/CJInputFile.h"

// Samples are read straight into CJComplex memory with no byte swapping, so the host's byte order
// and the struct's size must match the file.
static_assert(std::endian::native == std::endian::little, ".symbin files are little-endian");
static_assert(sizeof(CJComplex) == CJSymBinFile::kSymbolBytes, "symbols are float32 I, Q pairs");

namespace {

constexpr char kSymBinNoNameMessage[] = "Null pointer to file name.";
constexpr char kSymBinOpenMessage[] = "Error opening IQ binary input file.";
constexpr char kSymBinHeaderReadMessage[] = "Error reading the header from a symbol binary file.";
constexpr char kSymBinVersionMessage[] = "Invalid file version for a symbol binary file.";
constexpr char kNumSymbolsMessage[] = "Invalid number of data points for a symbol binary file.";
constexpr char kSymbolRateMessage[] = "Invalid symbol rate for a symbol binary file.";
constexpr char kSymBinNoHeaderMessage[] =
    "Programming error: ReadFileParams() must be called prior to ReadFromFile().";
constexpr char kSymBinDataReadMessage[] = "Error reading the data from a symbol binary file.";

using SymBinHeaderBytes = BinHeaderBytes<CJSymBinFile::kHeaderBytes>;

template <typename T>
T SymBinField(const SymBinHeaderBytes& bytes, std::size_t offset) {
  return BinHeaderField<T>(bytes, offset);
}

// Also tests the version; the file stays open for the caller.
SymBinHeaderBytes OpenSymBinHeader(CJInputFile& file, const char* name) {
  const SymBinHeaderBytes header =
      OpenAndReadBinHeader<CJSymBinFile::kHeaderBytes>(file, name, kSymBinOpenMessage, kSymBinHeaderReadMessage);
  if (SymBinField<std::int32_t>(header, 0) != 1) throw CJError(kSymBinVersionMessage);
  return header;
}

}  // namespace

// Defined here, where CJCArrayTD is a complete type; the header only declares it, and unique_ptr
// needs the full type to delete the block.
CJSymBinFile::CJSymBinFile() = default;
CJSymBinFile::~CJSymBinFile() = default;

void CJSymBinFile::SetFileName(std::string_view name) {
  name_.Set(name);
  headerRead_ = false;
}

void CJSymBinFile::ReadFileParams() {
  try {
    // Cleared first, so a throw below leaves the header marked unread even if an earlier read
    // succeeded. The getters then still return the older values.
    headerRead_ = false;
    if (!name_.IsSet()) throw CJError(kSymBinNoNameMessage);
    CJInputFile file;
    const SymBinHeaderBytes header = OpenSymBinHeader(file, name_.CStr());
    file.Close();
    const auto numSymbols = SymBinField<std::int32_t>(header, 4);
    if (numSymbols < 0) throw CJError(kNumSymbolsMessage);
    const auto symbolRate = SymBinField<double>(header, 8);
    // Written as a negated comparison so that NaN is refused along with zero and negative rates.
    if (!(symbolRate > 0.0)) throw CJError(kSymbolRateMessage);
    numSymbols_ = numSymbols;
    symbolRate_ = symbolRate;
    timeOriginSec_ = SymBinField<double>(header, 16);
    kept24_ = SymBinField<std::int32_t>(header, 24);
    kept28_ = SymBinField<std::int32_t>(header, 28);
    headerRead_ = true;
  }
  CJ_RETHROW_WITH("CJSymBinFile::ReadFileParams")
}

void CJSymBinFile::ReadFromFile() {
  try {
    if (!name_.IsSet()) throw CJError(kSymBinNoNameMessage);
    if (!headerRead_) throw CJError(kSymBinNoHeaderMessage);
    // A file of no symbols cannot give a block.
    if (numSymbols_ == 0) throw CJError(QERR_ALLOC, "CJArrayMath::AllocFloat");
    CJInputFile file;
    // Opens the file and tests the version again, but the header's other fields are dropped:
    // count, rate and origin stay those of ReadFileParams.
    static_cast<void>(OpenSymBinHeader(file, name_.CStr()));
    // A short file is refused before its count is allocated.
    const std::int64_t wanted =
        static_cast<std::int64_t>(kHeaderBytes) + std::int64_t{numSymbols_} * kSymbolBytes;
    // Three symbols need 32 + 3 * 8 = 56 bytes. The sum is made in 64 bits because a large int32
    // count times 8 exceeds 32 bits. Extra bytes behind the symbols are accepted.
    if (file.Size() < wanted) throw CJError(kSymBinDataReadMessage);
    work_.resize(static_cast<std::size_t>(numSymbols_));
    const std::span<std::byte> destination = std::as_writable_bytes(std::span(work_));
    if (file.ReadAt(kHeaderBytes, destination) != destination.size()) {
      throw CJError(kSymBinDataReadMessage);
    }
    file.Close();
    // A block that was not taken is refilled in place, so a pointer from GetSymbols sees the new
    // data. After TakeSymbols a new block is made, and the caller's block is left alone.
    if (!symbols_) symbols_ = std::make_unique<CJCArrayTD>();
    symbols_->Set(work_.data(), numSymbols_, symbolRate_, timeOriginSec_);
  }
  CJ_RETHROW_WITH("CJSymBinFile::ReadFromFile")
}

std::unique_ptr<CJCArrayTD> CJSymBinFile::TakeSymbols() { return std::move(symbols_); }

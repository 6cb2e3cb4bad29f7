/*
 * Loads reference bits in two passes over the file. ReadFileParams checks the header and keeps its
 * values; ReadFromFile opens the file again and uses the kept count and rate to size, fill and
 * label the array. headerRead_ links the two: it is set only after a complete header read and
 * withdrawn by a new name. TakeBits then passes the array to the caller.
 */
#include "datafiles/CJBitBinFile.h"

#include <bit>
#include <cstddef>
#include <span>

#include "core/CJChArrayTD.h"
#include "core/CJError.h"
#include "datafiles/BinHeaderFields.h"
#include "datafiles/CJInputFile.h"

// No step here swaps bytes, so a build for a big-endian host is stopped.
static_assert(std::endian::native == std::endian::little, ".bitbin files are little-endian");

namespace {

constexpr char kBitBinNoNameMessage[] = "Null pointer to file name.";
constexpr char kBitBinOpenMessage[] = "Error opening BitBin input file.";
constexpr char kBitBinHeaderReadMessage[] = "Error reading the header from a BitBin file.";
constexpr char kBitBinVersionMessage[] = "Invalid file version for a BitBin file.";
constexpr char kNumBitsMessage[] = "Invalid number of bits for a BitBin file.";
constexpr char kBitBinNoHeaderMessage[] =
    "Programming error: ReadFileParams() must be called prior to ReadFromFile().";
constexpr char kBitsReadMessage[] = "Error reading the bits from a BitBin file.";

using BitBinHeaderBytes = BinHeaderBytes<CJBitBinFile::kHeaderBytes>;

template <typename T>
T BitBinField(const BitBinHeaderBytes& bytes, std::size_t offset) {
  return BinHeaderField<T>(bytes, offset);
}

BitBinHeaderBytes OpenBitBinHeader(CJInputFile& file, const char* name) {
  return OpenAndReadBinHeader<CJBitBinFile::kHeaderBytes>(file, name, kBitBinOpenMessage, kBitBinHeaderReadMessage);
}

}  // namespace

// Constructor and destructor are defined here because the unique_ptr member needs the complete
// CJChArrayTD, which the header only declares.
CJBitBinFile::CJBitBinFile() = default;
CJBitBinFile::~CJBitBinFile() = default;

void CJBitBinFile::SetFileName(std::string_view name) {
  name_.Set(name);
  headerRead_ = false;
}

void CJBitBinFile::ReadFileParams() {
  try {
    // Results are reset before the file is opened, so after a failure the getters do not show the
    // values of an earlier file.
    headerRead_ = false;
    numBits_ = 0;
    bitRate_ = 0.0;
    kept16_ = 0;
    kept20_ = 0;
    CJInputFile file;
    const BitBinHeaderBytes header = OpenBitBinHeader(file, name_.CStr());
    if (BitBinField<std::int32_t>(header, 0) != 1) throw CJError(kBitBinVersionMessage);
    file.Close();
    const auto numBits = BitBinField<std::int32_t>(header, 4);
    // A negative count would turn into a huge size when cast in ReadFromFile. Zero passes here, so
    // such a header can be inspected, but ReadFromFile refuses it.
    if (numBits < 0) throw CJError(kNumBitsMessage);
    numBits_ = numBits;
    bitRate_ = BitBinField<double>(header, 8);
    kept16_ = BitBinField<std::int32_t>(header, 16);
    kept20_ = BitBinField<std::int32_t>(header, 20);
    headerRead_ = true;
  }
  CJ_RETHROW_WITH("CJBitBinFile::ReadFileParams")
}

void CJBitBinFile::ReadFromFile() {
  try {
    if (!name_.IsSet()) throw CJError(kBitBinNoNameMessage);
    if (!headerRead_) throw CJError(kBitBinNoHeaderMessage);
    CJInputFile file;
    // Reopens the file and requires a readable header again, but drops its bytes: the count and
    // rate come from ReadFileParams.
    static_cast<void>(OpenBitBinHeader(file, name_.CStr()));
    // An empty bit file gives no bits, and a short one is refused before its count is allocated.
    const auto wanted = static_cast<std::int64_t>(kHeaderBytes) + numBits_;
    // A count of 1000 needs at least 1024 bytes; extra bytes at the end are accepted. The sum is
    // 64-bit, so the largest int32 count cannot overflow it.
    if (numBits_ == 0 || file.Size() < wanted) throw CJError(kBitsReadMessage);
    // The array is reused between reads, unless TakeBits has given it away.
    if (!bits_) bits_ = std::make_unique<CJChArrayTD>();
    bits_->SetSize(numBits_);
    const std::span<std::byte> destination(reinterpret_cast<std::byte*>(bits_->GetData()),
                                           static_cast<std::size_t>(numBits_));
    if (file.ReadAt(kHeaderBytes, destination) != destination.size()) {
      throw CJError(kBitsReadMessage);
    }
    bits_->SetSampleRate(bitRate_);
  }
  CJ_RETHROW_WITH("CJBitBinFile::ReadFromFile")
}

// The move leaves bits_ null, so the next ReadFromFile makes a new array and does not touch the
// one handed out.
std::unique_ptr<CJChArrayTD> CJBitBinFile::TakeBits() { return std::move(bits_); }

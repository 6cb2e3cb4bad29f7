/*
 * Builds small binary files byte by byte, writes them to a temporary folder and reads them back
 * with CJBitBinFile and CJSymBinFile. Both readers need the same order of calls: set the name,
 * read the header with ReadFileParams(), load the body with ReadFromFile(), then take the block.
 * The error tests spoil a file or leave out a step, and compare the message and the trail of
 * functions. A new name drops the header that was read, so the order starts again.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core/CJCArrayTD.h"
#include "core/CJChArrayTD.h"
#include "core/CJError.h"
#include "datafiles/CJBitBinFile.h"
#include "datafiles/CJSymBinFile.h"
#include "support/ErrorExpectations.h"
#include "support/TempFolder.h"

namespace {

// Appends the value's raw bytes in the machine's own byte order. Fields put one after another have
// no padding between them, unlike a struct written whole.
template <typename T>
void Put(std::string& bytes, T value) {
  char raw[sizeof(T)];
  std::memcpy(raw, &value, sizeof(T));
  bytes.append(raw, sizeof(T));
}

// A ".bitbin" file byte by byte: header, then bodyBits bytes of the pattern 0, 1, 1, 0, ...
std::string BitBin(std::int32_t version, std::int32_t numBits, double bitRate, int bodyBits) {
  // The header takes 4 + 4 + 8 + 4 + 4 = 24 bytes. The count in it is independent of bodyBits, so
  // a test can make the two disagree.
  std::string bytes;
  Put(bytes, version);
  Put(bytes, numBits);
  Put(bytes, bitRate);
  // These two values equal their own byte offsets in the header, 16 and 20, so a reader that swaps
  // or misplaces them returns a wrong number.
  Put(bytes, std::int32_t{16});
  Put(bytes, std::int32_t{20});
  // One byte per bit. (k + 1) / 2 is 0, 1, 1, 2, 2, 3 for k = 0 to 5, so the pattern 0, 1, 1, 0
  // repeats every four bytes and shows up a shift by one.
  for (int k = 0; k < bodyBits; ++k) bytes.push_back(static_cast<char>(((k + 1) / 2) % 2));
  return bytes;
}

// A ".symbin" file byte by byte: header, then bodySymbols symbols k + 0.5 j k.
std::string SymBin(std::int32_t version, std::int32_t numSymbols, double symbolRate,
                   int bodySymbols) {
  // The time origin makes this header 8 bytes longer than the bit file's: 4 + 4 + 8 + 8 + 4 + 4 =
  // 32 bytes, with the last two values again equal to their offsets, 24 and 28.
  std::string bytes;
  Put(bytes, version);
  Put(bytes, numSymbols);
  Put(bytes, symbolRate);
  Put(bytes, -1.5e-3);
  Put(bytes, std::int32_t{24});
  Put(bytes, std::int32_t{28});
  // Each symbol is two 4-byte floats, real part first. Small k and 0.5 k are exact in a float, so
  // the tests can compare with equality.
  for (int k = 0; k < bodySymbols; ++k) {
    Put(bytes, static_cast<float>(k));
    Put(bytes, 0.5f * static_cast<float>(k));
  }
  return bytes;
}

constexpr char kNoHeader[] =
    "Programming error: ReadFileParams() must be called prior to ReadFromFile().";

class CJRefBinFilesTest : public ::testing::Test {
 protected:
  // The same name gives the same path, so files needed together in one test must have different
  // names.
  std::string Make(const char* name, const std::string& bytes) {
    const std::string path = (tmp_.Path() / name).string();
    TempFolder::Write(path, bytes);
    return path;
  }
  TempFolder tmp_;
};

TEST_F(CJRefBinFilesTest, ValidFilesReadWithTheirHeaders) {
  CJBitBinFile bits;
  bits.SetFileName(Make("a.bitbin", BitBin(1, 1000, 2.5e6, 1000)));
  bits.ReadFileParams();
  EXPECT_EQ(bits.GetNumBits(), 1000);
  EXPECT_EQ(bits.GetKeptValue16(), 16);
  EXPECT_EQ(bits.GetKeptValue20(), 20);
  bits.ReadFromFile();
  // The caller owns the block from here on.
  std::unique_ptr<CJChArrayTD> out = bits.TakeBits();
  ASSERT_EQ(out->GetNumPoints(), 1000);
  EXPECT_EQ(out->GetSampleRate(), 2.5e6);
  for (int k = 0; k < 1000; ++k) ASSERT_EQ(out->GetData()[k], ((k + 1) / 2) % 2) << k;

  CJSymBinFile symbols;
  symbols.SetFileName(Make("a.symbin", SymBin(1, 300, 1.0e5, 300)));
  symbols.ReadFileParams();
  EXPECT_EQ(symbols.GetKeptValue24(), 24);
  EXPECT_EQ(symbols.GetKeptValue28(), 28);
  symbols.ReadFromFile();
  std::unique_ptr<CJCArrayTD> block = symbols.TakeSymbols();
  ASSERT_EQ(block->GetNumPoints(), 300);
  EXPECT_EQ(block->GetSampleRate(), 1.0e5);
  EXPECT_EQ(block->GetTimeOrigin(), -1.5e-3);
  for (int k = 0; k < 300; ++k) {
    ASSERT_EQ(block->GetData()[k].re, static_cast<float>(k)) << k;
    ASSERT_EQ(block->GetData()[k].im, 0.5f * static_cast<float>(k)) << k;
  }
  // A second read into a new block after the first was taken.
  symbols.ReadFromFile();
  // The header is still valid after TakeSymbols(), so this read needed no second ReadFileParams().
  EXPECT_EQ(symbols.GetSymbols()->GetNumPoints(), 300);
}

TEST_F(CJRefBinFilesTest, BadBitFilesAreRefused) {
  // The argument stands for functions below ReadFileParams() in the trail; the cases here pass
  // none, as the header errors are raised in that function itself.
  const auto params = [](const std::string& trail) { return trail + "CJBitBinFile::ReadFileParams\n"; };
  // Runs both steps. A trail that names only ReadFromFile therefore also shows that the header was
  // accepted.
  const auto read = [](const std::string& path) {
    CJBitBinFile f;
    f.SetFileName(path);
    f.ReadFileParams();
    f.ReadFromFile();
  };
  const auto header = [](const std::string& path) {
    CJBitBinFile f;
    f.SetFileName(path);
    f.ReadFileParams();
  };
  const std::string fromRead = "CJBitBinFile::ReadFromFile\n";
  const std::string v2 = Make("v2.bitbin", BitBin(2, 4, 1.0, 4));
  // One byte less than the 24-byte header.
  const std::string shortHeader = Make("h.bitbin", BitBin(1, 4, 1.0, 0).substr(0, 23));
  const std::string negative = Make("n.bitbin", BitBin(1, -1, 1.0, 0));
  const std::string oneShort = Make("s.bitbin", BitBin(1, 1000, 1.0, 999));
  const std::string empty = Make("e.bitbin", BitBin(1, 0, 1.0, 0));
  // The header promises 2147483647 bits and 3 bytes follow. The expected error is the ordinary
  // read error, not one about memory.
  const std::string huge = Make("g.bitbin", BitBin(1, 0x7fffffff, 1.0, 3));
  const std::string valid = Make("ok.bitbin", BitBin(1, 4, 1.0, 4));
  // The case without a name has no header either, and the name is what gets reported, so that
  // check must come first.
  const ExpectedError cases[] = {
      {"version 2", [&] { header(v2); }, 0, "Invalid file version for a BitBin file.", params("")},
      {"missing", [&] { header((tmp_.Path() / "none.bitbin").string()); }, 0,
       "Error opening BitBin input file.", params("")},
      {"short header", [&] { header(shortHeader); }, 0,
       "Error reading the header from a BitBin file.", params("")},
      {"negative count", [&] { header(negative); }, 0, "Invalid number of bits for a BitBin file.",
       params("")},
      {"one short", [&] { read(oneShort); }, 0, "Error reading the bits from a BitBin file.",
       fromRead},
      {"zero bits", [&] { read(empty); }, 0, "Error reading the bits from a BitBin file.",
       fromRead},
      {"huge count", [&] { read(huge); }, 0, "Error reading the bits from a BitBin file.",
       fromRead},
      {"no header read",
       [&] {
         CJBitBinFile f;
         // The file is valid, which leaves the skipped ReadFileParams() as the only cause of the
         // error.
         f.SetFileName(valid);
         f.ReadFromFile();
       },
       0, kNoHeader, fromRead},
      {"no name", [] { CJBitBinFile().ReadFromFile(); }, 0, "Null pointer to file name.",
       fromRead},
  };
  ExpectErrors(cases);
}

TEST_F(CJRefBinFilesTest, BadSymbolFilesAreRefused) {
  const std::string params = "CJSymBinFile::ReadFileParams\n";
  const std::string fromRead = "CJSymBinFile::ReadFromFile\n";
  const auto read = [](const std::string& path) {
    CJSymBinFile f;
    f.SetFileName(path);
    f.ReadFileParams();
    f.ReadFromFile();
  };
  const auto header = [](const std::string& path) {
    CJSymBinFile f;
    f.SetFileName(path);
    f.ReadFileParams();
  };
  const std::string v2 = Make("v2.symbin", SymBin(2, 4, 1.0, 4));
  // The rate is checked while the header is read, so this file fails before its four good symbols
  // matter.
  const std::string zeroRate = Make("r.symbin", SymBin(1, 4, 0.0, 4));
  const std::string negative = Make("n.symbin", SymBin(1, -3, 1.0, 0));
  // One byte less than the 32-byte header.
  const std::string shortHeader = Make("h.symbin", SymBin(1, 4, 1.0, 0).substr(0, 31));
  const std::string oneShort = Make("s.symbin", SymBin(1, 100, 1.0, 99));
  const std::string empty = Make("e.symbin", SymBin(1, 0, 1.0, 0));
  const std::string huge = Make("g.symbin", SymBin(1, 0x7fffffff, 1.0, 2));
  const std::string valid = Make("ok.symbin", SymBin(1, 4, 1.0, 4));
  // Trails list the innermost function first. Zero symbols pass the header check and fail in
  // AllocFloat with error 1 and its own text, whereas zero bits give the plain read error of the
  // bit file.
  const ExpectedError cases[] = {
      {"version 2", [&] { header(v2); }, 0, "Invalid file version for a symbol binary file.",
       params},
      {"zero rate", [&] { header(zeroRate); }, 0, "Invalid symbol rate for a symbol binary file.",
       params},
      {"negative count", [&] { header(negative); }, 0,
       "Invalid number of data points for a symbol binary file.", params},
      {"short header", [&] { header(shortHeader); }, 0,
       "Error reading the header from a symbol binary file.", params},
      {"missing", [&] { header((tmp_.Path() / "none.symbin").string()); }, 0,
       "Error opening IQ binary input file.", params},
      {"no name", [] { CJSymBinFile().ReadFileParams(); }, 0, "Null pointer to file name.", params},
      {"one short", [&] { read(oneShort); }, 0, "Error reading the data from a symbol binary file.",
       fromRead},
      {"huge count", [&] { read(huge); }, 0, "Error reading the data from a symbol binary file.",
       fromRead},
      {"zero symbols", [&] { read(empty); }, 1, CJError(1).GetMessage(),
       "CJArrayMath::AllocFloat\n" + fromRead},
      {"no header read",
       [&] {
         CJSymBinFile f;
         f.SetFileName(valid);
         f.ReadFromFile();
       },
       0, kNoHeader, fromRead},
  };
  ExpectErrors(cases);
}

TEST_F(CJRefBinFilesTest, ANewNameForgetsTheHeader) {
  CJSymBinFile f;
  f.SetFileName(Make("a.symbin", SymBin(1, 4, 1.0, 4)));
  f.ReadFileParams();
  // The two files differ in length, 4 and 8 symbols, so a header kept from the first would
  // describe the second wrongly.
  f.SetFileName(Make("b.symbin", SymBin(1, 8, 1.0, 8)));
  EXPECT_FALSE(f.IsHeaderRead());
  // The file exists and is valid, but the read must still be refused until ReadFileParams() runs
  // for the new name.
  EXPECT_EQ(CatchCJError([&] { f.ReadFromFile(); }).GetMessage(), kNoHeader);
}

}  // namespace

/*
 * Picks a file writer by a name's extension and hands it a whole block. Write asks KindOf for the
 * kind, which the extension table and the kinds given at construction decide together.
 * UnsupportedMessage filters the same table in the same way, so a refusal lists just the
 * extensions that KindOf accepts. The writers are local to one call, so nothing carries over from
 * one save to the next.
 */
#include "datafiles/CJIQDataFileWriter.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <filesystem>
#include <utility>

#include "core/CJArrayMath.h"
#include "core/CJCArrayTD.h"
#include "core/CJError.h"
#include "datafiles/CJADIVSATxtFile.h"
#include "datafiles/CJIQBinFile.h"
#include "datafiles/CJIQTxtFile.h"
#include "datafiles/CJRSWvdhFile.h"
#include "datafiles/CJWriteRSWvFile.h"

namespace {

struct IQDataFileExtension {
  IQDataFileKind kind;
  std::string_view extension;  // lower case, with its dot
};

// Two rows share RSWvdh, so either extension selects the pair. The row order is also the order of
// the extensions in the refusal message, whatever the order of kinds_.
constexpr std::array<IQDataFileExtension, 6> kIQDataFileExtensions{{
    {IQDataFileKind::IQBin, ".iqbin"},
    {IQDataFileKind::IQTxt, ".iqtxt"},
    {IQDataFileKind::RSWvdh, ".wvd"},
    {IQDataFileKind::RSWvdh, ".wvh"},
    {IQDataFileKind::RSWv, ".wv"},
    {IQDataFileKind::ADIVSATxt, ".txt"},
}};

std::string LowerIQDataExtension(std::string_view name) {
  // A bare ".iqbin" counts as a file name without an extension, so it gives an empty string here
  // and matches no row.
  std::string extension = std::filesystem::path(name).filename().extension().string();
  // tolower is undefined for negative values other than EOF, which UTF-8 bytes can be where char
  // is signed; hence the unsigned char parameter.
  std::ranges::transform(extension, extension.begin(),
                         [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return extension;
}

void WriteRSWvdhPair(const CJCArrayTD& block, const std::string& name) {
  const std::span<const CJComplex> points = block.GetSpan();
  CJRSWvdhFile file;
  file.SetScaleFactor(
      CJRSWvdhFile::CalcScaleFactor(CJArrayMath::FindMaxMag(points.data(), static_cast<int>(points.size()))));
  file.SetSampleRate(block.GetSampleRate());
  file.SetCenterFreq(block.GetCenterFreq());
  file.SetFileName(name);
  file.WriteHeader();
  file.WriteData(block);
  file.CloseDataFile();
}

void WriteRSWv(const CJCArrayTD& block, const std::string& name) {
  CJWriteRSWvFile file;
  file.SetSampleRate(block.GetSampleRate());
  file.SetCenterFreq(block.GetCenterFreq());
  file.SetFileName(name);
  file.WriteHeader();
  file.WriteData(block);
}

}  // namespace

CJIQDataFileWriter::CJIQDataFileWriter(std::vector<IQDataFileKind> kinds) : kinds_(std::move(kinds)) {}

std::optional<IQDataFileKind> CJIQDataFileWriter::KindOf(std::string_view name) const {
  const std::string extension = LowerIQDataExtension(name);
  for (const IQDataFileExtension& known : kIQDataFileExtensions) {
    // A known extension whose kind is not in kinds_ is passed over just like an unknown one.
    if (known.extension == extension && std::ranges::find(kinds_, known.kind) != kinds_.end()) return known.kind;
  }
  return std::nullopt;
}

std::string CJIQDataFileWriter::UnsupportedMessage() const {
  std::vector<std::string_view> extensions;
  for (const IQDataFileExtension& known : kIQDataFileExtensions) {
    if (std::ranges::find(kinds_, known.kind) != kinds_.end()) extensions.push_back(known.extension);
  }
  std::string message = "Unsupported file type. Use ";
  for (std::size_t i = 0; i < extensions.size(); ++i) {
    // With three extensions, i = 1 gives ", " and i = 2, the last, gives " or ", as in ".iqbin,
    // .iqtxt or .txt".
    if (i > 0) message += i + 1 == extensions.size() ? " or " : ", ";
    message += extensions[i];
  }
  return message + ".";
}

void CJIQDataFileWriter::Write(const CJCArrayTD& block, const std::string& name) const {
  try {
    if (name.empty()) throw CJError("Null pointer to file name.");
    const std::optional<IQDataFileKind> kind = KindOf(name);
    if (!kind) throw CJError(UnsupportedMessage());
    // There is no default case: a kind added to the enum and the table but not here would return
    // normally with nothing saved.
    switch (*kind) {
      case IQDataFileKind::IQBin: {
        CJIQBinFile file;
        file.SetFileName(name);
        file.WriteToFile(block);
        break;
      }
      case IQDataFileKind::IQTxt: {
        CJIQTxtFile file;
        file.SetFileName(name);
        file.WriteToFile(block);
        break;
      }
      case IQDataFileKind::RSWvdh: WriteRSWvdhPair(block, name); break;
      case IQDataFileKind::RSWv: WriteRSWv(block, name); break;
      case IQDataFileKind::ADIVSATxt: {
        CJADIVSATxtFile file;
        file.SetFileName(name);
        file.WriteToFile(block);
        break;
      }
    }
  }
  CJ_RETHROW_WITH("CJIQDataFileWriter::Write")
}

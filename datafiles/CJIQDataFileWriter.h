#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

class CJCArrayTD;

// The IQ data files a window can save its block to.
enum class IQDataFileKind {
  IQBin,      // ".iqbin", version 2
  IQTxt,      // ".iqtxt"
  RSWvdh,     // ".wvd" or ".wvh": the R&S header and data pair, scaled from the block's peak
  RSWv,       // ".wv"
  ADIVSATxt,  // ".txt", ADI's VSA text layout
};

// Saves a whole block with exactly one of the file writers, chosen by the final extension of the
// name's last path component, compared without case: "x.iqbin.txt" is a VSA text file only, and a
// folder named "run.txt" does not make "run.txt/x.iqbin" a text file. Each writer puts its file in
// place only once it is complete.
class CJIQDataFileWriter {
 public:
  // The kinds this saver writes, in the order its refusal lists their extensions.
  explicit CJIQDataFileWriter(std::vector<IQDataFileKind> kinds);

  // The kind that writes name; none for an extension outside the saver's kinds.
  [[nodiscard]] std::optional<IQDataFileKind> KindOf(std::string_view name) const;
  // Writes block under name: "Null pointer to file name." for an empty name, "Unsupported file
  // type." followed by the extensions it writes for any other name (nothing is written), the
  // writers' own errors. Trail "CJIQDataFileWriter::Write".
  void Write(const CJCArrayTD& block, const std::string& name) const;
  // "Unsupported file type. Use .iqbin or .iqtxt.": the refusal of a name this saver does not write.
  [[nodiscard]] std::string UnsupportedMessage() const;

 private:
  std::vector<IQDataFileKind> kinds_;
};

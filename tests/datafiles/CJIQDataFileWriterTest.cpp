// Saving a block as IQ data: which writer a name chooses (or the refusal), and that every file
// written reads back through the system's own reader as the block.
#include "datafiles/CJIQDataFileWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "core/CJCArrayTD.h"
#include "datafiles/CJADIVSATxtFile.h"
#include "datafiles/CJDataFileInfo.h"
#include "datafiles/CJIQBinFile.h"
#include "datafiles/CJIQTxtFile.h"
#include "datafiles/CJRSWvdhFile.h"
#include "datafiles/CJReadRSWvFile.h"
#include "support/ErrorExpectations.h"
#include "support/TempFolder.h"

namespace {

// The order matters for the refusal text: a writer made from this list names the extensions in the
// same sequence, from .iqbin to .txt.
const std::vector<IQDataFileKind> kWaveformKinds{IQDataFileKind::IQBin, IQDataFileKind::IQTxt,
                                                 IQDataFileKind::RSWvdh, IQDataFileKind::RSWv,
                                                 IQDataFileKind::ADIVSATxt};

// The largest component is 0.8, in the second sample. ExpectSameSamples uses this number to undo
// the scaling of .wv files, so a change of the values here must be matched there.
std::unique_ptr<CJCArrayTD> EightSamples() {
  const std::vector<CJComplex> points{{0.5F, -0.25F}, {0.0F, 0.8F},  {-0.7F, 0.1F}, {0.25F, 0.25F},
                                      {-0.1F, -0.6F}, {0.3F, 0.0F},  {0.05F, 0.4F}, {-0.2F, -0.2F}};
  auto block = std::make_unique<CJCArrayTD>();
  block->Set(points.data(), static_cast<int>(points.size()), 2.0e6, 0.0);
  block->SetCenterFreq(915.0e6);
  return block;
}

// The .iqtxt samples: nothing in the system reads them, so they are parsed here after the four
// header lines that the system's reader checks.
std::vector<CJComplex> IQTxtSamples(const std::filesystem::path& path) {
  std::istringstream text(TempFolder::Read(path));
  std::string line;
  // Skips the header lines; the loop below then reads pairs until the text ends or something other
  // than a number follows.
  for (int i = 0; i < 4; ++i) std::getline(text, line);
  std::vector<CJComplex> samples;
  float i = 0.0F;
  float q = 0.0F;
  while (text >> i >> q) samples.emplace_back(i, q);
  return samples;
}

// What the system reads back from a file of the kind, as samples with their rate.
std::unique_ptr<CJCArrayTD> ReadBack(IQDataFileKind kind, const std::string& name) {
  auto owned = std::make_unique<CJCArrayTD>();
  CJCArrayTD& block = *owned;
  CJDataFileInfo info;
  // Each branch reads the header or the description before the samples, since the readers take the
  // layout and rate from it. The block is filled by the reader itself except for .iqtxt, where it
  // is put together here.
  switch (kind) {
    case IQDataFileKind::IQBin: {
      CJIQBinFile file;
      file.SetFileName(name);
      file.GetFileInfo(info);
      file.ReadFromFile(false, 0, 0, block);
      break;
    }
    case IQDataFileKind::IQTxt: {
      CJIQTxtFile file;
      file.GetFileInfo(name, info);
      const std::vector<CJComplex> samples = IQTxtSamples(name);
      // Compares the sample count that the reader reports with the pairs really found in the text,
      // so a wrong header is noticed even though the samples are parsed separately.
      EXPECT_EQ(info.numSamples, static_cast<std::int64_t>(samples.size()));
      block.Set(samples.data(), static_cast<int>(samples.size()), info.sampleRateHz, 0.0);
      break;
    }
    case IQDataFileKind::RSWvdh: {
      CJRSWvdhFile file;
      file.SetFileName(name);
      file.GetFileInfo(info);
      file.ReadData(false, 0, 0, block);
      break;
    }
    case IQDataFileKind::RSWv: {
      CJReadRSWvFile file;
      file.SetFileName(name);
      file.GetFileInfo(info);
      file.ReadData(false, 0, 0, block);
      break;
    }
    case IQDataFileKind::ADIVSATxt: {
      CJADIVSATxtFile file;
      file.SetFileName(name);
      file.ReadHeader();
      file.ReadData(block);
      break;
    }
  }
  return owned;
}

// The .wv file holds the block normalised to its largest component; the others hold its values.
void ExpectSameSamples(IQDataFileKind kind, const CJCArrayTD& written, const CJCArrayTD& read) {
  // Stops this helper on a length mismatch, because the loop below indexes both blocks up to the
  // written length.
  ASSERT_EQ(read.GetNumPoints(), written.GetNumPoints());
  EXPECT_NEAR(read.GetSampleRate(), written.GetSampleRate(), 1e-3);
  // In a .wv file the largest component 0.8 is stored as full scale 1.0. A written 0.5 therefore
  // reads back as 0.625, and 0.625 * 0.8 gives 0.5 again.
  const float scale = kind == IQDataFileKind::RSWv ? 0.8F : 1.0F;
  // 16-bit files: one step of the full scale (about 1.41 x peak for .wvd, the peak for .wv); the
  // .wvh reference level has two decimals, which scale every value by up to 0.06 %.
  const float step = kind == IQDataFileKind::RSWvdh ? 1.5F / 32767.0F
                     : kind == IQDataFileKind::RSWv ? 1.0F / 32767.0F
                                                    : 1e-6F;
  // This error grows with the value, unlike the fixed step. For 0.8 in a .wvd file the tolerance
  // is about 0.00005 + 0.00048 = 0.00053.
  const float levelRounding = kind == IQDataFileKind::RSWvdh ? 6e-4F : 0.0F;
  for (int i = 0; i < written.GetNumPoints(); ++i) {
    const CJComplex expected = written.GetData()[i];
    EXPECT_NEAR(read.GetData()[i].re * scale, expected.re, step + levelRounding * std::fabs(expected.re)) << i;
    EXPECT_NEAR(read.GetData()[i].im * scale, expected.im, step + levelRounding * std::fabs(expected.im)) << i;
  }
}

// Saves the same block under each name, reads it back and checks which files appeared. Both
// "a.wvd" and "a.wvh" must produce the same pair. "a.iqbin.txt" is a text file because only the
// last extension counts, and "run.txt/a.iqbin" is binary because the folder's name does not count.
TEST(CJIQDataFileWriter, TheFinalExtensionChoosesExactlyOneWriter) {
  TempFolder folder;
  // A folder with a known extension in its name. It must exist before the last case saves into it,
  // and the clean-up after each case leaves it in place.
  std::filesystem::create_directory(folder.Path() / "run.txt");
  const CJIQDataFileWriter writer(kWaveformKinds);
  const auto owned = EightSamples();
  const CJCArrayTD& block = *owned;
  struct Case {
    const char* name;
    IQDataFileKind kind;
    std::vector<const char*> files;  // every file the save leaves in the folder
  };
  const std::vector<Case> cases{
      {"a.iqbin", IQDataFileKind::IQBin, {"a.iqbin"}},
      {"A.IQTXT", IQDataFileKind::IQTxt, {"A.IQTXT"}},
      {"a.wvd", IQDataFileKind::RSWvdh, {"a.wvd", "a.wvh"}},
      {"a.wvh", IQDataFileKind::RSWvdh, {"a.wvd", "a.wvh"}},
      {"a.wv", IQDataFileKind::RSWv, {"a.wv"}},
      {"a.txt", IQDataFileKind::ADIVSATxt, {"a.txt"}},
      {"a.iqbin.txt", IQDataFileKind::ADIVSATxt, {"a.iqbin.txt"}},
      {"run.txt/a.iqbin", IQDataFileKind::IQBin, {"run.txt/a.iqbin"}},
  };
  for (const Case& c : cases) {
    const std::filesystem::path path = folder.Path() / c.name;
    EXPECT_EQ(writer.KindOf(path.string()), c.kind) << c.name;
    writer.Write(block, path.string());
    for (const char* file : c.files) EXPECT_TRUE(std::filesystem::is_regular_file(folder.Path() / file)) << c.name;
    // The pair is read through its .wvh file, whichever of the two names was given for the save.
    const std::string readName = c.kind == IQDataFileKind::RSWvdh ? (folder.Path() / "a.wvh").string() : path.string();
    ExpectSameSamples(c.kind, block, *ReadBack(c.kind, readName));
    // The first format is never written over: the VSA text file is the only file of its save.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder.Path())) {
      if (!entry.is_regular_file()) continue;
      // The path relative to the folder has the form used in the table, so a file inside the
      // subfolder is compared as "run.txt/a.iqbin".
      const std::string written = std::filesystem::relative(entry.path(), folder.Path()).string();
      EXPECT_NE(std::find(c.files.begin(), c.files.end(), written), c.files.end()) << c.name << ": " << written;
    }
    // Removes the files in the subfolder and then those beside it. The next case accepts only its
    // own files, so anything left over would make it fail.
    for (const auto& entry : std::filesystem::directory_iterator(folder.Path() / "run.txt")) {
      std::filesystem::remove(entry.path());
    }
    for (const auto& entry : std::filesystem::directory_iterator(folder.Path())) {
      if (entry.is_regular_file()) std::filesystem::remove(entry.path());
    }
  }
}

// The refusal must come before any file is created, so the folder is still empty after all the
// cases.
TEST(CJIQDataFileWriter, OtherNamesAreRefusedAndWriteNothing) {
  TempFolder folder;
  const auto owned = EightSamples();
  const CJCArrayTD& block = *owned;
  const CJIQDataFileWriter waveform(kWaveformKinds);
  // This writer knows two kinds only. It refuses "c.txt", which the other writer would save as a
  // text file, and its message offers just the two extensions it takes.
  const CJIQDataFileWriter correlation({IQDataFileKind::IQBin, IQDataFileKind::IQTxt});
  const std::string dat = (folder.Path() / "a.dat").string();
  const std::string txt = (folder.Path() / "c.txt").string();
  const ExpectedError cases[] = {
      {"a.dat", [&] { waveform.Write(block, dat); }, 0,
       "Unsupported file type. Use .iqbin, .iqtxt, .wvd, .wvh, .wv or .txt.", "CJIQDataFileWriter::Write\n"},
      {"c.txt", [&] { correlation.Write(block, txt); }, 0, "Unsupported file type. Use .iqbin or .iqtxt.",
       "CJIQDataFileWriter::Write\n"},
      {"empty", [&] { waveform.Write(block, ""); }, 0, "Null pointer to file name.", "CJIQDataFileWriter::Write\n"},
  };
  ExpectErrors(cases);
  EXPECT_TRUE(std::filesystem::is_empty(folder.Path()));
  EXPECT_EQ(correlation.KindOf("c.iqtxt"), IQDataFileKind::IQTxt);
  // A name that ends in a slash has an empty last component, so the extension of the folder before
  // it chooses nothing.
  EXPECT_EQ(waveform.KindOf("folder.iqbin/"), std::nullopt);
  // The leading dot starts the name and no stem precedes it, so ".iqbin" has no extension to
  // choose by.
  EXPECT_EQ(waveform.KindOf(".iqbin"), std::nullopt);
}

// The name is accepted, so the refusal comes from the chosen file class and not from the choice of
// writer. The call stack shows both levels, with the file class first, and the check runs early
// enough that no file is left.
TEST(CJIQDataFileWriter, AVSATextFileRefusesABlockWithoutRate) {
  TempFolder folder;
  const auto owned = EightSamples();
  CJCArrayTD& block = *owned;
  // Set gave the block a valid rate of 2 MHz; clearing it leaves samples and center frequency as
  // they were, so the rate is the only thing wrong.
  block.SetSampleRate(0.0);
  const std::string name = (folder.Path() / "a.txt").string();
  const CJError error = CatchCJError([&] { CJIQDataFileWriter(kWaveformKinds).Write(block, name); });
  EXPECT_EQ(error.GetMessage(), "Invalid sample rate.");
  EXPECT_EQ(error.GetCallStack(), "CJADIVSATxtFile::WriteToFile\nCJIQDataFileWriter::Write\n");
  EXPECT_FALSE(std::filesystem::exists(name));
}

}  // namespace

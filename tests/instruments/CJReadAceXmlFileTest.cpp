/*
 * Writes capture descriptions as text files and checks the four values that CJReadAceXmlFile takes
 * from them: rate, complex flag, data format and sample count. The cases show that the reader
 * looks for text patterns line by line and does not parse XML, so blanks, letter case and line
 * length matter. Line and Description build the files, and an empty argument leaves a parameter
 * out. A failed ReadFile must leave the values of the last successful one in place.
 */
#include "instruments/CJReadAceXmlFile.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/ErrorExpectations.h"
#include "support/ScopedLocale.h"
#include "support/TempFolder.h"

namespace {

// The single blank between the two attributes is part of the pattern searched for; a case below
// with two blanks is not recognised.
std::string Line(const std::string& name, const std::string& value) {
  return "    <Parameter Name=\"" + name + "\" Value=\"" + value + "\" />\n";
}

std::string Description(const std::string& rate, const std::string& isComplex, const std::string& bytes,
                        const std::string& count) {
  std::string text = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<CaptureMetadata>\n";
  if (!rate.empty()) text += Line("SampleFrequencyHz", rate);
  if (!isComplex.empty()) text += Line("IsComplex", isComplex);
  if (!bytes.empty()) text += Line("BytesPerSample", bytes);
  if (!count.empty()) text += Line("SampleCount", count);
  return text + "</CaptureMetadata>\n";
}

// The expected dataFormat is 1 for 2 bytes per sample and 2 for 8 bytes.
struct AceXmlRead {
  bool isComplex;
  int dataFormat;
  double sampleFrequencyHz;
  int sampleCount;
};

TEST(ReadAceXmlFile, ReadsTheFourValuesByTheirPatterns) {
  TempFolder folder;
  const std::string file = (folder.Path() / "capture_meta.xml").string();
  struct Case {
    const char* what;
    std::string text;
    AceXmlRead expected;
  };
  // Numbers start at the first digit after the pattern, so "-8" counts as 8 bytes and selects
  // format 2, and "n=12" gives 12. In the last case the name pattern begins after 1000 + 4 + 11 =
  // 1015 bytes and is 24 long, so it crosses the 1023-byte boundary and the later value 9 is
  // taken.
  const Case cases[] = {
      {"16-bit complex", Description("245760000", "True", "2", "65536"), {true, 1, 245760000.0, 65536}},
      {"doubles, real, fractional rate", Description("122.88e6", "False", "8", "100"), {false, 2, 122.88e6, 100}},
      {"a sign is not part of a number", Description("-5.5", "True", "-8", "-7"), {true, 2, 5.5, 7}},
      {"4 bytes per sample keeps the format", Description("1000", "True", "4", "1"), {true, 1, 1000.0, 1}},
      {"digits after other text on the line", Description("approx. 30720000 Hz", "True", "2", "n=12"),
       {true, 1, 30720000.0, 12}},
      {"first occurrence wins, CR LF lines",
       "<a Name=\"SampleFrequencyHz\" Value=\"1\"/>\r\n" + Description("2", "False", "2", "3"), {false, 1, 1.0, 3}},
      {"a line longer than 1023 bytes is scanned in pieces: a pattern across two is not seen",
       std::string(1000, ' ') + Line("SampleFrequencyHz", "7") + Description("9", "True", "8", "5"),
       {true, 2, 9.0, 5}},
  };
  // German uses a comma as decimal separator, so a conversion that followed the locale would stop
  // at the dot and read 5.5 as 5.
  const ScopedLocale german("de_DE.UTF-8");
  for (const Case& c : cases) {
    TempFolder::Write(file, c.text);
    CJReadAceXmlFile reader;
    reader.SetFileName(file);
    reader.ReadFile();
    EXPECT_EQ(reader.IsComplex(), c.expected.isComplex) << c.what;
    EXPECT_EQ(reader.GetDataFormat(), c.expected.dataFormat) << c.what;
    EXPECT_EQ(reader.GetSampleFrequency(), c.expected.sampleFrequencyHz) << c.what;
    EXPECT_EQ(reader.GetSampleCount(), c.expected.sampleCount) << c.what;
  }
}

TEST(ReadAceXmlFile, ReportsTheFirstMissingValueAndKeepsItsOwn) {
  TempFolder folder;
  const std::string file = (folder.Path() / "capture_meta.xml").string();
  CJReadAceXmlFile reader;
  const std::string trail = "CJReadAceXmlFile::ReadFile\n";
  // The second entry sets a name for which no file exists yet, so it must run before the write
  // below.
  ExpectErrors(std::vector<ExpectedError>{
      {"no name", [&] { reader.ReadFile(); }, 0,
       "Programming error: file name must be set before calling ReadFile().", trail},
      {"no file", [&] { reader.SetFileName(file); reader.ReadFile(); }, 0, "Error opening ACE xml file.", trail},
  });
  // Gives the reader values that the faulty files do not contain, so that a value taken over from
  // one of them is noticed.
  TempFolder::Write(file, Description("1e6", "False", "8", "10"));
  reader.ReadFile();

  struct Case {
    const char* what;
    std::string text;
    const char* missing;
  };
  // The appended "2" shows that digits on a later line do not count for BytesPerSample, and
  // 2147483648 is one more than a 32-bit int can hold. Where rate and count are both absent, the
  // rate is the one reported.
  const Case cases[] = {
      {"rate and count missing", Description("", "True", "2", ""), "SampleFrequencyHz"},
      {"lower-case flag", Description("1", "true", "2", "1"), "IsComplex"},
      {"pattern with two blanks", "Name=\"IsComplex\"  Value=\"True\"\n" + Description("1", "", "2", "1"),
       "IsComplex"},
      {"no digit on the pattern's line", Description("1", "True", "x", "1") + "2\n", "BytesPerSample"},
      {"an int beyond its range", Description("1", "True", "2", "2147483648"), "SampleCount"},
      {"empty file", "", "SampleFrequencyHz"},
  };
  for (const Case& c : cases) {
    TempFolder::Write(file, c.text);
    ExpectErrors(std::vector<ExpectedError>{
        {c.what, [&] { reader.ReadFile(); }, 0,
         std::string("The parameter \"") + c.missing + "\" was not found in the ACE xml file.", trail}});
    // The same reader runs through all cases, so these must still be the values read before the
    // loop, even where the faulty file holds a valid flag or byte size.
    EXPECT_FALSE(reader.IsComplex()) << c.what;
    EXPECT_EQ(reader.GetDataFormat(), 2) << c.what;
    EXPECT_EQ(reader.GetSampleFrequency(), 1e6) << c.what;
    EXPECT_EQ(reader.GetSampleCount(), 10) << c.what;
  }
}

}  // namespace

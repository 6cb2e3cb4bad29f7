// The histogram: its bins and their edges, the outer bins and values that are no number, the
// distributions, and the text file.
#include "plots/CJHistArray.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <limits>
#include <numeric>
#include <sstream>
#include <string>
#include <vector>

#include "core/CJDArray.h"
#include "core/CJError.h"
#include "core/CJFArray.h"
#include "support/TempFolder.h"

namespace {

// Returns the same static array on each call, so a result holds until the next call overwrites it.
// That is enough here because each one goes straight into MakeHistogram.
const CJFArray& Values(const std::vector<float>& values) {
  static CJFArray array;
  array.SetSize(static_cast<int>(values.size()));
  std::copy(values.begin(), values.end(), array.GetData());
  return array;
}

// Binary mode keeps the carriage returns, which the text file test counts.
std::string ReadHistFile(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

// Finds the first bin with a count, or -1 if there is none. It identifies a value's bin when the
// histogram was made from that value alone.
int BinOf(const CJHistArray& histogram) {
  const auto counts = histogram.GetCounts();
  for (std::size_t i = 0; i < counts.size(); ++i) {
    if (counts[i] != 0) return static_cast<int>(i);
  }
  return -1;
}

TEST(CJHistArray, LinearBinsPutEachValueBetweenTheHalfBinEdges) {
  CJHistArray histogram;
  histogram.SetLinearBins(-10.0, 10.0, 0.1);
  // The centres run from -10 to 10 in steps of 0.1, which makes 201 bins, with edges halfway
  // between them. The first bin ends at -9.95, so -10.04 lands in bin 0 and -9.94 in bin 1.
  // Whatever lies beyond the outer edges, infinities included, counts in the outer bins.
  const struct {
    float value;
    int bin;
  } cases[] = {{-10.06F, 0}, {-10.04F, 0}, {-9.94F, 1}, {0.0F, 100}, {9.96F, 200}, {50.0F, 200}, {-1e30F, 0},
               {1e30F, 200}, {std::numeric_limits<float>::infinity(), 200}, {-std::numeric_limits<float>::infinity(), 0}};
  for (const auto& c : cases) {
    // The same object is filled again for each value; the total of 1 shows that earlier counts are
    // dropped.
    histogram.MakeHistogram(Values({c.value}));
    ASSERT_EQ(histogram.GetNumBins(), 201);
    EXPECT_EQ(BinOf(histogram), c.bin) << c.value;
    EXPECT_EQ(histogram.GetTotalCount(), 1);
  }
  const std::unique_ptr<CJDArray> centres = histogram.MakeCopyOfBins();
  EXPECT_NEAR(centres->GetData()[0], -10.0, 1e-12);
  EXPECT_NEAR(centres->GetData()[200], 10.0, 1e-12);
}

TEST(CJHistArray, ValuesThatAreNoNumberAreNotCounted) {
  CJHistArray histogram;
  histogram.SetLinearBins(-10.0, 10.0, 0.1);
  histogram.MakeHistogram(Values({std::nanf(""), 1.0F, std::nanf("")}));
  EXPECT_EQ(histogram.GetTotalCount(), 1);
  // The value 1 is 11 above the first centre, hence bin 110. Its share is 1 of 1 and not 1 of 3,
  // because the two values that are no number are left out of the total as well.
  EXPECT_FLOAT_EQ(histogram.GetProbabilities()[110], 1.0F);
  histogram.MakeHistogram(Values({std::nanf("")}));
  EXPECT_EQ(histogram.GetTotalCount(), 0);
  // With nothing counted the shares are 0, not the result of dividing by zero.
  for (const float p : histogram.GetProbabilities()) EXPECT_EQ(p, 0.0F);
}

TEST(CJHistArray, RangesThatCannotBeBinnedFailAndNoValuesLeaveItEmpty) {
  const struct {
    double start, stop, width;
    const char* message;
  } cases[] = {
      {0.0, 0.04, 0.1, "Start bin, stop bin and bin width yield one bin or less."},
      {10.0, -10.0, 0.1, "Start bin, stop bin and bin width yield one bin or less."},
      {std::nan(""), 1.0, 0.1, "Start bin, stop bin and bin width yield one bin or less."},
      {-10.0, 10.0, 0.0, "Invalid bin width for creating a histogram."},
      {-10.0, 10.0, std::nan(""), "Invalid bin width for creating a histogram."},
  };
  for (const auto& c : cases) {
    CJHistArray histogram;
    // Setting the bins does not check them; the error comes when the histogram is made.
    histogram.SetLinearBins(c.start, c.stop, c.width);
    try {
      histogram.MakeHistogram(Values({1.0F}));
      ADD_FAILURE() << c.start << " " << c.stop << " " << c.width;
    } catch (const CJError& error) {
      EXPECT_EQ(error.GetMessage(), c.message);
      EXPECT_EQ(error.GetCallStack(), "CJHistArray::MakeHistogram\n");
    }
    // After the failure the histogram has no bins at all.
    EXPECT_EQ(histogram.GetNumBins(), 0);
  }
  CJHistArray histogram;
  histogram.SetLinearBins(-10.0, 10.0, 0.1);
  histogram.MakeHistogram(Values({1.0F}));
  // An empty input is no error but clears the bins of the histogram made before it.
  histogram.MakeHistogram(Values({}));
  EXPECT_EQ(histogram.GetNumBins(), 0);
  EXPECT_TRUE(histogram.GetCounts().empty());
  EXPECT_THROW(histogram.MakeCopyOfBins(), CJError);
}

TEST(CJHistArray, DistributionsOfAThousandValues) {
  std::vector<float> values(1000);
  // The values swing to nearly 12 both ways, so some fall past the outer edges; the shares still
  // add up to 1 because the outer bins take them.
  for (std::size_t i = 0; i < values.size(); ++i) values[i] = std::sin(static_cast<float>(i)) * 12.0F;
  CJHistArray pdf;
  pdf.SetLinearBins(-10.0, 10.0, 0.1);
  pdf.MakeHistogram(Values(values));
  const auto p = pdf.GetProbabilities();
  EXPECT_NEAR(std::accumulate(p.begin(), p.end(), 0.0), 1.0, 1e-5);
  CJHistArray cdf;
  // Set copies the finished histogram, which is then turned into a distribution in place, so pdf
  // can serve for both.
  cdf.Set(pdf);
  cdf.MakeCDF();
  EXPECT_NEAR(cdf.GetProbabilities().back(), 1.0F, 1e-6);
  // The counts are summed up along with the shares, so the last one is the total.
  EXPECT_EQ(cdf.GetCounts().back(), 1000);
  CJHistArray ccdf;
  ccdf.Set(pdf);
  ccdf.MakeCCDF();
  // Nothing counts as above the last bin, even though some values exceed its edge, since that bin
  // has taken them in.
  EXPECT_NEAR(ccdf.GetProbabilities().back(), 0.0F, 1e-6);
  // Bin i of the CCDF is the share at or above its upper edge.
  const std::size_t bin = 120;  // upper edge 2.05
  // Bin 120 is centred on -10 + 12 = 2, so its upper edge is 2.05; counting the values directly
  // gives the expected share.
  const double above = static_cast<double>(std::count_if(values.begin(), values.end(), [](float v) { return v >= 2.05F; }));
  EXPECT_NEAR(ccdf.GetProbabilities()[bin], above / 1000.0, 1e-6);
  CJHistArray empty;
  EXPECT_THROW(ccdf.Set(empty), CJError);
}

TEST(CJHistArray, LogBinsCountMagnitudesPerDecade) {
  CJHistArray histogram;
  histogram.SetLogBins(1.0, 1000.0, 10);
  histogram.MakeHistogram(Values({1.0F, -10.0F, 999.0F, 0.0F, 1e9F}));
  // Three decades with 10 bins each and one more for the closing centre make 31 bins, 0.1 apart in
  // log10. The value -10 counts by its magnitude: log10 is 1, so bin 10.
  ASSERT_EQ(histogram.GetNumBins(), 31);
  EXPECT_DOUBLE_EQ(histogram.GetLogBinWidth(), 0.1);
  const auto counts = histogram.GetCounts();
  EXPECT_EQ(counts[0], 2);   // 1 and 0 (log10 of 0 is below every bin)
  EXPECT_EQ(counts[10], 1);  // |-10|
  EXPECT_EQ(counts[30], 2);  // 999 and beyond the last bin
  const std::unique_ptr<CJDArray> centres = histogram.MakeCopyOfBins();
  EXPECT_NEAR(centres->GetData()[10], 10.0, 1e-9);
  // Zero bins per decade is accepted here and fails in MakeHistogram, as with the linear bins.
  histogram.SetLogBins(1.0, 1000.0, 0);
  EXPECT_THROW(histogram.MakeHistogram(Values({1.0F})), CJError);
}

TEST(CJHistArray, TextFileHasAHeaderAndOneUpperEdgePerBin) {
  TempFolder folder;
  CJHistArray histogram;
  histogram.SetLinearBins(-10.0, 10.0, 0.1);
  histogram.MakeHistogram(Values({0.0F, 0.0F, 0.0F, 5.0F}));
  const std::filesystem::path path = folder.Path() / "PDF data.txt";
  histogram.WriteToTxtFile(path);
  const std::string text = ReadHistFile(path);
  // One header line and 201 bins, each ended by a carriage return and a line feed.
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 202);
  EXPECT_EQ(std::count(text.begin(), text.end(), '\r'), 202);
  EXPECT_EQ(text.substr(0, 44), "Power Above Average (dB)\tProbability\r\n-9.950");
  // Bin 100 is centred on 0 and listed by its upper edge 0.050; it holds 3 of the 4 values, a
  // share of 0.75.
  EXPECT_NE(text.find("\r\n0.050\t0.750000\r\n"), std::string::npos);
  EXPECT_NE(text.find("\r\n10.050\t0.000000\r\n"), std::string::npos);

  CJHistArray logBins;
  // One bin per decade gives centres 1, 10 and 100 with upper edges half a decade higher, the
  // first at 3.162. The value 5 has a log10 of about 0.7, nearer to 1 than to 0, so it falls in
  // the middle bin.
  logBins.SetLogBins(1.0, 100.0, 1);
  logBins.MakeHistogram(Values({5.0F}));
  logBins.WriteToTxtFile(path);
  // The whole content is compared, which also shows that the longer text written to this path
  // before was replaced.
  EXPECT_EQ(ReadHistFile(path), "Power Above Average (dB)\tProbability\r\n3.162\t0.000000\r\n31.623\t1.000000\r\n"
                                "316.228\t0.000000\r\n");
  try {
    // The parent folder does not exist, and writing does not create it.
    histogram.WriteToTxtFile(folder.Path() / "missing" / "x.txt");
    ADD_FAILURE();
  } catch (const CJError& error) {
    EXPECT_EQ(error.GetMessage(), "Error creating histogram txt file.");
  }
  EXPECT_THROW(histogram.WriteToTxtFile(""), CJError);
}

}  // namespace

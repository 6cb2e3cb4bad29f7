/*
 * Tests the summary that CJFileHeaderSummary::Read makes of a capture file: sample count,
 * duration, rate, centre, time origin and the lines that describe the signal. The tests write
 * small files into a temporary folder and read them back by path, where the extension decides how
 * a file is treated. For the descriptions, codes are set in a CJModFileInfo, stored in an IQBin
 * file and compared as the text that comes back.
 */
#include "app/forms/CJFileHeaderSummary.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "core/CJCArrayTD.h"
#include "datafiles/CJIQBinFile.h"
#include "datafiles/CJIQTxtFile.h"
#include "datafiles/CJRSWvdhFile.h"
#include "datafiles/CJWriteRSWvFile.h"
#include "datafiles/IQBinBytes.h"
#include "support/ErrorExpectations.h"
#include "support/TempFolder.h"

namespace {

// Builds a block of n equal samples, whose values no test here looks at; the rate and the centre
// are what the header has to give back. n must not be negative, as the cast to size_t would turn
// it into a huge length.
std::unique_ptr<CJCArrayTD> HeaderSummaryBlock(int n, double rateHz, double centerHz) {
  std::vector<CJComplex> samples(static_cast<std::size_t>(n), CJComplex(0.5F, -0.25F));
  auto block = std::make_unique<CJCArrayTD>();
  block->Set(samples.data(), n, rateHz, 0.0);
  block->SetCenterFreq(centerHz);
  return block;
}

class FileHeaderSummary : public ::testing::Test {
 protected:
  // The modulation info is set before WriteToFile, so that it is part of the file being written.
  std::string WriteIQBin(const std::string& name, const CJModFileInfo& mod, int n = 1000) {
    const std::string path = Path(name);
    CJIQBinFile writer;
    writer.SetFileName(path);
    writer.SetModFileInfo(mod);
    writer.WriteToFile(*HeaderSummaryBlock(n, 1e6, 2.4e9));
    return path;
  }
  std::string Path(const std::string& name) const { return (tmp_.Path() / name).string(); }
  // Takes the info through a file, so the codes are checked after they were stored and read again.
  // Each call writes the same file anew, which lets a test change one field and describe the info
  // again.
  std::vector<std::string> LinesOf(const CJModFileInfo& mod) {
    return CJFileHeaderSummary::Read(WriteIQBin("described.iqbin", mod)).DescriptionLines();
  }

  TempFolder tmp_;
};

}  // namespace

TEST(FileHeaderSummaryTexts, CountsAreGroupedByThousands) {
  // Three digits or fewer stay without a comma, 100000 has a full leading group, and 1234567 needs
  // two commas.
  EXPECT_EQ(CJFileHeaderSummary::GroupThousands(0), "0");
  EXPECT_EQ(CJFileHeaderSummary::GroupThousands(123), "123");
  EXPECT_EQ(CJFileHeaderSummary::GroupThousands(1234), "1,234");
  EXPECT_EQ(CJFileHeaderSummary::GroupThousands(100000), "100,000");
  EXPECT_EQ(CJFileHeaderSummary::GroupThousands(1234567), "1,234,567");
}

// Each format the data manager reads is described by its own reader: duration, count, rate, centre.
TEST_F(FileHeaderSummary, ReadsTheHeaderOfEachCaptureFormat) {
  const std::unique_ptr<CJCArrayTD> block = HeaderSummaryBlock(2000, 4e6, 915e6);
  CJIQTxtFile txt;
  txt.SetFileName(Path("a.iqtxt"));
  txt.WriteToFile(*block);
  CJWriteRSWvFile wv;
  // Rate and centre have to be set before WriteHeader, which writes the header ahead of the
  // samples.
  wv.SetSampleRate(4e6);
  wv.SetCenterFreq(915e6);
  wv.SetFileName(Path("a.wv"));
  wv.WriteHeader();
  wv.WriteData(*block);
  CJRSWvdhFile pair;
  pair.SetSampleRate(4e6);
  pair.SetCenterFreq(915e6);
  pair.SetScaleFactor(CJRSWvdhFile::CalcScaleFactor(1.0F));
  pair.SetFileName(Path("a.wvh"));
  // The time is passed in to make the origin text at the end predictable: 7 March 2024 plus 13
  // hours.
  pair.WriteHeader(std::chrono::sys_days{std::chrono::year{2024} / 3 / 7} + std::chrono::hours{13});
  pair.WriteData(*block);
  pair.CloseDataFile();
  {
    // The inner scope closes the stream, so the buffered bytes are in the file before Read opens
    // it.
    std::ofstream v1(Path("v1.iqbin"), std::ios::binary);
    v1 << iqbin::File(1, std::vector<CJComplex>(2000), 4e6, 0.0, 915e6);
  }
  // The pair was written under the name a.wvh and is read here as a.wvd. The last check of the
  // test reads it as a.wvh, so either name leads to the header.
  for (const char* name : {"a.iqtxt", "a.wv", "a.wvd", "v1.iqbin"}) {
    SCOPED_TRACE(name);
    const CJFileHeaderSummary summary = CJFileHeaderSummary::Read(Path(name));
    EXPECT_TRUE(summary.IsRead());
    EXPECT_FALSE(summary.IsDeferred());
    EXPECT_EQ(summary.SampleCountText(), "2,000");
    // 2000 samples / 4e6 per second = 0.5 ms.
    EXPECT_DOUBLE_EQ(summary.DurationSec(), 0.5e-3);
    EXPECT_DOUBLE_EQ(summary.Info().sampleRateHz, 4e6);
    EXPECT_DOUBLE_EQ(summary.Info().centerFreqHz, 915e6);
    // No modulation info was given to these writers, so there is nothing to describe.
    EXPECT_TRUE(summary.DescriptionLines().empty());
  }
  EXPECT_EQ(CJFileHeaderSummary::Read(Path("a.wvh")).TimeOriginText(), "07-Mar-2024 13:00:0.000000");
}

// Text files are described once the data manager reads them with the user's layout; a name of no
// known format is refused; the test is on the last path component, as the data manager's.
TEST_F(FileHeaderSummary, TextFilesAreDeferredAndUnknownNamesRefused) {
  // No such file was written, so the decision to defer rests on the name alone. The refusals below
  // need no file either.
  EXPECT_TRUE(CJFileHeaderSummary::Read(Path("capture.txt")).IsDeferred());
  EXPECT_TRUE(CJFileHeaderSummary::Read(Path("capture.csv")).IsDeferred());
  EXPECT_FALSE(CJFileHeaderSummary::Read(Path("capture.csv")).IsRead());
  const CJError unknown = CatchCJError([&] { (void)CJFileHeaderSummary::Read(Path("capture.dat")); });
  EXPECT_EQ(unknown.GetMessage(), CJFileHeaderSummary::kUnsupportedExtensionMessage);
  const CJError inFolder = CatchCJError([&] { (void)CJFileHeaderSummary::Read("/x.iqbin.d/capture.dat"); });
  EXPECT_EQ(inFolder.GetMessage(), CJFileHeaderSummary::kUnsupportedExtensionMessage);
  // A known extension gets as far as opening the file, so this is a different error; the test asks
  // only that it has a text.
  const CJError missing = CatchCJError([&] { (void)CJFileHeaderSummary::Read(Path("missing.iqbin")); });
  EXPECT_FALSE(missing.GetMessage().empty());
}

TEST_F(FileHeaderSummary, TimeOriginCarriesTheDateAndTheSign) {
  // Without a date the text is the time alone.
  EXPECT_EQ(CJFileHeaderSummary::Read(WriteIQBin("t.iqbin", CJModFileInfo())).TimeOriginText(), "00:00:0.000000");
  CJDateTime start;
  // The sign goes in front of the whole time and not beside the seconds, which are written without
  // a leading zero.
  start.seconds = -1.5;
  EXPECT_EQ(CJFileHeaderSummary::FormatTimeOrigin(start), "-00:00:1.500000");
  // The date is given as day, month, year, so {7, 3, 2024} is 7 March.
  start = CJDateTime{{7, 3, 2024}, 13, 5, 9.25};
  EXPECT_EQ(CJFileHeaderSummary::FormatTimeOrigin(start), "07-Mar-2024 13:05:9.250000");
}

TEST_F(FileHeaderSummary, DescriptionLinesByKind) {
  CJModFileInfo psk;
  psk.Set(CJModFileInfo::kKind, static_cast<std::int32_t>(CJModFileInfo::KIND_PSK_QAM));
  psk.Set(CJModFileInfo::kSymbolCode, 2);
  psk.Set(CJModFileInfo::kSymbolRate, 100e3);
  psk.Set(CJModFileInfo::kFilterType, 2);
  psk.Set(CJModFileInfo::kFilterParam, 0.35F);
  EXPECT_EQ(LinesOf(psk), (std::vector<std::string>{"Modulation: QPSK", "Symbol rate: 100 ksym/sec",
                                                    "Filter: Root Raised Cosine", "Filter Parameter: 0.35"}));
  psk.Set(CJModFileInfo::kSymbolCode, 4);
  // The fields not set again keep their values, the filter parameter among them. With filter type
  // 0 its line is left out, so the filter becomes the last line.
  psk.Set(CJModFileInfo::kFilterType, 0);
  EXPECT_EQ(LinesOf(psk).front(), "Modulation: 16-APSK");
  EXPECT_EQ(LinesOf(psk).back(), "Filter: None");

  CJModFileInfo nr;
  nr.Set(CJModFileInfo::kKind, static_cast<std::int32_t>(CJModFileInfo::KIND_NR));
  nr.Set(CJModFileInfo::NR::kSignal, 1);
  nr.Set(CJModFileInfo::NR::kSubcarrierSpacing, 5);
  nr.Set(CJModFileInfo::NR::kModulation, 3);
  nr.Set(CJModFileInfo::NR::kCyclicPrefix, 1);
  EXPECT_EQ(LinesOf(nr), (std::vector<std::string>{"Signal: NR PUSCH", "Precoder: Off", "Subcarrier spacing: 240 kHz",
                                                   "Symbol type: QPSK", "Prefix: Normal", "Point A: -198.6000 MHz"}));
  // Only the spacing changes, yet Point A moves from -198.6000 MHz to 0. It is worked out with the
  // spacing, and an unknown code gives "unknown" and zero rather than an error.
  nr.Set(CJModFileInfo::NR::kSubcarrierSpacing, 7);
  EXPECT_EQ(LinesOf(nr)[2], "Subcarrier spacing: unknown kHz");
  EXPECT_EQ(LinesOf(nr).back(), "Point A: 0.0000 MHz");

  CJModFileInfo docsis;
  docsis.Set(CJModFileInfo::kKind, static_cast<std::int32_t>(CJModFileInfo::KIND_DOCSIS));
  docsis.Set(CJModFileInfo::DOCSIS::kVersion, 2);
  docsis.Set(CJModFileInfo::DOCSIS::kDirection, 1);
  // The file has its own symbol codes: 16-QAM is 6 here but 12 in the list of the DOCSIS dialog,
  // so the two must not be mixed.
  docsis.Set(CJModFileInfo::kSymbolCode, 6);
  EXPECT_EQ(LinesOf(docsis), (std::vector<std::string>{"DOCSIS 3.1", "Direction: Upstream", "Modulation: 16-QAM"}));

  CJModFileInfo lte;
  lte.Set(CJModFileInfo::kKind, static_cast<std::int32_t>(CJModFileInfo::KIND_LTE));
  lte.Set(CJModFileInfo::LTE::kSignal, 2);
  lte.Set(CJModFileInfo::LTE::kBandwidth, 1);
  // Modulation codes depend on the kind: 3 is 16-QAM for LTE but QPSK for NR above.
  lte.Set(CJModFileInfo::LTE::kModulation, 3);
  lte.Set(CJModFileInfo::LTE::kCyclicPrefix, 2);
  lte.Set(CJModFileInfo::LTE::kReferenceSequence, 1);
  EXPECT_EQ(LinesOf(lte), (std::vector<std::string>{"Signal: LTE PDSCH", "Bandwidth: 1.4 MHz", "Symbol type: 16-QAM",
                                                    "Prefix: Extended", "Ref sequence: Standard"}));

  CJModFileInfo wlan;
  wlan.Set(CJModFileInfo::kKind, static_cast<std::int32_t>(CJModFileInfo::KIND_WLANA));
  // The rate is stored in bits per second and shown in Mbps, 54e6 as 54.
  wlan.Set(CJModFileInfo::kBitRate, 54e6);
  wlan.Set(CJModFileInfo::WLANa::kSymbolsPerFrame, 20);
  EXPECT_EQ(LinesOf(wlan),
            (std::vector<std::string>{"Signal: 802.11a", "Bit rate: 54 Mbps", "Number of symbols per frame: 20"}));

  CJModFileInfo dvb;
  dvb.Set(CJModFileInfo::kKind, static_cast<std::int32_t>(CJModFileInfo::KIND_DVB));
  dvb.Set(CJModFileInfo::DVB::kStandard, 3);
  dvb.Set(CJModFileInfo::kSymbolCode, 4);
  dvb.Set(CJModFileInfo::DVB::kFrameLength, 2);
  dvb.Set(CJModFileInfo::DVB::kWaveformId, 8);
  dvb.Set(CJModFileInfo::DVB::kGamma2, 2.5F);
  const std::vector<std::string> dvbLines = LinesOf(dvb);
  // The size is asserted because the indices below would run past a shorter list. Lines that are
  // not compared still count, as adding or dropping one changes the size.
  ASSERT_EQ(dvbLines.size(), 13U);
  EXPECT_EQ(dvbLines[0], "Standard: DVB-S2X");
  EXPECT_EQ(dvbLines[1], "Modulation: 16-APSK");
  EXPECT_EQ(dvbLines[4], "Short frame");
  EXPECT_EQ(dvbLines[5], "Waveform ID: 8");
  EXPECT_EQ(dvbLines[7], "Gamma 2: 2.5000");

  CJModFileInfo lfm;
  lfm.Set(CJModFileInfo::kKind, static_cast<std::int32_t>(CJModFileInfo::KIND_LFM_PULSE));
  // With only the kind set, the pulse still gets its five lines, so fields left at their defaults
  // do not drop any.
  EXPECT_EQ(LinesOf(lfm).size(), 5U);
  EXPECT_EQ(LinesOf(lfm).front(), "Modulation: LFM");
}

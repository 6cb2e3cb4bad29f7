// The ACE service simulator's captures, asked for through the bridge and read by the capture-file
// readers, against numpy's reading of the same files.
#include <chrono>
#include <cmath>
#include <complex>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "core/CJCArrayTD.h"
#include "evallink/EvalLink.h"
#include "instruments/AceServiceSimulator.h"
#include "instruments/CJReadAceBinFile.h"
#include "instruments/CJReadAceXmlFile.h"
#include "support/PythonReference.h"
#include "support/TempFolder.h"

namespace {

using std::chrono::milliseconds;

// The tests connect to the simulator over a real socket and let it write its captures into the
// folder. The order of the members matters because they are destroyed in reverse: the link goes
// first, then the simulator, whose destructor joins the threads that may still be writing, and the
// folder last.
class AceCaptureFiles : public ::testing::Test {
 protected:
  // The ASSERT macros return from this helper, so it has to stay void. The host text carries the
  // simulator's real port beside the default passed here.
  void Connect(const char* contextPath) {
    ASSERT_TRUE(link.Create());
    ASSERT_TRUE(link.Connect(EvalLink::kDefaultPort, ace.Host().c_str()));
    ASSERT_TRUE(link.SetContextPath(contextPath));
  }
  [[nodiscard]] std::string PathOf(const std::string& name) const { return (folder.Path() / name).string(); }
  [[nodiscard]] std::wstring WidePathOf(const std::string& name) const { return (folder.Path() / name).wstring(); }

  TempFolder folder;
  // Made without a ScheduledClock, so capture delays run in real time on the simulator's own
  // threads.
  AceServiceSimulator ace;
  EvalLink link{AceServiceSimulator::kPatientLinkTimeoutMs};
};

// Widens each point to double without rounding, so the comparisons with numpy can ask for exact
// equality.
std::vector<std::complex<double>> Points(const CJCArrayTD& block) {
  std::vector<std::complex<double>> points;
  for (const CJComplex& p : block.GetSpan()) points.emplace_back(p.re, p.im);
  return points;
}

TEST_F(AceCaptureFiles, ReadersAgreeWithNumpyOnEveryKindOfCapture) {
  Connect(AceServiceSimulator::kAD9081Path);
  // The path has no extension; the simulator adds ".bin" for a raw capture. The samples are worked
  // out before the reply, so changing the context on the next line cannot disturb this capture.
  ASSERT_TRUE(link.AsyncRawCaptureToFile(WidePathOf("AD9081_peltadata").c_str()));
  ASSERT_TRUE(link.SetContextPath(AceServiceSimulator::kADRV9040Path));
  // Asks for 3000 samples per enabled channel. The prefix goes in front of each channel's name, as
  // in "i16_Rx1_(Band_0).bin".
  ASSERT_TRUE(link.DataCaptureToFile(WidePathOf("i16_").c_str(), 3000, 5000));
  ASSERT_TRUE(ace.WaitForCaptures(milliseconds(10000)));
  // The sample width is read when a request is handled, so only the capture that follows is
  // written as doubles.
  ace.SetBytesPerSample(8);
  ASSERT_TRUE(link.DataCaptureToFile(WidePathOf("f64_").c_str(), 2000, 5000));
  ASSERT_TRUE(ace.WaitForCaptures(milliseconds(10000)));

  // AD9081: channels 0 and 1 enabled, 16384 complex samples each; channel 1 is the second in a frame.
  CJReadAceBinFile raw;
  raw.SetFileName(PathOf("AD9081_peltadata.bin"));
  raw.SetNumChannels(2);
  raw.SetDataFormat(CJReadAceBinFile::kFormatInt16);
  // Divided in single precision, as the numpy script does; a double quotient could differ in the
  // last bit and break the exact comparison below.
  raw.SetScaleFactor(0.7071f / 32767.0f);
  raw.SetChannel(1);
  raw.SetIsComplex(true);
  raw.SetSampleRate(245.76e6);
  raw.ReadNumDataPoints();
  raw.ReadData();
  const std::vector<std::complex<double>> ad9081 = Points(*raw.GetData());
  ASSERT_EQ(ad9081.size(), 16384U);

  // ADRV9040: the description gives the rate and the sample width; the file holds one channel.
  const auto readCapture = [&](const std::string& prefix, const std::string& name, int expectedFormat) {
    CJReadAceXmlFile xml;
    xml.SetFileName(PathOf(prefix + name + "_meta.xml"));
    xml.ReadFile();
    EXPECT_TRUE(xml.IsComplex()) << name;
    EXPECT_EQ(xml.GetDataFormat(), expectedFormat) << name;
    CJReadAceBinFile bin;
    bin.SetFileName(PathOf(prefix + name + ".bin"));
    bin.SetDataFormat(xml.GetDataFormat());
    bin.SetScaleFactor(1.0f);
    bin.SetSampleRate(xml.GetSampleFrequency());
    bin.ReadNumDataPoints();
    bin.ReadData();
    EXPECT_EQ(bin.GetData()->GetSampleRate(), xml.GetSampleFrequency()) << name;
    return std::pair(xml.GetSampleFrequency(), Points(*bin.GetData()));
  };
  // Receiver 1 carries tone 1 and observation receiver 0 carries tone 8, which is why the tone
  // checks at the end use those numbers.
  const auto [rxRate, rx1] = readCapture("i16_", "Rx1_(Band_0)", CJReadAceBinFile::kFormatInt16);
  const auto [obsRate, obs0] = readCapture("f64_", "ObsRx0", CJReadAceBinFile::kFormatDouble);
  EXPECT_EQ(rxRate, 245.76e6);
  EXPECT_EQ(obsRate, 491.52e6);
  EXPECT_FALSE(std::filesystem::exists(PathOf("i16_Rx2_(Band_0).bin"))) << "channel 2 is not enabled";

  PythonReference ref;
  // Each row is one frame. Channel 1 of 2 takes columns 2 and 3. Samples are rounded to float32
  // before scaling, and Q is widened again so that multiplying by 1j stays in double precision.
  ref.Run("def read(name, kind, channels, channel, scale):\n"
          "    x = np.fromfile('" + folder.Path().string() + "/' + name, dtype=kind).astype(np.float32)\n"
          "    x = x.reshape(-1, 2 * channels)[:, 2 * channel:2 * channel + 2] * np.float32(scale)\n"
          "    return x[:, 0] + 1j * x[:, 1].astype(np.float64)\n"
          "emit('ad9081', read('AD9081_peltadata.bin', '<i2', 2, 1, np.float32(0.7071) / np.float32(32767)))\n"
          "emit('rx1', read('i16_Rx1_(Band_0).bin', '<i2', 1, 0, 1))\n"
          "emit('obs0', read('f64_ObsRx0.bin', '<f8', 1, 0, 1))\n");
  EXPECT_EQ(ad9081, ref.GetComplex("ad9081"));
  EXPECT_EQ(rx1, ref.GetComplex("rx1"));
  EXPECT_EQ(obs0, ref.GetComplex("obs0"));

  // And the tones are the ones the simulator promises: AD9081 channel 1, receiver 1, observation 0.
  for (int k = 0; k < 100; ++k) {
    // Rounding to a code costs at most half a step, 0.5 * 0.7071 / 32767 or about 1.1e-5, well
    // inside the tolerance.
    EXPECT_NEAR(ad9081[k].imag(), 0.7071 * AceServiceSimulator::ToneQ(1, k), 1e-4) << k;
    // With a scale of 1 the points are the whole codes themselves, so no tolerance is needed.
    EXPECT_NEAR(rx1[k].real(), AceServiceSimulator::ToneCode(AceServiceSimulator::ToneI(1, k)), 0.0) << k;
    // The doubles pass through single precision, which moves a value below 1 by at most about
    // 3e-8.
    EXPECT_NEAR(obs0[k].imag(), AceServiceSimulator::ToneQ(8, k), 1e-7) << k;
  }
}

// Waits until the file holds some bytes; false after a generous time-out.
bool FillsSoon(const std::string& path) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  std::error_code missing;
  // For a file that is not there yet, file_size returns a huge number and sets the error code, so
  // the size alone would end the wait too early.
  while (std::filesystem::file_size(path, missing) == 0 || missing) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(milliseconds(5));
  }
  return true;
}

// Captures still waiting when the simulator goes are dropped, so long knobs cost these tests nothing.
TEST_F(AceCaptureFiles, SimulatorWritesItsFilesAfterTheCaptureDelay) {
  Connect(AceServiceSimulator::kADRV9040Path);
  ace.SetCaptureDelay(milliseconds(60000));
  ASSERT_TRUE(link.DataCaptureToFile(WidePathOf("slow_").c_str(), 1000, 5000));
  EXPECT_FALSE(ace.WaitForCaptures(milliseconds(20)));
  EXPECT_FALSE(std::filesystem::exists(PathOf("slow_Rx0_(Band_0)_meta.xml"))) << "answered before writing";
}

TEST_F(AceCaptureFiles, SimulatorGrowsTheSampleFileInPieces) {
  Connect(AceServiceSimulator::kADRV9040Path);
  // The second half is due a minute after the first, so the file stays half written while the
  // checks run.
  ace.SetBinPieces(2, milliseconds(60000));
  ASSERT_TRUE(link.DataCaptureToFile(WidePathOf("grow_").c_str(), 1000, 5000));
  ASSERT_TRUE(FillsSoon(PathOf("grow_Rx0_(Band_0).bin")));
  EXPECT_TRUE(std::filesystem::exists(PathOf("grow_Rx0_(Band_0)_meta.xml"))) << "the description comes first";
  // 1000 samples of two 16-bit codes make 4000 bytes, and half of that is 2000.
  EXPECT_EQ(std::filesystem::file_size(PathOf("grow_Rx0_(Band_0).bin")), 2000U) << "the first of two pieces";
}

}  // namespace

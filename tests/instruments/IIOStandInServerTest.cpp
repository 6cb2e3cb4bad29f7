/*
 * Runs the command-line tools iio_info and iio_readdev as child processes against a server living
 * in the test process, and compares what they print with what the test set up. An attribute and a
 * sample pattern are set before the tool that reads them starts. At the end the server's command
 * log shows how the buffer was opened.
 */
#include "IIOStandInServer.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

struct ToolRun {
  // Stays -1 when the pipe cannot be opened, and is -1 too when the shell ends by a signal, so
  // neither passes for success.
  int exitCode = -1;
  std::string output;
};

// Runs one of Debian's libiio tools and collects what it writes to stdout.
ToolRun RunTool(const std::string& command) {
  ToolRun run;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return run;
  char chunk[4096];
  // Appending by count keeps zero bytes, which the binary samples of iio_readdev may contain.
  for (std::size_t n; (n = std::fread(chunk, 1, sizeof chunk, pipe)) > 0;) run.output.append(chunk, n);
  const int status = ::pclose(pipe);
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

}  // namespace

// The real client tools accept the stand-in: iio_info lists its devices, channels and attribute
// values, and iio_readdev receives the buffer pattern on a connection of its own.
TEST(IIOStandInServer, ServesTheRealLibiioTools) {
  IIOStandInServer server(MakeAD9361Board(), "Stand-in FMCOMMS3");
  server.SetAttr("ad9361-phy", "altvoltage0", true, "frequency", "915000000");

  const ToolRun info = RunTool("iio_info -u " + server.Uri() + " 2>&1");
  EXPECT_EQ(info.exitCode, 0) << info.output;
  for (const char* expected : {"IIO context has 3 devices", "iio:device0: ad9361-phy",
                               "iio:device1: cf-ad9361-lpc (buffer capable)", "iio:device2: cf-ad9361-dds-core-lpc",
                               "altvoltage0: RX_LO (output)", "frequency value: 915000000",
                               "filter_fir_config value: FIR Rx: 0,0 Tx: 0,0", "debug attr  0: loopback value: 0",
                               "Stand-in FMCOMMS3"}) {
    EXPECT_NE(info.output.find(expected), std::string::npos) << expected << "\n" << info.output;
  }

  server.SetPattern([](int, int sample, int scanIndex) {
    return static_cast<std::int16_t>(scanIndex == 0 ? 100 + sample : -7 * sample);
  });
  // Unlike above, stderr is not merged in, since its text would corrupt the samples.
  const ToolRun read = RunTool("iio_readdev -u " + server.Uri() + " -b 8 -s 8 cf-ad9361-lpc voltage0 voltage1");
  EXPECT_EQ(read.exitCode, 0);
  // Eight samples of two 16-bit codes make 32 bytes; the loop below copies from all of them, so a
  // shorter output must stop the test here.
  ASSERT_EQ(read.output.size(), 8U * 4U);
  for (int s = 0; s < 8; ++s) {
    std::int16_t codes[2];
    std::memcpy(codes, read.output.data() + 4 * s, sizeof codes);
    EXPECT_EQ(codes[0], 100 + s);
    EXPECT_EQ(codes[1], -7 * s);
  }
  const auto opens = server.Lines("OPEN ");
  ASSERT_EQ(opens.size(), 1U);
  // Mask 00000003 sets bits 0 and 1, the two channels requested.
  EXPECT_EQ(opens[0], "OPEN iio:device1 8 00000003");
}

// The simulator answers every parameter the ACE transceiver reads, with the getter it reads it by.
#include "AceServiceSimulator.h"

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "evallink/EvalLink.h"

namespace {

enum class Getter { Bool, Byte, Int, BigInt, Decimal };

struct Read {
  Getter getter;
  std::string name;
};

std::vector<Read> AD908xReads() {
  std::vector<Read> reads = {{Getter::Bool, "virtual-parameter-iscomplex"},
                             {Getter::Decimal, "virtual-parameter-samplefreq"}};
  for (const std::string c : {"0", "1", "2", "3"}) {
    reads.push_back({Getter::Bool, "virtual-parameter-ch" + c + "-isenabled"});
    reads.push_back({Getter::Bool, "virtual-parameter-rx_coarse_ddc_" + c + "_en"});
    reads.push_back({Getter::Decimal, "virtual-parameter-rx_coarse_nco_" + c});
    reads.push_back({Getter::Decimal, "virtual-parameter-rx_fine_nco_" + c});
    reads.push_back({Getter::BigInt, "virtual-parameter-ch" + c + "-samplecount"});
  }
  return reads;
}

std::vector<Read> ADRV9040Reads() {
  std::vector<Read> reads = {
      {Getter::Decimal, "virtual-parameter-orx-adc-nco-ftw"},
      {Getter::Decimal, "virtual-parameter-orx-dp-nco-ftw"},
      {Getter::Decimal, "virtual-parameter-rx-output-sample-rate-profile-0-band-0"},
      {Getter::Decimal, "virtual-parameter-rx-output-signal-bw-profile-0-band-0"},
      {Getter::Decimal, "virtual-parameter-lo0-runtime-frequency"},
      {Getter::Decimal, "virtual-parameter-sample-time"},
  };
  for (int c = 0; c < 8; ++c) {
    const std::string n = std::to_string(c);
    reads.push_back({Getter::Bool, "virtual-parameter-rx" + n + "-runtime-enable"});
    reads.push_back({Getter::Byte, "virtual-parameter-rx" + n + "-gain"});
  }
  for (int c = 0; c < 2; ++c) {
    const std::string n = std::to_string(c);
    reads.push_back({Getter::Bool, "virtual-parameter-orx" + n + "-runtime-enable"});
    reads.push_back({Getter::Decimal, "virtual-parameter-orx-channel-" + n + "-output-sample-frequency"});
    reads.push_back({Getter::Int, "virtual-parameter-orx" + n + "-attenuation"});
  }
  return reads;
}

bool ReadOne(EvalLink& link, const Read& read) {
  bool b = false;
  std::uint8_t byte = 0;
  int i = 0;
  double d = 0.0;
  switch (read.getter) {
    case Getter::Bool: return link.GetBoolParameter(read.name.c_str(), b);
    case Getter::Byte: return link.GetByteParameter(read.name.c_str(), byte);
    case Getter::Int: return link.GetIntParameter(read.name.c_str(), i);
    case Getter::BigInt: return link.GetBigIntParameter(read.name.c_str(), i);
    case Getter::Decimal: return link.GetDecimalParameter(read.name.c_str(), d);
  }
  return false;
}

TEST(AceServiceSimulator, AnswersEveryParameterOfTheThreeBoards) {
  AceServiceSimulator ace;
  EvalLink link{AceServiceSimulator::kPatientLinkTimeoutMs};
  ASSERT_TRUE(link.Create());
  ASSERT_TRUE(link.Connect(EvalLink::kDefaultPort, ace.Host().c_str()));
  const struct {
    const char* path;
    std::vector<Read> reads;
  } boards[] = {
      {"\\System\\Subsystem_1\\AD9081-FMCA-EBZ", {{Getter::Int, "virtual-parameter-ez_use_case_ad9081"}}},
      {"\\System\\Subsystem_1\\AD9081-FMCA-EBZ\\AD9081", AD908xReads()},
      {"\\System\\Subsystem_1\\AD9986-FMCB-EBZ", {{Getter::Int, "virtual-parameter-ez_use_case_ad9986"}}},
      {"\\System\\Subsystem_1\\AD9986-FMCB-EBZ\\AD9986", AD908xReads()},
      {"\\System\\Subsystem_1\\ADRV9040 Board\\ADRV9040", ADRV9040Reads()},
  };
  for (const auto& board : boards) {
    ASSERT_TRUE(link.SetContextPath(board.path)) << board.path;
    for (const Read& read : board.reads) {
      EXPECT_TRUE(ReadOne(link, read)) << board.path << " " << read.name;
    }
  }
  // A read by another type than the parameter's is refused, as a wrong getter would be.
  int wrong = 0;
  EXPECT_FALSE(link.GetIntParameter("virtual-parameter-sample-time", wrong));
}

}  // namespace

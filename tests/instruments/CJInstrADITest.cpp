#include "instruments/CJInstrADI.h"

#include "core/CJError.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>

namespace {

std::string Num(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.17g", value);
  return text;
}

// Runs one table call and renders its answer, or its error as "error: <message> | <trail>".
std::string Answer(const std::function<std::string()>& call) {
  try {
    return call();
  } catch (const CJError& e) {
    return "error: " + e.GetMessage() + " | " + e.GetCallStack();
  }
}

struct Case {
  const char* what;
  std::function<std::string()> call;
  std::string expected;
};

std::string Error(const std::string& message, const std::string& trail) {
  return "error: " + message + " | " + trail + "\n";
}

const std::string kRateError = "Invalid filter / sample rate configuration.";

}  // namespace

TEST(CJInstrADI, TablesEdgeCasesAndErrors) {
  using A = CJInstrADI;
  const std::string dir = "/opt/bb";
  const Case cases[] = {
      // Names: unknown codes give one space (narrow form) or nothing (wide form).
      {"name 8", [] { return A::GetModelNameA(8); }, "Varnok-K9"},
      {"name 16", [] { return A::GetModelNameW(16); }, "Pluto 2R 2T"},
      {"name 20", [] { return A::GetModelNameA(20); }, "BytePipe x9002"},
      {"name A 21", [] { return A::GetModelNameA(21); }, " "},
      {"name W 21", [] { return A::GetModelNameW(21); }, ""},
      {"name A 0", [] { return A::GetModelNameA(0); }, " "},
      {"name W -1", [] { return A::GetModelNameW(-1); }, ""},
      // Buffer limits.
      {"rcvr 15", [] { return Num(A::GetMaxRcvrSamples(15)); }, "0"},
      {"xmtr 15", [] { return Num(A::GetMaxXmtrSamples(15)); }, "2097152"},
      {"xmtr 13", [] { return Num(A::GetMaxXmtrSamples(13)); }, "250000"},
      {"rcvr 13", [] { return Num(A::GetMaxRcvrSamples(13)); }, "8388608"},
      {"rcvr 4", [] { return Num(A::GetMaxRcvrSamples(4)); }, "1800000"},
      {"rcvr 5", [] { return Num(A::GetMaxRcvrSamples(5)); }, "2000000"},
      {"rcvr 9", [] { return Num(A::GetMaxRcvrSamples(9)); }, "262144"},
      {"xmtr 14", [] { return Num(A::GetMaxXmtrSamples(14)); }, "131072"},
      {"rcvr 21", [] { return Num(A::GetMaxRcvrSamples(21)); }, "0"},
      {"xmtr 0", [] { return Num(A::GetMaxXmtrSamples(0)); }, "0"},
      // Full scale: BytePipe depends on the port; Pluto 2R 2T is not Pluto.
      {"fs 20 port 1", [] { return Num(A::GetFullScale(20, 1)); }, Num(19.95f)},
      {"fs 20 port 2", [] { return Num(A::GetFullScale(20, 2)); }, "1"},
      {"fs 16", [] { return Num(A::GetFullScale(16, 1)); }, "1"},
      {"fs 3", [] { return Num(A::GetFullScale(3, 1)); }, "0.5"},
      {"fs 7 port 1", [] { return Num(A::GetFullScale(7, 1)); }, "1"},
      {"fs 11", [] { return Num(A::GetFullScale(11, 1)); }, "2"},
      {"fs 13", [] { return Num(A::GetFullScale(13, 1)); }, Num(1.4142f)},
      {"fs 18", [] { return Num(A::GetFullScale(18, 1)); }, Num(0.7071f)},
      // Rates and spans.
      {"rate 1", [] { return Num(A::GetSampleRate(1)); }, "2000000"},
      {"span 1", [] { return Num(A::GetSpan(1)); }, "1640000"},
      {"rate 20", [] { return Num(A::GetSampleRate(20)); }, "15170823"},
      {"span 13", [] { return Num(A::GetSpan(13)); }, "1150000"},
      {"rate 402", [] { return Num(A::GetSampleRate(402)); }, "1474560000"},
      {"span 402", [] { return Num(A::GetSpan(402)); }, "1180000000"},
      {"rate 700", [] { return Num(A::GetSampleRate(700)); }, "1966080000"},
      {"span 801", [] { return Num(A::GetSpan(801)); }, "300000000"},
      {"rate 300", [] { return Num(A::GetSampleRate(300)); }, "15360000"},
      {"rate 301", [] { return Num(A::GetSampleRate(301)); }, "15360000"},
      {"rcvr rate 100", [] { return Num(A::GetRcvrSampleRate(100)); }, "122880000"},
      {"xmtr rate 100", [] { return Num(A::GetXmtrSampleRate(100)); }, "245760000"},
      {"xmtr span 100", [] { return Num(A::GetXmtrSpan(100)); }, "200000000"},
      {"rcvr span 100", [] { return Num(A::GetRcvrSpan(100)); }, "118000000"},
      {"rcvr rate 200", [] { return Num(A::GetRcvrSampleRate(200)); }, "245760000"},
      {"xmtr rate 200", [] { return Num(A::GetXmtrSampleRate(200)); }, "245760000"},
      {"xmtr span 201", [] { return Num(A::GetXmtrSpan(201)); }, "118000000"},
      {"xmtr rate 6", [] { return Num(A::GetXmtrSampleRate(6)); }, "20000000"},
      {"xmtr span 16", [] { return Num(A::GetXmtrSpan(16)); }, "20000000"},
      // Codes without a value in the table fail like unknown codes.
      {"rate 17", [] { return Num(A::GetSampleRate(17)); }, Error(kRateError, "CJInstrADI::GetSampleRate")},
      {"span 17", [] { return Num(A::GetSpan(17)); }, Error(kRateError, "CJInstrADI::GetSpan")},
      {"rate 403", [] { return Num(A::GetSampleRate(403)); }, Error(kRateError, "CJInstrADI::GetSampleRate")},
      {"span 404", [] { return Num(A::GetSpan(404)); }, Error(kRateError, "CJInstrADI::GetSpan")},
      {"rcvr span 900", [] { return Num(A::GetRcvrSpan(900)); }, Error(kRateError, "CJInstrADI::GetSpan")},
      {"xmtr rate 0", [] { return Num(A::GetXmtrSampleRate(0)); }, Error(kRateError, "CJInstrADI::GetSampleRate")},
      {"rate 23", [] { return Num(A::GetSampleRate(23)); }, Error(kRateError, "CJInstrADI::GetSampleRate")},
      {"rate -1", [] { return Num(A::GetRcvrSampleRate(-1)); }, Error(kRateError, "CJInstrADI::GetSampleRate")},
      // Dialog labels.
      {"label 11", [] { return A::GetRateLabel(11); }, "LTE 10: 15.36 Msps"},
      {"label 201", [] { return A::GetRateLabel(201); }, "ZC706 boot config"},
      {"label 406", [] { return A::GetRateLabel(406); }, ""},
      // Filter files.
      {"ftr 1", [&] { return A::MakeRateFileName(1, dir); }, "/opt/bb/AD9361_2Msps.ftr"},
      {"ftr 17", [&] { return A::MakeRateFileName(17, dir); }, "/opt/bb/AD9361_user.ftr"},
      {"ftr 21", [&] { return A::MakeRateFileName(21, dir); }, "/opt/bb/AD9361_DOCSIS_16p081611Msps.ftr"},
      {"ftr 22", [&] { return A::MakeRateFileName(22, dir); }, "/opt/bb/AD9361_50Msps.ftr"},
      {"ftr 0", [&] { return A::MakeRateFileName(0, dir); },
       Error("Unknown rate value.", "CJInstrADI::MakeRateFileName")},
      {"ftr 100", [&] { return A::MakeRateFileName(100, dir); },
       Error("Unknown rate value.", "CJInstrADI::MakeRateFileName")},
      {"ftr no dir", [] { return A::MakeRateFileName(1, ""); },
       Error("Null pointer to path.", "CJInstrADI::MakeRateFileName")},
      // Profiles and streams of the ADRV9002 family.
      {"json 301 x9002", [&] { return A::MakeJsonFileName(301, 2, 7, dir); },
       "/opt/bb/ADRV9002_LTE10_15p36Msps_LVDS_Indep.json"},
      {"stream 304 x9002", [&] { return A::MakeStreamFileName(304, 9, 7, dir); },
       "/opt/bb/ADRV9002_40Msps_LVDS_Indep.stream"},
      {"json 303 bytepipe B", [&] { return A::MakeJsonFileName(303, 2, 20, dir); },
       "/opt/bb/BytePipe_LTE40_61p44Msps_RxB.json"},
      {"stream 302 bytepipe A", [&] { return A::MakeStreamFileName(302, 1, 20, dir); },
       "/opt/bb/BytePipe_LTE20_30p72Msps_RxA.stream"},
      {"json 300", [&] { return A::MakeJsonFileName(300, 1, 7, dir); },
       Error("Unknown rate value.", "CJInstrADI::MakeJsonFileName")},
      {"json port 3", [&] { return A::MakeJsonFileName(303, 3, 20, dir); },
       Error("Unknown receiver port.", "CJInstrADI::MakeJsonFileName")},
      {"stream model 1", [&] { return A::MakeStreamFileName(301, 1, 1, dir); },
       Error("Unknown model.", "CJInstrADI::MakeStreamFileName")},
      // Check order: directory, model, rate, port.
      {"order dir first", [] { return A::MakeJsonFileName(0, 3, 1, ""); },
       Error("Null pointer to path.", "CJInstrADI::MakeJsonFileName")},
      {"order model before rate", [&] { return A::MakeJsonFileName(0, 3, 1, dir); },
       Error("Unknown model.", "CJInstrADI::MakeJsonFileName")},
      {"order rate before port", [&] { return A::MakeStreamFileName(0, 3, 20, dir); },
       Error("Unknown rate value.", "CJInstrADI::MakeStreamFileName")},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Answer(c.call), c.expected) << c.what;
  }
}

TEST(CJInstrADI, EveryModelHasItsNameAndFamily) {
  const char* const names[] = {"FMCOMMS4",  "ADRV9361",  "Pluto",    "AD9371",      "ADRV9009",
                               "Generic IIO", "ADRV9002", "Varnok-K9", "AD9081",     "FMC-DAQ2",
                               "AD9467",    "FMCOMMS3",  "FMCOMMS11", "AD9082",      "AD9172",
                               "Pluto 2R 2T", "ADRV9364", "AD9986",   "ADRV9040",    "BytePipe x9002"};
  for (int model = 1; model <= 20; ++model) {
    EXPECT_EQ(CJInstrADI::GetModelNameA(model), names[model - 1]) << model;
    EXPECT_EQ(CJInstrADI::GetModelNameW(model), names[model - 1]) << model;
    const bool ad9361 = model == 1 || model == 2 || model == 3 || model == 12 || model == 16 || model == 17;
    EXPECT_EQ(CJInstrADI::IsAD9361Family(model), ad9361) << model;
    EXPECT_EQ(CJInstrADI::IsADRV9002Family(model), model == 7 || model == 20) << model;
    EXPECT_EQ(CJInstrADI::IsAD908xPair(model), model == 9 || model == 14) << model;
  }
}

TEST(CJInstrADI, EveryAD9361CodeHasRatesAndAFilterFile) {
  for (int code = 1; code <= 22; ++code) {
    const std::string file = CJInstrADI::MakeRateFileName(code, "d");
    EXPECT_EQ(file.rfind("d/AD9361_", 0), 0u) << code;
    EXPECT_EQ(file.substr(file.size() - 4), ".ftr") << code;
    EXPECT_FALSE(CJInstrADI::GetRateLabel(code).empty()) << code;
    if (code == 17) continue;
    // The span is usable bandwidth: never wider than the sample rate.
    EXPECT_GT(CJInstrADI::GetSpan(code), 0.0) << code;
    EXPECT_LE(CJInstrADI::GetSpan(code), CJInstrADI::GetSampleRate(code)) << code;
  }
}

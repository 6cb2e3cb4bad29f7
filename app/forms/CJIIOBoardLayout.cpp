#include "app/forms/CJIIOBoardLayout.h"

#include "instruments/CJInstrADI.h"

namespace {

std::vector<CJIIOBoardChoice> AD936xPresets() {
  const int codes[] = {1, 2, 3, 4, 5, 18, 6, 7, 8, 19, 9, 10, 22, 11, 12, 13, 14, 15, 16, 20, 21, 17};
  std::vector<CJIIOBoardChoice> presets;
  for (const int code : codes) presets.push_back({CJInstrADI::GetRateLabel(code), code});
  return presets;
}

std::vector<CJIIOBoardLayout> MakeIIOBoardLayouts() {
  const std::vector<CJIIOBoardChoice> twoChannels{{"1", 1}, {"2", 2}};
  return {
      {"CWKroInstrRcvrAD936XDlg", "AD936x Receiver Control", "", 1046, "Channel", twoChannels, 1037,
       1040, 1047, 1045, 1044, 1051, AD936xPresets(), false, 1042, 1050, 1048, 1049, 1053, 1052, 1054, false},
      {"CWKroInstrRcvrAD937XDlg", "AD937x Receiver Control", "", 1123, "Channel", twoChannels, 1124,
       1125, 0, 1126, 1127, 1128, {{"Boot config", 100}}, true, 1129, 1130, 1131, 1132, 1134, 1133, 1135, false},
      {"CWKroInstrRcvrADRV9009Dlg", "ADRV9009 Receiver Control", "", 1110, "Channel", twoChannels,
       1111, 1112, 0, 1113, 1114, 1115, {{"ZCU102 boot config", 200}, {"ZC706 boot config", 201}}, true, 1116,
       1117, 1118, 1119, 1121, 1120, 1122, false},
      {"CWKroInstrRcvrAD9081Dlg", "AD9081 Control", "", 1363, "Channel",
       {{"ADC 0", 0}, {"ADC 1", 1}, {"ADC 2", 2}, {"ADC 3", 3}}, 1364, 1365, 0, 0, 1366, 1367,
       {{"AD9081 250Msps", RATE_AD9081_250MSPS}}, false, 1368, 1369, 1370, 1371, 1373, 1372, 1374, false},
      {"CWKroInstrRcvrAD9082Dlg", "AD9082 Control", "", 1156, "Channel", {{"ADC 0", 0}, {"ADC 1", 1}},
       1157, 1158, 0, 0, 1159, 1160,
       {{"AD9082 1.5Gsps", RATE_AD9082_1P5GSPS},
        {"AD9082 1.47456Gsps", RATE_AD9082_1P47456GSPS},
        {"AD9082 245.76Msps", RATE_AD9082_245P76MSPS}},
       false, 1161, 1162, 1163, 1164, 1166, 1165, 1167, false},
      {"CWKroInstrRcvrAD9467Dlg", "AD9467 Control", "", 1154, "Channel", {{"A In", 1}, {"Amp In", 2}}, 0,
       0, 0, 0, 1386, 1387, {{"AD9467 250 Msps", RATE_AD9467_250MSPS}}, false, 1388, 1389, 1390, 1391, 1393, 1392,
       1394, true},
      {"CWKroInstrRcvrFMCDAQ2Dlg", "FMCDAQ2 Control", "Receiver (AD9680)", 1376, "ADC",
       {{"ADC 1", 0}, {"ADC 2", 1}}, 0, 0, 0, 0, 1377, 1378, {{"FMCDAQ2 500 Msps", RATE_FMCDAQ2_500MSPS}}, false,
       1379, 1380, 1381, 1382, 1384, 1383, 1385, false},
  };
}

}  // namespace

const std::vector<CJIIOBoardLayout>& IIOBoardLayouts() {
  static const std::vector<CJIIOBoardLayout> layouts = MakeIIOBoardLayouts();
  return layouts;
}

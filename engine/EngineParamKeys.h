#pragma once

#include "core/CJSnapshot.h"
#include "core/CWParamKey.h"
#include "engine/EngineTypes.h"

// The engine's parameters with the types of their values, for CWUIThread's typed requests; the ids
// are ENGINE_PARAM's. A caller includes the header of the record it sends.
class CJCArrayTD;
class CJFArrayFD;
class CJMeasResultsSet;
class CWKroEngineSettings;
class CJSampleRateMgrSettings;
class CJWLANaRcvrMgrSettings;
class CJLTERcvrMgrSettings;
class CJNRRcvrMgrSettings;
struct CJBTRcvrMgrSettings;
class CJPSKRcvrMgrSettings;
class CJDvbRcvrMgrSettings;
class CJDocsisRcvrMgrSettings;
class CJFSKRcvrMgrSettings;
struct CJGSMRcvrMgrSettings;
class CJCorrRcvrMgrSettings;
class CJStepSpecAnMgrSettings;

// The settings records.
inline constexpr CWParamKey<CWKroEngineSettings> kEngineSettings{ENGINE_PARAM_SETTINGS};
inline constexpr CWParamKey<CJSampleRateMgrSettings> kEngineInputProc{ENGINE_PARAM_INPUT_PROC};
inline constexpr CWParamKey<CJWLANaRcvrMgrSettings> kEngineWLAN{ENGINE_PARAM_WLAN};
inline constexpr CWParamKey<CJLTERcvrMgrSettings> kEngineLTE{ENGINE_PARAM_LTE};
inline constexpr CWParamKey<CJNRRcvrMgrSettings> kEngineNR{ENGINE_PARAM_NR};
inline constexpr CWParamKey<CJBTRcvrMgrSettings> kEngineBT{ENGINE_PARAM_BT};
inline constexpr CWParamKey<CJPSKRcvrMgrSettings> kEnginePSK{ENGINE_PARAM_PSK};
inline constexpr CWParamKey<CJDvbRcvrMgrSettings> kEngineDVB{ENGINE_PARAM_DVB};
inline constexpr CWParamKey<CJDocsisRcvrMgrSettings> kEngineDOCSIS{ENGINE_PARAM_DOCSIS};
inline constexpr CWParamKey<CJFSKRcvrMgrSettings> kEngineFSK{ENGINE_PARAM_FSK};
inline constexpr CWParamKey<CJGSMRcvrMgrSettings> kEngineGSM{ENGINE_PARAM_GSM};
inline constexpr CWParamKey<CJCorrRcvrMgrSettings> kEngineCorr{ENGINE_PARAM_CORR};
inline constexpr CWParamKey<CJStepSpecAnMgrSettings> kEngineStepSA{ENGINE_PARAM_STEP_SA};

// The selections (RCVR_TYPE, INPUT_TYPE, REPEAT_TYPE codes), the file's time window and the run.
inline constexpr CWParamKey<int> kEngineRcvrType{ENGINE_PARAM_RCVR_TYPE};
inline constexpr CWParamKey<int> kEngineInputType{ENGINE_PARAM_INPUT_TYPE};
inline constexpr CWParamKey<int> kEngineRepeatType{ENGINE_PARAM_REPEAT_TYPE};
inline constexpr CWParamKey<bool> kEngineUseFileStart{ENGINE_PARAM_USE_FILE_START};
inline constexpr CWParamKey<bool> kEngineUseFileStop{ENGINE_PARAM_USE_FILE_STOP};
inline constexpr CWParamKey<double> kEngineFileStartTime{ENGINE_PARAM_FILE_START_TIME};
inline constexpr CWParamKey<double> kEngineFileStopTime{ENGINE_PARAM_FILE_STOP_TIME};
inline constexpr CWParamKey<int> kEngineState{ENGINE_PARAM_STATE};
inline constexpr CWParamKey<bool> kEnginePause{ENGINE_PARAM_PAUSE};
inline constexpr CWParamKey<bool> kEngineStop{ENGINE_PARAM_STOP};

// What the run published: the current block and spectrum, and the results set.
inline constexpr CWParamKey<CJSnapshot<CJCArrayTD>> kEngineCurrentBlock{ENGINE_PARAM_CURRENT_DATA, 1};
inline constexpr CWParamKey<CJSnapshot<CJFArrayFD>> kEngineCurrentSpectrum{ENGINE_PARAM_CURRENT_DATA, 2};
inline constexpr CWParamKey<CJSnapshot<CJMeasResultsSet>> kEngineResults{ENGINE_PARAM_RESULTS};

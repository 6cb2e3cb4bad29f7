#pragma once

#include <cstdint>

// The setting codes of the NR and LTE receivers. They travel as plain integers in the receivers'
// settings records, settings files and result records, so the numbers are fixed.

enum NRSignalType : std::int32_t {
  NR_SIGNAL_PUSCH = 1,
  NR_SIGNAL_PDSCH = 2,  // received like PUSCH; differs only in the default resource-block count
};

// Numerology mu = code - 1; subcarrier spacing 15 kHz x 2^mu.
enum NRSubcarrierSpacingType : std::int32_t {
  NR_SCS_15KHZ = 1,
  NR_SCS_30KHZ = 2,
  NR_SCS_60KHZ = 3,
  NR_SCS_120KHZ = 4,
  NR_SCS_240KHZ = 5,
};

enum CyclicPrefixType : std::int32_t {
  CP_NORMAL = 1,
  CP_EXTENDED = 2,
};

enum NRModulationType : std::int32_t {
  NR_MOD_RESERVED = 1,  // accepted by the numerology record, refused by the receiver
  NR_MOD_BPSK = 2,
  NR_MOD_QPSK = 3,
  NR_MOD_16QAM = 4,
  NR_MOD_64QAM = 5,
  NR_MOD_256QAM = 6,
};

enum NREqualizationType : std::int32_t {
  NR_EQ_PER_SUBCARRIER = 0,
  NR_EQ_SMOOTHED = 1,
};

enum LTESignalType : std::int32_t {
  LTE_SIGNAL_PUSCH = 1,  // SC-FDMA uplink
  LTE_SIGNAL_PDSCH = 2,  // OFDM downlink
};

enum LTEBandwidthType : std::int32_t {
  LTE_BW_1_4MHZ = 1,
  LTE_BW_3MHZ = 2,
  LTE_BW_5MHZ = 3,
  LTE_BW_10MHZ = 4,
  LTE_BW_15MHZ = 5,
  LTE_BW_20MHZ = 6,
};

enum LTEModulationType : std::int32_t {
  LTE_MOD_QPSK = 2,
  LTE_MOD_16QAM = 3,
  LTE_MOD_64QAM = 4,
};

enum LTEEqualizationType : std::int32_t {
  LTE_EQ_WHOLE_SLOT = 0,
  LTE_EQ_REF_SEQ_ONLY = 1,
};

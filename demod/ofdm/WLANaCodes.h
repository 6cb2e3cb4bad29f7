#pragma once

#include <cstdint>

// The setting codes of the 802.11a receiver. They travel as plain integers in the receiver's
// settings record, settings files and result records, so the numbers are fixed.

// The eight rates of the standard; the rate table of CJWLANa::GetParams is indexed by them.
enum WLANaBitRate : std::int32_t {
  WLANA_RATE_6MBPS = 1,
  WLANA_RATE_9MBPS = 2,
  WLANA_RATE_12MBPS = 3,
  WLANA_RATE_18MBPS = 4,
  WLANA_RATE_24MBPS = 5,
  WLANA_RATE_36MBPS = 6,
  WLANA_RATE_48MBPS = 7,
  WLANA_RATE_54MBPS = 8,
};

// Subcarrier modulation; 0 stands for none in result records.
enum WLANaModulation : std::int32_t {
  WLANA_MOD_NONE = 0,
  WLANA_MOD_BPSK = 1,
  WLANA_MOD_QPSK = 2,
  WLANA_MOD_16QAM = 3,
  WLANA_MOD_64QAM = 4,
};

// Convolutional code rate after puncturing.
enum WLANaCodeRate : std::int32_t {
  WLANA_CODE_RATE_1_2 = 0,
  WLANA_CODE_RATE_2_3 = 1,
  WLANA_CODE_RATE_3_4 = 2,
};

#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>

// One field of a modulation record: its type and its byte offset in the record.
template <typename T>
struct CJModField {
  std::size_t offsetBytes;
};

// The description of a signal's modulation that a version-2 ".iqbin" file carries in the first 96
// bytes of its extra header. The record is kept as those 96 bytes, little-endian as in the file, so
// fields that the system copies without interpreting survive a read and a write unchanged. The kind
// selects which of the fields from byte 48 on mean something; the catalogue below names them.
class CJModFileInfo {
 public:
  static constexpr std::size_t kSizeBytes = 96;
  using Bytes = std::array<std::byte, kSizeBytes>;

  // The kinds of description (the field kKind).
  enum Kind : std::int32_t {
    KIND_NONE = 0,
    KIND_PSK_QAM = 1,
    KIND_WLANA = 4,
    KIND_LTE = 5,
    KIND_GSM = 6,
    KIND_LFM_PULSE = 7,
    KIND_NR = 8,
    KIND_DOCSIS = 9,
    KIND_DVB = 10,
  };

  // Common fields. The first field is 1 in a new record and not interpreted; bytes 12 to 15 and 44 to
  // 47 are reserved (zero when this system writes a record).
  static constexpr CJModField<std::int32_t> kFirstField{0};
  static constexpr CJModField<std::int32_t> kKind{4};
  // Symbol code of the file format (see GetSymbolType).
  static constexpr CJModField<std::int32_t> kSymbolCode{8};
  static constexpr CJModField<double> kSymbolRate{16};       // symbols/s; 0 when not given
  static constexpr CJModField<std::int32_t> kFilterType{24};  // 1 raised cosine, 2 root raised cosine
  static constexpr CJModField<float> kFilterParam{28};        // roll-off
  static constexpr CJModField<double> kBitRate{32};           // bit/s (802.11a)
  static constexpr CJModField<std::int32_t> kCommonUninterpreted{40};

  struct WLANa {
    static constexpr CJModField<std::uint8_t> kUninterpreted{48};
    static constexpr CJModField<std::int32_t> kSymbolsPerFrame{52};
  };
  struct LTE {
    static constexpr CJModField<std::int32_t> kSignal{48};      // 1 PUSCH, 2 PDSCH, else plain LTE
    static constexpr CJModField<std::int32_t> kBandwidth{52};   // 1..6: 1.4, 3, 5, 10, 15, 20 MHz
    static constexpr CJModField<std::int32_t> kModulation{56};  // 1 BPSK .. 5 256-QAM
    static constexpr CJModField<std::int32_t> kCyclicPrefix{60};  // 1 normal, 2 extended
    // Bytes 64 to 91 but 74 and 75 are copied without being interpreted.
    static constexpr CJModField<std::int32_t> kReferenceSequence{92};  // 0 simple, 1 standard
  };
  struct LFMPulse {
    static constexpr CJModField<double> kStartFreq{48};  // Hz
    static constexpr CJModField<double> kStopFreq{56};   // Hz
    static constexpr CJModField<double> kPulseDuration{64};  // s
    static constexpr CJModField<double> kPulseInterval{72};  // s
  };
  struct NR {
    static constexpr CJModField<std::int32_t> kSignal{48};  // 1 PUSCH, 2 PDSCH, else plain NR
    static constexpr CJModField<std::int32_t> kSubcarrierSpacing{52};  // 1..5: 15 .. 240 kHz
    static constexpr CJModField<std::int32_t> kModulation{56};  // 2 BPSK .. 6 256-QAM
    static constexpr CJModField<std::int32_t> kCyclicPrefix{60};  // 1 normal, 2 extended
    // Bytes 64 to 71 are copied without being interpreted.
    static constexpr CJModField<std::uint8_t> kTransformPrecoding{72};  // non-zero: on (PUSCH)
    static constexpr CJModField<std::int32_t> kResourceBlocks{76};  // 0 or less: not given
    static constexpr CJModField<double> kPointA{80};  // Hz; a magnitude of 1 Hz or less: not given
  };
  struct DOCSIS {
    static constexpr CJModField<std::int32_t> kVersion{48};    // 1 3.0, 2 3.1
    static constexpr CJModField<std::int32_t> kDirection{52};  // 1 upstream, 2 downstream
  };
  struct DVB {
    static constexpr CJModField<std::int32_t> kFrameLength{48};  // 1 normal, 2 short, 3 medium
    static constexpr CJModField<float> kGamma1{52};
    static constexpr CJModField<float> kGamma2{56};
    static constexpr CJModField<std::int32_t> kStandard{60};  // 1 DVB-S, 2 DVB-RCS2, 3 DVB-S2X
    static constexpr CJModField<std::int32_t> kWaveformId{64};
    // Gamma 3 to gamma 7: five floats from here on.
    static constexpr CJModField<float> kGamma3{68};
  };

  // A new record: the first field 1, every other byte 0.
  CJModFileInfo();
  // A record holding the given bytes as they stand.
  explicit CJModFileInfo(std::span<const std::byte, kSizeBytes> bytes);

  template <typename T>
  [[nodiscard]] T Get(CJModField<T> field) const {
    static_assert(sizeof(T) <= kSizeBytes);
    T value;
    std::memcpy(&value, bytes_.data() + field.offsetBytes, sizeof(T));
    return value;
  }
  template <typename T>
  void Set(CJModField<T> field, T value) {
    std::memcpy(bytes_.data() + field.offsetBytes, &value, sizeof(T));
  }
  [[nodiscard]] int GetKind() const { return Get(kKind); }

  // The SymbolType code (1 BPSK .. 21 DVB-S pi/2-BPSK) of the record's symbol code; 0 for code 9
  // and every code outside the table.
  [[nodiscard]] int GetSymbolType() const;
  // Copies the common fields of source and then the fields that source's kind defines; the other
  // bytes of this record keep their values. A null source changes nothing.
  void Copy(const CJModFileInfo* source);

  [[nodiscard]] const Bytes& GetBytes() const { return bytes_; }

  friend bool operator==(const CJModFileInfo&, const CJModFileInfo&) = default;

 private:
  Bytes bytes_{};
};

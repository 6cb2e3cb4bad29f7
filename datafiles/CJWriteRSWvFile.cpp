#include "datafiles/CJWriteRSWvFile.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <span>
#include <vector>

#include "core/CJCArrayTD.h"
#include "core/CJError.h"
#include "datafiles/CJAtomicFileWriter.h"
#include "datafiles/CJCaptureRules.h"
#include "datafiles/CJFileUtils.h"
#include "datafiles/CJInputFile.h"
#include "datafiles/RSHeaderText.h"

namespace {

constexpr char kFieldError[] = "Error writing to R&S wv file.";
constexpr char kOpenForDataError[] = "Error opening R&S wv file to write data.";

// The largest absolute real or imaginary part; 0 for none (NaN parts are passed over).
float PeakComponent(std::span<const CJComplex> points) {
  float peak = 0.0f;
  for (const CJComplex& p : points) peak = std::max({peak, std::fabs(p.re), std::fabs(p.im)});
  return peak;
}

// Copies what the file name holds now (nothing when there is no such file) to out.
void CopyExisting(const std::string& name, CJAtomicFileWriter& out) {
  if (!CJFileUtils::FileExists(name)) return;
  CJInputFile in;
  if (!in.Open(name.c_str()) || in.Size() < 0) throw CJError(kOpenForDataError);
  std::vector<std::byte> piece(std::size_t{1} << 16);
  std::int64_t offset = 0;
  for (std::size_t got = in.ReadAt(offset, piece); got > 0; got = in.ReadAt(offset, piece)) {
    out.Write(std::span(piece.data(), got), kFieldError);
    offset += static_cast<std::int64_t>(got);
  }
}

}  // namespace

void CJWriteRSWvFile::WriteHeader() { WriteHeader(std::chrono::system_clock::now()); }

void CJWriteRSWvFile::WriteHeader(std::chrono::system_clock::time_point now) {
  try {
    CJCaptureRules::RequireFileName(name_, "WriteHeader");
    CJAtomicFileWriter writer(name_, "Error creating R&S wv file.");
    writer.Write("{TYPE: SMU-WV,0}" + RSHeaderText::DateField(now) +
                     RSHeaderText::NumberField("CLOCK", sampleRateHz_, 6) +
                     "{LEVEL OFFS:0.0, 0.0}" +
                     RSHeaderText::NumberField("FREQUENCY", centerFreqHz_, 6),
                 kFieldError);
    writer.Commit(kFieldError);
  }
  CJ_RETHROW_WITH("CJWriteRSWvFile::WriteHeader")
}

void CJWriteRSWvFile::WriteData(const CJCArrayTD& block) {
  try {
    const std::span<const CJComplex> points = block.GetSpan();
    if (points.empty()) return;
    CJAtomicFileWriter writer(name_, kOpenForDataError);
    CopyExisting(name_, writer);
    const auto count = static_cast<std::int64_t>(points.size());
    writer.Write(
        "{SAMPLES:" + std::to_string(count) + "}{WAVEFORM-" + std::to_string(4 * count + 1) + ":#",
        kFieldError);
    // Scaled as the block's own normalisation to 1 would scale it, then to full scale; an all-zero
    // block has no peak and writes zeros.
    const float peak = PeakComponent(points);
    encoder_.Write(points, peak > 0.0f ? 1.0f / peak : 1.0f, 32767.0f, writer,
                   "Error writing data to R&S wv file.");
    writer.Write(std::string_view("}"), kFieldError);
    writer.Commit(kFieldError);
  }
  CJ_RETHROW_WITH("CJWriteRSWvFile::WriteData")
}

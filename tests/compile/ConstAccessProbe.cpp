// Compiled, never linked, by the const-access checks of tests/compile/ConstAccess.cmake. Read as it
// stands, the file compiles; each PELTA_WRITE_* case writes through a const getter and must be
// refused, so that a block shared between threads cannot be changed by one of its readers.
#include "core/CJCArrayTD.h"
#include "core/CJChArrayTD.h"
#include "core/CJFArrayFD.h"
#include "datafiles/CJBitBinFile.h"
#include "dsp/CJAvgSpectrum.h"
#include "dsp/CJRecvFilter.h"

float ReadOnly(const CJCArrayTD& block, const CJRecvFilter& filter, const CJAvgSpectrum& spectrum,
               const CJBitBinFile& bits) {
  float sum = block.GetData()[0].re + block.GetSpan()[0].im;
  sum += filter.GetOutput()->GetData()[0].re + spectrum.GetOutput()->GetData()[0];
  sum += bits.GetBits()->GetData()[0];
#if defined(PELTA_WRITE_ARRAY_DATA)
  block.GetData()[0] = CJComplex();
#elif defined(PELTA_WRITE_ARRAY_SPAN)
  block.GetSpan()[0].re = 1.0f;
#elif defined(PELTA_WRITE_STAGE_OUTPUT)
  filter.GetOutput()->GetData()[0] = CJComplex();
#elif defined(PELTA_RESIZE_STAGE_OUTPUT)
  filter.GetOutput()->Clear();
#elif defined(PELTA_WRITE_SPECTRUM_OUTPUT)
  spectrum.GetOutput()->GetSpan()[0] = 0.0f;
#elif defined(PELTA_WRITE_READER_RESULT)
  bits.GetBits()->GetData()[0] = 1;
#endif
  return sum;
}

#include "core/CJOFDMEVMArray.h"

#include "core/CJError.h"

void CJOFDMEVMArray::Set(const CJFArray* first, const CJFArray* second) {
  try {
    if (first != nullptr) trace1_.Set(first);
    if (second != nullptr) trace2_.Set(second);
  }
  CJ_RETHROW_WITH("CJOFDMEVMArray::Set")
}

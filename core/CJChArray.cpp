/*
 * Fills an 8-bit array through its store, checking source and count before the old values are
 * touched.
 */
#include "core/CJChArray.h"

#include "core/CJError.h"

CJChArray::~CJChArray() = default;

void CJChArray::Set(const unsigned char* data, int n) {
  try {
    if (data == nullptr) throw CJError("Null pointer to data.");
    if (n < 1) throw CJError("Invalid number of input points.");
    values_.Assign(data, n);
  }
  CJ_RETHROW_WITH("CJChArray::Set")
}

void CJChArray::Set(const CJChArray* other) {
  // Names the method itself, as no try block here would add it.
  if (other == nullptr) throw CJError("Null pointer to input array.", "CJChArray::Set");
  Set(other->GetData(), other->GetNumPoints());
}

void CJChArray::SetSize(int n) {
  try {
    values_.SetSize(n);
  }
  CJ_RETHROW_WITH("CJChArray::SetSize")
}

/*
 * Forwards the size operations of the 16-bit complex array to its store, which does the checking
 * and moving of points; the wrappers add the method name to the trail of an error.
 */
#include "core/CJCIArray.h"

#include "core/CJError.h"

CJCIArray::~CJCIArray() = default;

void CJCIArray::Clear() {
  points_.Clear();
}

void CJCIArray::PrependZeroData(int n) {
  try {
    // Accept lets an empty array grow to n zeros instead of refusing it.
    points_.PrependZeros(n, CJArrayStore<CJIComplex>::EmptyGrowth::Accept);
  }
  CJ_RETHROW_WITH("CJCIArray::PrependZeroData")
}

void CJCIArray::AppendZeroData(int n) {
  try {
    points_.AppendZeros(n, CJArrayStore<CJIComplex>::EmptyGrowth::Accept);
  }
  CJ_RETHROW_WITH("CJCIArray::AppendZeroData")
}

void CJCIArray::RemoveData(int fromStart, int fromEnd) {
  try {
    points_.Remove(fromStart, fromEnd);
  }
  CJ_RETHROW_WITH("CJCIArray::RemoveData")
}

void CJCIArray::SkipNumPoints(int n) {
  try {
    points_.Skip(n);
  }
  CJ_RETHROW_WITH("CJCIArray::SkipNumPoints")
}

void CJCIArray::LimitToNumPoints(int n) {
  try {
    points_.Limit(n);
  }
  CJ_RETHROW_WITH("CJCIArray::LimitToNumPoints")
}

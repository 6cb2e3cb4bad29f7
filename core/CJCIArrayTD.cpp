/*
 * Shifts the time origin with points added or dropped in front, only after the base operation has
 * accepted the count.
 */
#include "core/CJCIArrayTD.h"

#include "core/CJError.h"

CJCIArrayTD::~CJCIArrayTD() = default;

void CJCIArrayTD::PrependZeroData(int n) {
  try {
    CJCIArray::PrependZeroData(n);
    MoveOriginBy(-n);
  }
  CJ_RETHROW_WITH("CJCIArrayTD::PrependZeroData")
}

void CJCIArrayTD::SkipNumPoints(int n) {
  try {
    CJCIArray::SkipNumPoints(n);
    MoveOriginBy(n);
  }
  CJ_RETHROW_WITH("CJCIArrayTD::SkipNumPoints")
}

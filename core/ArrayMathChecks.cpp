/*
 * Raises the two array-routine errors as CJError; only ThrowNumericFailure accepts a null context,
 * since std::string cannot be built from one.
 */
#include "core/ArrayMathChecks.h"

namespace arraymath {

void ThrowArgumentError(const char* message, const char* context) {
  throw CJError(std::string(message), std::string(context));
}

void ThrowNumericFailure(const char* context) {
  if (context == nullptr) throw CJError(QERR_IPP);
  throw CJError(QERR_IPP, std::string(context));
}

}  // namespace arraymath

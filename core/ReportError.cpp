#include "core/ReportError.h"

#include <cstdio>

#include "core/CJError.h"

void ReportError(const CJError& error) {
  std::fprintf(stderr, "Error: %s\nCall Stack: %s\n", error.GetMessage().c_str(),
               error.GetCallStack().c_str());
}

#pragma once

#include <string>

struct iio_context;

// The text report of everything a board's libiio context exposes: the library version, the context's
// description, and every device with its attributes, optionally its debug attributes, and its channels
// with their attributes, each with its current value read from the board. Runs on the thread that owns
// the context.
class CJIIOInterfaceReport {
 public:
  CJIIOInterfaceReport() = delete;

  static std::string Make(const iio_context* context, bool includeDebugAttrs);
};

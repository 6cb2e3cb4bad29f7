#pragma once

#include <memory>

#include "core/WindowParamIds.h"

class CWWindowCore;
class CWWindowViewPort;

// The core of each window of the table, built on its window thread: the core of the window's controller.
[[nodiscard]] std::unique_ptr<CWWindowCore> MakeWindowCore(const WindowTableEntry& entry, CWWindowViewPort& viewPort);

#pragma once

#include <memory>

#include "core/WindowParamIds.h"

class CWWindowCore;
class CWWindowViewPort;

// The core of each window of the table, built on its window thread. Windows whose core is not built
// yet get the placeholder core; each window's own core replaces it here.
[[nodiscard]] std::unique_ptr<CWWindowCore> MakeWindowCore(const WindowTableEntry& entry, CWWindowViewPort& viewPort);

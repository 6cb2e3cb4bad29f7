#pragma once

#include <functional>

class CWUIThread;

// How a form finds a thread it talks to. Asked at each use, since the dialogs exist before the
// application starts its threads; null while that thread does not run (the form then sends nothing).
using CJThreadLink = std::function<CWUIThread*()>;

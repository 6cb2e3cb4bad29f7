#include "platform/CWWindowPort.h"

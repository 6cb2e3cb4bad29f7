#pragma once
#include "core/Upward.h"
#include "dsp/Filter.h"
#include <vector>

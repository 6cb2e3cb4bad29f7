#pragma once

// A key press that an x-y plot window's widget forwards to its core: the arrows move a marker, any
// other key only counts as a key.
enum class CWPlotKey { LeftArrow, RightArrow, Other };

#pragma once

#include "engine/EngineTypes.h"

// The main window's keys in a settings file, in the file's order; the input and receiver type keys are
// the engine's selections (engine/EngineTypes.h). "Start immediate" is only ever read: a user (or the
// sample's start-up file) adds it by hand to start a measurement as soon as a recall has finished.
inline constexpr char kMainWindowRectKey[] = "MainWindow:Rect";
inline constexpr char kMainWindowStartImmediateKey[] = "MainWindow:Start immediate";

#pragma once

// The main window's keys in a settings file. "Start immediate" is only ever read: a user (or the
// sample's start-up file) adds it by hand to start a measurement as soon as a recall has finished.
inline constexpr char kMainWindowRectKey[] = "MainWindow:Rect";
inline constexpr char kMainWindowInputTypeKey[] = "MainWindow:Input type";
inline constexpr char kMainWindowRcvrTypeKey[] = "MainWindow:Rcvr type";
inline constexpr char kMainWindowStartImmediateKey[] = "MainWindow:Start immediate";

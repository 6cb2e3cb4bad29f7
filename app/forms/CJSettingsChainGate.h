#pragma once

// What the settings-file commands ask of the settings chain (the main window's save and recall of
// every thread's settings) before they name or empty a file: one chain at a time, since a second save
// would empty the file that the first is writing.
class CJSettingsChainGate {
 public:
  virtual ~CJSettingsChainGate() = default;
  // True when a save or recall chain is running; the gate has then told the user so, and the command
  // stops.
  virtual bool RefuseWhileChainRuns() = 0;
};

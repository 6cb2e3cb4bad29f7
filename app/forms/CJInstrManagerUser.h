#pragma once

class CWUIThread;

// A form that talks to an instrument manager thread. The dialog host gives it its manager before each
// show (the IIO manager to the IIO dialogs, the ACE manager to the ACE dialogs; the ACE connection
// dialog talks to the ACE manager only, so its IIO manager is cleared), and asks a visible board
// dialog to reread its manager's settings when the manager has changed them.
class CJInstrManagerUser {
 public:
  virtual ~CJInstrManagerUser() = default;
  virtual void SetIIOManager(CWUIThread* manager) = 0;
  virtual void SetACEManager(CWUIThread* manager) = 0;
  // Rereads the settings of the instrument manager; reports its own errors.
  virtual void RefreshSettings() = 0;
};

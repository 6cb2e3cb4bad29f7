#pragma once

class CJError;

// Ends the life of an error caught by an outermost handler (a thread step, a user action): shows it
// or, while a remote client is connected, logs it. Never throws and never waits for the GUI thread.
void ReportError(const CJError& error);

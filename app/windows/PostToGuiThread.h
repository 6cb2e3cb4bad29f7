#pragma once

#include <functional>

class QObject;

// Queues call to the GUI thread, as QMetaObject::invokeMethod with Qt::QueuedConnection does: it runs
// there after the posts made before it, and never if context (an object of the GUI thread) is deleted
// first. Any thread may post; posting never waits.
//
// Qt's queue hands a post over under locks that ThreadSanitizer cannot see (Debian's Qt is not built
// with it), so the call as the poster built it, and everything the poster wrote before, would seem
// unordered with the GUI thread's run and deletion of it; and a call that has run may go back to the
// poster to be deleted. Each post releases once the call is in place in the queue and the GUI thread
// acquires before it touches the call, the run releases to a poster that deletes the call: the
// sanitizer sees the order Qt gives, and races beside the queue still show.
void PostToGuiThread(QObject& context, std::function<void()> call);

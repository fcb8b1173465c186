// A process-wide serial queue on the thread pool, for work that must not
// hold up a keystroke (file appends): tasks run one at a time, in order.
#pragma once

#include <functional>

namespace tesselin {

// Queues the task; an exception it throws is ignored.
void RunInBackground(std::function<void()> task);

// Waits (for tests and shutdown) until the queue is empty and no worker runs,
// at most timeoutMs; true when it drained.
bool WaitForBackgroundWork(unsigned timeoutMs);

}  // namespace tesselin

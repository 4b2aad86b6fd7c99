// The threads the demo needs before its menu can work: Qt's own (the display's event
// reader, the D-Bus connection) and the menu's. When the system refuses one (the user's
// limit of threads and processes, RLIMIT_NPROC), the demo says which in one line and ends
// with status 1 instead of waiting with no window. Thread 1.
#pragma once

#include <string>

namespace kw::demo {

inline constexpr int kThreadRefused = 1;

// Hears Qt's report of a thread it could not start; installed before the application
// object is made. Other messages go where they went.
void WatchQtThreads();

// Once the menu works: Qt's reports go where they went before WatchQtThreads.
void EndQtThreadWatch();

// One line naming the thread of Qt's that could not start since WatchQtThreads, or empty.
std::string RefusedQtThread();

// On a real display the first window shown starts Qt's D-Bus thread, and Qt waits for it
// without end when it cannot start: one line when no thread can start now, else empty.
// Called after the application object is made, before the first window shows.
std::string RefusedDBusThread();

}  // namespace kw::demo

/*
 * Tells whether the system refused Qt a thread, before or after the fact. A message handler counts
 * Qt's own reports of failed starts; a later query, only if there were some, looks for the
 * expected names among the running threads to say which is absent. For the D-Bus thread a
 * throwaway thread is tried beforehand.
 */
#include "start_threads.hpp"

#include <pthread.h>

#include <QGuiApplication>
#include <QtGlobal>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <set>

namespace kw::demo {
namespace {

// Atomic, since Qt calls the message handler on whichever thread logs.
std::atomic<int> refused{0};
QtMessageHandler previous = nullptr;

void Heard(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  // Qt's words when pthread_create fails in QThread::start.
  if (message.startsWith(QLatin1String("QThread::start: Thread creation error"))) {
    refused.fetch_add(1);
    return;  // said in our own line instead
  }
  if (previous != nullptr) previous(type, context, message);
}

// The names of this process's threads, as the system shows them.
std::set<std::string> ThreadNames() {
  std::set<std::string> names;
  std::error_code ec;
  for (const auto& task : std::filesystem::directory_iterator("/proc/self/task", ec)) {
    std::string name;
    // A thread that ended during the walk gives an empty name, which matches none looked for.
    std::getline(std::ifstream(task.path() / "comm"), name);
    names.insert(name);
  }
  return names;
}

void* Nothing(void*) { return nullptr; }

bool OnADisplay() {
  const QString platform = QGuiApplication::platformName();
  return platform != QLatin1String("offscreen") && platform != QLatin1String("minimal");
}

}  // namespace

// Call once: a second call would save Heard as its own predecessor, and it would call itself
// without end.
void WatchQtThreads() { previous = qInstallMessageHandler(Heard); }

void EndQtThreadWatch() { qInstallMessageHandler(previous); }

std::string RefusedQtThread() {
  if (refused.load() == 0) return {};
  const auto names = ThreadNames();
  std::string which = "a thread of Qt's";
  if (QGuiApplication::platformName() == QLatin1String("xcb") && names.count("QXcbEventQueue") == 0) {
    which = "Qt's thread that reads the display's events (QXcbEventQueue)";
  } else if (OnADisplay() && names.count("QDBusConnection") == 0) {
    which = "Qt's D-Bus thread (QDBusConnection)";
  }
  return which + " could not start (the system refused a new thread: too many threads or processes for this user)";
}

std::string RefusedDBusThread() {
  if (!OnADisplay()) return {};
  pthread_t probe{};
  // Success speaks for this moment only; the join gives the probe's place back.
  if (::pthread_create(&probe, nullptr, Nothing, nullptr) == 0) {
    ::pthread_join(probe, nullptr);
    return {};
  }
  return "Qt's D-Bus thread (QDBusConnection, the screen readers' bridge) could not start (the system refused a new "
         "thread: too many threads or processes for this user)";
}

}  // namespace kw::demo

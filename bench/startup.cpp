// The demo's start-up beside a plain Qt program: runs each in turn, several times, with
// the first-paint probe preloaded, and prints the medians of the time from process start
// to the first painted frame and of the peak memory up to it, with their ratios; that
// again for each of several rounds in a row, since a goal that holds on one quiet round
// may not hold on the next.
//   kwomd_startup --probe LIB [--runs N] [--rounds N] [--what TEXT] [--memory-goal RATIO]
//                 --demo PROGRAM [ARGS...] --plain PROGRAM [ARGS...]
// The goal is a start within 1.2 times the plain program's and a peak memory within
// RATIO times its (1.15 unless given; 0 prints the memory beside no goal).
// The demo's first run, not counted, warms the caches and has the probe write what its
// first window holds; the plain program is given "--layout FILE" to build the same window.
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace {

struct Sample {
  double ms = 0;
  double appMs = 0;  // to the application object: loading and starting the libraries
  double mib = 0;
  int width = 0;
  int height = 0;
};

long long MonotonicNs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

// Where the runs' files go: TMPDIR, else /tmp.
std::string TempDir() {
  const char* dir = std::getenv("TMPDIR");
  return dir && *dir ? dir : "/tmp";
}

bool RunOnce(const std::string& probe, std::vector<std::string> argv, Sample& sample,
             const std::string& layoutOut = {}) {
  const std::string out = TempDir() + "/kwomd_startup_" + std::to_string(getpid()) + ".txt";
  std::remove(out.c_str());
  std::string preload = probe;
  if (const char* old = std::getenv("LD_PRELOAD"); old && *old) preload += std::string(":") + old;

  const long long t0 = MonotonicNs();
  const pid_t child = fork();
  if (child < 0) return false;
  if (child == 0) {
    setenv("LD_PRELOAD", preload.c_str(), 1);
    setenv("KWOMD_T0_NS", std::to_string(t0).c_str(), 1);
    // Symbols bound as the libraries load, as the packages are linked (-z now).
    setenv("LD_BIND_NOW", "1", 1);
    setenv("KWOMD_PROBE_OUT", out.c_str(), 1);
    if (layoutOut.empty()) {
      unsetenv("KWOMD_PROBE_LAYOUT");
    } else {
      setenv("KWOMD_PROBE_LAYOUT", layoutOut.c_str(), 1);
    }
    setenv("QT_QPA_PLATFORM", std::getenv("QT_QPA_PLATFORM") ? std::getenv("QT_QPA_PLATFORM") : "offscreen", 1);
    std::vector<char*> raw;
    for (auto& a : argv) raw.push_back(a.data());
    raw.push_back(nullptr);
    execvp(raw[0], raw.data());
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  const long long deadline = MonotonicNs() + 60LL * 1000000000LL;
  while (wait4(child, &status, WNOHANG, &usage) == 0) {
    if (MonotonicNs() > deadline) {
      kill(child, SIGKILL);
      wait4(child, &status, 0, &usage);
      std::fprintf(stderr, "kwomd_startup: %s took more than a minute\n", argv[0].c_str());
      return false;
    }
    usleep(2000);
  }
  std::ifstream in(out);
  long long ns = 0;
  long long appNs = 0;
  long peakKib = 0;
  if (!(in >> ns >> sample.width >> sample.height >> appNs)) {
    std::fprintf(stderr, "kwomd_startup: %s ended without a painted tree\n", argv[0].c_str());
    return false;
  }
  std::remove(out.c_str());
  sample.ms = static_cast<double>(ns) / 1e6;
  sample.appMs = static_cast<double>(appNs) / 1e6;
  // The peak up to the frame, as the probe read it then; else the peak of the whole run.
  if (!(in >> peakKib) || peakKib <= 0) peakKib = usage.ru_maxrss;
  sample.mib = static_cast<double>(peakKib) / 1024.0;
  return true;
}

// The load average over the last minute, printed beside each figure.
std::string LoadNow() {
  std::ifstream in("/proc/loadavg");
  std::string minute;
  return in >> minute ? "load " + minute : "load unknown";
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::string probe;
  std::string what = "the demo's";
  int runs = 7;
  int rounds = 1;
  double memoryGoal = 1.15;
  std::vector<std::string> demo;
  std::vector<std::string> plain;
  std::vector<std::string>* into = nullptr;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (into == nullptr && arg == "--probe" && i + 1 < argc) {
      probe = argv[++i];
    } else if (into == nullptr && arg == "--runs" && i + 1 < argc) {
      runs = std::max(1, std::atoi(argv[++i]));
    } else if (into == nullptr && arg == "--rounds" && i + 1 < argc) {
      rounds = std::max(1, std::atoi(argv[++i]));
    } else if (into == nullptr && arg == "--what" && i + 1 < argc) {
      what = argv[++i];
    } else if (into == nullptr && arg == "--memory-goal" && i + 1 < argc) {
      memoryGoal = std::max(0.0, std::atof(argv[++i]));
    } else if (arg == "--demo") {
      into = &demo;
    } else if (arg == "--plain") {
      into = &plain;
    } else if (into != nullptr) {
      into->push_back(arg);
    }
  }
  if (probe.empty() || demo.empty() || plain.empty()) {
    std::fprintf(stderr,
                 "usage: kwomd_startup --probe LIB [--runs N] [--rounds N] [--what TEXT] [--memory-goal RATIO] "
                 "--demo PROGRAM [ARGS...] --plain PROGRAM [ARGS...]\n");
    return 2;
  }

  const std::string layout = TempDir() + "/kwomd_startup_layout_" + std::to_string(getpid()) + ".txt";
  Sample first;
  // Warms the caches and tells the plain program what the demo's first window holds.
  if (!RunOnce(probe, demo, first, layout)) return 1;
  // The rows the first window's tree holds, said beside the figures.
  long rows = 0;
  {
    std::ifstream in(layout);
    for (std::string line; std::getline(in, line);) rows += line.rfind("row\t", 0) == 0;
  }
  auto plainArgs = plain;
  plainArgs.insert(plainArgs.end(), {"--layout", layout});
  const std::string baseline = "a plain Qt program with the same controls";
  bool allHeld = true;
  for (int round = 1; round <= rounds; ++round) {
    std::vector<double> demoMs, demoMib, plainMs, plainMib, demoApp, plainApp;
    for (int r = 0; r < runs; ++r) {
      Sample d, p;
      // In turn, each first every other time.
      const bool demoFirst = r % 2 == 0;
      if (!RunOnce(probe, demoFirst ? demo : plainArgs, demoFirst ? d : p) ||
          !RunOnce(probe, demoFirst ? plainArgs : demo, demoFirst ? p : d)) {
        std::remove(layout.c_str());
        return 1;
      }
      demoMs.push_back(d.ms);
      demoApp.push_back(d.appMs);
      plainApp.push_back(p.appMs);
      demoMib.push_back(d.mib);
      plainMs.push_back(p.ms);
      plainMib.push_back(p.mib);
    }
    const double ms = Median(demoMs), baseMs = Median(plainMs);
    const double mib = Median(demoMib), baseMib = Median(plainMib);
    const std::string of = rounds > 1 ? " (round " + std::to_string(round) + " of " + std::to_string(rounds) + ")" : "";
    std::printf("%s start to first painted frame%s: %.1f ms (ratio %.2f vs %s, %dx%d, %ld rows, median of %d) [%s]\n",
                what.c_str(), of.c_str(), ms, ms / baseMs, baseline.c_str(), first.width, first.height, rows, runs,
                LoadNow().c_str());
    std::printf("%s start to its application object%s: %.1f ms (ratio %.2f vs %s)\n", what.c_str(), of.c_str(),
                Median(demoApp), Median(demoApp) / Median(plainApp), baseline.c_str());
    std::printf("%s peak memory to the first painted frame%s: %.1f MiB (ratio %.3f vs %s) [%s]\n", what.c_str(),
                of.c_str(), mib, mib / baseMib, baseline.c_str(), LoadNow().c_str());
    const bool held = ms / baseMs <= 1.2 && (memoryGoal == 0 || mib / baseMib <= memoryGoal);
    allHeld = held && allHeld;
    if (memoryGoal == 0) {
      std::printf("goal, %s start within 1.2 times the plain program%s: %s\n", what.c_str(), of.c_str(),
                  held ? "held" : "missed");
    } else {
      std::printf("goal, %s start within 1.2 times and peak memory within %.2f times the plain program%s: %s\n",
                  what.c_str(), memoryGoal, of.c_str(), held ? "held" : "missed");
    }
  }
  std::remove(layout.c_str());
  if (rounds > 1) {
    std::printf("goal, %s start%s, every one of %d rounds in a row: %s\n", what.c_str(),
                memoryGoal == 0 ? "" : " and peak memory", rounds, allHeld ? "held" : "missed");
  }
  return allHeld ? 0 : 1;
}

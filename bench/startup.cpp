// The demo's start-up beside a plain Qt program: runs each in turn, several times, with
// the first-paint probe preloaded, and prints the medians of the time from process start
// to the first painted frame and of the peak memory up to it, with their ratios.
//   kwomd_startup --probe LIB [--runs N] --demo PROGRAM [ARGS...] --plain PROGRAM [ARGS...]
// The plain program is given "--size WIDTH HEIGHT", the size of the demo's window.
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

bool RunOnce(const std::string& probe, std::vector<std::string> argv, Sample& sample) {
  const std::string out = "/tmp/kwomd_startup_" + std::to_string(getpid()) + ".txt";
  std::remove(out.c_str());
  std::string preload = probe;
  if (const char* old = std::getenv("LD_PRELOAD"); old && *old) preload += std::string(":") + old;

  const long long t0 = MonotonicNs();
  const pid_t child = fork();
  if (child < 0) return false;
  if (child == 0) {
    setenv("LD_PRELOAD", preload.c_str(), 1);
    setenv("KWOMD_T0_NS", std::to_string(t0).c_str(), 1);
    setenv("KWOMD_PROBE_OUT", out.c_str(), 1);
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
  if (!(in >> ns >> sample.width >> sample.height >> appNs)) {
    std::fprintf(stderr, "kwomd_startup: %s ended without a painted tree\n", argv[0].c_str());
    return false;
  }
  std::remove(out.c_str());
  sample.ms = static_cast<double>(ns) / 1e6;
  sample.appMs = static_cast<double>(appNs) / 1e6;
  sample.mib = static_cast<double>(usage.ru_maxrss) / 1024.0;
  return true;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::string probe;
  int runs = 7;
  std::vector<std::string> demo;
  std::vector<std::string> plain;
  std::vector<std::string>* into = nullptr;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (into == nullptr && arg == "--probe" && i + 1 < argc) {
      probe = argv[++i];
    } else if (into == nullptr && arg == "--runs" && i + 1 < argc) {
      runs = std::max(1, std::atoi(argv[++i]));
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
                 "usage: kwomd_startup --probe LIB [--runs N] --demo PROGRAM [ARGS...] --plain PROGRAM [ARGS...]\n");
    return 2;
  }

  std::vector<double> demoMs, demoMib, plainMs, plainMib, demoApp, plainApp;
  Sample first;
  if (!RunOnce(probe, demo, first)) return 1;  // warms the caches and gives the window's size
  for (int r = 0; r < runs; ++r) {
    Sample d, p;
    if (!RunOnce(probe, demo, d)) return 1;
    auto plainArgs = plain;
    plainArgs.insert(plainArgs.end(), {"--size", std::to_string(first.width), std::to_string(first.height)});
    if (!RunOnce(probe, plainArgs, p)) return 1;
    demoMs.push_back(d.ms);
    demoApp.push_back(d.appMs);
    plainApp.push_back(p.appMs);
    demoMib.push_back(d.mib);
    plainMs.push_back(p.ms);
    plainMib.push_back(p.mib);
  }
  const double ms = Median(demoMs), baseMs = Median(plainMs);
  const double mib = Median(demoMib), baseMib = Median(plainMib);
  const char* baseline = "a plain Qt tree of the same 91 texts";
  std::printf("demo, start to first painted frame: %.1f ms (ratio %.2f vs %s, %dx%d)\n", ms, ms / baseMs, baseline,
              first.width, first.height);
  std::printf("demo, start to its application object: %.1f ms (ratio %.2f vs %s)\n", Median(demoApp),
              Median(demoApp) / Median(plainApp), baseline);
  std::printf("demo, peak memory to the first painted frame: %.1f MiB (ratio %.3f vs %s)\n", mib, mib / baseMib,
              baseline);
  const bool timeHeld = ms / baseMs <= 1.2;
  const bool memoryHeld = mib / baseMib <= 1.15;
  std::printf("goal, demo start to first painted frame within 1.2 times the plain program (median of %d): %s\n", runs,
              timeHeld ? "held" : "missed");
  std::printf("goal, demo peak memory within 1.15 times the plain program: %s\n", memoryHeld ? "held" : "missed");
  return timeHeld && memoryHeld ? 0 : 1;
}

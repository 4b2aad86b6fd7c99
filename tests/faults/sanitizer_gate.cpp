// Makes one fault on purpose, of the kind the sanitizer build is there to catch, so that
// a test can check that such a report really fails the run: a leak, undefined
// behaviour, or a data race between two threads.
#include <cstdio>
#include <cstring>
#include <limits>
#include <thread>

namespace {

volatile int gSink = 0;

int Leak() {
  auto* lost = new int[64];
  lost[0] = 1;
  gSink = lost[0];
  lost = nullptr;
  return 0;
}

int Overflow() {
  volatile int big = std::numeric_limits<int>::max();
  gSink = big + 1;
  return 0;
}

int Race() {
  int shared = 0;
  std::thread other([&shared] { shared = 1; });
  shared = 2;
  other.join();
  gSink = shared;
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const char* mode = argc > 1 ? argv[1] : "";
  if (std::strcmp(mode, "leak") == 0) return Leak();
  if (std::strcmp(mode, "ub") == 0) return Overflow();
  if (std::strcmp(mode, "race") == 0) return Race();
  std::fprintf(stderr, "usage: sanitizer_gate leak|ub|race\n");
  return 2;
}

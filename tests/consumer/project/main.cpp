// Builds on the installed run-time as a host of the module would: its headers as
// <kwomd/...>, its libraries through kwomd::runtime and kwomd::usercontext (or
// kwomd-runtime.pc). Checks a conversion, a thread of the run-time and a global of the
// user context, so that each library is loaded and answers.
#include <kwomd/version.h>
#include <kwomd/runtime/latin1.hpp>
#include <kwomd/runtime/threads.hpp>
#include <kwomd/usercontext/global_names.hpp>
#include <kwomd/usercontext/globals.hpp>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <string>

int main() {
  // "Ñ" in UTF-8 (C3 91) is the one byte D1 in Latin-1, and back.
  const std::string latin1 = kw::Latin1FromUtf8("\xC3\x91");
  if (latin1 != "\xD1" || kw::Utf8FromLatin1(latin1) != "\xC3\x91") {
    std::puts("kwomd C++ consumer: Latin-1 conversion is wrong");
    return 1;
  }

  kw::threads::AdoptMainThread();
  std::atomic<bool> ran{false};
  const kw::ThreadNumber t = kw::threads::Start([&ran](const auto&) { ran = true; }, 64 * 1024);
  if (t == 0 || !kw::threads::WaitEnded(t, std::chrono::seconds(10)) || !ran) {
    std::puts("kwomd C++ consumer: the run-time's thread did not run");
    return 1;
  }

  if (!kw::usercontext::SetGlobalText("QOR:USUARIO", "PRUEBA") || QOR::USUARIO.Clipped() != "PRUEBA") {
    std::puts("kwomd C++ consumer: the user context did not keep the global");
    return 1;
  }
  std::printf("kwomd C++ consumer: ok (%s)\n", KWOMD_VERSION_STRING);
  return 0;
}

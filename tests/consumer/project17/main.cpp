// A C++17 program on the module's C header: it compiles at that level (checked below, so
// that a target raising the level behind the project's back shows), links and runs.
#include <kwomd/kwomd.h>
#include <kwomd/version.h>

#include <cstdio>
#include <string_view>

static_assert(__cplusplus == 201703L, "built as C++17, as the project asks");

int main() {
  constexpr std::string_view version = KWOMD_VERSION_STRING;
  static_assert(!version.empty());
  KWOMD_INIT(nullptr, nullptr);
  KWOMD_KILL();
  std::printf("kwomd C++17 consumer: ok (%s)\n", KWOMD_VERSION_STRING);
  return 0;
}

// A C++17 program on the module's C header: it compiles at that level (checked below, so
// that a target raising the level behind the project's back shows), links and runs.
#include <kwomd/kwomd.h>
#include <kwomd/menu_texts.h>
#include <kwomd/version.h>

#include <cstdio>
#include <string_view>

static_assert(__cplusplus == 201703L, "built as C++17, as the project asks");

int main() {
  constexpr std::string_view version = KWOMD_VERSION_STRING;
  static_assert(!version.empty());
  KWOMD_INIT(nullptr, nullptr);
  KWOMD_KILL();
  char name[32];
  if (KWOMD_MenuControlName("?Button1", name, sizeof name) < 0 || std::string_view(name) != "Definidos por Usuario") {
    std::puts("kwomd C++17 consumer: the menu's control is misnamed");
    return 1;
  }
  std::printf("kwomd C++17 consumer: ok (%s)\n", KWOMD_VERSION_STRING);
  return 0;
}

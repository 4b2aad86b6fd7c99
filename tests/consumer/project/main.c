/* Starts and ends the module through its C entry points. With no siblings installed and
 * no view, the module initialises nothing outside itself; what this checks is that the
 * headers compile as C and that the installed library links, loads and answers. */
#include <kwomd/kwomd.h>
#include <kwomd/version.h>
#include <stdio.h>

int main(void) {
  /* KWOMD_TREEAPP shows the menu and returns only when it closes, which needs a view:
   * here it is only linked. */
  void (*volatile treeapp)(void) = KWOMD_TREEAPP;
  if (treeapp == NULL) return 1;
  KWOMD_INIT(NULL, NULL);
  KWOMD_KILL();
  if (KWOMD_VERSION_NUMBER != KWOMD_VERSION_AT(KWOMD_VERSION_MAJOR, KWOMD_VERSION_MINOR, KWOMD_VERSION_PATCH)) return 1;
  printf("kwomd consumer: ok (%s)\n", KWOMD_VERSION_STRING);
  return 0;
}

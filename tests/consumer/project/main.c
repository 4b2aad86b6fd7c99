/* Starts and ends the module through its C entry points. With no siblings installed and
 * no view, the module initialises nothing outside itself; what this checks is that the
 * header compiles as C and that the installed library links, loads and answers. */
#include <kwomd/kwomd.h>
#include <stdio.h>

int main(void) {
  /* KWOMD_TREEAPP shows the menu and returns only when it closes, which needs a view:
   * here it is only linked. */
  void (*volatile treeapp)(void) = KWOMD_TREEAPP;
  if (treeapp == NULL) return 1;
  KWOMD_INIT(NULL, NULL);
  KWOMD_KILL();
  puts("kwomd consumer: ok");
  return 0;
}

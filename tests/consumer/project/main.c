/* Starts and ends the module through its C entry points and titles a procedure's window
 * by the menu's texts, as a host does. With no siblings installed and no view, the module
 * initialises nothing outside itself; what this checks is that the headers compile as C
 * and that the installed library links, loads and answers. */
#include <kwomd/kwomd.h>
#include <kwomd/menu_texts.h>
#include <kwomd/version.h>
#include <stdio.h>
#include <string.h>

/* The title of procedure `name`'s window: its node's group, then the node. */
static int Title(const char* name, char* title, size_t size) {
  char group[KWOMD_MENU_TEXT_SIZE];
  char text[KWOMD_MENU_TEXT_SIZE];
  const int node = KWOMD_MenuProcedureNode(name, 0);
  if (node <= 0 || KWOMD_MenuNodeText(node, text, sizeof text) < 0 ||
      KWOMD_MenuNodeText(KWOMD_MenuNodeParent(node), group, sizeof group) < 0) {
    return 0;
  }
  return snprintf(title, size, "%s / %s", group, text) > 0;
}

int main(void) {
  /* KWOMD_TREEAPP shows the menu and returns only when it closes, which needs a view:
   * here it is only linked. */
  void (*volatile treeapp)(void) = KWOMD_TREEAPP;
  if (treeapp == NULL) return 1;
  KWOMD_INIT(NULL, NULL);
  KWOMD_KILL();
  char title[2 * KWOMD_MENU_TEXT_SIZE + 3];
  if (!Title("kwoc1:brwmvi", title, sizeof title) || strcmp(title, "Procesamiento / Movimiento de Inventarios") != 0) {
    printf("kwomd consumer: the procedure's title is wrong\n");
    return 1;
  }
  if (KWOMD_MenuProcedureNode("NOEXISTE", 0) != 0) return 1;
  if (KWOMD_VERSION_NUMBER != KWOMD_VERSION_AT(KWOMD_VERSION_MAJOR, KWOMD_VERSION_MINOR, KWOMD_VERSION_PATCH)) return 1;
  printf("kwomd consumer: ok (%s)\n", KWOMD_VERSION_STRING);
  return 0;
}

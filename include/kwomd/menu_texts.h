/* The menu's own texts, for a host that labels its own windows with them: the nodes the
 * menu can show (each with its text, the node it hangs under and the procedure it
 * starts) and the names of the menu window's controls. A C header, usable from C and
 * from any C++; the texts are constant, so every function may be called from any
 * thread, before KWOMD_INIT and after KWOMD_KILL too.
 *
 * Texts are Latin-1, as the module holds them, without trailing blanks. A function that
 * gives a text copies it as snprintf does: at most size - 1 bytes and a zero byte into
 * buffer (nothing when size is 0, and buffer may then be null), and returns the text's
 * whole length, so that a result of size or more says the copy was cut. Where there is
 * no such node or control it returns -1 and, when size is not 0, leaves buffer empty.
 *
 * The nodes are numbered from 1 in the order the menu offers them: the inventory subtree
 * under "Sistema de Inventarios", then the help subtree under "Ayuda". Which of them a
 * user sees depends on the user's rights and on the "HABILITAR" switch; these are all
 * the nodes there can be. The procedure that a host's Start(name, ...) is asked to run
 * is one of theirs, so its window may be titled by the node that starts it:
 *
 *   char text[KWOMD_MENU_TEXT_SIZE];
 *   int node = KWOMD_MenuProcedureNode(name, 0);
 *   if (node > 0) KWOMD_MenuNodeText(node, text, sizeof text);
 */
#ifndef KWOMD_MENU_TEXTS_H
#define KWOMD_MENU_TEXTS_H

#include <kwomd/kwomd.h>
#include <stddef.h>

/* Room for any node's text and for any procedure name, with the ending zero byte. */
#define KWOMD_MENU_TEXT_SIZE 101
#define KWOMD_MENU_PROCEDURE_SIZE 256

#ifdef __cplusplus
extern "C" {
#endif

/* How many nodes there are: the highest node number. */
KWOMD_API int KWOMD_MenuNodeCount(void);

/* The node's text, as the menu's tree shows it. */
KWOMD_API int KWOMD_MenuNodeText(int node, char* buffer, size_t size);

/* The procedure the node starts, in upper case as the node stores it. A node that opens
 * a group of others holds a name that starts with "?" and starts nothing. */
KWOMD_API int KWOMD_MenuNodeProcedure(int node, char* buffer, size_t size);

/* The node that `node` hangs under; 0 for the root of a subtree, -1 for no such node. */
KWOMD_API int KWOMD_MenuNodeParent(int node);

/* The first node after `after` (0: from the first node) that starts `procedure`, its
 * name compared as the module compares procedure names: in upper case, trailing blanks
 * cut. 0 when no node after it does. Several nodes may start one procedure: call again
 * with the node found to get the next. */
KWOMD_API int KWOMD_MenuProcedureNode(const char* procedure, int after);

/* The name of the menu window's control `label` ("?Button1"; in any case), as a person
 * or a screen reader knows it: what the window tells a screen reader where the drawn
 * text is blank or an icon, else its drawn text without the access-key mark, else its
 * tip. Every control has one. */
KWOMD_API int KWOMD_MenuControlName(const char* label, char* buffer, size_t size);

#ifdef __cplusplus
}
#endif

#endif

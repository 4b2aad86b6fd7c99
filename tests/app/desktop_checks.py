#!/usr/bin/python3
"""The demo on a desktop of its own, as a clerk and a screen reader meet it.

Run by desktop_test.sh inside an X session with a window manager and the accessibility
bus, with the demo already started. Input goes through xdotool as real X events; what
the windows show is read back through AT-SPI, as a screen reader reads it.

    desktop_checks.py CHECK     (walk, focus, dropdown, host, keyboard, quick, reopen, trace, scale,
                                 whereabouts, enter, reader, pins, quick_click, quick_escape,
                                 quick_reader, explain, wrap, withheld, withheld_off,
                                 explain_untraced)

Prints one line per failed expectation and exits 1 when there is one.
"""

import json
import os
import subprocess
import sys
import time

import pyatspi

APP = "inventarios"
MENU = "Inventarios"  # the menu window's title as it opens
failures = []


def expect(condition, what):
    if not condition:
        failures.append(what)
        print("FAIL: " + what, flush=True)
    return condition


def xdotool(*args):
    return subprocess.run(["xdotool", *args], check=False, capture_output=True, text=True).stdout.strip()


def wait_for(probe, seconds=10.0, step=0.1):
    """The first true value `probe` returns within `seconds`, else None."""
    deadline = time.monotonic() + seconds
    while True:
        try:
            value = probe()
        except Exception:  # an object that went away while being read
            value = None
        if value:
            return value
        if time.monotonic() >= deadline:
            return None
        time.sleep(step)


def application():
    desktop = pyatspi.Registry.getDesktop(0)
    for app in desktop:
        if app is not None and app.name == APP:
            return app
    return None


def children(acc):
    for i in range(acc.childCount):
        child = acc.getChildAtIndex(i)
        if child is not None:
            yield child


def descendants(acc, depth=0):
    yield acc
    if depth > 12:
        return
    for child in children(acc):
        yield from descendants(child, depth + 1)


def has(acc, state):
    return acc.getState().contains(state)


def top_window(name):
    """The showing top-level window of the demo whose accessible name is `name`."""
    app = application()
    if app is None:
        return None
    for w in children(app):
        if w.name == name and has(w, pyatspi.STATE_SHOWING):
            return w
    return None


def find(root, role=None, name=None, showing=True):
    for acc in descendants(root):
        if role is not None and acc.getRoleName() != role:
            continue
        if name is not None and acc.name != name:
            continue
        if showing and not has(acc, pyatspi.STATE_SHOWING):
            continue
        return acc
    return None


def text_of(acc):
    t = acc.queryText()
    return t.getText(0, -1)


def centre(acc):
    e = acc.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    return e.x + e.width // 2, e.y + e.height // 2


def click(acc, button="1"):
    x, y = centre(acc)
    xdotool("mousemove", str(x), str(y))
    time.sleep(0.1)
    xdotool("click", button)


def cells(tree):
    return [c for c in children(tree) if c.getRoleName() == "table cell"]


def selected_rows(tree):
    return [c.name for c in cells(tree) if has(c, pyatspi.STATE_SELECTED)]


def visible_window(pattern, seconds=10.0):
    return wait_for(lambda: xdotool("search", "--onlyvisible", "--name", pattern), seconds)


def gone(pattern, seconds=10.0):
    return wait_for(lambda: not xdotool("search", "--onlyvisible", "--name", pattern), seconds)


def menu_window():
    return wait_for(lambda: top_window(MENU) or top_window("Sistema de Inventarios - Bodega 01"), 20)


def status_text():
    """What the host's status bar shows: the label in it, or a message over it."""
    host = top_window("Sistema de Inventarios")
    bar = find(host, role="status bar")
    if bar is None:
        return None
    label = find(bar, role="label")
    return label.name if label is not None else bar.name


def procedure_window(code, seconds=10.0):
    """The showing window of procedure `code`, by its title's end."""
    def probe():
        for w in children(application()):
            if w.name.endswith(" - " + code) and has(w, pyatspi.STATE_SHOWING):
                return w
        return None
    return wait_for(probe, seconds)


def procedure_title(code):
    """The pattern of the title of procedure `code`'s window: the node's path, then the code."""
    return " - %s$" % code


# --- the checks ------------------------------------------------------------------------


def check_walk():
    """Every control's name and role, the window's, the find entry's text, the selected
    row and what the rows say; a message box's text."""
    menu = menu_window()
    if not expect(menu is not None, "the menu window is not in the accessible tree"):
        return
    expect(menu.getRoleName() == "frame", "the menu window's role is %r, not a window" % menu.getRoleName())
    wanted = [
        ("push button", "Definidos por Usuario"),
        ("tree", "Nombre del Procedimiento"),
        ("combo box", "Ir a la opción"),
        ("check box", "Exactamente"),
        ("text", "Buscar"),
        ("push button", "Expandir Todo"),
        ("push button", "Ocultar el menú"),
        ("push button", "Contraer Todo"),
    ]
    for role, name in wanted:
        expect(find(menu, role=role, name=name) is not None, "no %s named %r" % (role, name))
    for acc in descendants(menu):
        if has(acc, pyatspi.STATE_FOCUSABLE) and has(acc, pyatspi.STATE_SHOWING) and acc.getRoleName() in (
                "push button", "check box", "combo box", "text", "tree"):
            expect(acc.name != "", "a focusable %s has no name" % acc.getRoleName())
    hide = find(menu, role="push button", name="Ocultar el menú")
    if hide is not None:
        expect(hide.description == "Ocultar el menú", "the icon button's tip is %r" % hide.description)
    entry = find(menu, role="text", name="Buscar")
    tree = find(menu, role="tree", name="Nombre del Procedimiento")
    if entry is not None:
        expect(text_of(entry) == "", "the find entry says %r before anything was chosen" % text_of(entry))
    if tree is not None:
        expect(selected_rows(tree) == ["Movimiento de Inventarios"], "selected rows: %r" % selected_rows(tree))
        rows = {}
        for c in cells(tree):
            rows.setdefault(c.name, c)  # the first row of a text
        top = rows.get("Sistema de Inventarios")
        if expect(top is not None, "no row 'Sistema de Inventarios'"):
            expect(top.description == "nivel 1", "the top row says %r" % top.description)
            expect(has(top, pyatspi.STATE_EXPANDABLE) and has(top, pyatspi.STATE_EXPANDED),
                   "the top row is not an open branch")
        leaf = rows.get("Movimiento de Inventarios")
        if leaf is not None:
            expect(leaf.description == "nivel 3", "the selected row says %r" % leaf.description)
            expect(not has(leaf, pyatspi.STATE_EXPANDABLE), "a leaf says it can open")
        chosen = rows.get("Cotizaciones")
        if entry is not None and chosen is not None:
            click(chosen)
            expect(wait_for(lambda: selected_rows(tree) == ["Cotizaciones"], 5) is not None,
                   "a click on 'Cotizaciones' selected %r" % selected_rows(tree))
            expect(wait_for(lambda: text_of(entry) == "Cotizaciones", 5) is not None,
                   "after a click on a row the find entry says %r" % text_of(entry))

    # A search that finds nothing asks whether to go on from the top: the box says so.
    xdotool("windowactivate", "--sync", xdotool("search", "--onlyvisible", "--name", "^Inventarios$"))
    if entry is not None:
        click(entry)
        xdotool("key", "ctrl+a")
        xdotool("type", "--delay", "30", "zzzz")
        xdotool("key", "Return")
        box = wait_for(lambda: next((w for w in children(application())
                                     if w.getRoleName() in ("alert", "dialog") and has(w, pyatspi.STATE_SHOWING)), None))
        if expect(box is not None, "no message box after a search that found nothing"):
            said = " ".join(a.name for a in descendants(box) if a.getRoleName() == "label")
            expect("ZZZZ" in said.upper(), "the box says %r" % said)
            xdotool("key", "Escape")
            expect(wait_for(lambda: not has(box, pyatspi.STATE_SHOWING), 5) is not None, "the box stayed")


def check_focus():
    """The first control hidden by its right, the activated window gives the tree the
    focus, and that selects nothing: the find entry stays empty."""
    menu = menu_window()
    if not expect(menu is not None, "the menu window is not in the accessible tree"):
        return
    tree = find(menu, role="tree")
    entry = find(menu, role="text", name="Buscar")
    expect(find(menu, role="push button", name="Definidos por Usuario") is None, "the hidden button shows")
    expect(wait_for(lambda: has(tree, pyatspi.STATE_FOCUSED), 5) is not None, "the tree did not take the focus")
    time.sleep(1.0)  # anything the focus set off has reached the module and come back
    expect(text_of(entry) == "", "the find entry says %r" % text_of(entry))
    expect(selected_rows(tree) == [], "selected rows: %r" % selected_rows(tree))
    # Down is the user's own choice: the first row.
    xdotool("key", "Down")
    expect(wait_for(lambda: text_of(entry) == "Sistema de Inventarios", 5) is not None,
           "Down in the tree did not choose the first row (entry %r)" % text_of(entry))


def check_dropdown():
    """With "Exactamente" ticked, the wheel and the arrows over the closed drop-down start
    nothing; a click on a row of the open list jumps to it and starts its procedure."""
    menu = menu_window()
    if not expect(menu is not None, "the menu window is not in the accessible tree"):
        return
    exact = find(menu, role="check box", name="Exactamente")
    combo = find(menu, role="combo box", name="Ir a la opción")
    e = exact.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    xdotool("mousemove", str(e.x + 6), str(e.y + e.height // 2))  # the box itself, at its left
    xdotool("click", "1")
    expect(wait_for(lambda: has(exact, pyatspi.STATE_CHECKED), 5) is not None, "the click did not tick the box")
    x, y = centre(combo)
    xdotool("mousemove", str(x), str(y))
    for button in ("5", "5", "4", "5"):
        xdotool("click", button)
        time.sleep(0.2)
    combo.queryComponent().grabFocus()
    wait_for(lambda: has(combo, pyatspi.STATE_FOCUSED), 5)
    xdotool("key", "Down")
    time.sleep(0.3)
    xdotool("key", "Down")
    time.sleep(0.3)
    xdotool("key", "Escape")
    time.sleep(1.0)
    expect(top_window(MENU) is not None, "the wheel or the arrows over the drop-down hid the menu")
    expect(not xdotool("search", "--onlyvisible", "--name", " - [A-Z0-9]+:[A-Z0-9]+$"),
           "the wheel or the arrows over the drop-down started a procedure")

    # A real choice: open the list, click its first row ("Administración").
    click(combo)
    listed = wait_for(lambda: find(combo, role="list item", name="Administración"), 5)
    if expect(listed is not None, "the open list shows no 'Administración'"):
        click(listed)
        expect(gone("^Inventarios$", 10) is not None, "choosing a row with 'Exactamente' did not start it")


def check_host():
    """The host tells the truth: one menu at a time; hiding with no procedure says only
    that; showing the menu again replaces that message; a minimised menu comes back."""
    menu = menu_window()
    host = wait_for(lambda: top_window("Sistema de Inventarios"))
    if not expect(menu is not None and host is not None, "the menu or the host is not in the accessible tree"):
        return
    opener = find(host, role="menu item", name="Abrir el menú", showing=False)
    expect(opener is not None and not has(opener, pyatspi.STATE_ENABLED),
           "'Abrir el menú' is offered while a menu is open")
    click(find(menu, role="push button", name="Ocultar el menú"))
    expect(gone("^Inventarios$") is not None, "the icon button did not hide the menu")
    said = wait_for(lambda: status_text() if "ocult" in (status_text() or "") else None, 5)
    expect(said == "El menú se ocultó", "after hiding, the status bar says %r" % said)

    show = find(host, role="push button", name="Mostrar el menú")
    click(show)
    expect(visible_window("^Inventarios$") is not None, "'Mostrar el menú' did not bring the hidden menu back")
    said = wait_for(lambda: status_text() if "ocult" not in (status_text() or "ocult") else None, 5)
    expect(said is not None, "the hiding message stayed after the menu came back: %r" % status_text())

    # The host's own entry opens the menu's quick search, for mouse users.
    entry = find(host, role="menu item", name="Búsqueda rápida…", showing=False)
    if expect(entry is not None and has(entry, pyatspi.STATE_ENABLED), "no enabled 'Búsqueda rápida…' in the host"):
        entry.queryAction().doAction(0)
        box = wait_for(lambda: find(application(), role="text", name="Búsqueda rápida"), 5)
        expect(box is not None, "'Búsqueda rápida…' did not open the menu's quick search")
        if box is not None:
            xdotool("key", "Escape")

    window = xdotool("search", "--onlyvisible", "--name", "^Inventarios$")
    xdotool("windowminimize", "--sync", window)
    expect(gone("^Inventarios$") is not None, "the menu did not minimise")
    click(show)
    expect(visible_window("^Inventarios$") is not None, "'Mostrar el menú' did not bring the minimised menu back")


def check_keyboard():
    """A whole run without the mouse: Tab to the find entry, type, Enter, Enter on the
    hit, and the procedure's window appears."""
    menu = menu_window()
    if not expect(menu is not None, "the menu window is not in the accessible tree"):
        return
    entry = find(menu, role="text", name="Buscar")
    window = xdotool("search", "--onlyvisible", "--name", "^Inventarios$")
    xdotool("windowactivate", "--sync", window)
    for _ in range(8):
        if has(entry, pyatspi.STATE_FOCUSED):
            break
        xdotool("key", "Tab")
        time.sleep(0.2)
    if not expect(has(entry, pyatspi.STATE_FOCUSED), "Tab did not reach the find entry"):
        return
    xdotool("type", "--delay", "40", "cotiz")
    xdotool("key", "Return")
    tree = find(menu, role="tree")
    expect(wait_for(lambda: selected_rows(tree) == ["Cotizaciones"], 5) is not None,
           "Enter in the find entry did not find 'Cotizaciones' (%r)" % selected_rows(tree))
    expect(wait_for(lambda: has(tree, pyatspi.STATE_FOCUSED), 5) is not None, "the hit did not take the focus")
    xdotool("key", "Return")
    expect(visible_window(procedure_title("KWOC1:BRWCTZV")) is not None, "Enter on the hit did not start its procedure")


def search_from_entry(menu, text):
    """Clicks into the find entry, types `text` over what it holds and presses Enter."""
    entry = find(menu, role="text", name="Buscar")
    xdotool("windowactivate", "--sync", xdotool("search", "--onlyvisible", "--name", "^Inventarios$"))
    click(entry)
    xdotool("key", "ctrl+a")
    xdotool("type", "--delay", "40", text)
    xdotool("key", "Return")
    return entry


def check_reopen():
    """The menu closed from its frame and opened again from the host comes back as new:
    nothing the clerk typed or chose stays, and it answers the keyboard as before."""
    menu = menu_window()
    host = wait_for(lambda: top_window("Sistema de Inventarios"))
    if not expect(menu is not None and host is not None, "the menu or the host is not in the accessible tree"):
        return
    search_from_entry(menu, "cotiz")
    tree = find(menu, role="tree")
    expect(wait_for(lambda: selected_rows(tree) == ["Cotizaciones"], 5) is not None,
           "the search did not find 'Cotizaciones' (%r)" % selected_rows(tree))
    window = xdotool("search", "--onlyvisible", "--name", "^Inventarios$")
    xdotool("windowactivate", "--sync", window)
    xdotool("key", "alt+F4")
    if not expect(gone("^Inventarios$") is not None, "Alt+F4 did not close the menu"):
        return
    opener = wait_for(lambda: find(top_window("Sistema de Inventarios"), role="menu item",
                                   name="Abrir el menú", showing=False), 5)
    if not expect(opener is not None and wait_for(lambda: has(opener, pyatspi.STATE_ENABLED), 5),
                  "'Abrir el menú' is not offered once the menu closed"):
        return
    opener.queryAction().doAction(0)
    if not expect(visible_window("^Inventarios$") is not None, "'Abrir el menú' did not open the menu again"):
        return
    menu = menu_window()
    entry = find(menu, role="text", name="Buscar")
    tree = find(menu, role="tree")
    if not expect(entry is not None and tree is not None, "the menu opened again has no find entry or tree"):
        return
    # Nothing names a procedure to select now: the tree opens closed, as a new menu's would.
    shown = wait_for(lambda: [c.name for c in cells(tree)] or None, 5) or []
    expect(shown[:1] == ["Sistema de Inventarios"] and "Cotizaciones" not in shown,
           "the menu opened again shows %r" % shown[:6])
    expect(text_of(entry) == "", "the find entry opened again says %r" % text_of(entry))
    expect(selected_rows(tree) == [], "rows selected in the menu opened again: %r" % selected_rows(tree))
    search_from_entry(menu, "cotiz")
    expect(wait_for(lambda: selected_rows(tree) == ["Cotizaciones"], 5) is not None,
           "a search in the menu opened again selected %r" % selected_rows(tree))
    expect(wait_for(lambda: has(tree, pyatspi.STATE_FOCUSED), 5) is not None, "the hit did not take the focus")
    xdotool("key", "Return")
    expect(visible_window(procedure_title("KWOC1:BRWCTZV")) is not None, "Enter on the hit in the menu opened again started nothing")


def check_quick():
    """Ctrl+K, a few letters without accents, Enter: the procedure's window appears."""
    menu = menu_window()
    if not expect(menu is not None, "the menu window is not in the accessible tree"):
        return
    xdotool("windowactivate", "--sync", xdotool("search", "--onlyvisible", "--name", "^Inventarios$"))
    xdotool("key", "ctrl+k")
    entry = wait_for(lambda: find(application(), role="text", name="Búsqueda rápida"), 5)
    if not expect(entry is not None, "Ctrl+K showed no entry named 'Búsqueda rápida'"):
        return
    expect(wait_for(lambda: has(entry, pyatspi.STATE_FOCUSED), 5) is not None, "the quick-search entry has no focus")
    expect(find(application(), name="Resultados") is not None, "no list named 'Resultados'")
    xdotool("type", "--delay", "40", "catalogo bod")
    time.sleep(0.3)
    xdotool("key", "Return")
    expect(visible_window(procedure_title("KWOC3:WINRPTBDG")) is not None, "Enter on the first result did not start its procedure")


def trace_lines():
    """The demo's trace so far (DEMO_TRACE: JSON Lines, UTF-8), whole lines only."""
    with open(os.environ["DEMO_TRACE"], encoding="utf-8") as f:
        text = f.read()
    return [json.loads(line) for line in text.split("\n")[:-1]]


def module_saw(mark, title):
    """What crossed the module's edge from trace line `mark` on, until the module took
    the accept and the procedure's window `title` showed. The started procedure's thread
    (a start's number, a notification's parameter) differs from one start to the next and
    is left out."""
    got = wait_for(lambda: visible_window(procedure_title(title), 0.1) and any(
        l.get("op") == "TakeAccepted" for l in trace_lines()[mark:]), 10)
    if not expect(got is not None, "no %s window, or the module took no accept" % title):
        return None
    time.sleep(0.5)  # anything else the start sets off
    seen = []
    for line in trace_lines()[mark:]:
        if line.get("ev") == "notify":
            line.pop("param", None)
        if line.get("ev") == "start":
            line.pop("thread", None)
        seen.append(line)
    return seen


def check_trace():
    """A node started by the quick search (Ctrl+K, type, Enter) reaches the module as the
    same selection and accept as a double-click on its row by hand, with the same
    answers of the module: the two traces are the same."""
    menu = menu_window()
    if not expect(menu is not None, "the menu window is not in the accessible tree"):
        return
    tree = find(menu, role="tree")
    title = "KWOC1:BRWCTZV"
    row = wait_for(lambda: next((c for c in cells(tree) if c.name == "Cotizaciones"), None), 5)
    if not expect(row is not None, "no row 'Cotizaciones'"):
        return
    xdotool("windowactivate", "--sync", xdotool("search", "--onlyvisible", "--name", "^" + menu.name + "$"))
    time.sleep(0.5)
    mark = len(trace_lines())
    x, y = centre(row)
    xdotool("mousemove", str(x), str(y))
    time.sleep(0.2)
    xdotool("click", "--repeat", "2", "--delay", "80", "1")
    by_hand = module_saw(mark, title)
    if by_hand is None:
        return
    expect([l.get("op") for l in by_hand if l.get("ev") == "wm"] == ["TakeNewSelection", "TakeAccepted"],
           "a double-click by hand reached the module as %r" % by_hand)

    # The procedure ends; the menu comes back; another row is chosen, so that the quick
    # search's selection is a new one as the click's was.
    procedure = procedure_window(title)
    click(find(procedure, role="push button", name="Cerrar"))
    expect(gone(procedure_title(title)) is not None, "the procedure's window stayed")
    menu = menu_window()
    tree = find(menu, role="tree")
    other = wait_for(lambda: next((c for c in cells(tree) if c.name == "Movimiento de Inventarios"
                                   and has(c, pyatspi.STATE_SHOWING)), None), 10)
    if not expect(other is not None, "the menu did not come back with its rows"):
        return
    click(other)
    expect(wait_for(lambda: selected_rows(tree) == ["Movimiento de Inventarios"], 5) is not None,
           "a click on 'Movimiento de Inventarios' selected %r" % selected_rows(tree))
    time.sleep(0.5)

    mark = len(trace_lines())
    xdotool("key", "ctrl+k")
    entry = wait_for(lambda: find(application(), role="text", name="Búsqueda rápida"), 5)
    if not expect(entry is not None, "Ctrl+K showed no quick search"):
        return
    wait_for(lambda: has(entry, pyatspi.STATE_FOCUSED), 5)
    xdotool("type", "--delay", "40", "cotiz")
    time.sleep(0.3)
    xdotool("key", "Return")
    quick = module_saw(mark, title)
    if quick is None:
        return
    expect(quick == by_hand, "the quick search reached the module otherwise than a double-click:\n"
           "  by hand: %s\n  quick:   %s" % (by_hand, quick))


def check_scale():
    """At a scale factor of 2 the whole window stays on the screen."""
    menu = menu_window()
    if not expect(menu is not None, "the menu window is not in the accessible tree"):
        return
    window = xdotool("search", "--onlyvisible", "--name", "^Inventarios$")
    geometry = dict(line.split("=") for line in xdotool("getwindowgeometry", "--shell", window).splitlines())
    screen = xdotool("getdisplaygeometry").split()
    bottom = int(geometry["Y"]) + int(geometry["HEIGHT"])
    expect(bottom <= int(screen[1]), "the window reaches down to %d on a screen %s high" % (bottom, screen[1]))
    tree = find(menu, role="tree")
    e = tree.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    expect(e.y + e.height <= int(screen[1]), "the tree list runs off the screen")


# --- the host and the menu's whereabouts ------------------------------------------------


# The menu's title: as it opens, and once a start has named the warehouse in it.
MENU_PATTERN = "^(Inventarios|Sistema de Inventarios - Bodega 01)$"


def press(acc):
    """A click on `acc`, its window raised first (a procedure's window may cover it)."""
    window = acc
    while window.parent is not None and window.parent.getRoleName() != "application":
        window = window.parent
    found = xdotool("search", "--onlyvisible", "--name", "^%s$" % window.name).split("\n")[0]
    if found:
        xdotool("windowactivate", "--sync", found)
        time.sleep(0.2)
    click(acc)


def closed(acc):
    """True once `acc` no longer shows, or is gone."""
    try:
        return not has(acc, pyatspi.STATE_SHOWING)
    except Exception:
        return True


def geometry_of(pattern):
    """x, y, width, height of the visible window whose title matches, as X has it."""
    window = xdotool("search", "--onlyvisible", "--name", pattern).split("\n")[0]
    if not window:
        return None
    g = dict(line.split("=") for line in xdotool("getwindowgeometry", "--shell", window).splitlines())
    return int(g["X"]), int(g["Y"]), int(g["WIDTH"]), int(g["HEIGHT"])


def status_becomes(wanted, seconds=5.0):
    """The status bar's text once it is `wanted` (else what it says when time is up)."""
    said = wait_for(lambda: status_text() == wanted, seconds)
    return wanted if said else status_text()


def start_cotizaciones(menu):
    """Double-clicks "Cotizaciones" in the menu's tree: its procedure starts and the menu hides."""
    tree = find(menu, role="tree")
    row = wait_for(lambda: next((c for c in cells(tree) if c.name == "Cotizaciones"
                                 and has(c, pyatspi.STATE_SHOWING)), None), 10)
    if not expect(row is not None, "no row 'Cotizaciones' showing"):
        return False
    x, y = centre(row)
    xdotool("mousemove", str(x), str(y))
    time.sleep(0.2)
    xdotool("click", "--repeat", "2", "--delay", "80", "1")
    return expect(procedure_window("KWOC1:BRWCTZV") is not None, "the double-click started no procedure")


def check_whereabouts():
    """The menu comes back where the clerk left it, at its size, and the host's status bar
    says where the menu is at every step: shown, minimised, hidden for a procedure (with
    its thread), closed; opening and closing the host's own menu does not wipe it. The
    host's quick search brings a hidden menu back and opens its panel there."""
    menu = menu_window()
    host = wait_for(lambda: top_window("Sistema de Inventarios"))
    if not expect(menu is not None and host is not None, "the menu or the host is not in the accessible tree"):
        return
    thread = wait_for(lambda: status_text() if (status_text() or "").startswith("El menú está a la vista") else None, 5)
    expect(thread is not None, "with the menu on the screen the status bar says %r" % status_text())
    shown = status_text()

    # The clerk puts the menu somewhere and makes it taller.
    window = xdotool("search", "--onlyvisible", "--name", MENU_PATTERN)
    xdotool("windowmove", "--sync", window, "300", "120")
    x, y, w, h = geometry_of(MENU_PATTERN)
    xdotool("windowsize", "--sync", window, str(w + 40), str(h + 30))
    time.sleep(0.5)
    left = geometry_of(MENU_PATTERN)

    # The host's "Sistema" menu, opened and closed, leaves the message as it was.
    xdotool("windowactivate", "--sync", xdotool("search", "--onlyvisible", "--name", "^Sistema de Inventarios$"))
    time.sleep(0.3)
    xdotool("key", "alt+s")
    time.sleep(0.3)
    xdotool("key", "Down")
    time.sleep(0.3)
    xdotool("key", "Escape")
    time.sleep(0.2)
    xdotool("key", "Escape")
    time.sleep(0.5)
    expect(status_text() == shown, "after Alt+S, Escape the status bar says %r, not %r" % (status_text(), shown))

    xdotool("windowminimize", "--sync", window)
    said = status_becomes(shown.replace("está a la vista", "está minimizado"))
    expect(said.startswith("El menú está minimizado"), "with the menu minimised the status bar says %r" % said)
    press(find(host, role="push button", name="Mostrar el menú"))
    expect(visible_window(MENU_PATTERN) is not None, "'Mostrar el menú' did not bring the minimised menu back")
    expect(status_becomes(shown) == shown, "the menu restored, the status bar says %r" % status_text())

    # A start hides the menu; "Mostrar el menú" brings it back where it was.
    menu = menu_window()
    if not start_cotizaciones(menu):
        return
    expect(gone(MENU_PATTERN) is not None, "the start did not hide the menu")
    said = wait_for(lambda: status_text() if "procedimiento en el hilo" in (status_text() or "") else None, 5)
    expect(said is not None, "with the menu hidden for a procedure the status bar says %r" % status_text())
    press(find(host, role="push button", name="Mostrar el menú"))
    expect(visible_window(MENU_PATTERN) is not None, "'Mostrar el menú' did not bring the hidden menu back")
    time.sleep(0.5)
    expect(geometry_of(MENU_PATTERN) == left, "the menu came back at %r, not where it was left, %r"
           % (geometry_of(MENU_PATTERN), left))
    expect(status_becomes(shown) == shown, "the menu back, the status bar says %r" % status_text())

    # The procedure windows close: the menu comes back to the same place.
    menu = menu_window()
    if expect(start_cotizaciones(menu), "no second start"):
        expect(gone(MENU_PATTERN) is not None, "the second start did not hide the menu")
        # Both procedure windows close, one after the other.
        for _ in range(2):
            w = procedure_window("KWOC1:BRWCTZV", 3)
            button = find(w, role="push button", name="Cerrar") if w is not None else None
            if button is not None:
                press(button)
                expect(wait_for(lambda: closed(w), 5) is not None, "'Cerrar' left it open")
        expect(visible_window(MENU_PATTERN) is not None, "the procedures' end did not bring the menu back")
        time.sleep(0.5)
        expect(geometry_of(MENU_PATTERN) == left, "after the procedures the menu came back at %r, not at %r"
               % (geometry_of(MENU_PATTERN), left))

    # Hidden after a start, the host's quick search brings it back with its panel open.
    menu = menu_window()
    if start_cotizaciones(menu):
        expect(gone(MENU_PATTERN) is not None, "the third start did not hide the menu")
        wait_for(lambda: "procedimiento" in (status_text() or ""), 5)
        entry = find(top_window("Sistema de Inventarios"), role="menu item", name="Búsqueda rápida…", showing=False)
        if expect(entry is not None and has(entry, pyatspi.STATE_ENABLED), "no enabled 'Búsqueda rápida…'"):
            entry.queryAction().doAction(0)
            expect(visible_window(MENU_PATTERN) is not None, "'Búsqueda rápida…' did not bring the hidden menu back")
            box = wait_for(lambda: find(application(), role="text", name="Búsqueda rápida"), 5)
            expect(box is not None, "'Búsqueda rápida…' on the hidden menu opened no panel")
            if box is not None:
                expect(wait_for(lambda: has(box, pyatspi.STATE_FOCUSED), 5) is not None,
                       "the panel opened on the menu brought back has no focus")
                xdotool("key", "Escape")
            expect(geometry_of(MENU_PATTERN) == left, "brought back for the quick search the menu is at %r, not %r"
                   % (geometry_of(MENU_PATTERN), left))

    # Closed from its frame: the status bar says so.
    xdotool("windowactivate", "--sync", xdotool("search", "--onlyvisible", "--name", MENU_PATTERN))
    xdotool("key", "alt+F4")
    expect(gone(MENU_PATTERN) is not None, "Alt+F4 did not close the menu")
    expect(status_becomes("El menú se cerró") == "El menú se cerró", "the menu closed, the status bar says %r"
           % status_text())


def check_enter():
    """Enter presses a focused push button outside the menu too: a procedure window's
    "Cerrar" and the host's "Abrir el menú"."""
    menu = menu_window()
    if not expect(menu is not None, "the menu window is not in the accessible tree") or not start_cotizaciones(menu):
        return
    procedure = procedure_window("KWOC1:BRWCTZV")
    close = find(procedure, role="push button", name="Cerrar")
    xdotool("windowactivate", "--sync", xdotool("search", "--onlyvisible", "--name", procedure_title("KWOC1:BRWCTZV")))
    close.queryComponent().grabFocus()
    expect(wait_for(lambda: has(close, pyatspi.STATE_FOCUSED), 5) is not None, "'Cerrar' took no focus")
    xdotool("key", "Return")
    expect(gone(procedure_title("KWOC1:BRWCTZV")) is not None, "Enter on a focused 'Cerrar' left the procedure open")

    expect(visible_window(MENU_PATTERN) is not None, "the menu did not come back")
    xdotool("windowactivate", "--sync", xdotool("search", "--onlyvisible", "--name", MENU_PATTERN))
    xdotool("key", "alt+F4")
    if not expect(gone(MENU_PATTERN) is not None, "Alt+F4 did not close the menu"):
        return
    host = top_window("Sistema de Inventarios")
    opener = find(host, role="push button", name="Abrir el menú")
    if not expect(wait_for(lambda: has(opener, pyatspi.STATE_ENABLED), 5), "'Abrir el menú' stays disabled"):
        return
    xdotool("windowactivate", "--sync", xdotool("search", "--onlyvisible", "--name", "^Sistema de Inventarios$"))
    opener.queryComponent().grabFocus()
    expect(wait_for(lambda: has(opener, pyatspi.STATE_FOCUSED), 5) is not None, "'Abrir el menú' took no focus")
    xdotool("key", "Return")
    expect(visible_window(MENU_PATTERN) is not None, "Enter on a focused 'Abrir el menú' opened no menu")


# --- a screen reader's pass, window by window -----------------------------------------

# Roles of what a user meets and a screen reader names.
NAMED_ROLES = {"push button", "check box", "combo box", "text", "tree", "list", "list item", "page tab",
               "page tab list", "table", "table cell", "menu item", "menu bar", "status bar", "label",
               "frame", "dialog", "alert", "icon", "scroll bar", "spin button", "radio button"}


def focused_objects():
    """Every object of the demo that says it has the focus, hidden ones included."""
    app = application()
    return [a for a in descendants(app) if has(a, pyatspi.STATE_FOCUSED)] if app is not None else []


def audit(window, what, wanted=()):
    """One walk of `window`: every showing control named with its role, what is hidden not
    showing, text without raw line ends, the objects in `wanted` ((role, name) pairs)
    there; and in the whole demo exactly one object focused, inside this window."""
    if not expect(window is not None, "%s: no such window" % what):
        return
    expect(window.getRoleName() in ("frame", "dialog", "alert"), "%s: the window's role is %r" % (what, window.getRoleName()))
    expect(window.name.strip() != "", "%s: the window has no name" % what)

    def walk(acc, parent_showing, path):
        for child in children(acc):
            try:
                role, name, showing = child.getRoleName(), child.name, has(child, pyatspi.STATE_SHOWING)
            except Exception:
                continue
            here = "%s > %s %r" % (path, role, name)
            if showing and not parent_showing:
                expect(False, "%s: %s reports showing inside something hidden" % (what, here))
            if showing and role in NAMED_ROLES:
                expect(name.strip() != "", "%s: %s has no name" % (what, here))
            if showing and (role == "unknown" or (role == "filler" and has(child, pyatspi.STATE_FOCUSABLE))):
                expect(False, "%s: %s is a control without a role" % (what, here))
            expect("\r" not in name, "%s: %s says a raw line end" % (what, here))
            if role in ("tree", "table") and child.childCount > 200:
                continue  # the rows: named by what they show, checked elsewhere
            walk(child, showing, here)

    walk(window, has(window, pyatspi.STATE_SHOWING), window.name)
    for role, name in wanted:
        expect(find(window, role=role, name=name) is not None, "%s: no %s named %r" % (what, role, name))
    focused = wait_for(lambda: (lambda f: f if one_focus(f) else None)(focused_objects()), 3) or focused_objects()
    expect(one_focus(focused), "%s: %d objects report the focus: %r"
           % (what, len(focused), [(a.getRoleName(), a.name) for a in focused]))
    expect(all(inside(a, window) for a in focused), "%s: the focus is elsewhere: %r"
           % (what, [(a.getRoleName(), a.name) for a in focused]))


def inside(acc, window):
    while acc is not None:
        if acc == window:
            return True
        acc = acc.parent
    return False


def one_focus(focused):
    """One object has the focus: a control, or a list and its current row in it."""
    if len(focused) == 1:
        return True
    return (len(focused) == 2 and focused[0].getRoleName() in ("tree", "list", "table")
            and focused[1].parent == focused[0])


def dialog_named(name, seconds=10.0):
    return wait_for(lambda: next((w for w in children(application()) if w.name == name
                                  and has(w, pyatspi.STATE_SHOWING)), None), seconds)


def find_and_start(text, hit):
    """Finds `text` from the find entry (from the top again if the menu asks) and presses
    Enter on the hit, `hit`."""
    menu = menu_window()
    search_from_entry(menu, text)
    tree = find(menu, role="tree")
    found = lambda: selected_rows(tree) == [hit] and has(tree, pyatspi.STATE_FOCUSED)
    box = lambda: next((w for w in children(application())
                        if w.getRoleName() == "alert" and has(w, pyatspi.STATE_SHOWING)), None)
    wait_for(lambda: found() or box(), 5)
    if box() is not None:
        # From the top again: the hit is then selected and takes the focus.
        find(box(), role="push button", name="Sí").queryAction().doAction(0)
    if not expect(wait_for(found, 5) is not None, "the search for %r did not select %r" % (text, hit)):
        return False
    xdotool("key", "Return")
    return True


def check_wrap():
    """After "Sí" in the find prompt, the row found from the top takes the focus as a hit
    found at once does, so that Enter starts it."""
    menu = menu_window()
    if not expect(menu is not None, "the menu window is not in the accessible tree"):
        return
    tree = find(menu, role="tree")
    alert = lambda: next((w for w in children(application())
                          if w.getRoleName() == "alert" and has(w, pyatspi.STATE_SHOWING)), None)
    entry = find(menu, role="text", name="Buscar")
    # Twice turn: the search moves from hit to hit until it finds none below the last
    # and asks; whether the window is active again when "Sí" has closed the prompt is a
    # matter of timing, which one turn may not catch.
    for turn in (1, 2):
        box = None
        for n in range(3):
            search_from_entry(menu, "Cotizaciones")
            hit = lambda: selected_rows(tree) == ["Cotizaciones"] and has(tree, pyatspi.STATE_FOCUSED)
            wait_for(lambda: alert() or hit(), 5)
            box = alert()
            if box is not None:
                break
            expect(hit(), "search %d for 'Cotizaciones' found nothing or left the focus" % n)
        if not expect(box is not None, "turn %d: the search for 'Cotizaciones' never asked to start again" % turn):
            return
        click(find(box, role="push button", name="Sí"))
        expect(wait_for(lambda: closed(box), 5), "the prompt stays after 'Sí'")
        expect(wait_for(lambda: selected_rows(tree) == ["Cotizaciones"], 5) is not None,
               "turn %d: after 'Sí' the tree selects %r" % (turn, selected_rows(tree)))
        if not expect(wait_for(lambda: has(tree, pyatspi.STATE_FOCUSED), 5) is not None,
                      "turn %d: after 'Sí' the row found does not take the focus (the entry has it: %s)"
                      % (turn, has(entry, pyatspi.STATE_FOCUSED))):
            return
    xdotool("key", "Return")
    expect(procedure_window("KWOC1:BRWCTZV") is not None, "Enter on the row found after 'Sí' started nothing")


def check_reader():
    """A screen reader's pass over the host, the menu (shown and minimised), a message
    box, the rights dialog, a procedure window and the warehouse dialog."""
    menu = menu_window()
    host = wait_for(lambda: top_window("Sistema de Inventarios"))
    if not expect(menu is not None and host is not None, "the menu or the host is not in the accessible tree"):
        return
    xdotool("windowactivate", "--sync", xdotool("search", "--onlyvisible", "--name", "^Inventarios$"))
    time.sleep(0.5)
    audit(menu, "the menu", [
        ("push button", "Definidos por Usuario"), ("tree", "Nombre del Procedimiento"),
        ("combo box", "Ir a la opción"), ("check box", "Exactamente"), ("text", "Buscar"),
        ("push button", "Expandir Todo"), ("push button", "Ocultar el menú"), ("push button", "Contraer Todo"),
        ("page tab list", "Búsqueda y navegación"), ("page tab", "Búsqueda")])
    tree = find(menu, role="tree")
    header = next((c for c in children(tree) if c.getRoleName() == "table column header"), None)
    expect(header is not None and header.name == "Nombre del Procedimiento",
           "the tree's column is headed %r" % (header.name if header else None))
    for button in [a for a in descendants(menu) if a.getRoleName() == "push button"]:
        expect(not button.name.startswith("Scroll"), "a button of the menu is named in English: %r" % button.name)
    combo = find(menu, role="combo box")

    # A real choice in the drop-down: its name stays, its text is the row it shows, and
    # the closed list offers no rows.
    click(combo)
    listed = wait_for(lambda: find(combo, role="list item", name="Cotizaciones", showing=False), 5)
    if expect(listed is not None, "the open drop-down offers no 'Cotizaciones'"):
        xdotool("key", "Home")
        xdotool("key", "Return")
        time.sleep(0.5)
        expect(combo.name == "Ir a la opción", "after a choice the drop-down is named %r" % combo.name)
        expect(text_of(combo) == "Administración", "the drop-down's text is %r, not the row it shows" % text_of(combo))
        expect(combo.childCount == 0 or not any(has(c, pyatspi.STATE_SHOWING) for c in descendants(combo) if c != combo),
               "the closed drop-down still shows rows")
    xdotool("windowactivate", "--sync", xdotool("search", "--onlyvisible", "--name", "^Inventarios$"))
    time.sleep(0.3)
    audit(menu, "the menu after a choice")

    # Minimised, the menu keeps its name.
    window = xdotool("search", "--onlyvisible", "--name", "^Inventarios$")
    xdotool("windowminimize", "--sync", window)
    time.sleep(0.5)
    frames = [w.name for w in children(application()) if w.getRoleName() == "frame"]
    expect("Inventarios" in frames, "minimised, the menu's frame is named %r" % frames)
    xdotool("windowactivate", "--sync", window)
    time.sleep(0.5)

    xdotool("windowactivate", "--sync", xdotool("search", "--onlyvisible", "--name", "^Sistema de Inventarios$"))
    time.sleep(0.5)
    audit(top_window("Sistema de Inventarios"), "the host", [
        ("push button", "Mostrar el menú"), ("push button", "Abrir el menú"), ("status bar", "Estado")])

    # The find prompt: a message box with its icon named and its text as drawn.
    entry = search_from_entry(menu_window(), "zzzz")
    box = wait_for(lambda: next((w for w in children(application())
                                 if w.getRoleName() in ("alert", "dialog") and has(w, pyatspi.STATE_SHOWING)), None))
    if expect(box is not None, "no message box after a search that found nothing"):
        audit(box, "the message box", [("push button", "Sí"), ("push button", "No")])
        said = [a.name for a in descendants(box) if a.getRoleName() == "label"]
        expect("'zzzz' not found.\n\nContinue search from beginning?" in said, "the box's labels say %r" % said)
        xdotool("key", "Escape")
        wait_for(lambda: closed(box), 5)

    # The rights dialog (Alt+F12): each code an entry named by its control.
    xdotool("windowactivate", "--sync", xdotool("search", "--onlyvisible", "--name", "^Inventarios$"))
    xdotool("key", "alt+F12")
    question = wait_for(lambda: next((w for w in children(application())
                                      if w.getRoleName() in ("alert", "dialog") and has(w, pyatspi.STATE_SHOWING)), None))
    if question is not None and question.name != "Seguridad por control":
        yes = find(question, role="push button", name="Sí")
        if yes is not None:
            yes.queryAction().doAction(0)
    rights = dialog_named("Seguridad por control")
    if expect(rights is not None, "Alt+F12 showed no rights dialog"):
        audit(rights, "the rights dialog", [("text", "?Button1  Definidos por Usuario"), ("text", "?loc:find  Buscar"),
                                            ("text", "?Button4  Ocultar el menú"), ("push button", "Guardar"),
                                            ("push button", "Cancelar")])
        first = find(rights, role="text", name="?Button1  Definidos por Usuario")
        if first is not None:
            first.queryComponent().grabFocus()
            wait_for(lambda: has(first, pyatspi.STATE_FOCUSED), 3)
            xdotool("key", "Return")
            time.sleep(0.5)
            expect(has(rights, pyatspi.STATE_SHOWING), "Enter in a code closed the rights dialog")
            reached = set()
            for _ in range(8):
                xdotool("key", "Tab")
                time.sleep(0.15)
                reached.update((a.getRoleName(), a.name) for a in descendants(rights) if has(a, pyatspi.STATE_FOCUSED))
            expect(("push button", "Guardar") in reached, "Tab never leaves the codes: it reached %r" % sorted(reached))
        xdotool("key", "Escape")
        wait_for(lambda: closed(rights), 5)

    # A procedure window: a frame titled by its node.
    if find_and_start("cotiz", "Cotizaciones") and expect(procedure_window("KWOC1:BRWCTZV") is not None,
                                                           "Enter on 'Cotizaciones' started nothing"):
        procedure = procedure_window("KWOC1:BRWCTZV")
        xdotool("windowactivate", "--sync", xdotool("search", "--onlyvisible", "--name", procedure_title("KWOC1:BRWCTZV")))
        time.sleep(0.5)
        expect(procedure.name.endswith("Cotizaciones - KWOC1:BRWCTZV") and " › " in procedure.name,
               "the procedure window is titled %r" % procedure.name)
        audit(procedure, "the procedure window", [("push button", "Cerrar")])
        press(find(procedure, role="push button", name="Cerrar"))
        wait_for(lambda: closed(procedure), 5)

    # Three nodes share this procedure: the window names the one started.
    if find_and_start("por transacciones", "Por Transacciones"):
        procedure = procedure_window("QEPC1:SLCAATG")
        if expect(procedure is not None, "'Por Transacciones' started nothing"):
            expect(procedure.name == "Consultas › Tablas de Referencia › De Agrupaciones › Por Transacciones - QEPC1:SLCAATG",
                   "the window of 'Por Transacciones' is titled %r" % procedure.name)
            press(find(procedure, role="push button", name="Cerrar"))
            wait_for(lambda: closed(procedure), 5)

    # The warehouse dialog, from its node.
    find_and_start("seleccionar bodega", "Seleccionar Bodega")
    chooser = dialog_named("Seleccionar Bodega")
    if expect(chooser is not None, "'Seleccionar Bodega' showed no dialog"):
        time.sleep(0.5)
        audit(chooser, "the warehouse dialog", [("list", "Elija la bodega con la que va a trabajar:"),
                                                ("list item", "01  Bodega Central"), ("push button", "Aceptar"),
                                                ("push button", "Cancelar")])
        xdotool("key", "Escape")


# --- what no other check pins -----------------------------------------------------------


def check_pins():
    """The wheel over the closed drop-down changes neither the row it shows nor its current
    row; Enter on a tree row that is current but no longer selected (Ctrl+click) starts
    nothing."""
    menu = menu_window()
    if not expect(menu is not None, "the menu window is not in the accessible tree"):
        return
    # Ctrl+click on the selected row leaves it current and selects nothing; Enter then
    # starts nothing.
    tree = find(menu, role="tree")
    row = wait_for(lambda: next((c for c in cells(tree) if c.name == "Cotizaciones" and has(c, pyatspi.STATE_SHOWING)), None), 5)
    if expect(row is not None, "no row 'Cotizaciones' showing"):
        ctrl_click_then_enter(tree, row)

    combo = find(menu, role="combo box", name="Ir a la opción")
    # A real choice first ("Exactamente" clear: it only selects the node).
    click(combo)
    if not expect(wait_for(lambda: combo.childCount > 0, 5) is not None, "the drop-down did not open"):
        return
    for _ in range(3):
        xdotool("key", "Down")
        time.sleep(0.1)
    xdotool("key", "Return")
    shown = wait_for(lambda: text_of(combo) or None, 5)
    if not expect(shown is not None, "the drop-down shows nothing after a choice"):
        return

    def current_row():
        """The row the open list marks as current, read as the list opens and closed again."""
        combo.queryAction().doAction(0)
        listed = wait_for(lambda: next((c for c in children(combo) if c.getRoleName() == "list"), None), 5)
        rows = [i.name for i in descendants(listed) if i.getRoleName() == "list item"
                and (has(i, pyatspi.STATE_SELECTED) or has(i, pyatspi.STATE_FOCUSED))] if listed else None
        xdotool("key", "Escape")
        wait_for(lambda: combo.childCount == 0, 5)
        return rows

    before = current_row()
    expect(before == [shown], "the open list marks %r, not the row shown, %r" % (before, shown))
    x, y = centre(combo)
    xdotool("mousemove", str(x), str(y))
    for button in ("5", "5", "5", "4", "5"):
        xdotool("click", button)
        time.sleep(0.15)
    time.sleep(0.5)
    expect(text_of(combo) == shown, "the wheel changed the shown row from %r to %r" % (shown, text_of(combo)))
    after = current_row()
    expect(after == before, "the wheel moved the current row from %r to %r" % (before, after))


def ctrl_click_then_enter(tree, row):
    """Clicks `row` ("Cotizaciones"), Ctrl+clicks it and presses Enter: nothing starts."""
    click(row)
    expect(wait_for(lambda: selected_rows(tree) == ["Cotizaciones"], 5) is not None, "the click did not select the row")
    time.sleep(1.0)  # past the double-click time
    x, y = centre(row)
    xdotool("mousemove", str(x), str(y))
    xdotool("keydown", "ctrl")
    xdotool("click", "1")
    xdotool("keyup", "ctrl")
    expect(wait_for(lambda: selected_rows(tree) == [], 5) is not None, "Ctrl+click left %r selected" % selected_rows(tree))
    expect(has(row, pyatspi.STATE_FOCUSED), "the row Ctrl+clicked is not the current one")
    xdotool("key", "Return")
    time.sleep(1.5)
    expect(procedure_window("KWOC1:BRWCTZV", 0.5) is None, "Enter on a row that is not selected started it")
    expect(top_window(MENU) is not None, "Enter on a row that is not selected hid the menu")


# --- the quick search and the explanation window, as a clerk and a screen reader meet them


def quick_panel():
    return find(application(), name="Búsqueda rápida", role="panel")


def quick_entry():
    return find(application(), role="text", name="Búsqueda rápida")


def quick_items():
    """The result items of the quick-search list, shown or not."""
    results = find(application(), name="Resultados", showing=False)
    return [c for c in descendants(results) if c.getRoleName() == "list item"] if results is not None else []


def open_quick(menu):
    xdotool("windowactivate", "--sync", xdotool("search", "--onlyvisible", "--name", "^" + menu.name + "$"))
    xdotool("key", "ctrl+k")
    entry = wait_for(quick_entry, 5)
    if entry is not None:
        wait_for(lambda: has(entry, pyatspi.STATE_FOCUSED), 5)
    return entry


def procedure_x_window(code, seconds=10.0):
    """The X window id of a window whose title ends with the procedure's code (the title may name the node first)."""
    return visible_window("%s$" % code, seconds)


def close_procedure(code):
    window = xdotool("search", "--onlyvisible", "--name", "%s$" % code).split("\n")[0]
    xdotool("windowactivate", "--sync", window)
    xdotool("key", "alt+F4")
    gone("%s$" % code)
    return menu_window()


def check_quick_click():
    """A click on a result starts it as Enter does, and a double-click starts it once: the
    second click does not reach the tree under the closed panel."""
    menu = menu_window()
    if not expect(menu is not None, "the menu window is not in the accessible tree"):
        return
    title = "KWOC1:BRWCTZV"
    for clicks in (1, 2):
        entry = open_quick(menu)
        if not expect(entry is not None, "Ctrl+K showed no quick search"):
            return
        xdotool("type", "--delay", "40", "cotiz")
        first = wait_for(lambda: next((i for i in quick_items() if has(i, pyatspi.STATE_SHOWING)), None), 5)
        if not expect(first is not None, "'cotiz' listed no result"):
            return
        mark = len(trace_lines())
        x, y = centre(first)
        xdotool("mousemove", str(x), str(y))
        time.sleep(0.2)
        xdotool("click", "--repeat", str(clicks), "--delay", "80", "1")
        saw = module_saw(mark, title)
        if saw is None:
            expect(False, "a %s on the first result started nothing" % ("click" if clicks == 1 else "double-click"))
            return
        time.sleep(1.0)  # a second start would have reached the module by now
        accepts = [l for l in trace_lines()[mark:] if l.get("op") == "TakeAccepted"]
        expect(len(accepts) == 1, "a %s on a result reached the module as %d accepts" %
               ("click" if clicks == 1 else "double-click", len(accepts)))
        expect(wait_for(lambda: quick_panel() is None, 2) is not None, "the panel stayed after a click")
        menu = close_procedure(title)
        if not expect(menu is not None, "the menu did not come back after the procedure closed"):
            return


def check_quick_escape():
    """Escape gives the focus back to where it was before Ctrl+K: the tree with its
    selected row (so Enter starts that row) or the find entry."""
    menu = menu_window()
    if not expect(menu is not None, "the menu window is not in the accessible tree"):
        return
    tree = find(menu, role="tree")
    row = wait_for(lambda: next((c for c in cells(tree) if c.name == "Cotizaciones"), None), 5)
    if not expect(row is not None, "no row 'Cotizaciones'"):
        return
    click(row)
    expect(wait_for(lambda: selected_rows(tree) == ["Cotizaciones"] and has(tree, pyatspi.STATE_FOCUSED), 5)
           is not None, "a click on 'Cotizaciones' did not select it in the focused tree")
    if not expect(open_quick(menu) is not None, "Ctrl+K showed no quick search"):
        return
    xdotool("type", "--delay", "40", "inv")
    xdotool("key", "Escape")
    expect(wait_for(lambda: has(tree, pyatspi.STATE_FOCUSED), 5) is not None,
           "after Escape the focus is on %r, not the tree" % [a.name for a in focused_objects()])
    button = find(menu, role="push button", name="Definidos por Usuario")
    expect(button is None or not has(button, pyatspi.STATE_FOCUSED), "Escape gave 'Definidos por Usuario' the focus")
    xdotool("key", "Return")
    expect(procedure_x_window("KWOC1:BRWCTZV") is not None, "Enter after Escape did not start the tree's 'Cotizaciones'")
    expect(not xdotool("search", "--onlyvisible", "--name", "BRWBAT$"), "Enter after Escape started VHCSG:BRWBAT")
    menu = close_procedure("KWOC1:BRWCTZV")
    if not expect(menu is not None, "the menu did not come back"):
        return

    # From the find entry: Escape gives it the focus again.
    entry = find(menu, role="text", name="Buscar")
    click(entry)
    wait_for(lambda: has(entry, pyatspi.STATE_FOCUSED), 5)
    xdotool("key", "ctrl+k")
    wait_for(lambda: quick_entry() is not None and has(quick_entry(), pyatspi.STATE_FOCUSED), 5)
    xdotool("key", "Escape")
    expect(wait_for(lambda: has(entry, pyatspi.STATE_FOCUSED), 5) is not None,
           "after Escape from the find entry the focus is on %r" % [a.name for a in focused_objects()])


def check_quick_reader():
    """What a screen reader finds in the quick search: a named panel; the number of
    results or "Sin resultados", shown and said as the entry's description; the entry
    keeps the focus while the user types, alone focused; the result Enter starts is the
    list's selection, Down and Up stop at the last and the first; nothing of the closed
    panel reports showing, selected or focused."""
    menu = menu_window()
    if not expect(menu is not None, "the menu window is not in the accessible tree"):
        return
    entry = open_quick(menu)
    if not expect(entry is not None, "Ctrl+K showed no quick search"):
        return
    panel = quick_panel()
    expect(panel is not None, "no panel named 'Búsqueda rápida' (roles: %r)" %
           sorted({a.getRoleName() for a in descendants(application()) if a.name == "Búsqueda rápida"}))
    # Empty, with nothing started yet: nothing recent.
    none = wait_for(lambda: find(application(), role="label", name="Sin resultados"), 5)
    expect(none is not None, "an empty quick search with nothing recent does not show 'Sin resultados'")
    expect(entry.description == "Sin resultados", "the entry's description is %r" % entry.description)

    # Every object shown named, with a full list (its scroll bar showing) and an empty one.
    for typed, then in (("a", "BackSpace"), ("xqzw", "ctrl+a BackSpace")):
        xdotool("type", typed)
        time.sleep(0.5)
        nameless = [a.getRoleName() for a in descendants(panel or application())
                    if has(a, pyatspi.STATE_SHOWING) and a.name == "" and a.getRoleName() != "filler"]
        expect(not nameless, "with %r typed, objects of the panel show without a name: %r" % (typed, nameless))
        xdotool("key", *then.split())
    time.sleep(0.3)

    # The entry keeps the focus, alone in the panel, at every key.
    for typed in "cotizaciones":
        xdotool("type", typed)
        time.sleep(0.2)
        focused = [a for a in descendants(quick_panel() or application()) if has(a, pyatspi.STATE_FOCUSED)]
        expect(len(focused) == 1 and focused[0].getRoleName() == "text" and has(entry, pyatspi.STATE_FOCUSED),
               "after typing %r the focused objects of the panel are %r" %
               (typed, [(a.getRoleName(), a.name) for a in focused]))
    expect(wait_for(lambda: find(application(), role="label", name="2 resultados"), 5) is not None,
           "'cotizaciones' does not show '2 resultados'")
    items = [i for i in quick_items() if has(i, pyatspi.STATE_SHOWING)]
    expect(len(items) == 2, "'cotizaciones' lists %r" % [i.name for i in items])
    if len(items) != 2:
        return
    selected = lambda: [i.name for i in items if has(i, pyatspi.STATE_SELECTED)]
    expect(selected() == [items[0].name], "the first result is not the selection: %r" % selected())
    expect(entry.description.startswith("1 de 2: "), "the entry's description is %r" % entry.description)
    for _ in range(3):
        xdotool("key", "Down")
    expect(wait_for(lambda: selected() == [items[1].name], 5) is not None,
           "Down past the last result left the selection on %r" % selected())
    expect(entry.description == "2 de 2: " + items[1].name, "the entry's description is %r" % entry.description)
    for _ in range(3):
        xdotool("key", "Up")
    expect(wait_for(lambda: selected() == [items[0].name], 5) is not None,
           "Up past the first result left the selection on %r" % selected())
    expect(has(entry, pyatspi.STATE_FOCUSED), "the arrows took the focus from the entry")

    xdotool("type", "--delay", "40", "xqzw")
    expect(wait_for(lambda: find(application(), role="label", name="Sin resultados"), 5) is not None,
           "a query with no match does not show 'Sin resultados'")
    expect(wait_for(lambda: entry.description == "Sin resultados", 5) is not None,
           "the entry's description is %r" % entry.description)
    expect(not [i for i in quick_items() if has(i, pyatspi.STATE_SHOWING)], "results show for 'xqzw'")
    if panel is not None:
        roles = {a.name: a.getRoleName() for a in descendants(panel) if has(a, pyatspi.STATE_SHOWING)}
        expect(roles.get("Resultados") == "list" and roles.get("Sin resultados") == "label",
               "the panel's list and count: %r" % roles)

    # Down, Down, Enter on "cotizaciones": the second result starts.
    for _ in range(4):
        xdotool("key", "BackSpace")
    time.sleep(0.3)
    xdotool("key", "Down")
    xdotool("key", "Down")
    xdotool("key", "Return")
    expect(procedure_x_window("JYVC8:WINCLACTZ") is not None, "Enter on the last result did not start it")
    time.sleep(0.5)
    stale = [(i.name, sorted(s for s in ("showing", "selected", "focused")
                             if has(i, getattr(pyatspi, "STATE_" + s.upper())))) for i in quick_items()]
    stale = [x for x in stale if x[1]]
    expect(not stale, "items of the closed quick search still report %r" % stale)
    expect(quick_panel() is None, "the closed panel reports showing")


def check_explain():
    """The explanation window: the filter, its clear button and the table named; the
    filter folds accents ("fisico" finds "Inventario Físico"), leaves out the action
    column ("bodega" is not every row), and a screen reader's table holds only the rows
    shown, with their number."""
    menu = menu_window()
    host = wait_for(lambda: top_window("Sistema de Inventarios"))
    if not expect(menu is not None and host is not None, "the menu or the host is not in the accessible tree"):
        return
    item = find(host, role="menu item", name="Explicar el menú…", showing=False)
    if not expect(item is not None, "no 'Explicar el menú…' in the host"):
        return
    item.queryAction().doAction(0)
    window = wait_for(lambda: top_window("Explicar el menú"), 10)
    if not expect(window is not None, "'Explicar el menú…' opened no window"):
        return
    filt = find(window, role="text", name="Filtrar")
    table = find(window, role="table", name="Nodos y controles")
    clear = find(window, role="push button", name="Borrar el filtro", showing=False)
    expect(filt is not None, "the filter is not a text named 'Filtrar' (texts: %r)" %
           [a.name for a in descendants(window) if a.getRoleName() == "text"])
    expect(table is not None, "the table is not named 'Nodos y controles' (tables: %r)" %
           [a.name for a in descendants(window) if a.getRoleName() == "table"])
    expect(clear is not None, "the filter's clear button is not named 'Borrar el filtro'")
    if filt is None or table is None:
        return
    rows = lambda: table.queryTable().nRows
    first_cells = lambda: [table.queryTable().getAccessibleAt(r, 0).name for r in range(rows())]
    expect(rows() == 97, "the table holds %d rows before any filter" % rows())
    click(filt)
    wait_for(lambda: has(filt, pyatspi.STATE_FOCUSED), 5)
    xdotool("type", "--delay", "40", "fisico")
    found = wait_for(lambda: rows() < 97 and first_cells(), 5) or []
    expect(any("Inventario Físico" in c for c in found), "'fisico' shows %r" % found)
    count = find(window, role="label", name="%d de 97 filas" % rows())
    expect(count is not None, "no label says '%d de 97 filas'" % rows())
    expect(filt.description == "%d de 97 filas" % rows(), "the filter's description is %r" % filt.description)
    xdotool("key", "ctrl+a")
    xdotool("type", "--delay", "40", "bodega")
    shown = wait_for(lambda: rows() != len(found) and first_cells(), 5) or first_cells()
    expect(0 < len(shown) < 30, "'bodega' shows %d rows" % len(shown))
    expect(has(filt, pyatspi.STATE_FOCUSED), "typing took the focus from the filter")
    focused = [a for a in descendants(window) if has(a, pyatspi.STATE_FOCUSED)]
    expect(len(focused) == 1, "objects of the explanation focused at once: %r" %
           [(a.getRoleName(), a.name) for a in focused])
    xdotool("key", "Escape")


WITHHELD = "Generar Ayuda sobre..."  # its procedure, YOG:GENAYUDA, refused to the group


def withheld_items():
    return [i for i in quick_items() if has(i, pyatspi.STATE_SHOWING) and WITHHELD in i.name]


def check_withheld():
    """An entry the menu does not show, its right refused, found by the quick search when
    the profile allows its name: listed after what is available, said as "no disponible"
    with its reason; the count tells both; Enter or a click on it opens nothing and shows
    why, with the procedure to ask the administrator for."""
    menu = menu_window()
    if not expect(menu is not None, "the menu window is not in the accessible tree"):
        return
    entry = open_quick(menu)
    if not expect(entry is not None, "Ctrl+K showed no quick search"):
        return
    xdotool("type", "--delay", "40", "ayuda")
    items = wait_for(withheld_items, 5)
    if not expect(items, "'ayuda' does not list %r (items: %r)" % (WITHHELD, [i.name for i in quick_items()])):
        return
    item = items[0]
    expect(item.name.endswith(WITHHELD + ", no disponible"), "the withheld result is named %r" % item.name)
    expect("no tiene permiso" in item.description, "the withheld result's description is %r" % item.description)
    shown = [i for i in quick_items() if has(i, pyatspi.STATE_SHOWING)]
    expect(shown and shown[-1].name == item.name and len(shown) > 1,
           "the withheld entry is not listed after the available ones: %r" % [i.name for i in shown])
    available = len(shown) - 1
    count = "%d disponible%s, 1 no disponible" % (available, "" if available == 1 else "s")
    expect(wait_for(lambda: find(application(), role="label", name=count), 5) is not None,
           "no label says %r (labels: %r)" % (count, [a.name for a in descendants(quick_panel() or application())
                                                      if a.getRoleName() == "label"]))

    # Down to it: the screen reader hears "no disponible" and why.
    for _ in range(len(shown) + 1):
        xdotool("key", "Down")
    heard = wait_for(lambda: "no disponible: " in entry.description and entry.description, 5)
    expect(heard and heard.startswith("%d de %d: " % (len(shown), len(shown))) and "no tiene permiso" in heard,
           "on the withheld result the entry's description is %r" % entry.description)

    # Enter and a click open nothing; the panel stays and tells why.
    for how in ("Enter", "click"):
        mark = len(trace_lines())
        if how == "Enter":
            xdotool("key", "Return")
        else:
            item = wait_for(withheld_items, 5)
            if not expect(item, "the withheld result went away"):
                return
            click(item[0])
        reason = wait_for(lambda: find(application(), role="label", name="Motivo"), 5)
        if expect(reason is not None, "%s on the withheld result shows no reason" % how):
            told = reason.description
            expect("no tiene permiso" in told and "YOG:GENAYUDA" in told and "O_VERIFI" in told,
                   "%s on the withheld result tells %r" % (how, told))
            expect("YOG:GENAYUDA" in entry.description, "after %s the entry's description is %r" %
                   (how, entry.description))
        time.sleep(1.0)
        expect(visible_window("GENAYUDA$", 0.5) is None, "%s on the withheld result started its procedure" % how)
        crossed = [l for l in trace_lines()[mark:] if l.get("ev") != "note"]
        expect(not [l for l in crossed if l.get("op") in ("TakeAccepted", "start")],
               "%s on the withheld result reached the module: %r" % (how, crossed))
        expect(quick_panel() is not None and has(entry, pyatspi.STATE_FOCUSED),
               "after %s on the withheld result the panel closed or lost the focus" % how)
    # A new query takes the reason away.
    xdotool("key", "BackSpace")
    expect(wait_for(lambda: find(application(), role="label", name="Motivo") is None, 5) is not None,
           "the reason stays after the query changed")
    xdotool("key", "Escape")


def check_withheld_off():
    """Without the profile's leave, nothing of an entry the menu does not show reaches the
    quick search: its name is not listed and the count is of the available alone."""
    menu = menu_window()
    if not expect(menu is not None, "the menu window is not in the accessible tree"):
        return
    entry = open_quick(menu)
    if not expect(entry is not None, "Ctrl+K showed no quick search"):
        return
    xdotool("type", "--delay", "40", "ayuda")
    expect(wait_for(lambda: [i for i in quick_items() if has(i, pyatspi.STATE_SHOWING)], 5),
           "'ayuda' lists nothing")
    time.sleep(0.5)
    expect(not withheld_items(), "%r is listed without the profile's leave" % WITHHELD)
    labels = [a.name for a in descendants(quick_panel() or application()) if a.getRoleName() == "label"]
    expect(not [n for n in labels if "disponible" in n], "the count names withheld entries: %r" % labels)
    expect("disponible" not in entry.description, "the entry's description is %r" % entry.description)
    xdotool("key", "Escape")



def check_explain_untraced():
    """The host's "Explicar el menú…" explains the menu by asking the stand-ins itself:
    those questions are the host's, and the module's trace holds none of them."""
    host = wait_for(lambda: top_window("Sistema de Inventarios"))
    if not expect(host is not None, "the host is not in the accessible tree"):
        return
    time.sleep(1.0)  # what the opening sets off is in the trace
    mark = len(trace_lines())
    item = find(host, role="menu item", name="Explicar el menú…", showing=False)
    if not expect(item is not None, "no 'Explicar el menú…' in the host"):
        return
    item.queryAction().doAction(0)
    window = wait_for(lambda: top_window("Explicar el menú"), 10)
    if not expect(window is not None, "'Explicar el menú…' opened no window"):
        return
    time.sleep(0.5)
    added = trace_lines()[mark:]
    expect(not added, "explaining the menu put %d lines into the module's trace, the first %r" %
           (len(added), added[:1]))

CHECKS = {
    "walk": check_walk,
    "focus": check_focus,
    "dropdown": check_dropdown,
    "host": check_host,
    "keyboard": check_keyboard,
    "quick": check_quick,
    "reopen": check_reopen,
    "scale": check_scale,
    "trace": check_trace,
    "whereabouts": check_whereabouts,
    "enter": check_enter,
    "reader": check_reader,
    "pins": check_pins,
    "quick_click": check_quick_click,
    "quick_escape": check_quick_escape,
    "quick_reader": check_quick_reader,
    "explain": check_explain,
    "wrap": check_wrap,
    "withheld": check_withheld,
    "withheld_off": check_withheld_off,
    "explain_untraced": check_explain_untraced,
}

if __name__ == "__main__":
    if len(sys.argv) != 2 or sys.argv[1] not in CHECKS:
        print("usage: desktop_checks.py " + "|".join(CHECKS), file=sys.stderr)
        sys.exit(2)
    if wait_for(application, 20) is None:
        print("FAIL: the demo did not appear on the accessibility bus")
        sys.exit(1)
    CHECKS[sys.argv[1]]()
    sys.exit(1 if failures else 0)

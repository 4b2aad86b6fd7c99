#!/usr/bin/python3
"""The demo on a desktop of its own, as a clerk and a screen reader meet it.

Run by desktop_test.sh inside an X session with a window manager and the accessibility
bus, with the demo already started. Input goes through xdotool as real X events; what
the windows show is read back through AT-SPI, as a screen reader reads it.

    desktop_checks.py CHECK     (walk, focus, dropdown, host, keyboard, quick, reopen, trace, scale,
                                 quick_click, quick_escape, quick_reader, explain)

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
    host = top_window("Sistema de Inventarios")
    bar = find(host, role="status bar")
    return bar.name if bar is not None else None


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
    expect(not xdotool("search", "--onlyvisible", "--name", "^[A-Z0-9]+:[A-Z0-9]+$"),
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
    expect(visible_window("^KWOC1:BRWCTZV$") is not None, "Enter on the hit did not start its procedure")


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
    expect(visible_window("^KWOC1:BRWCTZV$") is not None, "Enter on the hit in the menu opened again started nothing")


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
    expect(visible_window("^KWOC3:WINRPTBDG$") is not None, "Enter on the first result did not start its procedure")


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
    got = wait_for(lambda: visible_window("^%s$" % title, 0.1) and any(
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
    procedure = top_window(title)
    click(find(procedure, role="push button", name="Cerrar"))
    expect(gone("^%s$" % title) is not None, "the procedure's window stayed")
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


# --- the quick search and the explanation window, as a clerk and a screen reader meet them


def focused_objects():
    """Every object of the demo that says it has the focus, hidden ones included."""
    app = application()
    return [a for a in descendants(app) if has(a, pyatspi.STATE_FOCUSED)] if app is not None else []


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


def procedure_window(code, seconds=10.0):
    """A window whose title ends with the procedure's code (the title may name the node first)."""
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
    expect(procedure_window("KWOC1:BRWCTZV") is not None, "Enter after Escape did not start the tree's 'Cotizaciones'")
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
    expect(procedure_window("JYVC8:WINCLACTZ") is not None, "Enter on the last result did not start it")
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
    "quick_click": check_quick_click,
    "quick_escape": check_quick_escape,
    "quick_reader": check_quick_reader,
    "explain": check_explain,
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

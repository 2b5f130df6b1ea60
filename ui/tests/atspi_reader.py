"""Reads the running browser over AT-SPI, as a screen reader does, while
xdotool types on its window. Run by atspi_test.sh with the window's id.

Prints one line per check and a closing count; exits non-zero on a failure.
"""

import os
import subprocess
import sys
import time

import pyatspi
from gi.repository import GLib

ROOTS = ["library(L) [UL_LIBRARY]", "schematic(S) [UL_SCHEMATIC]", "board(B) [UL_BOARD]"]
# Qt 6.4 shows the rows as table cells; later Qt versions may call them tree items.
ROW_ROLES = (pyatspi.ROLE_TABLE_CELL, pyatspi.ROLE_TREE_ITEM)
WAIT_SECONDS = 8

window_id = sys.argv[1]
program = sys.argv[2]
passed = 0
failed = 0


def check(what, expected, actual):
    global passed, failed
    if expected == actual:
        print(f"ok   {what}", flush=True)
        passed += 1
    else:
        print(f"FAIL {what}: expected [{expected}], got [{actual}]", flush=True)
        failed += 1


def pump():
    context = GLib.MainContext.default()
    while context.pending():
        context.iteration(False)


def settle(read, done):
    """Reads until done(answer) or the wait is over; returns the last answer.
    Events that arrive meanwhile are delivered."""
    deadline = time.monotonic() + WAIT_SECONDS
    while True:
        pump()
        answer = read()
        if done(answer) or time.monotonic() > deadline:
            return answer
        time.sleep(0.05)


def becomes(wanted):
    return lambda answer: answer == wanted


def announced(count):
    """The expanded events so far, once count of them have come and a little
    longer, so that one more for the same change would be caught too."""
    settle(lambda: len(expanded_events), lambda arrived: arrived >= count)
    deadline = time.monotonic() + 0.5
    while time.monotonic() < deadline:
        pump()
        time.sleep(0.05)
    return list(expanded_events)


def keys(*names):
    subprocess.run(["xdotool", "key", "--delay", "60", *names], check=True)


def path_below_root(root, row):
    """The status text of a row right below a root: the root's short name
    (the letter in its parentheses), a dot, and the row's text."""
    return root[root.index("(") + 1:root.index(")")] + "." + row


def has(accessible, state):
    return accessible.getState().contains(state)


def descendant(root, role, name=None):
    """Breadth first, without walking into the tree's rows."""
    pending = [root]
    while pending:
        node = pending.pop(0)
        if node is None:
            continue
        if node.getRole() == role and (name is None or node.name == name):
            return node
        if node.getRole() != pyatspi.ROLE_TREE:
            pending.extend(node.getChildAtIndex(i) for i in range(node.childCount))
    return None


def find_window():
    desktop = pyatspi.Registry.getDesktop(0)
    for app in (desktop.getChildAtIndex(i) for i in range(desktop.childCount)):
        if app is not None and app.name == "Tervain":
            for i in range(app.childCount):
                child = app.getChildAtIndex(i)
                if child is not None and child.getRole() == pyatspi.ROLE_FRAME:
                    return child
    return None


window = settle(find_window, lambda found: found is not None)
check("application Tervain shows its window", "Tervain v1.0", window.name if window else None)
tree = descendant(window, pyatspi.ROLE_TREE) if window else None
status_bar = descendant(window, pyatspi.ROLE_STATUS_BAR) if window else None
status_label = descendant(status_bar, pyatspi.ROLE_LABEL) if status_bar else None
check("window has a tree, a status bar and a label in it", True, None not in (tree, status_bar, status_label))
if failed:
    print(f"{passed} passed, {failed} failed")
    sys.exit(1)


def box(name):
    return descendant(window, pyatspi.ROLE_CHECK_BOX, name)


def ticks():
    return (has(box("Eagle 3 only"), pyatspi.STATE_CHECKED), has(box("Eagle 4 only"), pyatspi.STATE_CHECKED))


def rows():
    """The rows on show, in order; the tree lists them all as its children."""
    children = (tree.getChildAtIndex(i) for i in range(tree.childCount))
    return [row for row in children if row is not None and row.getRole() in ROW_ROLES]


def current_row():
    return next((row for row in rows() if has(row, pyatspi.STATE_FOCUSED)), None)


def current_name():
    row = current_row()
    return row.name if row else None


def row_named(name):
    return next((row for row in rows() if row.name == name), None)


def open_state(row):
    return (has(row, pyatspi.STATE_EXPANDABLE), has(row, pyatspi.STATE_EXPANDED))


expanded_events = []


def on_expanded(event):
    expanded_events.append((event.source.name, event.detail1))


pyatspi.Registry.registerEventListener(on_expanded, "object:state-changed:expanded")

focus_events = []


focused_objects = []


def on_focus(event):
    """Every object that gains the focus, as a focus event or a focused state."""
    if event.type.startswith("focus") or event.detail1 == 1:
        focus_events.append((event.source.getRole(), event.source.name))
        focused_objects.append(event.source)


pyatspi.Registry.registerEventListener(on_focus, "focus:")
pyatspi.Registry.registerEventListener(on_focus, "object:state-changed:focused")

pointed_events = []


def on_pointed(event):
    """What an object now points at as its active descendant, and where that
    stands among its parent's children (as screen readers count it)."""
    target = event.any_data
    name = place = None
    try:
        name = target.name
        place = (target.getIndexInParent() + 1, target.parent.childCount)
    except (AttributeError, GLib.GError):
        pass  # gone already: typing on replaced the results it was one of
    pointed_events.append((event.source.getRole(), event.source.name, name, place))


pyatspi.Registry.registerEventListener(on_pointed, "object:active-descendant-changed")


def repeated_row_after(*names, act=None):
    """Types the keys (or acts) and returns how a row that stays put is told
    again: the objects that gained the focus, and the rows the tree then
    pointed at."""
    del focus_events[:]
    del pointed_events[:]
    if act:
        act()
    else:
        keys(*names)
    settle(lambda: list(pointed_events), lambda got: any(role == pyatspi.ROLE_TREE for role, *_ in got))
    pause(0.5)
    gained = []
    for role, name in focus_events:
        if not gained or gained[-1] != (role, name):
            gained.append((role, name))
    return gained, [(name, target) for role, name, target, place in pointed_events if role == pyatspi.ROLE_TREE]


def pause(seconds):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        pump()
        time.sleep(0.05)

# The version boxes.
check("box Eagle 3 only is there", True, box("Eagle 3 only") is not None)
check("box Eagle 4 only is there", True, box("Eagle 4 only") is not None)
check("at start only Eagle 4 only is ticked", (False, True), ticks())
check("Eagle 3 only's description mentions Alt+3", True, "Alt+3" in box("Eagle 3 only").description)
check("Eagle 4 only's description mentions Alt+4", True, "Alt+4" in box("Eagle 4 only").description)

notices = []


def on_showing(event):
    if event.detail1 == 1 and event.source.getRole() == pyatspi.ROLE_NOTIFICATION:
        notices.append(event.source.name)


pyatspi.Registry.registerEventListener(on_showing, "object:state-changed:showing")

subprocess.run(["xdotool", "windowfocus", "--sync", window_id], check=True)
pause(1)
# Before any move the first row is read as the focus already; Home making it
# current is told again, by way of the tree.
check("Home at start: the focus goes by the tree, which points back at the first row",
      ([(pyatspi.ROLE_TREE, "Types")], [("Types", ROOTS[0])]), repeated_row_after("Home"))
keys("alt+3")
check("Alt+3 shows a notification of both boxes' states", ["Eagle 3 only ticked, Eagle 4 only not ticked"],
      settle(lambda: list(notices), lambda arrived: len(arrived) >= 1))
check("Alt+3 ticks Eagle 3 only and unticks Eagle 4 only", (True, False), settle(ticks, becomes((True, False))))
keys("alt+4")
check("Alt+4 ticks Eagle 4 only and unticks Eagle 3 only", (False, True), settle(ticks, becomes((False, True))))
check("Alt+4 shows one too", "Eagle 3 only not ticked, Eagle 4 only ticked",
      settle(lambda: notices[-1] if len(notices) > 1 else None, lambda n: n is not None))

# The tree and its three closed roots.
check("tree is named Types", "Types", tree.name if tree else None)
headers = [tree.getChildAtIndex(i) for i in range(tree.childCount)]
headers = [h for h in headers if h is not None and h.getRole() == pyatspi.ROLE_TABLE_COLUMN_HEADER]
check("no column header with a name", [], [h.name for h in headers if h.name])
check("no column header on show", [], [h.name for h in headers if has(h, pyatspi.STATE_SHOWING)])
check("the three roots", ROOTS, [row.name for row in rows()])
check("board is closed but can open", (True, False), open_state(row_named(ROOTS[2])))

# Opening board from the keyboard.
keys("End", "Right")
check("Right opens board", (True, True),
      settle(lambda: open_state(row_named(ROOTS[2])), becomes((True, True))))
names = [row.name for row in rows()]
check("board shows its 15 children", 15, len(names) - names.index(ROOTS[2]) - 1)
check("opening board is announced once", [(ROOTS[2], 1)], announced(1))

# The path of the current row is read with the row.
keys("Down", "Down", "Down")
check("third child of board is current", "name [string]", settle(current_name, becomes("name [string]")))
row = current_row()
check("status bar is named Path", "Path", status_bar.name if status_bar else None)
check("status bar's description mentions Ctrl+C", True, "Ctrl+C" in status_bar.description)
check("status line reads the path", path_below_root(ROOTS[2], "name [string]"), status_label.name)
check("current row's description is its path as copied", path_below_root(ROOTS[2], "name"), row.description)
check("only the current row has a description", ["name [string]"],
      [r.name for r in rows() if r.description])
check("the leaf name [string] is neither open nor openable", (False, False), open_state(row))

del notices[:]
keys("ctrl+c")
check("Ctrl+C shows a notification of the copied path", ["Copied " + path_below_root(ROOTS[2], "name")],
      settle(lambda: list(notices), lambda arrived: len(arrived) >= 1))
del notices[:]
keys("ctrl+shift+c")
check("Ctrl+Shift+C shows one of the copied code", ["Copied code for " + path_below_root(ROOTS[2], "name")],
      settle(lambda: list(notices), lambda arrived: len(arrived) >= 1))
del notices[:]
# One notice at a time: a notice is read by what it says when it is read.
keys("alt+Left")
settle(lambda: list(notices), lambda arrived: len(arrived) >= 1)
keys("alt+Right")
check("Alt+Left and Alt+Right with nowhere to go say so", ["Nowhere to go back to", "Nowhere to go forward to"],
      settle(lambda: list(notices), lambda arrived: len(arrived) >= 2))
check("and leave the current row where it was", "name [string]", current_name())


def row_focus_after(*names):
    """Types the keys and returns the rows that gained the focus after them."""
    del focus_events[:]
    keys(*names)
    settle(lambda: [n for r, n in focus_events if r in ROW_ROLES], lambda got: len(got) >= 1)
    pause(0.5)
    # A focus event arrives as such and as a focused state: one name each.
    names = []
    for role, name in focus_events:
        if role in ROW_ROLES and (not names or names[-1] != name):
            names.append(name)
    return names


del focus_events[:]
keys("shift+F10")
menu_focus = settle(lambda: [n for r, n in focus_events if r == pyatspi.ROLE_MENU_ITEM], lambda got: len(got) >= 1)
check("the popup from Shift+F10 has its first item active", True,
      bool(menu_focus) and menu_focus[0].startswith("Author: "))
del focused_objects[:]
keys("Up")
item = settle(lambda: next((o for o in focused_objects if o.getRole() == pyatspi.ROLE_MENU_ITEM), None),
              lambda found: found is not None)
check("Up from the first item reaches the last, Forward, disabled as there is nowhere to go",
      ("Forward", False), (item.name, has(item, pyatspi.STATE_ENABLED)) if item else None)
menu = item.parent if item else None
items = [menu.getChildAtIndex(i) for i in range(menu.childCount)] if menu else []
check("the menu's items offer their keys as accelerators",
      {"Copy path": ";Ctrl+C", "Copy as code": ";Ctrl+Shift+C", "Find...": ";Ctrl+F", "Back": ";Alt+Left",
       "Forward": ";Alt+Right"},
      {i.name: i.queryAction().getKeyBinding(0) for i in items
       if i is not None and i.name in ("Copy path", "Copy as code", "Find...", "Back", "Forward")})
check("closing the popup tells the current row again, by way of the tree",
      ([(pyatspi.ROLE_TREE, "Types")], [("Types", "name [string]")]), repeated_row_after("Escape"))

# Opening and closing area from the keyboard.
del expanded_events[:]
keys("Up", "Up", "Right")
area = "area [UL_AREA]"
check("Right opens area", (True, True), settle(lambda: open_state(row_named(area)), becomes((True, True))))
keys("Left")
check("Left closes area", (True, False), settle(lambda: open_state(row_named(area)), becomes((True, False))))
check("opening and closing area are announced once each", [(area, 1), (area, 0)],
      announced(2))

# '*' on area opens everything below it; its leaves stay leaves.
del expanded_events[:]
keys("asterisk")
check("* opens area and says so once", [(area, 1)], announced(1))
keys("Down")
leaf = "x1 [int: u, lower left]"
check("first leaf under area is current", leaf, settle(current_name, becomes(leaf)))
check("after * a leaf is neither open nor openable", (False, False), open_state(row_named(leaf)))


def related(accessible, kind):
    """The names of the objects accessible has the relation kind to."""
    for relation in accessible.getRelationSet():
        if relation.getRelationType() == kind:
            return [relation.getTarget(i).name for i in range(relation.getNTargets())]
    return []


def node_chain(accessible):
    """The names up the node relations, as a screen reader counts a row's level."""
    names = []
    while accessible is not None and accessible.getRole() in ROW_ROLES and len(names) < 10:
        relation = next((r for r in accessible.getRelationSet()
                         if r.getRelationType() == pyatspi.RELATION_NODE_CHILD_OF), None)
        accessible = relation.getTarget(0) if relation and relation.getNTargets() else None
        names.append(accessible.name if accessible is not None else None)
    return names


check("a leaf two levels down is a node child of area, of board, of the tree", [area, ROOTS[2], "Types"],
      node_chain(row_named(leaf)))
check("open board is the node parent of its 15 children", 15,
      len(related(row_named(ROOTS[2]), pyatspi.RELATION_NODE_PARENT_OF)))
check("closed library is the node parent of nothing", [],
      related(row_named(ROOTS[0]), pyatspi.RELATION_NODE_PARENT_OF))

check("no placeholder row is ever on show", [], [r.name for r in rows() if r.name.startswith("dummy")])

# The find box: the keys stay in the entry while the results change, and the
# chosen result is the list's active descendant, never the focus.
entry_focus_events = []
chosen_events = []
description_events = []


def on_entry_focus(event):
    if event.type.startswith("focus") or event.detail1 == 1:
        entry_focus_events.append((event.source.getRole(), event.source.name))
    elif event.source.getRole() in (pyatspi.ROLE_TEXT, pyatspi.ROLE_ENTRY):
        entry_focus_events.append(("lost", event.source.name))


def on_chosen(event):
    chosen_events.append((event.source.name, event.any_data.name if event.any_data else None))


def on_description(event):
    description_events.append(event.source.description)


pyatspi.Registry.registerEventListener(on_entry_focus, "focus:", "object:state-changed:focused")
pyatspi.Registry.registerEventListener(on_chosen, "object:active-descendant-changed")
pyatspi.Registry.registerEventListener(on_description, "object:property-change:accessible-description")

keys("ctrl+f")


def find_entry():
    for role in (pyatspi.ROLE_ENTRY, pyatspi.ROLE_TEXT):
        entry = descendant(window, role, "Find")
        if entry is not None:
            return entry
    return None


entry = settle(find_entry, lambda found: found is not None and has(found, pyatspi.STATE_FOCUSED))
check("Ctrl+F puts the focus in an entry named Find", True, entry is not None and has(entry, pyatspi.STATE_FOCUSED))
if entry is None:
    print(f"{passed} passed, {failed} failed")
    sys.exit(1)
find_box = entry.parent
check("the find box around the entry has no name of its own, so Find is heard once", "",
      find_box.name if find_box else None)
results = descendant(find_box, pyatspi.ROLE_LIST) if find_box else None
check("the box holds a result list", True, results is not None)


def description():
    return entry.description


# Ctrl+F's own events arrive first.
deadline = time.monotonic() + 0.5
while time.monotonic() < deadline:
    pump()
    time.sleep(0.05)
del entry_focus_events[:]
del chosen_events[:]
del pointed_events[:]
del notices[:]
keys("d", "r", "i", "l", "l")
check("the count is the entry's description", "108 found", settle(description, becomes("108 found")))
run = entry.queryText().getAttributeRun(2, False)
check("the entry's text is one run without styles, so readers read it whole", ([], 0, 5),
      (list(run[0]), run[1], run[2]))
settle(lambda: list(notices), lambda told: len(told) >= 1)
pause(1.5)
first = results.getChildAtIndex(0).name if results and results.childCount else None
check("once typing pauses a notice tells the count with the first result and its place, once",
      [f"108 found. {first}, 1 of 108"], notices)
check("the first result is the list's active descendant", ("Results", first),
      settle(lambda: chosen_events[-1] if chosen_events else None, becomes(("Results", first))))
check("typing leaves the focus in the entry: no focus event elsewhere", [], entry_focus_events)
check("nor does the entry point at a result while typing", [],
      [e for e in pointed_events if e[0] in (pyatspi.ROLE_ENTRY, pyatspi.ROLE_TEXT)])
check("the entry still has the focus", True, has(entry, pyatspi.STATE_FOCUSED))
check("the entry is the only object claiming the focus",
      [], [results.getChildAtIndex(i).name for i in range(min(results.childCount, 10))
           if has(results.getChildAtIndex(i), pyatspi.STATE_FOCUSED)])
clear = descendant(find_box, pyatspi.ROLE_PUSH_BUTTON)
check("the entry's clear button is named Clear", "Clear", clear.name if clear else None)



def told_after(key, expected):
    """Presses key and returns the notices that came within a second, and
    how long the first took: a reader speaks a notice as it arrives."""
    del notices[:]
    del pointed_events[:]
    start = time.monotonic()
    keys(key)
    heard_at = None
    deadline = start + 1.0
    while time.monotonic() < deadline and heard_at is None:
        pump()
        if expected in notices:
            heard_at = time.monotonic() - start
        time.sleep(0.01)
    return heard_at


def reader_lookup_seconds():
    """What a reader does on a move: it looks for the object with the focus
    below the box (Orca's own search), to speak it. Timed."""
    def focused_below(root):
        if has(root, pyatspi.STATE_FOCUSED):
            return root
        for child in root:
            found = focused_below(child) if child is not None else None
            if found is not None:
                return found
        return None
    start = time.monotonic()
    found = focused_below(find_box)
    return time.monotonic() - start, found


entry_role = entry.getRole()


def moves_are_told(count, second):
    """Down tells the second result with its place within a second, points no
    reader's focus into the list, and leaves the focus in the entry, where a
    reader's search for it ends at once."""
    said = f"{second}, 2 of {count}"
    heard_at = told_after("Down", said)
    check(f"Down among {count} tells \"{said}\" within a second", True, heard_at is not None)
    if heard_at is not None:
        print(f"     told {heard_at:.3f} s after the key", flush=True)
    pause(0.3)
    check(f"among {count}, nothing points the focus at a result", [],
          [e for e in pointed_events if e[0] == entry_role])
    seconds, found = reader_lookup_seconds()
    print(f"     the reader's search for the focus took {seconds:.3f} s", flush=True)
    check(f"among {count}, a reader's search for the focus finds the entry within a second", (True, True),
          (found is not None and found.name == "Find", seconds < 1.0))
    check("the entry keeps the focus", [], entry_focus_events)


second = results.getChildAtIndex(1).name if results.childCount > 1 else None
moves_are_told(108, second)
keys("End")
last = results.getChildAtIndex(107).name if results.childCount > 107 else None
check("Down on the last result tells it again", True, told_after("Down", f"{last}, 108 of 108") is not None)

del description_events[:]
keys("x")
check("the description follows the search", "Nothing found", settle(description, becomes("Nothing found")))
check("and its change is announced", True,
      settle(lambda: "Nothing found" in description_events, becomes(True)))
check("no focus event while typing on", [], entry_focus_events)

# Every place of the schematic: each move is told as soon as among a few.
keys("ctrl+a")
subprocess.run(["xdotool", "type", "--delay", "40", "S."], check=True)
check("S. finds every place of the schematic", "16667 found by path",
      settle(description, becomes("16667 found by path")))
pause(1.5)
moves_are_told(16667, results.getChildAtIndex(1).name if results.childCount > 1 else None)
check("Escape gives the focus back to the tree, which points at the current row",
      ([(pyatspi.ROLE_TREE, "Types")], [("Types", leaf)]), repeated_row_after("Escape"))

unselected = []


def on_selection(event):
    if event.source.getRole() in (pyatspi.ROLE_ENTRY, pyatspi.ROLE_TEXT):
        unselected.append(event.source.name)


pyatspi.Registry.registerEventListener(on_selection, "object:text-selection-changed")
keys("ctrl+f")
settle(lambda: has(entry, pyatspi.STATE_FOCUSED), becomes(True))
check("called up again, the box has its last query selected", [(0, 2)],
      settle(lambda: [entry.queryText().getSelection(i) for i in range(entry.queryText().getNSelections())],
             becomes([(0, 2)])))
pause(0.3)
del unselected[:]
check("Escape from it tells the current row as before",
      ([(pyatspi.ROLE_TREE, "Types")], [("Types", leaf)]), repeated_row_after("Escape"))
check("and no selection change of the entry is heard on the way out", [], unselected)

# Revealing a found member deep in another root: of the rows opened on the
# way, only the found one is heard of.
keys("ctrl+f")
subprocess.run(["xdotool", "type", "--delay", "40", "clearance"], check=True)
pause(0.5)
del focus_events[:]
keys("Return")
found = "clearance [int: u]"
check("Enter reveals S.classes.clearance", found,
      (settle(current_name, lambda name: (name or "").rstrip() == found) or "").rstrip())
pause(0.5)
check("revealing it sends focus events only for the found row", [found],
      sorted({name.rstrip() for role, name in focus_events if role in ROW_ROLES}))
check("the found row is the last to gain the focus", found,
      focus_events[-1][1].rstrip() if focus_events else None)


# Home where it moves nothing still tells of the row.
keys("Home")
check("Home on the first row", ROOTS[0], settle(current_name, becomes(ROOTS[0])))
pause(0.5)
check("Home again tells of the first row, by way of the tree",
      ([(pyatspi.ROLE_TREE, "Types")], [("Types", ROOTS[0])]), repeated_row_after("Home"))
check("Up on the first row tells of it again, by way of the tree",
      ([(pyatspi.ROLE_TREE, "Types")], [("Types", ROOTS[0])]), repeated_row_after("Up"))
pause(0.5)
gained, pointed = repeated_row_after(act=lambda: subprocess.run(
    [program, "L."], check=True, timeout=20, env=dict(os.environ, QT_QPA_PLATFORM="xcb")))
check("handing over the path of the row the user is on tells of it again, by way of the tree",
      ([(pyatspi.ROLE_TREE, "Types")], [("Types", ROOTS[0])]), (gained[-1:], pointed))
pause(0.5)

# '*' on the schematic with both boxes clear opens 17,198 rows, and sends a
# screen reader a few events rather than several for each.
keys("alt+4")
check("both boxes clear", (False, False), settle(ticks, becomes((False, False))))
keys("Home", "Down")
check("schematic is current", ROOTS[1], settle(current_name, becomes(ROOTS[1])))
pause(1)
star_events = []


def on_any(event):
    star_events.append((event.type, event.source.getRole(), event.source.name))


pyatspi.Registry.registerEventListener(on_any, "object:", "focus:", "window:")
del focus_events[:]
keys("asterisk")
deadline = time.monotonic() + 40
while time.monotonic() < deadline and not [n for r, n in focus_events if r in ROW_ROLES]:
    pump()
    time.sleep(0.05)
pause(1)
pyatspi.Registry.deregisterEventListener(on_any, "object:", "focus:", "window:")
print(f"     * on the schematic sent {len(star_events)} events", flush=True)
check("* on the schematic sends at most 100 events", True, 0 < len(star_events) <= 100)
current = (current_name() or "").rstrip()
check("and one focus event, for the current row", [current],
      [name.rstrip() for kind, role, name in star_events if kind.startswith("focus") and role in ROW_ROLES])
check("no column header gains the focus", [], [n for r, n in focus_events if r == pyatspi.ROLE_TABLE_COLUMN_HEADER])

print(f"{passed} passed, {failed} failed")
sys.exit(1 if failed else 0)

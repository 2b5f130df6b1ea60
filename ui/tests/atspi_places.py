"""Tells where the running browser shows things, read over AT-SPI as a
screen reader would, in screen pixels. Run by real_display_test.sh and
scripts/orca-check.sh.

  atspi_places.py row     the current row and the tree: "row_x row_width tree_x tree_width"
  atspi_places.py status  the status panel and its bar: "panel_x panel_width bar_x bar_width"
  atspi_places.py name    the selected row's name
"""

import sys
import time

import pyatspi

ROW_ROLES = (pyatspi.ROLE_TABLE_CELL, pyatspi.ROLE_TREE_ITEM)


def descendant(root, role):
    """Breadth first, without walking into the tree's rows."""
    pending = [root]
    while pending:
        node = pending.pop(0)
        if node is None:
            continue
        if node.getRole() == role:
            return node
        if node.getRole() != pyatspi.ROLE_TREE:
            pending.extend(node.getChildAtIndex(i) for i in range(node.childCount))
    return None


def window():
    desktop = pyatspi.Registry.getDesktop(0)
    for app in (desktop.getChildAtIndex(i) for i in range(desktop.childCount)):
        if app is not None and app.name == "Tervain":
            for child in (app.getChildAtIndex(i) for i in range(app.childCount)):
                if child is not None and child.getRole() == pyatspi.ROLE_FRAME:
                    return child
    return None


def across(accessible):
    extents = accessible.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    return [extents.x, extents.width]


def current_row(tree):
    children = (tree.getChildAtIndex(i) for i in range(tree.childCount))
    return next((row for row in children if row is not None and row.getRole() in ROW_ROLES
                 and row.getState().contains(pyatspi.STATE_FOCUSED)), None)


frame = None
for _ in range(100):
    frame = window()
    if frame is not None:
        break
    time.sleep(0.1)
if frame is None:
    sys.exit("the window is not on the accessibility bus")

def selected_row_on_show(tree):
    """The view keeps the current row in sight, so it is the selected row
    among those found at points down the middle of the tree; asking there
    spares walking the tens of thousands of rows a whole root can show."""
    box = tree.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    for y in range(box.y + 2, box.y + box.height, 4):
        row = tree.queryComponent().getAccessibleAtPoint(box.x + box.width // 2, y, pyatspi.DESKTOP_COORDS)
        if row is not None and row.getState().contains(pyatspi.STATE_SELECTED):
            return row
    return None


if sys.argv[1] == "name":
    row = selected_row_on_show(descendant(frame, pyatspi.ROLE_TREE))
    if row is None:
        sys.exit("no selected row on show")
    print(row.name)
elif sys.argv[1] == "row":
    tree = descendant(frame, pyatspi.ROLE_TREE)
    row = current_row(tree)
    if row is None:
        sys.exit("no current row")
    print(*across(row), *across(tree))
else:
    bar = descendant(frame, pyatspi.ROLE_STATUS_BAR)
    panel = descendant(bar, pyatspi.ROLE_LABEL)
    print(*across(panel), *across(bar))

#pragma once

// Opening and closing rows: one at a time as the user opens and closes
// them, and what the '*' key does, every node below a row at once, filled
// by the same outline rules as a click on each expand button would fill it.

#include "Outline.h"

class QTreeWidgetItem;

namespace tervain {

class TTypeTree;
class TypeTreeItem;

// Fills a row Qt has just opened, under filter, and shows it open with the
// column grown to its rows. Qt also opens childless rows when asked to;
// such a row has nothing to open and stays closed.
void OpenRow(TTypeTree& tree, QTreeWidgetItem& item, VersionFilter filter);
// Empties a row Qt has just closed, back to its placeholder.
void CloseRow(TTypeTree& tree, QTreeWidgetItem& item);
// The '*' key: opens every node below the tree's current row, heard by
// screen readers as one move.
void OpenWholeSubtreeOfCurrent(TTypeTree& tree, VersionFilter filter);

// Fills every closed node below top (top included) under filter and opens
// them all, the column grown to the widest row; rows without children stay
// closed. As with opening node by node, the last node filled ends up
// selected. The tree's own signals stay quiet: no row is reported opened.
void OpenWholeSubtree(TTypeTree& tree, TypeTreeItem& top, VersionFilter filter);

} // namespace tervain

#pragma once

// What the '*' key does: opens every node below a row at once, filled by the
// same outline rules as a click on each expand button would fill it.

#include "Outline.h"

namespace tervain {

class TTypeTree;
class TypeTreeItem;

// Fills every closed node below top (top included) under filter and opens
// them all, the column grown to the widest row; rows without children stay
// closed. As with opening node by node, the last node filled ends up
// selected. The tree's own signals stay quiet: no row is reported opened.
void OpenWholeSubtree(TTypeTree& tree, TypeTreeItem& top, VersionFilter filter);

} // namespace tervain

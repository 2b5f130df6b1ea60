#pragma once

// What the window tells screen readers beyond what Qt's widgets say by
// themselves: names and key hints for the controls, and the opening and
// closing of rows. (The selected row describes itself by its path.)

class QCheckBox;
class QStatusBar;
class QTreeWidget;
class QTreeWidgetItem;

namespace tervain {

// Names the tree and the status bar, and mentions the keys in the
// descriptions of the version boxes and the status bar. Their tooltips stay.
void NameForScreenReaders(QTreeWidget& tree, QStatusBar& statusBar, QCheckBox& e3, QCheckBox& e4);

// Tells screen readers that item has just opened or closed, once the
// handlers have filled or emptied it. Qt itself says nothing about it.
void AnnounceOpenState(QTreeWidget& tree, QTreeWidgetItem& item);

} // namespace tervain

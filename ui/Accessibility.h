#pragma once

// What the window tells screen readers beyond what Qt's widgets say by
// themselves: names and key hints for the controls, the opening and closing
// of rows, and the path of the current row.

class QCheckBox;
class QStatusBar;
class QString;
class QTreeWidget;
class QTreeWidgetItem;

namespace tervain {

// Names the tree and the status bar, and mentions the keys in the
// descriptions of the version boxes and the status bar. Their tooltips stay.
void NameForScreenReaders(QTreeWidget& tree, QStatusBar& statusBar, QCheckBox& e3, QCheckBox& e4);

// Tells screen readers that item has just opened or closed, once the
// handlers have filled or emptied it. Qt itself says nothing about it.
void AnnounceOpenState(QTreeWidget& tree, QTreeWidgetItem& item);

// Makes path the description of the selected row, so that a screen reader
// reads the path with the row; the row described before loses it.
void DescribeSelectedRow(QTreeWidget& tree, const QString& path);

} // namespace tervain

#pragma once

// The popup menu's items beyond the two designed ones, each with its key:
// the keys work wherever the item makes sense, with or without the menu.

#include <QKeySequence>

class QAction;
class QMenu;
class QWidget;

namespace tervain {

struct TreeActions {
    QAction* CopyPath = nullptr;
    QAction* CopyAsCode = nullptr;
    QAction* Find = nullptr;
};

// Appends an item to menu whose key works in keysIn.
QAction* AddMenuItem(QMenu& menu, QWidget& keysIn, const char* name, const QString& text,
                     const QKeySequence& key, Qt::ShortcutContext context = Qt::WidgetShortcut);

// Appends a separator and the items to menu; the copy keys act in tree, the
// find key anywhere in window.
TreeActions AddTreeActions(QMenu& menu, QWidget& tree, QWidget& window);

} // namespace tervain

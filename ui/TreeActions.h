#pragma once

// The popup menu's items beyond the two designed ones, each with its key:
// the keys work wherever the item makes sense, with or without the menu.

class QAction;
class QMenu;
class QWidget;

namespace tervain {

struct TreeActions {
    QAction* CopyPath = nullptr;
    QAction* CopyAsCode = nullptr;
};

// Appends a separator and the items to menu; their keys act in tree.
TreeActions AddTreeActions(QMenu& menu, QWidget& tree);

} // namespace tervain

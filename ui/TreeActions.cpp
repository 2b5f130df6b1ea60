/*
 * Builds popup menu entries and registers each action with a second widget too, so its shortcut
 * works while the menu is closed.
 */
#include "TreeActions.h"

#include <QAction>
#include <QMenu>

namespace tervain {

QAction* AddMenuItem(QMenu& menu, QWidget& keysIn, const char* name, const QString& text,
                     const QKeySequence& key, Qt::ShortcutContext context)
{
    QAction* action = menu.addAction(text);
    action->setObjectName(QLatin1String(name));
    action->setShortcut(key);
    action->setShortcutContext(context);
    // The menu stays the action's owner; this only ties the key to keysIn.
    keysIn.addAction(action);
    return action;
}

TreeActions AddTreeActions(QMenu& menu, QWidget& tree, QWidget& window)
{
    menu.addSeparator();
    TreeActions actions;
    actions.CopyPath = AddMenuItem(menu, tree, "CopyPath", QStringLiteral("Copy path"), QKeySequence::Copy);
    actions.CopyAsCode = AddMenuItem(menu, tree, "CopyAsCode", QStringLiteral("Copy as code"),
                                 QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C));
    // The default context would need the focus on the window itself, not on a child such as the
    // tree.
    actions.Find = AddMenuItem(menu, window, "Find", QStringLiteral("Find..."), QKeySequence::Find,
                           Qt::WindowShortcut);
    return actions;
}

} // namespace tervain

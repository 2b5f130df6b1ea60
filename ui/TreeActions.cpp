#include "TreeActions.h"

#include <QAction>
#include <QMenu>

namespace tervain {
namespace {

QAction* AddItem(QMenu& menu, QWidget& keysIn, const char* name, const QString& text,
                 const QKeySequence& key)
{
    QAction* action = menu.addAction(text);
    action->setObjectName(QLatin1String(name));
    action->setShortcut(key);
    action->setShortcutContext(Qt::WidgetShortcut);
    keysIn.addAction(action);
    return action;
}

} // namespace

TreeActions AddTreeActions(QMenu& menu, QWidget& tree)
{
    menu.addSeparator();
    TreeActions actions;
    actions.CopyPath = AddItem(menu, tree, "CopyPath", QStringLiteral("Copy path"), QKeySequence::Copy);
    actions.CopyAsCode = AddItem(menu, tree, "CopyAsCode", QStringLiteral("Copy as code"),
                                 QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C));
    return actions;
}

} // namespace tervain

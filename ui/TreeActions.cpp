#include "TreeActions.h"

#include <QAction>
#include <QMenu>

namespace tervain {
namespace {

QAction* AddItem(QMenu& menu, QWidget& keysIn, const char* name, const QString& text,
                 const QKeySequence& key, Qt::ShortcutContext context = Qt::WidgetShortcut)
{
    QAction* action = menu.addAction(text);
    action->setObjectName(QLatin1String(name));
    action->setShortcut(key);
    action->setShortcutContext(context);
    keysIn.addAction(action);
    return action;
}

} // namespace

TreeActions AddTreeActions(QMenu& menu, QWidget& tree, QWidget& window)
{
    menu.addSeparator();
    TreeActions actions;
    actions.CopyPath = AddItem(menu, tree, "CopyPath", QStringLiteral("Copy path"), QKeySequence::Copy);
    actions.CopyAsCode = AddItem(menu, tree, "CopyAsCode", QStringLiteral("Copy as code"),
                                 QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C));
    actions.Find = AddItem(menu, window, "Find", QStringLiteral("Find..."), QKeySequence::Find,
                           Qt::WindowShortcut);
    return actions;
}

} // namespace tervain

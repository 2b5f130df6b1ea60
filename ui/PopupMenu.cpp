#include "PopupMenu.h"

#include "MailLink.h"
#include "MenuForScreenReaders.h"
#include "TreeActions.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QTimer>
#include <QTreeWidget>

#include <utility>

namespace tervain {

PopupMenu::PopupMenu(QWidget& window, QTreeWidget& tree, Calls calls)
    : QObject(&window), window_(window), tree_(tree), viewport_(tree.viewport()), say_(calls.Say)
{
    Menu = new QMenu(&window);
    Menu->setObjectName(QStringLiteral("PopupMenu1"));
    Autor = Menu->addAction(QStringLiteral("Author: ") + AuthorAddress());
    Autor->setObjectName(QStringLiteral("Autor"));
    Email = Menu->addAction(QStringLiteral("thanks for any comment...  (-> mailto)"));
    Email->setObjectName(QStringLiteral("Email"));
    connect(Email, &QAction::triggered, this, calls.Email);

    const TreeActions more = AddTreeActions(*Menu, tree, window);
    CopyPath = more.CopyPath;
    CopyAsCode = more.CopyAsCode;
    Find = more.Find;
    connect(CopyPath, &QAction::triggered, this, calls.CopyPath);
    connect(CopyAsCode, &QAction::triggered, this, calls.CopyAsCode);
    connect(Find, &QAction::triggered, this, calls.Find);

    Navigation = new BackForward(*Menu, window, *tree.viewport(), std::move(calls.Here), std::move(calls.Reveal),
                                 calls.Say);
    MakeReadable(*Menu);

    tree.setContextMenuPolicy(Qt::CustomContextMenu);
    connect(&tree, &QWidget::customContextMenuRequested, this, &PopupMenu::ShowAt);
    tree.viewport()->installEventFilter(this);
    // The Menu key's request goes to the tree, Shift+F10's to its viewport.
    tree.installEventFilter(this);
}

void PopupMenu::ShowAt(const QPoint& viewportPos)
{
    const QPoint click = tree_.viewport()->mapToGlobal(viewportPos);
    Menu->popup(QPoint(click.x() - Menu->sizeHint().width() / 2, click.y()));
    // From the keyboard the first item is active, as screen readers expect
    // of a menu; set at once, it comes before the menu is known to them.
    if (std::exchange(fromKeyboard_, false)) {
        QMenu* menu = Menu;
        QTimer::singleShot(0, menu, [menu] { menu->setActiveAction(menu->actions().constFirst()); });
    }
}

void PopupMenu::SendMail()
{
    say_(QStringLiteral("Starting the mail program"));
    OpenMailLink(AuthorAddress(), this, [this] { ShowMailFailed(); });
}

// The desktop has no mail program for us: say where to write instead.
void PopupMenu::ShowMailFailed()
{
    auto* box = new QMessageBox(QMessageBox::Information, window_.windowTitle(),
                                QStringLiteral("No mail program could be started.\n"
                                               "Please write to %1.")
                                    .arg(AuthorAddress()),
                                QMessageBox::Ok, &window_);
    box->setObjectName(QStringLiteral("MailFailedBox"));
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
}

bool PopupMenu::eventFilter(QObject* watched, QEvent* event)
{
    // A right click only opens the popup menu; it leaves the selection alone.
    if (watched == viewport_
        && (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick)
        && static_cast<QMouseEvent*>(event)->button() == Qt::RightButton) {
        return true;
    }
    if (event->type() == QEvent::ContextMenu)
        fromKeyboard_ = static_cast<QContextMenuEvent*>(event)->reason() == QContextMenuEvent::Keyboard;
    return QObject::eventFilter(watched, event);
}

} // namespace tervain

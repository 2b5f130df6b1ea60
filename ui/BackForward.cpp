#include "BackForward.h"

#include "TreeActions.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QWidget>

namespace tervain {

BackForward::BackForward(QMenu& menu, QWidget& window, QWidget& mouseArea, Here here,
                         RevealPlace reveal, Say say)
    : QObject(&window), window_(window), here_(std::move(here)), reveal_(std::move(reveal)),
      say_(std::move(say))
{
    Back = AddMenuItem(menu, window, "Back", QStringLiteral("Back"), QKeySequence::Back,
                       Qt::WindowShortcut);
    Forward = AddMenuItem(menu, window, "Forward", QStringLiteral("Forward"), QKeySequence::Forward,
                          Qt::WindowShortcut);
    // Nowhere to go yet.
    Back->setEnabled(false);
    Forward->setEnabled(false);
    connect(Back, &QAction::triggered, this, &BackForward::GoBack);
    connect(Forward, &QAction::triggered, this, &BackForward::GoForward);
    mouseArea.installEventFilter(this);
    // A disabled item's key is no shortcut, so the widget with the focus
    // would take it as a key of its own: the outline as plain Left or Right.
    qApp->installEventFilter(this);
}

void BackForward::Jump(const Place& to)
{
    history_.Jump(here_(), to);
    UpdateItems();
}

// '*' moves the selection thousands of times in one go; the items are set
// once, after it.
void BackForward::SelectionChanged()
{
    if (updatePending_ || history_.Places().empty())
        return;
    updatePending_ = true;
    QMetaObject::invokeMethod(this, [this] {
        updatePending_ = false;
        UpdateItems();
    }, Qt::QueuedConnection);
}

void BackForward::GoBack()
{
    Go(history_.Back(here_()));
}

void BackForward::GoForward()
{
    Go(history_.Forward(here_()));
}

void BackForward::Go(const std::optional<Place>& place)
{
    if (place) {
        if (const std::optional<Place> landed = reveal_(*place); landed && *landed != *place)
            history_.Landed(*landed);
    }
    UpdateItems();
}

void BackForward::UpdateItems()
{
    const std::optional<Place> here = here_();
    Back->setEnabled(history_.CanBack(here));
    Forward->setEnabled(history_.CanForward(here));
}

void BackForward::SayNowhere(const QAction* item)
{
    say_(item == Back ? QStringLiteral("Nowhere to go back to")
                      : QStringLiteral("Nowhere to go forward to"));
}

QAction* BackForward::ItemForKey(QObject* watched, QEvent* event) const
{
    if (event->type() != QEvent::KeyPress)
        return nullptr;
    const auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget || widget->window() != &window_)
        return nullptr;
    // The items' own keys only: the standard Back may also be Backspace.
    const QKeySequence pressed(static_cast<QKeyEvent*>(event)->keyCombination());
    if (pressed == Back->shortcut())
        return Back;
    if (pressed == Forward->shortcut())
        return Forward;
    return nullptr;
}

// Enter on a grayed item in the popup menu would do nothing at all, not
// even close the menu; it says what the item's key says.
QAction* BackForward::GrayedItemEntered(QObject* watched, QEvent* event) const
{
    if (event->type() != QEvent::KeyPress)
        return nullptr;
    const int key = static_cast<QKeyEvent*>(event)->key();
    const auto* menu = qobject_cast<QMenu*>(watched);
    if (!menu || (key != Qt::Key_Return && key != Qt::Key_Enter && key != Qt::Key_Space))
        return nullptr;
    QAction* active = menu->activeAction();
    return (active == Back || active == Forward) && !active->isEnabled() ? active : nullptr;
}

bool BackForward::eventFilter(QObject* watched, QEvent* event)
{
    if (QAction* item = GrayedItemEntered(watched, event)) {
        SayNowhere(item);
        return true;
    }
    // An enabled item's key never gets here: it is taken as its shortcut.
    if (QAction* item = ItemForKey(watched, event); item && !item->isEnabled()) {
        SayNowhere(item);
        return true;
    }
    if (event->type() == QEvent::MouseButtonPress) {
        const auto button = static_cast<QMouseEvent*>(event)->button();
        if (button == Qt::BackButton || button == Qt::ForwardButton) {
            // Enabled or not, the button does nothing else here.
            QAction* action = button == Qt::BackButton ? Back : Forward;
            UpdateItems();
            if (action->isEnabled())
                action->trigger();
            else
                SayNowhere(action);
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace tervain

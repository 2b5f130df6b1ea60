#include "BackForward.h"

#include "TreeActions.h"

#include <QAction>
#include <QMenu>
#include <QMouseEvent>
#include <QWidget>

namespace tervain {

BackForward::BackForward(QMenu& menu, QWidget& window, QWidget& mouseArea, Here here,
                         RevealPlace reveal)
    : QObject(&window), here_(std::move(here)), reveal_(std::move(reveal))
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

bool BackForward::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonPress) {
        const auto button = static_cast<QMouseEvent*>(event)->button();
        if (button == Qt::BackButton || button == Qt::ForwardButton) {
            // Enabled or not, the button does nothing else here.
            QAction* action = button == Qt::BackButton ? Back : Forward;
            UpdateItems();
            if (action->isEnabled())
                action->trigger();
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace tervain

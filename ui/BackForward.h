#pragma once

// Back and Forward across the jumps of this run: the keys (Alt+Left,
// Alt+Right), the mouse's back and forward buttons and two popup items, over
// the place list. The window says how to tell where the user is and how to
// reveal a place; nothing is kept after the window closes.

#include "History.h"

#include <QObject>

#include <functional>
#include <optional>

class QAction;
class QMenu;
class QWidget;

namespace tervain {

class BackForward final : public QObject {
    Q_OBJECT

public:
    // here: the selected node's place, if any. reveal: reveals a place, or
    // the deepest node on its way that still exists, and says where it
    // landed.
    using Here = std::function<std::optional<Place>()>;
    using RevealPlace = std::function<std::optional<Place>(const Place&)>;
    // Tells screen readers a short text.
    using Say = std::function<void(const QString&)>;

    // Appends the two items to menu; their keys work anywhere in window,
    // the mouse buttons over mouseArea. With nowhere to go, a key or button
    // does nothing but say so.
    BackForward(QMenu& menu, QWidget& window, QWidget& mouseArea, Here here, RevealPlace reveal,
                Say say);

    QAction* Back = nullptr;
    QAction* Forward = nullptr;

    // To be called as a jump starts, before the selection moves.
    void Jump(const Place& to);
    // The selection moved: the items follow once the move is over.
    void SelectionChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void GoBack();
    void GoForward();
    void Go(const std::optional<Place>& place);
    void UpdateItems();
    // The item for a key pressed in the window, if it is one of theirs.
    QAction* ItemForKey(QObject* watched, QEvent* event) const;
    // Back or Forward, grayed, chosen with the keyboard in the menu.
    QAction* GrayedItemEntered(QObject* watched, QEvent* event) const;
    void SayNowhere(const QAction* item);

    QWidget& window_;
    History history_;
    Here here_;
    RevealPlace reveal_;
    Say say_;
    bool updatePending_ = false;
};

} // namespace tervain

#pragma once

// The outline's popup menu: the author's line and the mail item as
// designed, then the tree's items with their keys and Back and Forward. It
// opens on a right click in the tree (which leaves the selection alone),
// the Menu key or Shift+F10; from the keyboard on its first item. The
// window says what the items do.

#include "BackForward.h"

#include <QObject>

#include <functional>

class QAction;
class QMenu;
class QTreeWidget;
class QWidget;

namespace tervain {

class PopupMenu final : public QObject {
    Q_OBJECT

public:
    struct Calls {
        std::function<void()> CopyPath;
        std::function<void()> CopyAsCode;
        std::function<void()> Find;
        std::function<void()> Email;
        BackForward::Here Here;
        BackForward::RevealPlace Reveal;
        BackForward::Say Say;
    };

    PopupMenu(QWidget& window, QTreeWidget& tree, Calls calls);

    QMenu* Menu = nullptr;
    QAction* Autor = nullptr;
    QAction* Email = nullptr;
    QAction* CopyPath = nullptr;
    QAction* CopyAsCode = nullptr;
    QAction* Find = nullptr;
    BackForward* Navigation = nullptr;

    // Hands the mail link to the desktop. The desktop's launcher takes
    // seconds to report that it found no mail program; meanwhile the user
    // hears that one is on its way, and then a box gives the address.
    void SendMail();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ShowAt(const QPoint& viewportPos);
    void ShowMailFailed();

    QWidget& window_;
    QTreeWidget& tree_;
    // Compared by address only: the filter still sees the viewport's last
    // events while the tree around it is being destroyed.
    const QObject* const viewport_;
    BackForward::Say say_;
    // The popup about to open was asked for from the keyboard.
    bool fromKeyboard_ = false;
};

} // namespace tervain

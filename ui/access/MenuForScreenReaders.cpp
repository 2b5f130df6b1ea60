/*
 * Lets a popup menu's disabled items become active and gives its items an accessibility interface
 * that tells their keys. MakeReadable puts a style on the menu, installs one factory for the whole
 * process and marks the menu with a property. When Qt asks for an action's interface, KeyedItems
 * looks for that mark and returns a KeyedMenuItem only if the action also has a shortcut.
 * Otherwise it returns null, and the action is left to Qt.
 */
#include "MenuForScreenReaders.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QPointer>
#include <QProxyStyle>
#include <QStyleFactory>

namespace tervain {
namespace {

// Names the dynamic property that MakeReadable sets and ReadableMenuOf reads; both must use the
// same name.
const char* const ReadableMenu = "tervainReadableMenu";

class DisabledItemsReachable final : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;

    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returned) const override
    {
        // Answered without asking the base style, so the result is the same whatever style the
        // application runs.
        if (hint == SH_Menu_AllowActiveAndDisabled)
            return 1;
        return QProxyStyle::styleHint(hint, option, widget, returned);
    }
};

// Qt's own menu item, with its key where readers look for it: Qt 6.4's
// item offers the key only as the whole binding, which readers take for a
// key path they do not speak, not as the item's accelerator.
class KeyedMenuItem final : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    KeyedMenuItem(QMenu& menu, QAction& action) : menu_(&menu), action_(&action) {}

    bool isValid() const override { return menu_ && action_; }
    QObject* object() const override { return action_; }
    QWindow* window() const override { return menu_ ? menu_->windowHandle() : nullptr; }
    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(menu_.data()); }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    void setText(QAccessible::Text, const QString&) override {}
    QAccessible::Role role() const override { return QAccessible::MenuItem; }

    QString text(QAccessible::Text which) const override
    {
        if (!isValid())
            return {};
        switch (which) {
        case QAccessible::Name:
            // The ampersand marks the mnemonic and is not to be read: "&Copy" becomes "Copy".
            return QString(action_->text()).remove(QLatin1Char('&'));
        case QAccessible::Accelerator:
            return Key();
        default:
            return {};
        }
    }

    QRect rect() const override
    {
        if (!isValid())
            return {};
        // The geometry is relative to the menu, while accessibility rectangles are in screen
        // coordinates.
        const QRect inMenu = menu_->actionGeometry(action_);
        return {menu_->mapToGlobal(inMenu.topLeft()), inMenu.size()};
    }

    QAccessible::State state() const override
    {
        QAccessible::State state;
        if (!isValid())
            return state;
        // An item also counts as invisible while its menu is closed.
        state.invisible = !menu_->isVisible() || !action_->isVisible();
        state.focused = menu_->activeAction() == action_;
        state.disabled = !action_->isEnabled();
        state.hotTracked = menu_->style()->styleHint(QStyle::SH_Menu_MouseTracking, nullptr, menu_) != 0;
        return state;
    }

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        // Qt reaches the action methods only through this cast; null says that no other interface
        // is offered.
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
    }

    QStringList actionNames() const override { return {pressAction()}; }

    void doAction(const QString& name) override
    {
        if (isValid() && name == pressAction() && action_->isEnabled())
            action_->trigger();
    }

    // Bindings are read as "mnemonic;key path;accelerator", the last two
    // optional: the items have no mnemonic, and their key is an accelerator.
    QStringList keyBindingsForAction(const QString& name) const override
    {
        if (!isValid() || name != pressAction() || Key().isEmpty())
            return {};
        return {QString(), Key()};
    }

private:
    QString Key() const { return action_->shortcut().toString(QKeySequence::NativeText); }

    // Guarded pointers, because the interface does not own the menu or the action. Once either is
    // destroyed, isValid turns false and the methods that check it give empty answers or do
    // nothing.
    QPointer<QMenu> menu_;
    QPointer<QAction> action_;
};

// An action can be attached to several widgets; the first marked menu among them is taken, and
// null means there is none.
QMenu* ReadableMenuOf(const QAction& action)
{
    for (QObject* user : action.associatedObjects()) {
        auto* menu = qobject_cast<QMenu*>(user);
        if (menu && menu->property(ReadableMenu).toBool())
            return menu;
    }
    return nullptr;
}

QAccessibleInterface* KeyedItems(const QString& className, QObject* object)
{
    // Qt tries the class names up the inheritance chain, so a subclass of QAction gets here under
    // its base's name. The match is also what permits the static_cast below.
    if (className != QLatin1String("QAction"))
        return nullptr;
    auto* action = static_cast<QAction*>(object);
    QMenu* menu = action->shortcut().isEmpty() ? nullptr : ReadableMenuOf(*action);
    return menu ? new KeyedMenuItem(*menu, *action) : nullptr;
}

} // namespace

void MakeReadable(QMenu& menu)
{
    // A proxy style takes ownership of its base, so it gets a new style of the same name, not the
    // application's own. setStyle takes no ownership, hence the menu as parent.
    QStyle* style = new DisabledItemsReachable(QStyleFactory::create(QApplication::style()->name()));
    style->setParent(&menu);
    menu.setStyle(style);

    static const bool installed = [] {
        QAccessible::installFactory(KeyedItems);
        return true;
    }();
    (void)installed;
    menu.setProperty(ReadableMenu, true);
}

} // namespace tervain

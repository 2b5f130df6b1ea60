#include "Accessibility.h"

#include <QAccessible>
#include <QCheckBox>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QPointer>
#include <QStatusBar>
#include <QTreeWidget>

#include <utility>

namespace tervain {
namespace {

// Qt's interface for the row of item, or none if the row is not shown.
QAccessibleInterface* RowInterface(QTreeWidget& tree, QTreeWidgetItem& item)
{
    // Asking where the row is drawn also brings the view's row list up to
    // date, which Qt's interface for the tree reads; after a close it is stale.
    const QRect drawn = tree.visualItemRect(&item);
    QAccessibleInterface* view = QAccessible::queryAccessibleInterface(&tree);
    if (!view || drawn.isEmpty())
        return nullptr;
    QAccessibleInterface* row = nullptr;
    if (tree.currentItem() == &item) {
        row = view->focusChild();
    } else if (tree.viewport()->rect().intersects(drawn)) {
        const QPoint centre = tree.viewport()->mapToGlobal(drawn.center());
        row = view->childAt(centre.x(), centre.y());
    }
    // Two rows never share a place, so the place tells whether Qt found ours.
    const QRect onScreen(tree.viewport()->mapToGlobal(drawn.topLeft()), drawn.size());
    return row && row->rect() == onScreen ? row : nullptr;
}

// Qt's AT-SPI bridge passes on changes of the checked, active, enabled and
// focused states only. So the expanded state is sent here, the way the bridge
// sends the others: on the bridge's own bus connection, from the row's object.
bool SendExpandedToAtSpi(QAccessibleInterface& row, bool expanded)
{
    QDBusConnection bridge(QStringLiteral("a11y"));
    if (!bridge.isConnected())
        return false;
    QDBusMessage signal = QDBusMessage::createSignal(
        QStringLiteral("/org/a11y/atspi/accessible/%1").arg(QAccessible::uniqueId(&row)),
        QStringLiteral("org.a11y.atspi.Event.Object"), QStringLiteral("StateChanged"));
    signal << QStringLiteral("expanded") << (expanded ? 1 : 0) << 0
           << QVariant::fromValue(QDBusVariant(0)) << QVariantMap();
    return bridge.send(signal);
}

int quietDepth = 0;
// Objects whose names changed while quiet, to be told once at the end.
QList<QPointer<QObject>> renamed;

// Stands in for the platform's bridge while quiet. Qt has brought its own
// picture of the tree up to date before it gets here; only the telling is
// held back.
void HoldBack(QAccessibleEvent* event)
{
    QObject* source = event->object();
    if (event->type() == QAccessible::NameChanged && event->child() < 0 && source
        && !renamed.contains(source)) {
        renamed.append(source);
    }
}

} // namespace

QuietForScreenReaders::QuietForScreenReaders(QTreeWidget& tree) : tree_(tree)
{
    if (quietDepth++ == 0)
        QAccessible::installUpdateHandler(HoldBack);
}

QuietForScreenReaders::~QuietForScreenReaders()
{
    if (--quietDepth > 0)
        return;
    QAccessible::installUpdateHandler(nullptr);
    const QList<QPointer<QObject>> names = std::exchange(renamed, {});
    if (!QAccessible::isActive())
        return;
    for (QObject* source : names) {
        if (source) {
            QAccessibleEvent named(source, QAccessible::NameChanged);
            QAccessible::updateAccessibility(&named);
        }
    }
    // Qt's picture of the rows followed every change; readers are told once
    // that the rows are new.
    QAccessibleTableModelChangeEvent rows(&tree_, QAccessibleTableModelChangeEvent::ModelReset);
    QAccessible::updateAccessibility(&rows);
    AnnounceCurrentRow(tree_);
}

bool QuietForScreenReaders::Active()
{
    return quietDepth > 0;
}

void AnnounceCurrentRow(QTreeWidget& tree)
{
    QTreeWidgetItem* current = tree.currentItem();
    if (!QAccessible::isActive() || QuietForScreenReaders::Active() || !current || !tree.hasFocus())
        return;
    // Brings the view's row list up to date first: with a stale one Qt's
    // interface for the tree takes its hidden header for the focus.
    tree.visualItemRect(current);
    QAccessibleInterface* view = QAccessible::queryAccessibleInterface(&tree);
    if (QAccessibleInterface* row = view ? view->focusChild() : nullptr) {
        QAccessibleEvent focus(row, QAccessible::Focus);
        QAccessible::updateAccessibility(&focus);
    }
}

void RepeatCurrentRow(QTreeWidget& tree)
{
    if (!QAccessible::isActive() || QuietForScreenReaders::Active() || !tree.hasFocus())
        return;
    QAccessibleTableModelChangeEvent rows(&tree, QAccessibleTableModelChangeEvent::ModelReset);
    QAccessible::updateAccessibility(&rows);
    AnnounceCurrentRow(tree);
}

void NameForScreenReaders(QTreeWidget& tree, QStatusBar& statusBar, QCheckBox& e3, QCheckBox& e4)
{
    tree.setAccessibleName(QStringLiteral("Types"));
    // The hidden header is still listed for screen readers, under the
    // column number Qt gives it as a label. Without a label it says nothing.
    tree.headerItem()->setText(0, QString());

    statusBar.setAccessibleName(QStringLiteral("Path"));
    statusBar.setAccessibleDescription(
        QStringLiteral("A left click copies the path to the clipboard; Ctrl+C copies it too."));

    e3.setAccessibleDescription(
        QStringLiteral("Hides the Eagle 4 entries when ticked; Alt+3 ticks or unticks it."));
    e4.setAccessibleDescription(
        QStringLiteral("Hides the Eagle 3 entries when ticked; Alt+4 ticks or unticks it."));
}

void AnnounceOpenState(QTreeWidget& tree, QTreeWidgetItem& item)
{
    // A row without children has nothing to open, whatever the view thinks.
    if (!QAccessible::isActive() || QuietForScreenReaders::Active() || item.childCount() == 0)
        return;
    QAccessibleInterface* row = RowInterface(tree, item);
    if (!row || SendExpandedToAtSpi(*row, item.isExpanded()))
        return;
    QAccessible::State changed;
    changed.expanded = true;
    QAccessibleStateChangeEvent event(row, changed);
    QAccessible::updateAccessibility(&event);
}

} // namespace tervain

#include "Accessibility.h"

#include "AtSpiEvents.h"

#include <QAccessible>
#include <QCheckBox>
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

int quietDepth = 0;
// The handler in place before the first one began, put back after the last.
QAccessible::UpdateHandler unquiet = nullptr;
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
        unquiet = QAccessible::installUpdateHandler(HoldBack);
}

QuietForScreenReaders::~QuietForScreenReaders()
{
    if (--quietDepth > 0)
        return;
    QAccessible::installUpdateHandler(std::exchange(unquiet, nullptr));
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

namespace {

// The tree's current row, brought up to date first: with a stale row list
// Qt's interface for the tree takes its hidden header for the focus.
QAccessibleInterface* CurrentRowInterface(QTreeWidget& tree)
{
    QTreeWidgetItem* current = tree.currentItem();
    if (!QAccessible::isActive() || QuietForScreenReaders::Active() || !current || !tree.hasFocus())
        return nullptr;
    tree.visualItemRect(current);
    QAccessibleInterface* view = QAccessible::queryAccessibleInterface(&tree);
    return view ? view->focusChild() : nullptr;
}

} // namespace

QString SpokenText(const QString& shown)
{
    qsizetype end = shown.size();
    while (end > 0 && shown.at(end - 1).isSpace())
        --end;
    return shown.first(end);
}

void AnnounceCurrentRow(QTreeWidget& tree)
{
    if (QAccessibleInterface* row = CurrentRowInterface(tree)) {
        QAccessibleEvent focus(row, QAccessible::Focus);
        QAccessible::updateAccessibility(&focus);
    }
}

// Orca takes a row for the one it is on when name, role and place agree,
// whatever object it comes as. So the focus goes by the tree, and the way
// back is the tree's active descendant: a second focus event so soon after
// the first would have Orca pass over the first.
void RepeatCurrentRow(QTreeWidget& tree)
{
    QAccessibleInterface* row = CurrentRowInterface(tree);
    if (!row)
        return;
    QAccessibleInterface* view = QAccessible::queryAccessibleInterface(&tree);
    QAccessibleEvent focus(&tree, QAccessible::Focus);
    QAccessible::updateAccessibility(&focus);
    if (!SendActiveDescendantToAtSpi(*view, *row, view->indexOfChild(row)))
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
    // Qt's bridge passes on no change of the expanded state.
    if (!row || SendStateChangeToAtSpi(*row, QStringLiteral("expanded"), item.isExpanded()))
        return;
    QAccessible::State changed;
    changed.expanded = true;
    QAccessibleStateChangeEvent event(row, changed);
    QAccessible::updateAccessibility(&event);
}

} // namespace tervain

/*
 * Answers AT-SPI's GetRelationSet for the tree and its rows, so that a reader can tell which row
 * lies under which. A RowRelations object takes the place of Qt's bridge object on the
 * accessibility bus and passes on whatever it does not answer itself. ExposeRowRelations starts
 * this at once if accessibility is active, and ReaderWatch starts it whenever it becomes active
 * later. Relations are worked out afresh for each request from the tree's current rows.
 */
#include "RowRelations.h"

#include "AtSpiTypes.h"
#include "TextRuns.h"

#include <QAccessible>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QPointer>
#include <QTimer>
#include <QTreeWidget>

namespace tervain {
namespace {

// AT-SPI's numbers for them.
constexpr uint NodeChildOf = 7;
constexpr uint NodeParentOf = 8;
const QString AccessiblePath = QStringLiteral("/org/a11y/atspi/accessible");

// Qt numbers a tree's rows as the view lists them, open rows' children
// included; with rows all of one height, a row's place tells its number.
int ViewRow(QTreeWidget& tree, QTreeWidgetItem* item)
{
    const QRect first = tree.visualItemRect(tree.topLevelItem(0));
    const QRect here = tree.visualItemRect(item);
    // A row under a closed parent has no rectangle, and so no number.
    if (here.isEmpty() || first.height() == 0)
        return -1;
    // With rows 20 high, the first at -40 and this one at 60, the number is 5. Scrolling moves
    // both tops alike and cancels out.
    return (here.top() - first.top()) / first.height();
}

QTreeWidgetItem* ItemAtViewRow(QTreeWidget& tree, int row)
{
    QTreeWidgetItem* item = tree.topLevelItemCount() ? tree.topLevelItem(0) : nullptr;
    // itemBelow follows the visible order, the same that ViewRow counts in. Running past the last
    // row gives null.
    for (int i = 0; item && i < row; ++i)
        item = tree.itemBelow(item);
    return item;
}

class RowRelations final : public QDBusVirtualObject {
public:
    RowRelations(QTreeWidget& tree, QDBusVirtualObject& bridge) : tree_(&tree), bridge_(&bridge) {}

    QString introspect(const QString& path) const override { return bridge_ ? bridge_->introspect(path) : QString(); }

    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override
    {
        if (AnswerTextRun(message, connection))
            return true;
        if (tree_ && message.interface() == QLatin1String("org.a11y.atspi.Accessible")
            && message.member() == QLatin1String("GetRelationSet")) {
            // The path's last part is the id that Ref writes. One that is not a number gives 0,
            // and the message goes on to the bridge.
            const QAccessible::Id id = message.path().section(QLatin1Char('/'), -1).toUInt();
            QAccessibleInterface* asked = id ? QAccessible::accessibleInterface(id) : nullptr;
            QList<SpiRelation> relations;
            if (asked && Relations(*asked, connection, relations)) {
                // The list can travel in a reply only because RegisterAtSpiTypes has made its type
                // known.
                connection.send(message.createReply(QVariant::fromValue(relations)));
                return true;
            }
        }
        return bridge_ && bridge_->handleMessage(message, connection);
    }

private:
    static SpiRef Ref(const QDBusConnection& connection, QAccessibleInterface* object)
    {
        return {connection.baseService(),
                QDBusObjectPath(AccessiblePath + QLatin1Char('/') + QString::number(QAccessible::uniqueId(object)))};
    }

    // A null parent stands for the tree itself, whose children are the top-level rows. Children
    // without a cell are left out.
    SpiRelation Children(const QDBusConnection& connection, QAccessibleTableInterface& table,
                         QTreeWidgetItem* parent) const
    {
        SpiRelation parentOf{NodeParentOf, {}};
        const int count = parent ? parent->childCount() : tree_->topLevelItemCount();
        for (int i = 0; i < count; ++i) {
            QTreeWidgetItem* child = parent ? parent->child(i) : tree_->topLevelItem(i);
            if (QAccessibleInterface* cell = table.cellAt(ViewRow(*tree_, child), 0))
                parentOf.targets.append(Ref(connection, cell));
        }
        return parentOf;
    }

    // False means the object is neither the tree nor one of its cells, or has no row to go with
    // it; the bridge then answers.
    bool Relations(QAccessibleInterface& asked, const QDBusConnection& connection, QList<SpiRelation>& relations) const
    {
        QAccessibleInterface* view = QAccessible::queryAccessibleInterface(tree_.data());
        QAccessibleTableInterface* table = view ? view->tableInterface() : nullptr;
        if (!table)
            return false;
        if (&asked == view) {
            relations.append(Children(connection, *table, nullptr));
            return true;
        }
        QAccessibleTableCellInterface* cell = asked.tableCellInterface();
        if (!cell || cell->table() != view)
            return false;
        QTreeWidgetItem* item = ItemAtViewRow(*tree_, cell->rowIndex());
        if (!item)
            return false;
        QTreeWidgetItem* up = item->parent();
        // A top-level row is a child of the tree, which also stands in where the parent row has no
        // cell.
        QAccessibleInterface* upCell = up ? table->cellAt(ViewRow(*tree_, up), 0) : view;
        relations.append({NodeChildOf, {Ref(connection, upCell ? upCell : view)}});
        // A closed row's children have no place in the view, so they are not listed.
        if (item->isExpanded() && item->childCount() > 0)
            relations.append(Children(connection, *table, item));
        return true;
    }

    QPointer<QTreeWidget> tree_;
    QPointer<QDBusVirtualObject> bridge_;
};

// Qt sets up its bridge's objects on the accessibility bus shortly after a
// reader starts listening; until then there is nothing to stand in front of.
void TryToStandInFront(QPointer<QTreeWidget> tree, int triesLeft)
{
    if (!tree)
        return;
    QDBusConnection bus(QStringLiteral("a11y"));
    auto* bridge = bus.isConnected() ? qobject_cast<QDBusVirtualObject*>(bus.objectRegisteredAt(AccessiblePath))
                                     : nullptr;
    if (!bridge) {
        // Fifty retries 100 ms apart give the bridge about five seconds. With the tree as context,
        // the timer is dropped if the tree goes first.
        if (triesLeft > 0)
            QTimer::singleShot(100, tree, [tree, triesLeft] { TryToStandInFront(tree, triesLeft - 1); });
        return;
    }
    // Accessibility can become active more than once; this keeps a second RowRelations from being
    // put in front of the first.
    if (dynamic_cast<RowRelations*>(bridge))
        return;
    auto* relations = new RowRelations(*tree, *bridge);
    relations->setParent(tree);
    // The path must be free before it can be registered again. The bridge object itself lives on,
    // and RowRelations keeps forwarding to it.
    bus.unregisterObject(AccessiblePath, QDBusConnection::UnregisterTree);
    bus.registerVirtualObject(AccessiblePath, relations, QDBusConnection::SubPath);
}

class ReaderWatch final : public QAccessible::ActivationObserver {
public:
    explicit ReaderWatch(QTreeWidget& tree) : tree_(&tree) {}
    void accessibilityActiveChanged(bool active) override
    {
        if (active)
            TryToStandInFront(tree_, 50);
    }

private:
    QPointer<QTreeWidget> tree_;
};

} // namespace

void ExposeRowRelations(QTreeWidget& tree)
{
    RegisterAtSpiTypes();
    auto* watch = new ReaderWatch(tree);
    QAccessible::installActivationObserver(watch);
    // The observer is no QObject and has no parent, so it is deleted with the tree, after Qt has
    // stopped calling it.
    QObject::connect(&tree, &QObject::destroyed, [watch] {
        QAccessible::removeActivationObserver(watch);
        delete watch;
    });
    // The observer hears only of changes, so accessibility that is already active is handled here.
    if (QAccessible::isActive())
        TryToStandInFront(&tree, 50);
}

} // namespace tervain

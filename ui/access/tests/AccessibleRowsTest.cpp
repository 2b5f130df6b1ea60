/*
 * Checks the texts the outline's rows give to assistive technology. Open expands the way down to a
 * row, the test makes that row current, and CurrentRow then fetches its accessible interface
 * through the view's focus child. Name and description are compared with the expected texts, and a
 * second test reads the description straight from the items' data.
 */
#include "FormTest.h"

#include <QAccessible>
#include <QTest>

// What a screen reader reads of a row: its name, and of the selected row its
// path as copied.
class AccessibleRowsTest : public FormTest {
    Q_OBJECT

    QAccessibleInterface* CurrentRow() const
    {
        QAccessibleInterface* view = QAccessible::queryAccessibleInterface(form->TypeTree);
        // The rectangle itself is not needed; asking for it makes the tree carry out a pending
        // layout, so the current row has its place before focusChild looks for it.
        form->TypeTree->visualItemRect(form->TypeTree->currentItem());
        return view ? view->focusChild() : nullptr;
    }

    // Opens the ancestors from the root down, then looks up the row itself, which stays closed. A
    // path of three parts expands the first two; an ancestor that is not found ends it with null.
    QTreeWidgetItem* Open(const QStringList& path) const
    {
        for (qsizetype depth = 1; depth < path.size(); ++depth) {
            QTreeWidgetItem* up = Item(path.first(depth));
            if (!up)
                return nullptr;
            up->setExpanded(true);
        }
        return Item(path);
    }

private slots:
    void init() { OpenForm(); }
    void cleanup() { form.reset(); }

    // In the expected description a root counts by the letter in its parentheses and a lower row
    // by its first word, so schematic(S), grid and unit give S.grid.unit.
    void selectedRowReadsItsCopiedPath_data()
    {
        QTest::addColumn<QStringList>("path");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("description");
        const QString library = QStringLiteral("library(L) [UL_LIBRARY]");
        const QString schematic = QStringLiteral("schematic(S) [UL_SCHEMATIC]");
        const QString grid = QStringLiteral("grid [UL_GRID]");
        QTest::newRow("root: no description") << QStringList{schematic} << schematic << QString();
        QTest::newRow("below a root") << QStringList{schematic, grid} << grid << QStringLiteral("S.grid");
        QTest::newRow("two levels down") << QStringList{schematic, grid, QStringLiteral("unit [int: see below]")}
                                         << QStringLiteral("unit [int: see below]") << QStringLiteral("S.grid.unit");
        QTest::newRow("trailing blank dropped from the name")
            << QStringList{library, QStringLiteral("description [string] ")} << QStringLiteral("description [string]")
            << QStringLiteral("L.description");
    }

    void selectedRowReadsItsCopiedPath()
    {
        QFETCH(QStringList, path);
        QFETCH(QString, name);
        QFETCH(QString, description);
        QTreeWidgetItem* item = Open(path);
        QVERIFY2(item, qPrintable(path.join(QStringLiteral(" / "))));
        form->TypeTree->setCurrentItem(item);
        QAccessibleInterface* row = CurrentRow();
        QVERIFY(row);
        QCOMPARE(row->text(QAccessible::Name), name);
        QCOMPARE(row->text(QAccessible::Description), description);
        // What is shown keeps its blanks.
        QCOMPARE(item->text(0), path.last());
    }

    void onlyTheSelectedRowHasADescription()
    {
        QTreeWidgetItem* grid = Open({QStringLiteral("schematic(S) [UL_SCHEMATIC]"), QStringLiteral("grid [UL_GRID]")});
        QVERIFY(grid);
        // Relies on grid being the schematic's first child, so that child(1) is a different row.
        QTreeWidgetItem* sibling = grid->parent()->child(1);
        form->TypeTree->setCurrentItem(grid);
        QCOMPARE(grid->data(0, Qt::AccessibleDescriptionRole).toString(), QStringLiteral("S.grid"));
        QCOMPARE(sibling->data(0, Qt::AccessibleDescriptionRole).toString(), QString());
    }
};

QTEST_MAIN(AccessibleRowsTest)
#include "AccessibleRowsTest.moc"

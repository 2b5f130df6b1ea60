// The find box in the window: opening it, searching, revealing a result
// through the tree's own handlers, and leaving the tree alone otherwise.

#include "FindBox.h"
#include "ItemPath.h"
#include "Main.h"
#include "FormTest.h"
#include "TypeTreeItem.h"
#include "VisibleRows.h"

#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QStatusBar>
#include <QTest>

using namespace tervain;

namespace {

// Every row with its open state, indented by depth.
QString TreeState(QTreeWidget* tree)
{
    QString state;
    for (QTreeWidgetItemIterator it(tree); *it; ++it) {
        int depth = 0;
        for (QTreeWidgetItem* up = (*it)->parent(); up; up = up->parent())
            ++depth;
        state += QString(2 * depth, ' ') + (*it)->text(0) + ((*it)->isExpanded() ? " +" : "") + '\n';
    }
    return state;
}

} // namespace

class FindBoxTest : public FormTest {
    Q_OBJECT


    void Find(const QString& query)
    {
        QTest::keySequence(form->TypeTree, QKeySequence::Find);
        QVERIFY(form->Finder && form->Finder->isVisible());
        QTest::keyClicks(form->Finder->Entry, query);
    }

private slots:
    void init() { OpenForm(); }

    void cleanup() { form.reset(); }

    void nothingOfItExistsBeforeTheFirstFind()
    {
        QVERIFY(!form->Finder);
        QVERIFY(!form->findChild<FindBox*>());
        const QList<QAction*> items = form->PopupMenu1->actions();
        QCOMPARE(items.last()->text(), QStringLiteral("Find..."));
        QCOMPARE(items.last()->shortcut(), QKeySequence(QKeySequence::Find));
        items.last()->trigger();
        QVERIFY(form->Finder && form->Finder->isVisible());
        QVERIFY(form->Finder->Entry->hasFocus());
    }

    void enterRevealsTheBestMatchAsIfOpenedByHand()
    {
        Find(QStringLiteral("  DRILL "));
        QVERIFY(form->Finder->Count->text().endsWith(QStringLiteral(" found")));
        QCOMPARE(form->Finder->Results->currentRow(), 0);
        const QString first = form->Finder->Results->item(0)->text();
        QVERIFY2(first.contains(QStringLiteral(".drill [int: u]")), qPrintable(first));

        QTest::keyClick(form->Finder->Entry, Qt::Key_Down);
        const QString second = form->Finder->Results->currentItem()->text();
        QTest::keyClick(form->Finder->Entry, Qt::Key_Return);
        QVERIFY(!form->Finder->isVisible());
        QVERIFY(form->TypeTree->hasFocus());
        QCOMPARE(Status(), second);
        QTreeWidgetItem* found = form->TypeTree->currentItem();
        QCOMPARE(form->TypeTree->selectedItems(), QList{found});
        QVERIFY(VisibleRows(form->TypeTree).contains(found));
        QVERIFY(form->TypeTree->viewport()->rect().intersects(form->TypeTree->visualItemRect(found)));

        // The same nodes opened by hand give the same tree.
        const QString revealed = TreeState(form->TypeTree);
        QStringList path;
        for (QTreeWidgetItem* up = found; up; up = up->parent())
            path.prepend(up->text(0));
        form.reset();
        OpenForm();
        for (qsizetype depth = 1; depth < path.size(); ++depth)
            Item(path.first(depth))->setExpanded(true);
        form->TypeTree->setCurrentItem(Item(path));
        QCOMPARE(TreeState(form->TypeTree), revealed);
        QCOMPARE(Status(), second);

        QTest::mouseClick(form->StatusBar1, Qt::LeftButton, {}, QPoint(40, 12));
        QCOMPARE(QGuiApplication::clipboard()->text().toStdString(), ClipboardText(second.toStdString()));
    }

    void escapeLeavesTheTreeAsItWas()
    {
        Item({"board(B) [UL_BOARD]"})->setExpanded(true);
        form->TypeTree->setCurrentItem(Item({"board(B) [UL_BOARD]", "name [string]"}));
        const QString before = TreeState(form->TypeTree);
        Find(QStringLiteral("magenta"));
        QTest::keyClick(form->Finder->Entry, Qt::Key_Escape);
        QVERIFY(!form->Finder->isVisible());
        QVERIFY(form->TypeTree->hasFocus());
        QCOMPARE(TreeState(form->TypeTree), before);
        QCOMPARE(Status(), QStringLiteral("B.name [string]"));

        // Opened again, the last query is selected, so typing replaces it.
        QTest::keySequence(form.get(), QKeySequence::Find);
        QCOMPARE(form->Finder->Entry->selectedText(), QStringLiteral("magenta"));
        QTest::keyClicks(form->Finder->Entry, QStringLiteral("zzqq"));
        QCOMPARE(form->Finder->Entry->text(), QStringLiteral("zzqq"));
        QCOMPARE(form->Finder->Count->text(), QStringLiteral("Nothing found"));
        QCOMPARE(form->Finder->Results->count(), 1);
        QVERIFY(form->Finder->Results->item(0)->text().contains(QStringLiteral("zzqq")));
        QTest::keyClick(form->Finder->Entry, Qt::Key_Return);
        QVERIFY(form->Finder->isVisible());
        QCOMPARE(TreeState(form->TypeTree), before);
    }

    void clickingAResultRevealsIt()
    {
        Find(QStringLiteral("magenta"));
        QListWidget* results = form->Finder->Results;
        QVERIFY(results->count() >= 3);
        QCOMPARE(results->item(0)->text(), QStringLiteral("L.layers.color [5 -> Magenta]"));
        const QRect third = results->visualItemRect(results->item(2));
        const QString chosen = results->item(2)->text();
        QTest::mouseClick(results->viewport(), Qt::LeftButton, {}, third.center());
        QVERIFY(!form->Finder->isVisible());
        QCOMPARE(form->TypeTree->currentItem()->text(0), QStringLiteral("[5 -> Magenta]"));
        QCOMPARE(Status() + QStringLiteral(" [5 -> Magenta]"), chosen);
    }

    void aBoxChangeRefreshesTheResults()
    {
        Find(QStringLiteral("classes"));
        const QString under4 = form->Finder->Count->text();
        QTest::mouseClick(form->E3, Qt::LeftButton);
        QVERIFY(form->Finder->isVisible());
        QCOMPARE(form->Finder->Count->text(), QStringLiteral("Nothing found"));
        QTest::keySequence(form.get(), QKeySequence(QStringLiteral("Alt+4")));
        QCOMPARE(form->Finder->Count->text(), under4);
    }

    // The library opened under "Eagle 4 only" shows "description [string] ";
    // with neither box ticked the same member reads "... {E4 only}", so the
    // library must be closed and opened again first, as the user would.
    void revealsThroughANodeFilledUnderTheOtherSetting()
    {
        QTreeWidgetItem* library = Item({"library(L) [UL_LIBRARY]"});
        library->setExpanded(true);
        QCOMPARE(library->child(0)->text(0), QStringLiteral("description [string] "));
        QTest::mouseClick(form->E4, Qt::LeftButton);
        Find(QStringLiteral("description"));
        QCOMPARE(form->Finder->Results->item(0)->text(), QStringLiteral("L.description [string] {E4 only}"));
        QTest::keyClick(form->Finder->Entry, Qt::Key_Return);
        QCOMPARE(Status(), QStringLiteral("L.description [string] {E4 only}"));
        QVERIFY(library->isExpanded());
        QCOMPARE(library->child(0)->text(0), QStringLiteral("description [string] {E4 only}"));
        QCOMPARE(form->TypeTree->currentItem(), library->child(0));
    }

    // classes() opened empty under "Eagle 3 only" has no expand button left;
    // the way to it goes through reopening the schematic.
    void revealsBelowANodeThatOpenedEmpty()
    {
        QTest::mouseClick(form->E4, Qt::LeftButton);
        Item({"schematic(S) [UL_SCHEMATIC]"})->setExpanded(true);
        QTreeWidgetItem* classes = Item({"schematic(S) [UL_SCHEMATIC]", "classes() [UL_CLASS] {E4 only}"});
        QTest::mouseClick(form->E3, Qt::LeftButton);
        classes->setExpanded(true);
        QCOMPARE(Item({"schematic(S) [UL_SCHEMATIC]", "classes() [UL_CLASS] {E4 only}"})->childCount(), 0);
        QTest::mouseClick(form->E3, Qt::LeftButton);
        Find(QStringLiteral("clearance"));
        QCOMPARE(form->Finder->Results->item(0)->text(), QStringLiteral("S.classes.clearance [int: u] {E4 only}"));
        QTest::keyClick(form->Finder->Entry, Qt::Key_Return);
        QCOMPARE(Status(), QStringLiteral("S.classes.clearance [int: u] {E4 only}"));
    }
};

QTEST_MAIN(FindBoxTest)
#include "FindBoxTest.moc"

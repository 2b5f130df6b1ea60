// Where the window puts things: the start of the current row stays in view
// whenever the tree scrolls to it, and the status panel spans the status bar
// at every width.

#include "Main.h"
#include "FormTest.h"
#include "ItemPath.h"
#include "TypeTreeItem.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QScrollBar>
#include <QSizeGrip>
#include <QStatusBar>
#include <QStyle>
#include <QTest>

using namespace tervain;

namespace {

// Where a row starts on screen, in the viewport's coordinates: from its
// expand button, if it has one, to the end of its first character.
struct Stretch {
    int left;
    int right;
};

Stretch RowStart(QTreeWidget* tree, QTreeWidgetItem* item)
{
    const QRect cell = tree->visualItemRect(item);
    const int margin = tree->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, tree) + 1;
    const int left = item->childCount() > 0 ? cell.left() - tree->indentation() : cell.left();
    return {left, cell.left() + margin + tree->fontMetrics().horizontalAdvance(item->text(0).front())};
}

QString Describe(const Stretch& start, int offset, int width)
{
    return QStringLiteral("row starts at %1..%2, view 0..%3 scrolled by %4")
        .arg(start.left)
        .arg(start.right)
        .arg(width)
        .arg(offset);
}

} // namespace

class WindowLayoutTest : public FormTest {
    Q_OBJECT

    QScrollBar* Sideways() const { return form->TypeTree->horizontalScrollBar(); }

    void Find(const QString& query)
    {
        form->Find->trigger();
        QWidget* entry = QApplication::focusWidget();
        QVERIFY(entry && entry != form->TypeTree);
        QTest::keyClicks(entry, query);
        QTest::keyClick(entry, Qt::Key_Return);
        QTRY_VERIFY(form->TypeTree->hasFocus());
    }

private slots:
    void init() { OpenForm(); }

    void cleanup() { form.reset(); }

    // Every way the tree scrolls to the current row: find's reveal, '*',
    // and the keys. "scroll" is where the view is scrolled sideways before
    // (-1: the far right); "stays" says the row's start was in view, so the
    // view must not move sideways at all. Otherwise it moves only as far as
    // it must: the row's start ends at an edge of the view.
    void currentRowStartsInView_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("before");
        QTest::addColumn<int>("scroll");
        QTest::addColumn<QString>("find");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<bool>("stays");
        QTest::newRow("find no swap after End, *") << 376 << "End, *" << 0 << "no swap" << "" << true;
        QTest::newRow("find library(L) at start") << 376 << "" << 0 << "library(L)" << "" << true;
        QTest::newRow("find no swap, scrolled a little") << 376 << "End, *" << 30 << "no swap" << "" << true;
        QTest::newRow("find no swap, scrolled far right") << 376 << "Home, *" << -1 << "no swap" << "" << false;
        QTest::newRow("find library(L), scrolled far right") << 376 << "Home, *" << -1 << "library(L)" << "" << false;
        QTest::newRow("find no swap in a narrow window") << 100 << "" << 0 << "no swap" << "" << false;
        QTest::newRow("* on board") << 376 << "End" << 0 << "" << "*" << true;
        QTest::newRow("* on board, scrolled far right") << 376 << "Home, *, End" << -1 << "" << "*" << false;
        QTest::newRow("* on library in a narrow window") << 100 << "Home" << 0 << "" << "*" << false;
        QTest::newRow("Down, scrolled a little") << 376 << "Home, *, Home" << 10 << "" << "Down" << true;
        QTest::newRow("Down, scrolled far right") << 376 << "Home, *, Home" << -1 << "" << "Down" << false;
        QTest::newRow("Home, scrolled far right") << 376 << "Home, *" << -1 << "" << "Home" << false;
        QTest::newRow("End, scrolled far right") << 376 << "Home, *" << -1 << "" << "End" << false;
        QTest::newRow("opening board with Right") << 376 << "Home, *, End" << 0 << "" << "Right" << true;
    }

    void currentRowStartsInView()
    {
        QFETCH(int, width);
        QFETCH(QString, before);
        QFETCH(int, scroll);
        QFETCH(QString, find);
        QFETCH(QString, keys);
        QFETCH(bool, stays);
        form->resize(width, form->height());
        if (!before.isEmpty())
            QTest::keySequence(form->TypeTree, QKeySequence(before));
        QVERIFY(Sideways()->maximum() > 0 || scroll == 0);
        Sideways()->setValue(scroll < 0 ? Sideways()->maximum() : scroll);
        const int offset = Sideways()->value();

        if (!find.isEmpty())
            Find(find);
        if (!keys.isEmpty())
            QTest::keySequence(form->TypeTree, QKeySequence(keys));

        QTreeWidgetItem* current = form->TypeTree->currentItem();
        QVERIFY(current);
        if (!find.isEmpty())
            QVERIFY2(current->text(0).contains(find), qPrintable(current->text(0)));
        const int view = form->TypeTree->viewport()->width();
        const Stretch start = RowStart(form->TypeTree, current);
        const QString where = Describe(start, Sideways()->value(), view);
        QVERIFY2(start.left >= 0 && start.right <= view, qPrintable(where));
        const QRect row = form->TypeTree->visualItemRect(current);
        QVERIFY2(row.top() >= 0 && row.bottom() < form->TypeTree->viewport()->height(),
                 qPrintable(QStringLiteral("row from %1 to %2, view %3 high")
                                .arg(row.top())
                                .arg(row.bottom())
                                .arg(form->TypeTree->viewport()->height())));
        if (stays)
            QVERIFY2(Sideways()->value() == offset, qPrintable(where + QStringLiteral(", was %1").arg(offset)));
        else
            QVERIFY2(start.left == 0 || start.right == view, qPrintable(where));
    }

    // The panel keeps its place, text and looks, and reaches the end of the
    // bar, however wide the window and however long the path.
    void statusPanelFillsTheBar_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("find");
        QTest::newRow("designed size") << 376 << "";
        QTest::newRow("designed size, long path") << 376 << "pinrefs";
        QTest::newRow("900 pixels, long path") << 900 << "pinrefs";
        QTest::newRow("600 pixels") << 600 << "";
        QTest::newRow("narrower than designed") << 260 << "";
        QTest::newRow("narrower than designed, long path") << 260 << "pinrefs";
    }

    void statusPanelFillsTheBar()
    {
        QFETCH(int, width);
        QFETCH(QString, find);
        if (!find.isEmpty())
            Find(find);
        const QString shown = form->StatusPanel->text();
        form->resize(width, form->height());
        QTRY_COMPARE(form->StatusBar1->width(), width);

        const QRect panel = form->StatusPanel->geometry();
        const QSizeGrip* grip = form->StatusBar1->findChild<QSizeGrip*>();
        const int end = grip && grip->isVisible() ? grip->geometry().left() : form->StatusBar1->width();
        const QString where = QStringLiteral("panel %1..%2, bar ends at %3").arg(panel.left()).arg(panel.right()).arg(end);
        QVERIFY2(panel.left() <= 4, qPrintable(where));
        QVERIFY2(end - panel.right() <= 8, qPrintable(where));
        // A long path neither widens the window nor changes.
        QCOMPARE(form->width(), width);
        QCOMPARE(form->StatusPanel->text(), shown);
        if (!find.isEmpty())
            QCOMPARE(shown.toStdString(), BuildItemPath(AsTypeTreeItem(form->TypeTree->currentItem())));
    }
};

QTEST_MAIN(WindowLayoutTest)
#include "WindowLayoutTest.moc"

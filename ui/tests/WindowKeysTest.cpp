// The window from the keyboard, and what keeps every row, the selection and
// the colours readable.

#include "Main.h"
#include "Contrast.h"
#include "FormTest.h"
#include "VisibleRows.h"

#include <QCheckBox>
#include <QClipboard>
#include <QHeaderView>
#include <QLabel>
#include <QContextMenuEvent>
#include <QMenu>
#include <QScrollBar>
#include <QStatusBar>
#include <QTest>

using namespace tervain;

namespace {

// Each list names one row by the exact texts from its root down, the same form FindPath returns,
// so keys() can compare the two directly.
const QStringList Board{"board(B) [UL_BOARD]"};
const QStringList BoardName{"board(B) [UL_BOARD]", "name [string]"};
const QStringList Symbols{"library(L) [UL_LIBRARY]", "symbols() [UL_SYMBOL]"};
const QStringList Pins{"library(L) [UL_LIBRARY]", "symbols() [UL_SYMBOL]", "pins() [UL_PIN]"};

} // namespace

// Each test function, and each data row of one, gets a new form from init, so no test depends on
// what another left open, selected or ticked.
class WindowKeysTest : public FormTest {
    Q_OBJECT


    // Opens the rows above path's last text (and that row too, if asked),
    // then makes it the current row, as the user would with the mouse.
    QTreeWidgetItem* Reach(const QStringList& path, bool open = false)
    {
        // For Pins, with three texts, this expands first(1) and first(2) and leaves the row itself
        // to the open flag. Going from the root down means a row's parents are open before it is
        // looked up.
        for (qsizetype depth = 1; depth < path.size(); ++depth)
            Item(path.first(depth))->setExpanded(true);
        QTreeWidgetItem* item = Item(path);
        if (open)
            item->setExpanded(true);
        form->TypeTree->setCurrentItem(item);
        return item;
    }


    // A row is whole when its rectangle, which starts after the indentation, is at least as wide
    // as its size hint. A failure returns from this helper only.
    void VerifyEveryVisibleRowWhole() const
    {
        for (QTreeWidgetItem* row : VisibleRows(form->TypeTree)) {
            const QModelIndex index = form->TypeTree->indexFromItem(row);
            QVERIFY2(form->TypeTree->visualRect(index).width()
                         >= form->TypeTree->sizeHintForIndex(index).width(),
                     qPrintable(row->text(0)));
        }
    }

private slots:
    void init() { OpenForm(); }

    // Qt Test runs this after a failed test too, so the form is destroyed even when a check
    // returned early.
    void cleanup() { form.reset(); }

    void longRowsAreShownWholeAndScrollSideways()
    {
        Reach(Pins, true);
        const QString swaplevel = QStringLiteral("swaplevel [int: 0 -> no swap, 1 ... 255 -> level]");
        // Makes sure the long row exists; without it the width check could pass on short rows
        // alone.
        QVERIFY(Item(Pins + QStringList{swaplevel}));
        VerifyEveryVisibleRowWhole();
        QVERIFY(form->TypeTree->horizontalScrollBar()->maximum() > 0);

        form->TypeTree->setCurrentItem(Item(Board));
        // Opens everything below Board, so the width check covers its nested rows as well as those
        // under Pins.
        QTest::keyClick(form->TypeTree, Qt::Key_Asterisk);
        VerifyEveryVisibleRowWhole();

        // Once the long rows are gone, so is the sideways scrolling.
        Item(Board)->setExpanded(false);
        Item({"library(L) [UL_LIBRARY]"})->setExpanded(false);
        // No range left and a column exactly as wide as the viewport: the column must shrink again
        // after growing for long rows, yet still fill the view.
        QCOMPARE(form->TypeTree->horizontalScrollBar()->maximum(), 0);
        QCOMPARE(form->TypeTree->header()->sectionSize(0), form->TypeTree->viewport()->width());
    }

    void selectionCannotBeEmptied_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("click below the rows") << "below";
        QTest::newRow("ctrl+click on the selected row") << "ctrl-click";
        QTest::newRow("ctrl+space") << "ctrl-space";
    }

    // Each way of clearing the selection starts from a selected name row and must leave exactly
    // one row selected.
    void selectionCannotBeEmptied()
    {
        QFETCH(QString, how);
        QTreeWidgetItem* name = Reach(BoardName);
        QCOMPARE(Status(), QStringLiteral("B.name [string]"));

        QWidget* viewport = form->TypeTree->viewport();
        if (how == "below") {
            // Closing the parent hides the selected row, so the selection is expected to move up
            // to Board, and the rest of the test must look for that row instead.
            Item(Board)->setExpanded(false);
            QCOMPARE(Status(), QStringLiteral("B."));
            name = Item(Board);
            QTest::mouseClick(viewport, Qt::LeftButton, {}, QPoint(40, viewport->height() - 4));
        } else if (how == "ctrl-click") {
            // Ctrl+click on a selected row would normally toggle it off in an extended selection.
            QTest::mouseClick(viewport, Qt::LeftButton, Qt::ControlModifier,
                              form->TypeTree->visualItemRect(name).center());
        } else {
            QTest::keyClick(form->TypeTree, Qt::Key_Space, Qt::ControlModifier);
        }
        QCOMPARE(form->TypeTree->selectedItems(), QList<QTreeWidgetItem*>{name});
        QVERIFY(!Status().isEmpty());

        // A marker text shows whether the click on the status bar copies anything: with the panel
        // cleared, the marker must survive.
        QGuiApplication::clipboard()->setText(QStringLiteral("untouched"));
        form->StatusPanel->clear();
        QTest::mouseClick(form->StatusBar1, Qt::LeftButton, {}, QPoint(40, 12));
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("untouched"));
    }

    void noRowWithoutChildrenIsOpen()
    {
        Reach(Board);
        QTest::keyClick(form->TypeTree, Qt::Key_Asterisk);
        int leaves = 0;
        // The iterator visits all items, not just the visible ones.
        for (QTreeWidgetItemIterator it(form->TypeTree); *it; ++it) {
            if ((*it)->childCount() == 0) {
                ++leaves;
                QVERIFY2(!(*it)->isExpanded(), qPrintable((*it)->text(0)));
            }
        }
        // Guards against passing on a tree that '*' hardly filled, where few leaves would have
        // been checked.
        QVERIFY(leaves > 1000);

        // A node that opens empty is closed at once; Left then goes up.
        form.reset();
        // A new form is needed because '*' has already opened nodes in the old one, and this part
        // needs the classes node still closed.
        OpenForm();
        // E4 starts ticked, so this click leaves both boxes unticked while the node is reached. E3
        // is ticked only afterwards, with the node already current but not yet opened.
        QTest::mouseClick(form->E4, Qt::LeftButton);
        const QStringList classes{"schematic(S) [UL_SCHEMATIC]", "classes() [UL_CLASS] {E4 only}"};
        QTreeWidgetItem* node = Reach(classes);
        QTest::mouseClick(form->E3, Qt::LeftButton);
        QTest::keyClick(form->TypeTree, Qt::Key_Right);
        QCOMPARE(node->childCount(), 0);
        QVERIFY(!node->isExpanded());
        // If the node had stayed open without children, this press would be spent on closing it
        // and the cursor would not reach the parent.
        QTest::keyClick(form->TypeTree, Qt::Key_Left);
        QCOMPARE(form->TypeTree->currentItem(), Item(classes.first(1)));
    }

    // start, open and scrolled describe the setup and keys the input; the last four columns are
    // the state expected afterwards. E4 is ticked in a new form, so rows that touch no box expect
    // e3 false and e4 true.
    void keys_data()
    {
        QTest::addColumn<QStringList>("start");
        QTest::addColumn<bool>("open");
        QTest::addColumn<bool>("scrolled");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QStringList>("current");
        QTest::addColumn<bool>("expanded");
        QTest::addColumn<bool>("e3");
        QTest::addColumn<bool>("e4");
        QTest::newRow("Left closes an open node") << Board << true << false << "Left" << Board << false << false << true;
        // With the view scrolled to the right, Left could be taken as a request to scroll back; it
        // must still close the node.
        QTest::newRow("Left closes it scrolled sideways") << Symbols << true << true << "Left" << Symbols << false << false << true;
        QTest::newRow("Left on a leaf goes up") << BoardName << false << false << "Left" << Board << true << false << true;
        QTest::newRow("Return opens") << Board << false << false << "Return" << Board << true << false << true;
        QTest::newRow("Enter opens") << Board << false << false << "Enter" << Board << true << false << true;
        QTest::newRow("Return closes") << Board << true << false << "Return" << Board << false << false << true;
        QTest::newRow("Alt+3 ticks E3, unticks E4") << Board << false << false << "Alt+3" << Board << false << true << false;
        QTest::newRow("Alt+4 unticks E4") << Board << false << false << "Alt+4" << Board << false << false << false;
        // The first chord gives E3 ticked and E4 unticked, the second turns that round, so the
        // pair ends where it began.
        QTest::newRow("Alt+3, Alt+4") << Board << false << false << "Alt+3, Alt+4" << Board << false << false << true;
    }

    void keys()
    {
        QFETCH(QStringList, start);
        QFETCH(bool, open);
        QFETCH(bool, scrolled);
        QFETCH(QString, keys);
        // Opening Pins first brings in rows wide enough to scroll. The second Reach has to come
        // later, since it sets the row that gets the keys.
        if (scrolled)
            Reach(Pins, true);
        Reach(start, open);
        if (scrolled) {
            QScrollBar* sideways = form->TypeTree->horizontalScrollBar();
            QVERIFY(sideways->maximum() > 0);
            // Done after Reach, because making a row current can itself scroll the view.
            sideways->setValue(sideways->maximum());
        }
        // The comma in "Alt+3, Alt+4" separates two chords of one sequence, which are sent one
        // after the other.
        QTest::keySequence(form->TypeTree, QKeySequence(keys));

        QTEST(QStringList(FindPath(form->TypeTree->currentItem())), "current");
        QTEST(form->TypeTree->currentItem()->isExpanded(), "expanded");
        QTEST(form->E3->isChecked(), "e3");
        QTEST(form->E4->isChecked(), "e4");
        QVERIFY(form->TypeTree->hasFocus());
        // text() would include the ampersand of a mnemonic, so this pins the labels as plain text
        // although Alt+3 and Alt+4 work.
        QCOMPARE(form->E3->text(), QStringLiteral("Eagle 3 only"));
        QCOMPARE(form->E4->text(), QStringLiteral("Eagle 4 only"));
    }

    void menuKeyOpensTheMenuOnItsFirstItem()
    {
        QTreeWidgetItem* name = Reach(BoardName);
        // What the window system makes of the Menu key: a request from the
        // keyboard, to the widget with the focus.
        const QPoint at = form->TypeTree->visualItemRect(name).center();
        // The event takes the position twice, in widget and in global coordinates, hence the
        // mapping through the viewport.
        QContextMenuEvent menuKey(QContextMenuEvent::Keyboard, at, form->TypeTree->viewport()->mapToGlobal(at));
        QApplication::sendEvent(form->TypeTree, &menuKey);
        // The menu's visibility and active item are polled with events running, as they may not be
        // settled when sendEvent returns.
        QTRY_VERIFY(form->PopupMenu1->isVisible());
        QTRY_COMPARE(form->PopupMenu1->activeAction(), form->Autor);
        QTest::keyClick(form->PopupMenu1, Qt::Key_Escape);
        QTRY_VERIFY(!form->PopupMenu1->isVisible());
    }

    void shiftF10OpensTheMenuAtTheCurrentRow()
    {
        QTreeWidgetItem* name = Reach(BoardName);
        QTest::keyClick(form->TypeTree, Qt::Key_F10, Qt::ShiftModifier);
        QTRY_VERIFY(form->PopupMenu1->isVisible());
        const QPoint row = form->TypeTree->viewport()->mapToGlobal(
            form->TypeTree->visualItemRect(name).center());
        // The menu's top edge lies at the row's vertical centre, and its middle at the row's
        // horizontal centre. One pixel is allowed sideways because the centre of an even width is
        // rounded.
        QCOMPARE(form->PopupMenu1->geometry().top(), row.y());
        QVERIFY(qAbs(form->PopupMenu1->geometry().center().x() - row.x()) <= 1);
        // Opened from the keyboard, the menu starts on its first item.
        QTRY_COMPARE(form->PopupMenu1->activeAction(), form->Autor);

        QTest::keyClick(form->PopupMenu1, Qt::Key_Escape);
        QTRY_VERIFY(!form->PopupMenu1->isVisible());
        // Closing the menu must give the keyboard back to the tree with row and status text
        // unchanged.
        QTRY_VERIFY(form->TypeTree->hasFocus());
        QCOMPARE(form->TypeTree->currentItem(), name);
        QCOMPARE(Status(), QStringLiteral("B.name [string]"));
    }

    void boxesTakeNoFocus()
    {
        form->TypeTree->setCurrentItem(Item(Board));
        QTest::mouseClick(form->E3, Qt::LeftButton);
        QVERIFY(form->E3->isChecked());
        QVERIFY(form->TypeTree->hasFocus());
        // Home moving the tree's cursor shows that the tree still handles keys after the click on
        // the box.
        QTest::keyClick(form->TypeTree, Qt::Key_Home);
        QCOMPARE(form->TypeTree->currentItem(), Item({"library(L) [UL_LIBRARY]"}));
        // Space goes to whatever has the focus. Had the box taken it, this would untick E3.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        QVERIFY(form->E3->isChecked());
    }

    // The fixed text colours keep the ground they were chosen for, whatever
    // the desktop's theme.
    void coloursStayReadableUnderADarkTheme()
    {
        // The form from init was built under the normal palette, so it is dropped and a new one is
        // created after the dark palette is set.
        form.reset();
        const QPalette original = QApplication::palette();
        QApplication::setPalette(DarkPalette());
        OpenForm();

        const QImage tree = form->TypeTree->viewport()->grab().toImage();
        // Sampled two pixels in from the bottom right corner, to read the ground as painted rather
        // than the palette's claim about it.
        const QColor treeGround = tree.pixelColor(tree.width() - 2, tree.height() - 2);
        const QColor treeText = form->TypeTree->palette().color(QPalette::Text);
        const QImage status = form->StatusBar1->grab().toImage();
        const QColor statusGround = status.pixelColor(form->StatusPanel->geometry().right() + 4, 12);
        const QColor statusText = form->StatusPanel->palette().color(QPalette::WindowText);
        // Restored before the first check: a failing QVERIFY2 returns at once and would leave the
        // dark palette to the tests that follow.
        QApplication::setPalette(original);

        QVERIFY2(Contrast(treeText, treeGround) >= 4.5,
                 qPrintable(treeText.name() + " on " + treeGround.name()));
        QVERIFY2(Contrast(statusText, statusGround) >= 3.0,
                 qPrintable(statusText.name() + " on " + statusGround.name()));
        // The exact colour is pinned too, since another ground could still pass the contrast
        // check.
        QCOMPARE(statusGround, QColor(109, 109, 109));
    }

private:
    // Walks up from the item and prepends each text, so the root comes first; a null item gives an
    // empty list.
    static QStringList FindPath(const QTreeWidgetItem* item)
    {
        QStringList path;
        for (; item; item = item->parent())
            path.prepend(item->text(0));
        return path;
    }
};

QTEST_MAIN(WindowKeysTest)
#include "WindowKeysTest.moc"

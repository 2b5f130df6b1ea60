// Back and Forward in the window: the keys, the popup items and the mouse's
// buttons walk the jumps made by find, and nothing else.

#include "BackForward.h"
#include "FindTest.h"
#include "HeardNotices.h"
#include "Main.h"

#include <QAction>
#include <QCheckBox>
#include <QMenu>
#include <QMouseEvent>
#include <QTest>

using namespace tervain;

namespace {

// Drives the window by keys, clicks and menu items, and checks the outcome of most steps with
// Expect. In a fresh window the first Down makes the schematic root current, with "S." as its
// status; many tests start that way, so that the first find has a place to go back to.
class BackForwardTest : public FindTest {
    Q_OBJECT

    void FindAndReveal(const QString& query)
    {
        // Makes one jump: Enter takes the box's current result, and the focus coming back to the
        // tree marks the jump as finished before the test goes on.
        Find(query);
        QTest::keyClick(form->Finder->Entry, Qt::Key_Return);
        QTRY_VERIFY(form->TypeTree->hasFocus());
    }

    // The key goes to the tree, as it would from a user working in the outline; the platform
    // decides which keys Back and Forward stand for.
    void Press(const QKeySequence& key) { QTest::keySequence(form->TypeTree, key); }

    // Let the items follow the selection.
    void Settle() { QCoreApplication::processEvents(); }

    // Checks the status line, that the current row is also selected, and whether each item is
    // enabled. The current item is used without a null test, so some row must be current before
    // the first call.
    void Expect(const QString& status, bool back, bool forward)
    {
        Settle();
        QCOMPARE(Status(), status);
        QCOMPARE(form->TypeTree->currentItem()->isSelected(), true);
        QCOMPARE(form->Navigation->Back->isEnabled(), back);
        QCOMPARE(form->Navigation->Forward->isEnabled(), forward);
    }

private slots:
    // QtTest runs this and cleanup around each test and each row of its data, so every one gets a
    // window of its own with nothing yet to go back to.
    void init() { OpenForm(); }
    void cleanup() { form.reset(); }

    void itemsFollowFindInThePopupMenu()
    {
        const QList<QAction*> items = form->PopupMenu1->actions();
        const qsizetype find = items.indexOf(form->Find);
        // Without Find in the menu the index would be -1, and find + 1 would then look at the
        // menu's first item.
        QVERIFY(find >= 0);
        QCOMPARE(items.value(find + 1), form->Navigation->Back);
        QCOMPARE(items.value(find + 2), form->Navigation->Forward);
        QCOMPARE(form->Navigation->Back->text(), QStringLiteral("Back"));
        QCOMPARE(form->Navigation->Back->shortcut(), QKeySequence(QKeySequence::Back));
        QCOMPARE(form->Navigation->Forward->shortcut(), QKeySequence(QKeySequence::Forward));
        QVERIFY(!form->Navigation->Back->isEnabled());
        QVERIFY(!form->Navigation->Forward->isEnabled());
    }

    // The places are "S.", the drill member and the Magenta value. Back from the last enables both
    // items, Back to the first disables Back again, and Forward from there returns to the middle
    // one, with both enabled.
    void walksBackAndForthBetweenTwoFinds()
    {
        QTest::keyClick(form->TypeTree, Qt::Key_Down);
        Expect(QStringLiteral("S."), false, false);

        FindAndReveal(QStringLiteral("vias.drill"));
        Expect(QStringLiteral("B.signals.vias.drill [int: u]"), true, false);
        FindAndReveal(QStringLiteral("magenta"));
        Expect(QStringLiteral("L.layers.color"), true, false);
        // A value's status line stops at the member that holds it, so only the row's own text
        // shows that the value was revealed and not the member color.
        QCOMPARE(form->TypeTree->currentItem()->text(0), QStringLiteral("[5 -> Magenta]"));

        Press(QKeySequence::Back);
        Expect(QStringLiteral("B.signals.vias.drill [int: u]"), true, true);
        Press(QKeySequence::Back);
        Expect(QStringLiteral("S."), false, true);
        // At the oldest place one more Back changes neither the row nor the items.
        Press(QKeySequence::Back);
        Expect(QStringLiteral("S."), false, true);
        Press(QKeySequence::Forward);
        Expect(QStringLiteral("B.signals.vias.drill [int: u]"), true, true);
    }

    // Moving on from where a jump ended is no jump of its own: Back leaves
    // the row moved on to in one press, and Forward comes back to it.
    void movingRowByRowIsNoJump()
    {
        QTest::keyClick(form->TypeTree, Qt::Key_Down);
        FindAndReveal(QStringLiteral("vias.drill"));
        Expect(QStringLiteral("B.signals.vias.drill [int: u]"), true, false);
        QTest::keyClick(form->TypeTree, Qt::Key_Down);
        QTest::keyClick(form->TypeTree, Qt::Key_Down);
        Expect(QStringLiteral("B.signals.vias.x [int: u, center]"), true, false);

        Press(QKeySequence::Back);
        Expect(QStringLiteral("S."), false, true);
        Press(QKeySequence::Forward);
        Expect(QStringLiteral("B.signals.vias.x [int: u, center]"), true, false);
    }

    // The places are "S.", drill and color, and the two Downs replace the last with the row they
    // reach. Back therefore lands on drill, not on color, and Forward returns to the row moved to.
    void backAfterTwoJumpsAndSomeMovesTakesOnePress()
    {
        QTest::keyClick(form->TypeTree, Qt::Key_Down);
        FindAndReveal(QStringLiteral("B.signals.vias.drill"));
        FindAndReveal(QStringLiteral("L.layers.color"));
        Expect(QStringLiteral("L.layers.color [int: see below]"), true, false);
        QTest::keyClick(form->TypeTree, Qt::Key_Down);
        QTest::keyClick(form->TypeTree, Qt::Key_Down);
        Settle();
        const QString movedTo = Status();
        // Makes sure the Downs really left the row found; otherwise the last check could pass
        // without showing that the moved-to row was kept.
        QVERIFY(movedTo != QStringLiteral("L.layers.color [int: see below]"));

        Press(QKeySequence::Back);
        Expect(QStringLiteral("B.signals.vias.drill [int: u]"), true, true);
        Press(QKeySequence::Forward);
        Expect(movedTo, true, false);
    }

    // The keys fall through to the outline's plain Left and Right when
    // their items are disabled, unless they are stopped.
    void withNowhereToGoTheKeysOnlySaySo_data()
    {
        QTest::addColumn<QKeySequence>("key");
        QTest::addColumn<QString>("said");
        QTest::newRow("Back") << QKeySequence(QKeySequence::Back) << QStringLiteral("Nowhere to go back to");
        QTest::newRow("Forward") << QKeySequence(QKeySequence::Forward)
                                 << QStringLiteral("Nowhere to go forward to");
    }

    void withNowhereToGoTheKeysOnlySaySo()
    {
        QFETCH(QKeySequence, key);
        QFETCH(QString, said);
        // End reaches the last root, Right opens it, and two Downs go to its second child. On such
        // a closed row below a root, a plain Left would move to the parent, so a key that slipped
        // through would change the status.
        QTest::keyClick(form->TypeTree, Qt::Key_End);
        QTest::keyClick(form->TypeTree, Qt::Key_Right);
        QTest::keyClick(form->TypeTree, Qt::Key_Down);
        QTest::keyClick(form->TypeTree, Qt::Key_Down);
        Expect(QStringLiteral("B.grid [UL_GRID]"), false, false);
        // Made after the moves, so that it collects only what the keys below say.
        const HeardNotices heard;

        Press(key);
        Expect(QStringLiteral("B.grid [UL_GRID]"), false, false);
        QCOMPARE(heard.Texts(), QStringList{said});
        // From the find box too: the entry's cursor stays where it was.
        Find(QStringLiteral("drill"));
        // Position 2 lies inside "drill", so a plain Left or Right reaching the entry would show
        // as 1 or 3.
        form->Finder->Entry->setCursorPosition(2);
        QTest::keySequence(form->Finder->Entry, key);
        QCOMPARE(form->Finder->Entry->cursorPosition(), 2);
        // The texts add up over both presses, so the same one is expected twice.
        QCOMPARE(heard.Texts(), (QStringList{said, said}));
    }

    // Enter on a grayed item in the menu says so too, rather than nothing.
    void aGrayedItemChosenInTheMenuSaysSo()
    {
        const HeardNotices heard;
        form->PopupMenu1->popup(form->mapToGlobal(QPoint(20, 40)));
        QTRY_VERIFY(form->PopupMenu1->isVisible());
        // Enter on a disabled item leaves the menu open, so both items can be tried in one
        // opening.
        for (QAction* item : {form->Navigation->Back, form->Navigation->Forward}) {
            form->PopupMenu1->setActiveAction(item);
            QTest::keyClick(form->PopupMenu1, Qt::Key_Return);
        }
        QCOMPARE(heard.Texts(),
                 (QStringList{QStringLiteral("Nowhere to go back to"), QStringLiteral("Nowhere to go forward to")}));
        form->PopupMenu1->close();
    }

    void theMouseButtonsSaySoToo()
    {
        const HeardNotices heard;
        QWidget* viewport = form->TypeTree->viewport();
        // No release is sent here, so the press alone has to bring the notice.
        QTest::mousePress(viewport, Qt::BackButton, {}, QPoint(5, 5));
        QTest::mousePress(viewport, Qt::ForwardButton, {}, QPoint(5, 5));
        QCOMPARE(heard.Texts(),
                 (QStringList{QStringLiteral("Nowhere to go back to"), QStringLiteral("Nowhere to go forward to")}));
    }

    // Under "Eagle 3 only" the schematic has no classes: going to the
    // clearance of a class lands on the schematic, the deepest node still on
    // the way, and the place itself is kept for when the boxes change back.
    void aPlaceTheBoxesHideLandsAboveIt()
    {
        QTest::keyClick(form->TypeTree, Qt::Key_Down);
        FindAndReveal(QStringLiteral("S.classes.clearance"));
        Press(QKeySequence::Back);
        Expect(QStringLiteral("S."), false, true);
        // Left closes the schematic before the box changes, so that going forward has to open it
        // again under the new setting; the isExpanded check shows that it did.
        QTest::keyClick(form->TypeTree, Qt::Key_Left);
        form->E3->click();

        Press(QKeySequence::Forward);
        // The status is "S." at both places now, so the items tell them apart: at the newer one
        // Back is enabled and Forward is not.
        Expect(QStringLiteral("S."), true, false);
        QVERIFY(form->TypeTree->currentItem()->isExpanded());

        Press(QKeySequence::Back);
        Expect(QStringLiteral("S."), false, true);
        form->E4->click();
        QTest::keyClick(form->TypeTree, Qt::Key_Left);
        Press(QKeySequence::Forward);
        // The blank at the end belongs to the row's own text, and the status line keeps it.
        Expect(QStringLiteral("S.classes.clearance [int: u] "), true, false);
    }

    void mouseButtonsGoBackAndForward()
    {
        QTest::keyClick(form->TypeTree, Qt::Key_Down);
        FindAndReveal(QStringLiteral("magenta"));
        // Mouse events of a scroll area arrive at its viewport, so the buttons are sent there and
        // not to the tree.
        QWidget* viewport = form->TypeTree->viewport();

        QTest::mousePress(viewport, Qt::BackButton, {}, QPoint(5, 5));
        QTest::mouseRelease(viewport, Qt::BackButton, {}, QPoint(5, 5));
        Expect(QStringLiteral("S."), false, true);
        QTest::mousePress(viewport, Qt::ForwardButton, {}, QPoint(5, 5));
        QTest::mouseRelease(viewport, Qt::ForwardButton, {}, QPoint(5, 5));
        Expect(QStringLiteral("L.layers.color"), true, false);
    }

    void popupItemsGoBack()
    {
        QTest::keyClick(form->TypeTree, Qt::Key_Down);
        FindAndReveal(QStringLiteral("magenta"));
        // The item is enabled only after events have run, so this comes before triggering it.
        Settle();
        form->Navigation->Back->trigger();
        Expect(QStringLiteral("S."), false, true);
    }
};

} // namespace

QTEST_MAIN(BackForwardTest)
#include "BackForwardTest.moc"

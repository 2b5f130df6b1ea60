// The find box in the window: opening it, searching, revealing a result
// through the tree's own handlers, and leaving the tree alone otherwise.

#include "FindTest.h"
#include "HeardNotices.h"
#include "ItemPath.h"
#include "Main.h"
#include "TypeTreeItem.h"
#include "VisibleRows.h"

#include <QAccessible>
#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTest>
#include <QToolButton>

#include <algorithm>

using namespace tervain;

namespace {

// Every row with its open state, indented by depth.
QString TreeState(QTreeWidget* tree)
{
    // The iterator also visits the children of closed nodes, so the result shows rows that were
    // filled in and then hidden by closing their parent.
    QString state;
    for (QTreeWidgetItemIterator it(tree); *it; ++it) {
        int depth = 0;
        for (QTreeWidgetItem* up = (*it)->parent(); up; up = up->parent())
            ++depth;
        // An open node directly below a root reads as two blanks, its text and " +". Equal strings
        // thus mean the same rows in the same order with the same nodes open.
        state += QString(2 * depth, ' ') + (*it)->text(0) + ((*it)->isExpanded() ? " +" : "") + '\n';
    }
    return state;
}

} // namespace

// Works the find box as a user would and compares what the box, the tree, the status line and the
// accessible interfaces then say. Fixed numbers such as "108 found" follow from the outline's
// contents under the boxes' setting in a fresh window, so a change to either changes them here as
// well.
class FindBoxTest : public FindTest {
    Q_OBJECT

private slots:
    // With cleanup, gives each test and each data row a new window, so that open nodes, the boxes
    // and the last query do not carry over.
    void init() { OpenForm(); }

    void cleanup() { form.reset(); }

    // Both the form's member and its children are searched, so a box made early but not yet stored
    // in Finder would be noticed too. The first trigger of the menu item then makes it, shows it
    // and puts the focus in its entry.
    void nothingOfItExistsBeforeTheFirstFind()
    {
        QVERIFY(!form->Finder);
        QVERIFY(!form->findChild<FindBox*>());
        QAction* find = form->PopupMenu1->findChild<QAction*>(QStringLiteral("Find"));
        QVERIFY(find);
        QVERIFY(form->PopupMenu1->actions().contains(find));
        QCOMPARE(find->text(), QStringLiteral("Find..."));
        QCOMPARE(find->shortcut(), QKeySequence(QKeySequence::Find));
        find->trigger();
        QVERIFY(form->Finder && form->Finder->isVisible());
        QVERIFY(form->Finder->Entry->hasFocus());
    }

    void enterRevealsTheBestMatchAsIfOpenedByHand()
    {
        // Blanks around the word and its capitals must not matter: the first line is still a
        // member named drill.
        Find(QStringLiteral("  DRILL "));
        QVERIFY(form->Finder->Count->text().endsWith(QStringLiteral(" found")));
        QCOMPARE(Results()->CurrentRow(), 0);
        const QString first = Line(0);
        QVERIFY2(first.contains(QStringLiteral(".drill [int: u]")), qPrintable(first));

        // Moving to the second line shows that Enter follows the current line and does not simply
        // take the best match.
        QTest::keyClick(form->Finder->Entry, Qt::Key_Down);
        const QString second = CurrentLine();
        QTest::keyClick(form->Finder->Entry, Qt::Key_Return);
        QVERIFY(!form->Finder->isVisible());
        QVERIFY(form->TypeTree->hasFocus());
        // The list's line is the status line without the blank some rows end in.
        const QString status = Status();
        // The status may be longer than the list's line only by blanks, so the shared beginning is
        // compared and whatever follows it must trim to nothing.
        QVERIFY2(status.startsWith(second) && status.mid(second.size()).trimmed().isEmpty(), qPrintable(status));
        QTreeWidgetItem* found = form->TypeTree->currentItem();
        QCOMPARE(form->TypeTree->selectedItems(), QList{found});
        QVERIFY(VisibleRows(form->TypeTree).contains(found));
        // Goes further than the check before it: the row must also be scrolled to where it can be
        // seen.
        QVERIFY(form->TypeTree->viewport()->rect().intersects(form->TypeTree->visualItemRect(found)));

        // The same nodes opened by hand give the same tree.
        const QString revealed = TreeState(form->TypeTree);
        // Walks from the found row up to its root, each text put in front, so the list runs from
        // the root down. It has to be gathered before the form is reset, which deletes the items
        // that found and up point to.
        QStringList path;
        for (QTreeWidgetItem* up = found; up; up = up->parent())
            path.prepend(up->text(0));
        form.reset();
        OpenForm();
        // Opens the ancestors only, shortest path first: with four parts, the first three nodes.
        // The row itself stays closed, so a reveal that opened its target as well would give a
        // different tree.
        for (qsizetype depth = 1; depth < path.size(); ++depth)
            Item(path.first(depth))->setExpanded(true);
        form->TypeTree->setCurrentItem(Item(path));
        QCOMPARE(TreeState(form->TypeTree), revealed);
        QCOMPARE(Status(), status);

        // A click on the status line copies the path. The expected text is worked out from the
        // list's line, so the list, the status line and the clipboard must agree on the row.
        QTest::mouseClick(form->StatusBar1, Qt::LeftButton, {}, QPoint(40, 12));
        QCOMPARE(QGuiApplication::clipboard()->text().toStdString(), ClipboardText(second.toStdString()));
    }

    void escapeLeavesTheTreeAsItWas()
    {
        // An open root with one of its children current gives the tree a state that an unwanted
        // reveal or reset would change.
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
        // Nor is it unselected on the way out, as a popup's text is not.
        QTest::keyClick(form->Finder->Entry, Qt::Key_Escape);
        QVERIFY(form->TypeTree->hasFocus());
        QCOMPARE(form->Finder->Entry->selectedText(), QStringLiteral("magenta"));
        QTest::keySequence(form.get(), QKeySequence::Find);
        // Typing goes in at the cursor and replaces only selected text. Without the selection the
        // entry would now hold both words, not "zzqq" alone.
        QTest::keyClicks(form->Finder->Entry, QStringLiteral("zzqq"));
        QCOMPARE(form->Finder->Entry->text(), QStringLiteral("zzqq"));
        QCOMPARE(form->Finder->Count->text(), QStringLiteral("Nothing found"));
        // This one row is the message that nothing was found and not a result, so the Enter below
        // must neither close the box nor touch the tree.
        QCOMPARE(Rows(), 1);
        QVERIFY(Line(0).contains(QStringLiteral("zzqq")));
        QTest::keyClick(form->Finder->Entry, Qt::Key_Return);
        QVERIFY(form->Finder->isVisible());
        QCOMPARE(TreeState(form->TypeTree), before);
    }

    void clickingAResultRevealsIt()
    {
        Find(QStringLiteral("magenta"));
        // The third line is the one clicked. It is not the current line, so the click itself has
        // to choose it.
        QVERIFY(Rows() >= 3);
        QCOMPARE(Line(0), QStringLiteral("L.layers.color [5 -> Magenta]"));
        const QRect third = Results()->visualRect(Results()->model()->index(2, 0));
        // Read before the click, since the click closes the box.
        const QString chosen = Line(2);
        QTest::mouseClick(Results()->viewport(), Qt::LeftButton, {}, third.center());
        QVERIFY(!form->Finder->isVisible());
        QCOMPARE(form->TypeTree->currentItem()->text(0), QStringLiteral("[5 -> Magenta]"));
        // The status of a value stops at its member, so the value's text is added before comparing
        // it with the line. The first and third lines end in the same value, and only the path
        // shows which of them was revealed.
        QCOMPARE(Status() + QStringLiteral(" [5 -> Magenta]"), chosen);
    }

    // The schematic and the board have no classes under "Eagle 3 only", so ticking that box
    // empties the open list without a key typed in the entry. Alt+4 switches back, and the first
    // count must return.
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
        // The box was ticked, so the click leaves neither ticked. The library keeps the rows it
        // was filled with until it is opened again.
        QTest::mouseClick(form->E4, Qt::LeftButton);
        Find(QStringLiteral("description"));
        QCOMPARE(Line(0), QStringLiteral("L.description [string] {E4 only}"));
        QTest::keyClick(form->Finder->Entry, Qt::Key_Return);
        QCOMPARE(Status(), QStringLiteral("L.description [string] {E4 only}"));
        QVERIFY(library->isExpanded());
        QCOMPARE(library->child(0)->text(0), QStringLiteral("description [string] {E4 only}"));
        // The root item is still the same one, but its child is asked for afresh, because
        // refilling the library gave it a row with another text.
        QCOMPARE(form->TypeTree->currentItem(), library->child(0));
    }

    // classes() opened empty under "Eagle 3 only" has no expand button left;
    // the way to it goes through reopening the schematic.
    void revealsBelowANodeThatOpenedEmpty()
    {
        // Three clicks set the case up. Unticking E4 lets the schematic list classes() with its
        // "{E4 only}" mark; ticking E3 makes classes() open with no children; unticking E3 brings
        // back the setting under which clearance exists below it, while the tree still holds the
        // empty node.
        QTest::mouseClick(form->E4, Qt::LeftButton);
        Item({"schematic(S) [UL_SCHEMATIC]"})->setExpanded(true);
        QTreeWidgetItem* classes = Item({"schematic(S) [UL_SCHEMATIC]", "classes() [UL_CLASS] {E4 only}"});
        QTest::mouseClick(form->E3, Qt::LeftButton);
        classes->setExpanded(true);
        QCOMPARE(Item({"schematic(S) [UL_SCHEMATIC]", "classes() [UL_CLASS] {E4 only}"})->childCount(), 0);
        QTest::mouseClick(form->E3, Qt::LeftButton);
        Find(QStringLiteral("clearance"));
        QCOMPARE(Line(0), QStringLiteral("S.classes.clearance [int: u] {E4 only}"));
        QTest::keyClick(form->Finder->Entry, Qt::Key_Return);
        QCOMPARE(Status(), QStringLiteral("S.classes.clearance [int: u] {E4 only}"));
    }

    // Pasted, as the user would, with what a paste brings along around it.
    void pastedQueriesAreSearchedWithoutTheSpaceAround_data()
    {
        QTest::addColumn<QString>("pasted");
        QTest::addColumn<QString>("searched");
        QTest::newRow("line end after") << QStringLiteral("drill\n") << QStringLiteral("drill");
        QTest::newRow("CR LF after") << QStringLiteral("drill\r\n") << QStringLiteral("drill");
        QTest::newRow("line ends and tabs around") << QStringLiteral("\r\n\tdrill \t\n") << QStringLiteral("drill");
        QTest::newRow("no-break spaces around") << QStringLiteral("\u00a0drill\u00a0") << QStringLiteral("drill");
        QTest::newRow("two words") << QStringLiteral(" no swap\n") << QStringLiteral("no swap");
        QTest::newRow("nothing found") << QStringLiteral("zzqq\n") << QStringLiteral("zzqq");
        QTest::newRow("nothing found, two words") << QStringLiteral("\tzz qq\r\n") << QStringLiteral("zz qq");
    }

    void pastedQueriesAreSearchedWithoutTheSpaceAround()
    {
        QFETCH(QString, pasted);
        QFETCH(QString, searched);
        // The bare query is typed first; its count and up to twenty lines are what the pasted text
        // must bring as well.
        Find(searched);
        const QString count = form->Finder->Count->text();
        QStringList lines;
        for (int row = 0; row < std::min(Rows(), 20); ++row)
            lines << Line(row);

        QLineEdit* entry = form->Finder->Entry;
        // Emptied first, so that the results checked below come from the paste and not from the
        // typing before it.
        entry->clear();
        QGuiApplication::clipboard()->setText(pasted);
        QTest::keySequence(entry, QKeySequence::Paste);
        // The entry keeps what was pasted, blanks and line ends included. Only the search leaves
        // them out.
        QCOMPARE(entry->text(), pasted);
        QCOMPARE(form->Finder->Count->text(), count);
        for (int row = 0; row < lines.size(); ++row)
            QCOMPARE(Line(row), lines[row]);
        // Without a result the single line names the query, which shows exactly what was searched:
        // "\tzz qq\r\n" must appear there as "zz qq", with the blank between the words kept.
        if (count == QStringLiteral("Nothing found"))
            QCOMPARE(Line(0), QStringLiteral("No member, type or value contains \"%1\"").arg(searched));
        else
            QCOMPARE(Results()->CurrentRow(), 0);
    }

    // The Menu key reaches a widget as a context menu request from the
    // platform; a right click does too.
    void ownMenuKeepsTheBoxOpen_data()
    {
        QTest::addColumn<int>("reason");
        QTest::newRow("Menu key") << int(QContextMenuEvent::Keyboard);
        QTest::newRow("right click") << int(QContextMenuEvent::Mouse);
    }

    void ownMenuKeepsTheBoxOpen()
    {
        QFETCH(int, reason);
        // The clipboard is filled before the menu opens, as the Paste item is enabled only when
        // there is something to paste.
        QGuiApplication::clipboard()->setText(QStringLiteral("drill"));
        Find(QString());
        QLineEdit* entry = form->Finder->Entry;
        const QPoint centre = entry->rect().center();
        QContextMenuEvent request(QContextMenuEvent::Reason(reason), centre, entry->mapToGlobal(centre));
        QApplication::sendEvent(entry, &request);
        // A QPointer, because the entry's menu may delete itself on closing. The wait further down
        // therefore takes a null pointer as closed too.
        QPointer<QMenu> menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        QVERIFY(menu);
        QTest::keyClick(menu, Qt::Key_Down);
        QVERIFY(menu->isVisible());
        // The open menu takes the keyboard away from the entry, and the box must not mistake that
        // for the user leaving it.
        QVERIFY(form->Finder->isVisible());

        QAction* paste = nullptr;
        for (QAction* item : menu->actions()) {
            // Item texts carry an & for their mnemonic and may have the key after the word, so the
            // & is removed and only the beginning is compared.
            if (item->text().remove('&').startsWith(QStringLiteral("Paste")))
                paste = item;
        }
        QVERIFY(paste && paste->isEnabled());
        menu->setActiveAction(paste);
        QTest::keyClick(menu, Qt::Key_Return);
        QTRY_VERIFY(!menu || !menu->isVisible());
        QVERIFY(form->Finder->isVisible());
        QCOMPARE(entry->text(), QStringLiteral("drill"));
        QCOMPARE(form->Finder->Count->text(), QStringLiteral("108 found"));
        QTRY_VERIFY(entry->hasFocus());

        // Turning to the outline still closes it.
        form->TypeTree->setFocus();
        // Without this check, a box that ignored every loss of focus would pass the test as well.
        QVERIFY(!form->Finder->isVisible());
    }

    void rootResultsReadAsTheirRows_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QString>("row");
        QTest::addColumn<QString>("status");
        QTest::newRow("board") << QStringLiteral("board") << QStringLiteral("board(B) [UL_BOARD]") << QStringLiteral("B.");
        QTest::newRow("library(L)") << QStringLiteral("library(L)") << QStringLiteral("library(L) [UL_LIBRARY]")
                                    << QStringLiteral("L.");
        QTest::newRow("UL_SCHEMATIC") << QStringLiteral("UL_SCHEMATIC") << QStringLiteral("schematic(S) [UL_SCHEMATIC]")
                                      << QStringLiteral("S.");
    }

    void rootResultsReadAsTheirRows()
    {
        QFETCH(QString, query);
        QFETCH(QString, row);
        QFETCH(QString, status);
        Find(query);
        QCOMPARE(Line(0), row);
        // Only the first line may be a root. The others must contain a dot, as the path of
        // something below a root does.
        for (int other = 1; other < Rows(); ++other)
            QVERIFY2(Line(other).contains('.'), qPrintable(Line(other)));
        QTest::keyClick(form->Finder->Entry, Qt::Key_Return);
        QCOMPARE(form->TypeTree->currentItem()->text(0), row);
        // Having no parent shows that the root itself was revealed and not a member with the same
        // text.
        QVERIFY(!form->TypeTree->currentItem()->parent());
        QCOMPARE(Status(), status);
    }

    // The count says which kind of query ran; Enter reveals the first line.
    void kindsOfQueryAreNamedInTheCount_data()
    {
        // Pieces between dots match by their beginnings, so "B.sig.vi.dr" finds
        // B.signals.vias.drill. "sgnls" is not contained in signals but its letters follow one
        // another there. "drill." has only one piece and so gives the same 108 as "drill".
        QTest::addColumn<QString>("query");
        QTest::addColumn<QString>("countEnd");
        QTest::addColumn<QString>("firstLine");
        QTest::newRow("path") << QStringLiteral("vias.drill") << QStringLiteral(" found by path")
                              << QStringLiteral("B.signals.vias.drill [int: u]");
        QTest::newRow("path with prefixes and root") << QStringLiteral("B.sig.vi.dr") << QStringLiteral(" found by path")
                                                     << QStringLiteral("B.signals.vias.drill [int: u]");
        QTest::newRow("path of a value") << QStringLiteral("layers.color.mag") << QStringLiteral(" found by path")
                                         << QStringLiteral("L.layers.color [5 -> Magenta]");
        QTest::newRow("path led by a type") << QStringLiteral("UL_VIA.dr") << QStringLiteral(" found by path")
                                            << QStringLiteral("B.signals.vias.drill [int: u]");
        QTest::newRow("letters in order") << QStringLiteral("sgnls") << QStringLiteral(" found by letters in order")
                                          << QStringLiteral("B.signals() [UL_SIGNAL]");
        QTest::newRow("plain") << QStringLiteral("drill") << QStringLiteral("108 found")
                               << QStringLiteral("S.classes.drill [int: u]");
        QTest::newRow("one piece is plain") << QStringLiteral("drill.") << QStringLiteral("108 found")
                                            << QStringLiteral("S.classes.drill [int: u]");
        QTest::newRow("path that finds nothing") << QStringLiteral("zz.qq") << QStringLiteral("Nothing found")
                                                 << QStringLiteral("No path, member, type or value matches \"zz.qq\"");
    }

    void kindsOfQueryAreNamedInTheCount()
    {
        QFETCH(QString, query);
        QFETCH(QString, countEnd);
        QFETCH(QString, firstLine);
        Find(query);
        QVERIFY2(form->Finder->Count->text().endsWith(countEnd), qPrintable(form->Finder->Count->text()));
        QCOMPARE(Line(0), firstLine);
        // The only line is then a message, and Enter would reveal no row whose status could be
        // compared.
        if (countEnd == QStringLiteral("Nothing found"))
            return;
        QTest::keyClick(form->Finder->Entry, Qt::Key_Return);
        const QString status = Status();
        // Only the part before the first blank is compared, since a value's status lacks the
        // value. For "L.layers.color [5 -> Magenta]" the line must start with "L.layers.color".
        QVERIFY2(firstLine.startsWith(status.section(QLatin1Char(' '), 0, 0)), qPrintable(status));
    }

    void screenReadersHearTheCountWithTheEntry_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QString>("count");
        QTest::addColumn<QString>("description");
        QTest::newRow("drill") << QStringLiteral("drill") << QStringLiteral("108 found") << QStringLiteral("108 found");
        QTest::newRow("zzqq") << QStringLiteral("zzqq") << QStringLiteral("Nothing found")
                              << QStringLiteral("Nothing found");
        // The entry then describes itself by its hint.
        QTest::newRow("nothing typed") << QString() << QString() << QStringLiteral("Find a member, type, value or path");
    }

    void screenReadersHearTheCountWithTheEntry()
    {
        QFETCH(QString, query);
        QFETCH(QString, count);
        QFETCH(QString, description);
        // Starts from a query with results and then clears it, so that an old count left in the
        // label or the description would show, above all in the row where nothing is typed.
        Find(QStringLiteral("magenta"));
        QLineEdit* entry = form->Finder->Entry;
        entry->clear();
        QTest::keyClicks(entry, query);
        QCOMPARE(form->Finder->Count->text(), count);
        QCOMPARE(QAccessible::queryAccessibleInterface(entry)->text(QAccessible::Description), description);
        QCOMPARE(QAccessible::queryAccessibleInterface(entry)->text(QAccessible::Name), QStringLiteral("Find"));
        // The box around it has no name, so "Find" is heard once.
        QCOMPARE(QAccessible::queryAccessibleInterface(form->Finder)->text(QAccessible::Name), QString());
        // The clear button is a tool button inside the entry. It shows no text, so screen readers
        // can name it only if it was given a name.
        auto* clear = entry->findChild<QToolButton*>();
        QVERIFY(clear);
        QCOMPARE(QAccessible::queryAccessibleInterface(clear)->text(QAccessible::Name), QStringLiteral("Clear"));
    }

    // Screen readers are told the count once typing pauses, of the last
    // query only: said at every key it would cut into the echo of the next.
    // The result Enter would open comes with it, with its place.
    void theCountIsToldOnceTypingPauses_data()
    {
        // Bursts of keys, with a pause after each; \b is Backspace.
        QTest::addColumn<QStringList>("bursts");
        QTest::addColumn<QStringList>("told");
        const QString drill = QStringLiteral("108 found. S.classes.drill [int: u], 1 of 108");
        QTest::newRow("a word") << QStringList{QStringLiteral("drill")} << QStringList{drill};
        QTest::newRow("nothing found") << QStringList{QStringLiteral("zzqq")}
                                       << QStringList{QStringLiteral("Nothing found")};
        // "dril" settles first with 158 results, and the next letter narrows them to 108. The
        // first result is the same member both times, so only the total in the text changes.
        QTest::newRow("a pause on the way") << QStringList{QStringLiteral("dril"), QStringLiteral("l")}
                                            << QStringList{QStringLiteral("158 found. S.classes.drill [int: u], 1 of 158"), drill};
        QTest::newRow("a word and a slip") << QStringList{QStringLiteral("drill"), QStringLiteral("x")}
                                           << QStringList{drill, QStringLiteral("Nothing found")};
        // Nothing typed has no count.
        QTest::newRow("typed and taken back") << QStringList{QStringLiteral("d\b")} << QStringList{};
    }

    void theCountIsToldOnceTypingPauses()
    {
        QFETCH(QStringList, bursts);
        QFETCH(QStringList, told);
        Find(QString());
        // Made after the box is open, as is the spy, so that nothing told on opening is counted.
        const HeardNotices heard;
        QSignalSpy settled(form->Finder, &tervain::FindBox::CountSettled);
        for (const QString& burst : bursts) {
            QTest::keyClicks(form->Finder->Entry, burst);
            // The extra 200 ms let the pause run out and the count be told before the next burst
            // starts a new one.
            QTest::qWait(tervain::FindBox::TypingPauseMs + 200);
        }
        QStringList signalled;
        for (const QList<QVariant>& signal : settled)
            signalled << signal.at(0).toString();
        // The signal and the notice are compared separately, so a count that settles without being
        // said, or is said more often than it settles, fails one of the two.
        QCOMPARE(signalled, told);
        QCOMPARE(heard.Texts(), told);
    }

    // A moderate typist, 0.6 s a key, hears no count before the word is done.
    void aModerateTypistIsNotInterrupted()
    {
        // Holds only while TypingPauseMs is longer than the 600 ms between keys; a shorter pause
        // would let a count settle inside the word.
        Find(QString());
        QSignalSpy settled(form->Finder, &tervain::FindBox::CountSettled);
        for (const QChar key : QStringLiteral("drill")) {
            QTest::keyClicks(form->Finder->Entry, QString(key));
            QTest::qWait(600);
        }
        // At this point 600 ms have passed since the last key and nothing may have settled.
        // Waiting on then brings exactly one signal, for the whole word.
        QCOMPARE(settled.count(), 0);
        QTRY_COMPARE(settled.count(), 1);
    }

    // A path from outside opens the box with the count read with the entry,
    // as it gets the focus; nothing tells it again, and the first result
    // follows it.
    void aPathFromOutsideIsCountedOnce_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("count");
        // Told once the count has been read with the entry: the result Enter would open.
        QTest::addColumn<QStringList>("then");
        QTest::newRow("found by path") << QStringLiteral("S.shee.nets") << QStringLiteral("1 found by path")
                                       << QStringList{QStringLiteral("S.sheets.nets() [UL_NET], 1 of 1")};
        QTest::newRow("nothing found") << QStringLiteral("S.sheets.zzqq") << QStringLiteral("Nothing found")
                                       << QStringList{};
    }

    void aPathFromOutsideIsCountedOnce()
    {
        QFETCH(QString, path);
        QFETCH(QString, count);
        // Listens before the box is opened, so anything told while OpenAt runs is caught too.
        const HeardNotices heard;
        form->OpenAt(form->CurrentFilter(), path.toStdString());
        QVERIFY(form->Finder && form->Finder->isVisible());
        // The box does not exist before OpenAt, so this spy can only start here.
        QSignalSpy told(form->Finder, &tervain::FindBox::CountSettled);
        // Twice the typing pause, so a count wrongly waiting for that pause would have been told
        // by the end.
        QTest::qWait(2 * tervain::FindBox::TypingPauseMs);
        QCOMPARE(form->Finder->Count->text(), count);
        QCOMPARE(form->Finder->Entry->accessibleDescription(), count);
        QCOMPARE(told.count(), 0);
        // One text for a path that was found, none otherwise: with no result there is nothing to
        // follow the count.
        QTEST(heard.Texts(), "then");
    }

    // Each move tells the chosen result with its place. At an end of the
    // list, or with one result, a move that goes nowhere tells the current
    // result again instead of nothing; with no result at all, a move or
    // Enter tells that nothing was found.
    void theEndsOfTheListRepeatTheResult_data()
    {
        // Each key has exactly one expected text, also where it moves nothing. "Down, then Up
        // twice" reaches the second line, returns to the first, and tells the first again for the
        // Up that had nowhere to go.
        QTest::addColumn<QString>("query");
        QTest::addColumn<QList<int>>("keys");
        QTest::addColumn<QStringList>("said");
        const QString first = QStringLiteral("S.classes.drill [int: u], 1 of 108");
        const QString second = QStringLiteral("B.classes.drill [int: u], 2 of 108");
        const QString beforeLast = QStringLiteral("S.sheets.busses.segments.pinrefs.part.deviceset.devices.gates.symbol"
                                                  ".pins.contact.pad.drill [int: u], 107 of 108");
        const QString only = QStringLiteral("S.sheets.nets() [UL_NET], 1 of 1");
        const QString last = QStringLiteral("S.sheets.nets.segments.pinrefs.part.deviceset.devices.gates.symbol.pins"
                                            ".contact.pad.drill [int: u], 108 of 108");
        QTest::newRow("Up on the first") << QStringLiteral("drill") << QList<int>{Qt::Key_Up} << QStringList{first};
        QTest::newRow("PageUp on the first") << QStringLiteral("drill") << QList<int>{Qt::Key_PageUp}
                                             << QStringList{first};
        QTest::newRow("Down, then Up twice") << QStringLiteral("drill")
                                             << QList<int>{Qt::Key_Down, Qt::Key_Up, Qt::Key_Up}
                                             << QStringList{second, first, first};
        QTest::newRow("Down on the last") << QStringLiteral("drill") << QList<int>{Qt::Key_End, Qt::Key_Down}
                                          << QStringList{last, last};
        QTest::newRow("Down with one result") << QStringLiteral("S.sheets.nets") << QList<int>{Qt::Key_Down}
                                              << QStringList{only};
        QTest::newRow("Up with one result") << QStringLiteral("S.sheets.nets") << QList<int>{Qt::Key_Up}
                                            << QStringList{only};
        QTest::newRow("a move that moves") << QStringLiteral("drill") << QList<int>{Qt::Key_Down}
                                           << QStringList{second};
        QTest::newRow("End, then Up") << QStringLiteral("drill") << QList<int>{Qt::Key_End, Qt::Key_Up}
                                      << QStringList{last, beforeLast};
        // The whole schematic: told as fast, and with its place, as a few.
        QTest::newRow("Down among every place of the schematic")
            << QStringLiteral("S.") << QList<int>{Qt::Key_Down, Qt::Key_Down}
            << QStringList{QStringLiteral("S.grid [UL_GRID], 2 of 16667"), QStringLiteral("S.name [string], 3 of 16667")};
        // The message line in the list is not offered as a result: the text has no place such as
        // "1 of 1" after it.
        const QStringList nothing{QStringLiteral("Nothing found")};
        QTest::newRow("Down with nothing found") << QStringLiteral("zzqqxx") << QList<int>{Qt::Key_Down} << nothing;
        QTest::newRow("Enter with nothing found") << QStringLiteral("zzqqxx") << QList<int>{Qt::Key_Return} << nothing;
    }

    void theEndsOfTheListRepeatTheResult()
    {
        QFETCH(QString, query);
        QFETCH(QList<int>, keys);
        Find(query);
        const HeardNotices heard;
        for (const int key : keys)
            QTest::keyClick(form->Finder->Entry, Qt::Key(key));
        // Nothing is waited for after the keys, so each text must come with its key and not after
        // a typing pause.
        QTEST(heard.Texts(), "said");
    }

    // Reopened with the last query, the count is read with the entry as it
    // gets the focus; it is not told again.
    void reopeningTellsNoCount()
    {
        Find(QStringLiteral("drill"));
        QTest::keyClick(form->Finder->Entry, Qt::Key_Escape);
        // Lets a count still due from the first typing run out before the spy starts, so it cannot
        // be taken for one told on reopening.
        QTest::qWait(2 * tervain::FindBox::TypingPauseMs);
        QSignalSpy settled(form->Finder, &tervain::FindBox::CountSettled);
        // An empty query only opens the box here and leaves the last one in place, as the count of
        // 108 below shows.
        Find(QString());
        // A move tells its result through a notice, but it must not set off CountSettled as typing
        // does.
        QTest::keyClick(form->Finder->Entry, Qt::Key_Down);
        QTest::qWait(2 * tervain::FindBox::TypingPauseMs);
        QCOMPARE(settled.count(), 0);
        QCOMPARE(form->Finder->Count->text(), QStringLiteral("108 found"));
    }

    // The keyboard stays in the entry, and no result claims the focus (the
    // events screen readers hear are read over AT-SPI in the real program).
    void noResultClaimsTheFocus()
    {
        Find(QStringLiteral("drill"));
        QTest::keyClick(form->Finder->Entry, Qt::Key_Down);
        QTest::keyClick(form->Finder->Entry, Qt::Key_Down);
        // The first result is row 0, so two Downs lead to row 2.
        QCOMPARE(Results()->CurrentRow(), 2);
        QVERIFY(form->Finder->Entry->hasFocus());
        // The widget's focus and the state told to screen readers are separate answers, so both
        // are checked for the entry.
        QVERIFY(QAccessible::queryAccessibleInterface(form->Finder->Entry)->state().focused);
        // Read as a table, the list gives its first column as one cell for each result. Row 2 must
        // be selected without being focused, since a focused cell would draw a reader away from
        // the entry.
        QAccessibleTableInterface* list = QAccessible::queryAccessibleInterface(Results())->tableInterface();
        for (int row = 0; row < 5; ++row) {
            const QAccessible::State state = list->cellAt(row, 0)->state();
            QVERIFY2(!state.focused, qPrintable(Line(row)));
            // The state's flags are single bits of a larger integer; the cast makes both sides of
            // the comparison a bool.
            QCOMPARE(bool(state.selected), row == 2);
        }
    }
};

QTEST_MAIN(FindBoxTest)
#include "FindBoxTest.moc"

/*
 * Drives a real main window with mouse, keyboard and context menu events and checks what the user
 * gets back: tree rows, the status line, the clipboard, spoken notices and message boxes. Each
 * test, and each row of a data table, starts with a new shown window, so box states and selections
 * do not carry over; the clipboard does, and tests that depend on it set it first. Tree nodes are
 * filled when they open and emptied when they close, so a test has to expand the ancestors of a
 * row before it can look the row up.
 */
#include "Main.h"
#include "MailLink.h"
#include "ItemPath.h"
#include "Outline.h"
#include "PlainTree.h"
#include "FormTest.h"
#include "HeardNotices.h"
#include "TypeTreeItem.h"
#include "VisibleRows.h"

#include <QAccessible>
#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QDesktopServices>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

using namespace tervain;

// Catches what the window hands to the desktop for "mailto:".
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    // Stays empty when nothing was handed over, which is what the author item's test checks.
    QList<QUrl> urls;
public slots:
    // QDesktopServices calls this by the name given to setUrlHandler, so renaming it or changing
    // its parameter breaks the tests without a compile error.
    void open(const QUrl& url) { urls.append(url); }
};

// Takes only FindItem from FormTest.h and keeps a window of its own, because here init() opens the
// window for each test and leaves the keyboard focus to the tests that need it.
class MainFormTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TMainForm> form;

    // Gives nullptr when a node on the way has not been opened yet. The texts must match to the
    // blank: "texts()  [UL_TEXT]" has two.
    QTreeWidgetItem* Item(const QStringList& path) const { return FindItem(form->TypeTree, path); }

    // Direct children only, placeholder included, so a closed node that can be opened gives a list
    // of one.
    static QStringList ChildTexts(const QTreeWidgetItem* item)
    {
        QStringList texts;
        for (int i = 0; i < item->childCount(); ++i)
            texts << item->child(i)->text(0);
        return texts;
    }

    // QVERIFY2 leaves only this helper when it fails. The test is marked as failed, but the
    // calling function goes on with its next line.
    void VerifyNoPlaceholderVisible() const
    {
        for (QTreeWidgetItem* item : VisibleRows(form->TypeTree))
            QVERIFY2(!IsPlaceholder(item->text(0).toStdString()), qPrintable(item->text(0)));
    }

    // Writes one quoted line per node, indented by two blanks per level, and goes into closed
    // nodes as well. The format has to agree with that of Dump for PlainTree, since the asterisk
    // test compares the two as strings. A row such as "pinrefs()\t[UL_PINREF]" shows its tab as
    // backslash and t; text(0) returns a copy, so the row itself is unchanged.
    static std::string DumpItem(QTreeWidgetItem* item, int depth = 0)
    {
        std::string out(2 * static_cast<std::size_t>(depth), ' ');
        out += '"' + item->text(0).replace('\t', QStringLiteral("\\t")).toStdString() + "\"\n";
        for (int i = 0; i < item->childCount(); ++i)
            out += DumpItem(item->child(i), depth + 1);
        return out;
    }

    QString Status() const { return form->StatusPanel->text(); }

    // The row's rectangle starts to the right of its expand button, whose column is one
    // indentation wide. With an indentation of 20, a row starting at x = 20 has the middle of its
    // button at x = 10. The point is in viewport coordinates and is of use only while the row is
    // scrolled into view.
    QPoint ExpandButton(QTreeWidgetItem* item) const
    {
        const QRect row = form->TypeTree->visualItemRect(item);
        return {row.left() - form->TypeTree->indentation() / 2, row.center().y()};
    }

private slots:
    void init()
    {
        // The tests read row rectangles and menu positions, so each waits until the window is
        // really on the screen.
        form = std::make_unique<TMainForm>();
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    }

    void cleanup() { form.reset(); }

    void startsWithThreeClosedRootsAndShowItem()
    {
        form->activateWindow();
        // Getting the focus can give the tree a current row. The checks below make sure that this
        // neither selects a row nor changes the status line.
        form->TypeTree->setFocus();
        QTRY_VERIFY(form->TypeTree->hasFocus());

        QVERIFY(form->E4->isChecked());
        QVERIFY(!form->E3->isChecked());
        QCOMPARE(form->TypeTree->topLevelItemCount(), 3);
        for (int i = 0; i < 3; ++i) {
            QTreeWidgetItem* root = form->TypeTree->topLevelItem(i);
            QCOMPARE(root->text(0).toStdString(), RootItems[static_cast<std::size_t>(i)]);
            QVERIFY(!root->isExpanded());
            // The single child is the placeholder that gives a closed root its expand button.
            QCOMPARE(root->childCount(), 1);
        }
        QVERIFY(form->TypeTree->selectedItems().isEmpty());
        QCOMPARE(Status(), QStringLiteral("ShowItem"));
    }

    // "ShowItem" is shown as designed, but a screen reader reads the path of
    // the row the outline is on; once a row is selected, the shown path.
    void theStatusLineReadsAPathNotShowItem()
    {
        // Asks for the accessible name anew each time, because it follows the current row while
        // the visible text may stay the same.
        const auto read = [this] {
            return QAccessible::queryAccessibleInterface(form->StatusPanel)->text(QAccessible::Name);
        };
        QCOMPARE(read(), QStringLiteral("L."));
        // NoUpdate moves the current row without selecting it, the one state in which the shown
        // text and the read text differ.
        form->TypeTree->setCurrentItem(form->TypeTree->topLevelItem(1), 0, QItemSelectionModel::NoUpdate);
        QCOMPARE(Status(), QStringLiteral("ShowItem"));
        QCOMPARE(read(), QStringLiteral("S."));
        // From the second root the key moves to the third and selects it, and from then on both
        // texts come from the selection.
        QTest::keyClick(form->TypeTree, Qt::Key_Down);
        QCOMPARE(Status(), QStringLiteral("B."));
        QCOMPARE(read(), QStringLiteral("B."));
        QTest::keyClick(form->TypeTree, Qt::Key_Up);
        QCOMPARE(read(), QStringLiteral("S."));
    }

    void designSettings()
    {
        QCOMPARE(form->windowTitle(), QStringLiteral("Tervain v1.0"));
        QCOMPARE(AppIcon().availableSizes(),
                 (QList<QSize>{QSize(16, 16), QSize(32, 32), QSize(48, 48), QSize(64, 64)}));
        // The built-in pixels are the rendered bitmaps, to the bit.
        for (int size : {16, 32, 48, 64}) {
            // The directory macro has to be a string literal, as it is joined to the file name at
            // compile time. Both images are converted to one pixel format, so that the comparison
            // sees only differences in the pixels.
            const QImage rendered = QImage(QStringLiteral(TERVAIN_ICON_DIR "/tervain-%1.png").arg(size))
                                        .convertToFormat(QImage::Format_ARGB32_Premultiplied);
            QVERIFY(!rendered.isNull());
            QCOMPARE(AppIcon().pixmap(size).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied),
                     rendered);
        }
        QCOMPARE(form->objectName(), QStringLiteral("MainForm"));
        QCOMPARE(form->size(), QSize(376, 243));
        // Looks the parts up by object name, so renaming an object fails here even if the member
        // keeps its name.
        for (const char* name : {"TypeTree", "StatusBar1", "Panel1", "E3", "E4", "PopupMenu1"})
            QVERIFY2(form->findChild<QObject*>(QLatin1String(name)), name);
        QCOMPARE(form->findChild<QAction*>(QStringLiteral("Autor")), form->Autor);
        QCOMPARE(form->findChild<QAction*>(QStringLiteral("Email")), form->Email);

        QCOMPARE(form->TypeTree->indentation(), 20);
        QVERIFY(form->TypeTree->isHeaderHidden());
        QVERIFY(form->TypeTree->rootIsDecorated());
        QVERIFY(!form->TypeTree->isSortingEnabled());
        QCOMPARE(form->TypeTree->editTriggers(), QAbstractItemView::NoEditTriggers);
        QCOMPARE(form->TypeTree->font().pixelSize(), 13);
        QCOMPARE(form->TypeTree->palette().color(QPalette::Text), QColor(0, 128, 0));
        QCOMPARE(form->font().pixelSize(), 16);
        QCOMPARE(form->palette().color(QPalette::WindowText), QColor(0, 255, 0));

        QCOMPARE(form->Panel1->height(), 25);
        QCOMPARE(form->StatusBar1->height(), 25);
        // The bar's only panel is its last, and so spans the bar.
        QVERIFY(form->StatusPanel->width() > 250);
        QCOMPARE(form->StatusBar1->toolTip(), QStringLiteral("left click copies content to clipboard"));

        QCOMPARE(form->E3->text(), QStringLiteral("Eagle 3 only"));
        QCOMPARE(form->E4->text(), QStringLiteral("Eagle 4 only"));
        QCOMPARE(form->E3->toolTip(), QStringLiteral(" hide Eagle-4-entries if marked "));
        QCOMPARE(form->E4->toolTip(), QStringLiteral(" hide Eagle-3-entries if marked "));
        QCOMPARE(form->E3->geometry(), QRect(8, 4, 129, 17));
        QCOMPARE(form->E4->geometry(), QRect(176, 4, 129, 17));
        // Tests the Tab bit alone: the boxes must stay out of the Tab order, while focus by click
        // is left open.
        QVERIFY(!(form->E3->focusPolicy() & Qt::TabFocus));
        QVERIFY(!(form->E4->focusPolicy() & Qt::TabFocus));
        QCOMPARE(form->E3->font().pixelSize(), 13);
    }

    void expandsWithoutShowingPlaceholders_data()
    {
        // Each row names one way of opening a node. The test turns the word into events and
        // expects the same result from each.
        QTest::addColumn<QString>("how");
        QTest::newRow("expand button") << "button";
        QTest::newRow("double click") << "double";
        QTest::newRow("right arrow") << "right";
        QTest::newRow("plus key") << "plus";
    }

    void expandsWithoutShowingPlaceholders()
    {
        QFETCH(QString, how);
        QTreeWidgetItem* board = Item({"board(B) [UL_BOARD]"});
        QWidget* viewport = form->TypeTree->viewport();
        if (how == "button") {
            QTest::mouseClick(viewport, Qt::LeftButton, {}, ExpandButton(board));
        } else if (how == "double") {
            // The centre lies on the row's text and away from the button, so here it is the double
            // click that has to open the node.
            const QPoint center = form->TypeTree->visualItemRect(board).center();
            QTest::mouseClick(viewport, Qt::LeftButton, {}, center);
            QTest::mouseDClick(viewport, Qt::LeftButton, {}, center);
        } else {
            // Both keys act on the current row, so the board has to be made current first.
            form->TypeTree->setCurrentItem(board);
            QTest::keyClick(form->TypeTree, how == "right" ? Qt::Key_Right : Qt::Key_Plus);
        }

        QVERIFY(board->isExpanded());
        // The count holds for the starting state, with Eagle 4 only ticked. Another filter gives
        // other children.
        QCOMPARE(board->childCount(), 15);
        // The blank at the end stays where a version marker can follow. With neither box ticked,
        // the schematic's row of this kind reads "classes() [UL_CLASS] {E4 only}".
        QCOMPARE(board->child(5)->text(0), QStringLiteral("classes() [UL_CLASS] "));
        QCOMPARE(board->child(13)->text(0), QStringLiteral("texts()  [UL_TEXT]"));
        // Opening the node selects it too, even when only its button was clicked.
        QCOMPARE(Status(), QStringLiteral("B."));
        VerifyNoPlaceholderVisible();
    }

    void walkThroughBoardAndCopyAMember()
    {
        QTreeWidgetItem* board = Item({"board(B) [UL_BOARD]"});
        QTest::mouseClick(form->TypeTree->viewport(), Qt::LeftButton, {}, ExpandButton(board));
        QTreeWidgetItem* name = Item({"board(B) [UL_BOARD]", "name [string]"});
        QVERIFY(name);
        // A plain member gets no placeholder and so has no expand button.
        QCOMPARE(name->childCount(), 0);

        QTest::mouseClick(form->TypeTree->viewport(), Qt::LeftButton, {},
                          form->TypeTree->visualItemRect(name).center());
        QCOMPARE(Status(), QStringLiteral("B.name [string]"));

        QTest::mouseClick(form->StatusBar1, Qt::LeftButton, {}, QPoint(40, 12));
        // The status line shows the path and the type, but the copy ends before the type.
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("B.name"));
    }

    void statusClickBeforeAnySelectionCopiesShowItem()
    {
        // Puts a known text in the clipboard first, so that neither an earlier test's copy nor a
        // click without effect can pass for the expected result.
        QGuiApplication::clipboard()->setText(QStringLiteral("something else"));
        QTest::mouseClick(form->StatusBar1, Qt::LeftButton, {}, QPoint(300, 12));
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("ShowItem"));

        QGuiApplication::clipboard()->setText(QStringLiteral("untouched"));
        // The right button copies nothing.
        QTest::mouseClick(form->StatusBar1, Qt::RightButton, {}, QPoint(40, 12));
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("untouched"));
    }

    void collapsingMovesSelectionToTheNodeAndDiscardsTheSubtree()
    {
        QTreeWidgetItem* board = Item({"board(B) [UL_BOARD]"});
        board->setExpanded(true);
        QTreeWidgetItem* texts = Item({"board(B) [UL_BOARD]", "texts()  [UL_TEXT]"});
        texts->setExpanded(true);
        // Opening a node from code selects it just as a click does. A selected list keeps its "()"
        // in the path, whereas in the path of its member below it reads "texts".
        QCOMPARE(Status(), QStringLiteral("B.texts()  [UL_TEXT]"));
        form->TypeTree->setCurrentItem(Item({"board(B) [UL_BOARD]", "texts()  [UL_TEXT]", "x [int: u, origin]"}));
        QCOMPARE(Status(), QStringLiteral("B.texts.x [int: u, origin]"));

        // The expand button is found from the row's position on the screen, and after two
        // expansions in so low a window the board may have scrolled out of view.
        form->TypeTree->scrollToItem(board);
        QTest::mouseClick(form->TypeTree->viewport(), Qt::LeftButton, {}, ExpandButton(board));
        QVERIFY(!board->isExpanded());
        // The current row was inside the branch that closed, so the selection has to move to the
        // node itself before the rows go.
        QCOMPARE(Status(), QStringLiteral("B."));
        // The rows below the board have been replaced by a single placeholder. Pointers taken
        // before, such as texts, must not be used from here on.
        QCOMPARE(ChildTexts(board), QStringList{"dummy_zu"});

        QTest::mouseClick(form->TypeTree->viewport(), Qt::LeftButton, {}, ExpandButton(board));
        // Opening the node again builds its children anew, in the same number as the first time.
        QCOMPARE(board->childCount(), 15);
        VerifyNoPlaceholderVisible();
    }

    void versionBoxesExcludeEachOther_data()
    {
        QTest::addColumn<QStringList>("clicks");
        QTest::addColumn<bool>("e3");
        QTest::addColumn<bool>("e4");
        // The rows count from the starting state, in which E4 is ticked. A single click on E4
        // therefore leaves neither box ticked, while a click on E3 moves the tick across.
        QTest::newRow("start") << QStringList{} << false << true;
        QTest::newRow("tick E3") << QStringList{"E3"} << true << false;
        QTest::newRow("tick E3 then E4") << QStringList{"E3", "E4"} << false << true;
        QTest::newRow("untick E4") << QStringList{"E4"} << false << false;
        QTest::newRow("untick E4, tick E3") << QStringList{"E4", "E3"} << true << false;
        QTest::newRow("tick E3, untick E3") << QStringList{"E3", "E3"} << false << false;
    }

    void versionBoxesExcludeEachOther()
    {
        QFETCH(QStringList, clicks);
        for (const QString& box : clicks)
            QTest::mouseClick(box == "E3" ? form->E3 : form->E4, Qt::LeftButton);
        // QTEST compares with the value of the named column in the current row.
        QTEST(form->E3->isChecked(), "e3");
        QTEST(form->E4->isChecked(), "e4");
    }

    void filterAppliesToTheNextExpansionOnly()
    {
        QTreeWidgetItem* library = Item({"library(L) [UL_LIBRARY]"});
        library->setExpanded(true);
        QCOMPARE(library->childCount(), 9);

        QTest::mouseClick(form->E3, Qt::LeftButton);
        // Ticking a box does not touch nodes that are already open, so the nine rows stay.
        QCOMPARE(library->childCount(), 9);

        // Closing discards the rows and opening fills them under the boxes as they now stand: nine
        // children become the six listed below.
        library->setExpanded(false);
        library->setExpanded(true);
        QCOMPARE(ChildTexts(library),
                 (QStringList{"grid [UL_GRID]", "name [string]", "devices() [UL_DEVICE]",
                              "layers() [UL_LAYER]", "packages() [UL_PACKAGE]",
                              "symbols() [UL_SYMBOL]"}));
    }

    void aNodeThatEndsEmptyLosesItsExpandButton()
    {
        // The start has E4 ticked, so this click clears it. The schematic then opens with entries
        // of both versions, and the one for Eagle 4 carries its marker.
        QTest::mouseClick(form->E4, Qt::LeftButton); // neither box ticked
        QTreeWidgetItem* schematic = Item({"schematic(S) [UL_SCHEMATIC]"});
        schematic->setExpanded(true);
        QTreeWidgetItem* classes = Item({"schematic(S) [UL_SCHEMATIC]", "classes() [UL_CLASS] {E4 only}"});
        QVERIFY(classes);

        // The row was added while both versions showed and stays in the tree. Opening it under
        // Eagle 3 only finds nothing to add, and as the placeholder goes too, no button remains.
        QTest::mouseClick(form->E3, Qt::LeftButton);
        classes->setExpanded(true);
        QCOMPARE(classes->childCount(), 0);
        // The emptied node is selected on opening like any other, and keeps the marker it was
        // added with.
        QCOMPARE(Status(), QStringLiteral("S.classes() [UL_CLASS] {E4 only}"));
    }

    void asteriskOpensTheWholeSubtreeAsThePlainTreeDoes()
    {
        QTreeWidgetItem* schematic = Item({"schematic(S) [UL_SCHEMATIC]"});
        form->TypeTree->setCurrentItem(schematic);
        QElapsedTimer timer;
        timer.start();
        // Qt's tree view expands everything below the current row on this key, so the nodes that
        // are filled during the expansion have to be opened as well.
        QTest::keyClick(form->TypeTree, Qt::Key_Asterisk);
        // The time is printed for information and has no limit, so a slow machine does not fail
        // the test.
        qInfo("'*' on the schematic took %lld ms", static_cast<long long>(timer.elapsed()));

        // Builds the expected tree without widgets, from the same root items and the same filling
        // function, so the test needs no written list of rows.
        PlainTree plain;
        AddRootItems(plain);
        std::vector<PlainNode*> closed{plain.Root("schematic(S) [UL_SCHEMATIC]")};
        while (!closed.empty()) {
            PlainNode* node = closed.back();
            closed.pop_back();
            // The filter has to match the window's starting state, where only E4 is ticked. A
            // child that already has a child holds a placeholder and can be opened, so it goes on
            // the stack; plain members are left out. The loop ends when no closed node is left,
            // and the order of filling does not change the result.
            PopulateNode(*node, VersionFilter{false, true});
            for (const auto& child : node->Children())
                if (!child->Children().empty())
                    closed.push_back(child.get());
        }
        const std::string expected = Dump(*plain.Root("schematic(S) [UL_SCHEMATIC]"));
        QCOMPARE(DumpItem(schematic), expected);
        // The expansion stays below the current row: the other roots are not opened.
        QVERIFY(!Item({"library(L) [UL_LIBRARY]"})->isExpanded());
        VerifyNoPlaceholderVisible();

        // The selection ends on the last node the expansion filled.
        QVERIFY(form->TypeTree->currentItem() != schematic);
        // Exactly one row is selected, and it is the current one, although many nodes were filled
        // and selected on the way.
        QCOMPARE(form->TypeTree->selectedItems(), QList{form->TypeTree->currentItem()});
        QCOMPARE(Status().toStdString(),
                 BuildItemPath(AsTypeTreeItem(form->TypeTree->currentItem())));
    }

    void popupMenuOpensCentredOnTheClickWithAuthorAndMailItems()
    {
        QWidget* viewport = form->TypeTree->viewport();
        const QPoint click(150, 60);
        // The event is sent directly and must carry both positions itself: the one in the viewport
        // and the same point on the screen, against which the menu's place is checked below.
        QContextMenuEvent event(QContextMenuEvent::Mouse, click, viewport->mapToGlobal(click));
        QApplication::sendEvent(viewport, &event);
        QTRY_VERIFY(form->PopupMenu1->isVisible());

        const QList<QAction*> items = form->PopupMenu1->actions();
        // A minimum, so that items may be added after the fifth without failing the test. The ones
        // checked here have to keep their places.
        QVERIFY(items.size() >= 5);
        QCOMPARE(items[0], form->Autor);
        QVERIFY(items[2]->isSeparator());
        QCOMPARE(items[3], form->CopyPath);
        QCOMPARE(items[3]->text(), QStringLiteral("Copy path"));
        QCOMPARE(items[3]->shortcut(), QKeySequence(QKeySequence::Copy));
        QCOMPARE(items[4], form->CopyAsCode);
        QCOMPARE(items[4]->text(), QStringLiteral("Copy as code"));
        QCOMPARE(items[4]->shortcut(), QKeySequence(QStringLiteral("Ctrl+Shift+C")));
        QCOMPARE(items[0]->text(), QStringLiteral("Author: ") + AuthorAddress());
        QCOMPARE(items[1]->text(), QStringLiteral("thanks for any comment...  (-> mailto)"));
        const QRect menu = form->PopupMenu1->geometry();
        // One pixel of play, since the middle of a menu of even width falls between two pixels.
        QVERIFY2(qAbs(menu.center().x() - viewport->mapToGlobal(click).x()) <= 1,
                 qPrintable(QStringLiteral("menu centre %1").arg(menu.center().x())));
        QCOMPARE(menu.top(), viewport->mapToGlobal(click).y());
        // A click leaves the choice to the pointer.
        QTest::qWait(50);
        QCOMPARE(form->PopupMenu1->activeAction(), nullptr);

        UrlCatcher catcher;
        // With the handler in place, a mail link opened by mistake would land in the catcher and
        // be noticed. It is removed again before the checks, because the catcher is a local
        // object.
        QDesktopServices::setUrlHandler(QStringLiteral("mailto"), &catcher, "open");
        QGuiApplication::clipboard()->setText(QStringLiteral("untouched"));
        form->Autor->trigger();
        QDesktopServices::unsetUrlHandler(QStringLiteral("mailto"));
        // The author item only shows text: triggering it opens no link, selects nothing and copies
        // nothing.
        QVERIFY(catcher.urls.isEmpty());
        QCOMPARE(Status(), QStringLiteral("ShowItem"));
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("untouched"));
        form->PopupMenu1->close();
    }

    void copyKeysAndItems_data()
    {
        QTest::addColumn<QStringList>("select");
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("copied");
        // What a screen reader hears of it.
        QTest::addColumn<QString>("said");
        // The column "select" holds the texts from the root down to the row to select, and an
        // empty list selects nothing. "how" is a key sequence, the word "status" for a click on
        // the status line, or an action's object name.
        const QStringList drill{"board(B) [UL_BOARD]", "signals() [UL_SIGNAL]", "vias() [UL_VIA]", "drill [int: u]"};
        // Each list above the member becomes a loop around the next, so drill, below board,
        // signals and vias, stands three levels deep. The innermost variable, V, is the one its
        // expression starts from.
        const QString code = "board(B) {\n"
                             "  B.signals(S) {\n"
                             "    S.vias(V) {\n"
                             "      printf(\"%f mm\\n\", u2mm(V.drill));\n"
                             "    }\n"
                             "  }\n"
                             "}\n";
        const QString path = "Copied B.signals.vias.drill";
        const QString nothing = "Nothing to copy: no row is selected";
        QTest::newRow("Ctrl+C") << drill << "Ctrl+C" << "B.signals.vias.drill" << path;
        QTest::newRow("Copy path item") << drill << "CopyPath" << "B.signals.vias.drill" << path;
        QTest::newRow("Ctrl+Shift+C") << drill << "Ctrl+Shift+C" << code << "Copied code for B.signals.vias.drill";
        QTest::newRow("Copy as code item") << drill << "CopyAsCode" << code << "Copied code for B.signals.vias.drill";
        // With nothing selected, the keys and items leave the clipboard as it was and say why. A
        // click on the status line differs: it copies the text shown there, "ShowItem".
        QTest::newRow("Ctrl+C before any selection") << QStringList{} << "Ctrl+C" << "untouched" << nothing;
        QTest::newRow("Copy path item before any selection") << QStringList{} << "CopyPath" << "untouched" << nothing;
        QTest::newRow("Ctrl+Shift+C with nothing selected") << QStringList{} << "Ctrl+Shift+C" << "untouched" << nothing;
        QTest::newRow("Copy as code item with nothing selected") << QStringList{} << "CopyAsCode" << "untouched" << nothing;
        QTest::newRow("Ctrl+C on a root") << QStringList{"board(B) [UL_BOARD]"} << "Ctrl+C" << "B." << "Copied B.";
        QTest::newRow("status line click before any selection") << QStringList{} << "status" << "ShowItem" << "Copied ShowItem";
        QTest::newRow("status line click on a member") << drill << "status" << "B.signals.vias.drill" << path;
        // Two blanks, or a tab, before the type: the path ends at the "()" all the same.
        const QStringList texts{"board(B) [UL_BOARD]", "texts()  [UL_TEXT]"};
        const QStringList pinrefs{"schematic(S) [UL_SCHEMATIC]", "nets() [UL_NET]", "segments() [UL_SEGMENT]",
                                  "pinrefs()\t[UL_PINREF]"};
        QTest::newRow("Ctrl+C on a list with two blanks") << texts << "Ctrl+C" << "B.texts()" << "Copied B.texts()";
        QTest::newRow("status line click on a list with two blanks") << texts << "status" << "B.texts()" << "Copied B.texts()";
        QTest::newRow("Ctrl+C on a list with a tab") << pinrefs << "Ctrl+C" << "S.nets.segments.pinrefs()" << "Copied S.nets.segments.pinrefs()";
        QTest::newRow("status line click on a list with a tab") << pinrefs << "status" << "S.nets.segments.pinrefs()" << "Copied S.nets.segments.pinrefs()";
    }

    void copyKeysAndItems()
    {
        QFETCH(QStringList, select);
        QFETCH(QString, how);
        // Opens the ancestors from the root down, each being in the tree only once the one above
        // is open. For drill, with four texts, these are board, signals and vias. An empty list
        // opens nothing, and that keeps the selection empty, since opening a node would select it.
        for (qsizetype depth = 1; depth < select.size(); ++depth)
            Item(select.first(depth))->setExpanded(true);
        if (!select.isEmpty())
            form->TypeTree->setCurrentItem(Item(select));
        QGuiApplication::clipboard()->setText(QStringLiteral("untouched"));
        // Starts listening after the set-up, so that only the notices of the copy itself are
        // heard.
        const HeardNotices heard;
        if (how.startsWith("Ctrl"))
            QTest::keySequence(form->TypeTree, QKeySequence(how));
        else if (how == "status")
            QTest::mouseClick(form->StatusBar1, Qt::LeftButton, {}, QPoint(40, 12));
        else
            form->findChild<QAction*>(how)->trigger();
        QTEST(QGuiApplication::clipboard()->text(), "copied");
        QFETCH(QString, said);
        // Compares the whole list: one action must give exactly one notice.
        QCOMPARE(heard.Texts(), QStringList{said});
    }

    // A selected object member copies what opening it would show under the
    // boxes as they stand at the copy, not as they stood when it was added.
    void copyAsCodeOfAnObjectFollowsTheBoxes_data()
    {
        QTest::addColumn<QStringList>("clicks");
        QTest::addColumn<QStringList>("diameters");
        QTest::addColumn<QStringList>("shapes");
        // The two versions name the same member differently: Eagle 4's diameter and shape take a
        // layer index and Eagle 3's do not. The rest of the expected code is the same in each row.
        const QString eagle3 = "      printf(\"%f mm\\n\", u2mm(C.pad.diameter));\n";
        const QString eagle4 = "      printf(\"%f mm\\n\", u2mm(C.pad.diameter[LAYER_TOP]));\n";
        const QString shape3 = "      printf(\"%d\\n\", C.pad.shape);\n";
        const QString shape4 = "      printf(\"%d\\n\", C.pad.shape[LAYER_TOP]);\n";
        QTest::newRow("Eagle 4 only") << QStringList{} << QStringList{eagle4} << QStringList{shape4};
        QTest::newRow("Eagle 3 only") << QStringList{"E3"} << QStringList{eagle3} << QStringList{shape3};
        // With neither box ticked both forms are expected, Eagle 3's first.
        QTest::newRow("neither") << QStringList{"E4"} << QStringList{eagle3, eagle4}
                                 << QStringList{shape3, shape4};
    }

    void copyAsCodeOfAnObjectFollowsTheBoxes()
    {
        QFETCH(QStringList, clicks);
        QFETCH(QStringList, diameters);
        QFETCH(QStringList, shapes);
        const QStringList pad{"library(L) [UL_LIBRARY]", "packages() [UL_PACKAGE]",
                              "contacts() [UL_CONTACT]", "pad [UL_PAD]"};
        // Opens the three levels above pad but not pad itself, so its members are not in the tree
        // when they are copied.
        for (qsizetype depth = 1; depth < pad.size(); ++depth)
            Item(pad.first(depth))->setExpanded(true);
        form->TypeTree->setCurrentItem(Item(pad));
        // Clicked after the row was selected. Code made from the filter in force when pad was
        // added would give the Eagle 4 lines in each row of the table.
        for (const QString& box : clicks)
            QTest::mouseClick(box == "E3" ? form->E3 : form->E4, Qt::LeftButton);
        QTest::keySequence(form->TypeTree, QKeySequence(QStringLiteral("Ctrl+Shift+C")));
        QCOMPARE(QGuiApplication::clipboard()->text(),
                 "library(L) {\n"
                 "  L.packages(P) {\n"
                 "    P.contacts(C) {\n" +
                     diameters.join("") +
                     "      printf(\"%f mm\\n\", u2mm(C.pad.drill));\n"
                     "      printf(\"%s\\n\", C.pad.name);\n" +
                     shapes.join("") +
                     "      printf(\"%s\\n\", C.pad.signal);\n"
                     "      printf(\"%f mm\\n\", u2mm(C.pad.x));\n"
                     "      printf(\"%f mm\\n\", u2mm(C.pad.y));\n"
                     "    }\n"
                     "  }\n"
                     "}\n");
    }

    void rightClickLeavesTheSelectionAlone()
    {
        QTreeWidgetItem* schematic = Item({"schematic(S) [UL_SCHEMATIC]"});
        QTest::mouseClick(form->TypeTree->viewport(), Qt::RightButton, {},
                          form->TypeTree->visualItemRect(schematic).center());
        // Nothing was selected before, so a right press that selected the row under it would show
        // in both checks.
        QVERIFY(form->TypeTree->selectedItems().isEmpty());
        QCOMPARE(Status(), QStringLiteral("ShowItem"));
    }

    void mailLinkTextIsExact()
    {
        // This is the readable form, with plain blanks. They become %20 only when the link is
        // handed over, as the next test shows.
        QCOMPARE(MailLinkText(QStringLiteral("a.b@c.org")),
                 QStringLiteral("mailto:a.b@c.org?subject=Tervain-Response&body=Hi Dovric, this is my comment:"));
    }

    // Where xdg-open is found, it is run and its exit status decides; without
    // it the link goes through Qt's desktop services (caught here).
    void mailLinkReachesTheDesktopOrNamesTheAddress_data()
    {
        QTest::addColumn<QString>("launcher");
        QTest::addColumn<bool>("handled");
        QTest::addColumn<bool>("box");
        QTest::newRow("xdg-open succeeds") << "exit 0" << true << false;
        QTest::newRow("xdg-open fails") << "exit 1" << true << true;
        QTest::newRow("no xdg-open, desktop takes it") << "" << true << false;
        QTest::newRow("no xdg-open, nothing takes it") << "" << false << true;
    }

    void mailLinkReachesTheDesktopOrNamesTheAddress()
    {
        QFETCH(QString, launcher);
        QFETCH(bool, handled);
        QFETCH(bool, box);
        // This folder becomes the whole of PATH, so an xdg-open installed on the machine is not
        // found and the test starts no real mail program.
        QTemporaryDir bin;
        const QString record = bin.filePath(QStringLiteral("args"));
        if (!launcher.isEmpty()) {
            QFile stub(bin.filePath(QStringLiteral("xdg-open")));
            QVERIFY(stub.open(QIODevice::WriteOnly));
            // The script records the number of its arguments and the first of them, then exits as
            // the row says. It names its shell by full path and uses printf, which common shells
            // have built in, so it runs although PATH leads nowhere else.
            stub.write(QStringLiteral("#!/bin/sh\nprintf '%s\\n' \"$#:$1\" > '%1'\n%2\n")
                           .arg(record, launcher)
                           .toUtf8());
            // Closed before it is run: this writes out the buffered text, and Linux refuses to
            // execute a file that is still open for writing.
            stub.close();
            stub.setPermissions(stub.permissions() | QFileDevice::ExeOwner);
        }
        const QByteArray path = qgetenv("PATH");
        qputenv("PATH", bin.path().toUtf8());
        UrlCatcher catcher;
        if (handled && launcher.isEmpty())
            QDesktopServices::setUrlHandler(QStringLiteral("mailto"), &catcher, "open");
        const HeardNotices heard;
        form->Email->trigger();
        QCOMPARE(heard.Texts().value(0), QStringLiteral("Starting the mail program"));
        QDesktopServices::unsetUrlHandler(QStringLiteral("mailto"));
        qputenv("PATH", path);

        // The blanks are encoded, while commas and colons stay as they are.
        const QString encoded = QStringLiteral("mailto:") + AuthorAddress()
                                + "?subject=Tervain-Response&body=Hi%20Dovric,%20this%20is%20my%20comment:";
        if (!launcher.isEmpty()) {
            // The script runs as a process of its own, so its file may not exist yet or may still
            // be empty. Either gives an empty string, and the comparison below tries again.
            const auto recorded = [&record] {
                QFile args(record);
                return args.open(QIODevice::ReadOnly) ? QString::fromUtf8(args.readAll()).trimmed() : QString();
            };
            // The "1:" in front shows that the link arrived as one argument and was not split.
            QTRY_COMPARE(recorded(), "1:" + encoded);
        } else if (handled) {
            QCOMPARE(catcher.urls.size(), 1);
            QCOMPARE(catcher.urls[0].toString(QUrl::FullyEncoded), encoded);
            // Decoded again, the query gives back the text as it was written.
            QCOMPARE(catcher.urls[0].query(QUrl::FullyDecoded),
                     QStringLiteral("subject=Tervain-Response&body=Hi Dovric, this is my comment:"));
        }
        if (box) {
            // The failure may be known only after the launcher has ended, so the box is waited
            // for. It is looked up as a child of the window.
            QTRY_VERIFY(form->findChild<QMessageBox*>());
            QVERIFY(form->findChild<QMessageBox*>()->text().contains(AuthorAddress()));
        } else {
            // Long enough for a launcher's exit to have been reported.
            QTest::qWait(300);
            QVERIFY(!form->findChild<QMessageBox*>());
        }
    }
};

// Runs the slots under a QApplication. A slot whose name ends in _data fills the table for the
// test of the same name and is not run as a test itself.
QTEST_MAIN(MainFormTest)
#include "MainFormTest.moc"

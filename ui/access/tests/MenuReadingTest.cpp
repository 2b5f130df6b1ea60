// The popup menu as a screen reader meets it: the keyboard visits every
// item, disabled ones included, and each item offers its key.

#include "BackForward.h"
#include "FindBox.h"
#include "FormTest.h"
#include "Main.h"

#include <QAccessible>
#include <QAction>
#include <QMenu>
#include <QTest>

using namespace tervain;

namespace {

class MenuReadingTest : public FormTest {
    Q_OBJECT

    QMenu* OpenMenu()
    {
        QMenu* menu = form->PopupMenu1;
        menu->popup(form->TypeTree->mapToGlobal(QPoint(40, 40)));
        if (!QTest::qWaitForWindowExposed(menu))
            return nullptr;
        menu->setActiveAction(menu->actions().constFirst());
        return menu;
    }

    QAccessibleInterface* ItemFor(QMenu* menu, QAction* action)
    {
        QAccessibleInterface* list = QAccessible::queryAccessibleInterface(menu);
        return list ? list->child(static_cast<int>(menu->actions().indexOf(action))) : nullptr;
    }

private slots:
    void init() { OpenForm(); }
    void cleanup() { form.reset(); }

    // Up from the first item wraps to the last, Forward, disabled in a
    // fresh window; Enter on it does nothing.
    void theKeyboardReachesDisabledItems()
    {
        QMenu* menu = OpenMenu();
        QVERIFY(menu);
        QVERIFY(!form->Navigation->Forward->isEnabled());
        QTest::keyClick(menu, Qt::Key_Up);
        QCOMPARE(menu->activeAction(), form->Navigation->Forward);
        QTest::keyClick(menu, Qt::Key_Up);
        QCOMPARE(menu->activeAction(), form->Navigation->Back);
        QTest::keyClick(menu, Qt::Key_Return);
        QVERIFY(menu->isVisible());
        QVERIFY(form->TypeTree->selectedItems().isEmpty());
        menu->close();
    }

    // Readers take an item's key from the second part of its binding
    // ("mnemonic;key path;accelerator", or two parts without a path).
    void eachItemTellsItsKey_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("binding");
        QTest::addColumn<bool>("disabled");
        QTest::newRow("Copy path") << "CopyPath" << "Copy path" << ";Ctrl+C" << false;
        QTest::newRow("Copy as code") << "CopyAsCode" << "Copy as code" << ";Ctrl+Shift+C" << false;
        QTest::newRow("Find") << "Find" << "Find..." << ";Ctrl+F" << false;
        QTest::newRow("Back") << "Back" << "Back" << ";Alt+Left" << true;
        QTest::newRow("Forward") << "Forward" << "Forward" << ";Alt+Right" << true;
        QTest::newRow("the mail link, without a key") << "Email" << "thanks for any comment...  (-> mailto)"
                                                      << "" << false;
    }

    void eachItemTellsItsKey()
    {
        QFETCH(QString, item);
        QMenu* menu = OpenMenu();
        QVERIFY(menu);
        auto* action = form->findChild<QAction*>(item);
        QVERIFY(action);
        QAccessibleInterface* read = ItemFor(menu, action);
        QVERIFY(read);
        QCOMPARE(read->role(), QAccessible::MenuItem);
        QTEST(read->text(QAccessible::Name), "name");
        QTEST(bool(read->state().disabled), "disabled");
        QAccessibleActionInterface* actions = read->actionInterface();
        QVERIFY(actions);
        QTEST(actions->keyBindingsForAction(QAccessibleActionInterface::pressAction()).join(QLatin1Char(';')),
              "binding");
        // Counted among the menu's items where the menu says it stands.
        QCOMPARE(QAccessible::queryAccessibleInterface(menu)->indexOfChild(read),
                 static_cast<int>(menu->actions().indexOf(action)));
        menu->close();
    }

    // Through the reader's own action, an enabled item does what it does.
    void pressingAnItemTriggersIt()
    {
        QMenu* menu = OpenMenu();
        QVERIFY(menu);
        QAccessibleInterface* find = ItemFor(menu, form->Find);
        QVERIFY(find);
        find->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QTRY_VERIFY(form->Finder && form->Finder->isVisible());
        menu->close();
    }
};

} // namespace

QTEST_MAIN(MenuReadingTest)
#include "MenuReadingTest.moc"

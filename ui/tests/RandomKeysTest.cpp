// Random key presses and box clicks in the real window, checked after every
// step against the outline model: status text, visible rows, selection, boxes.

#include "Main.h"
#include "OutlineModel.h"
#include "VisibleRows.h"

#include <QCheckBox>
#include <QLabel>
#include <QStyle>
#include <QTest>
#include <QTreeWidget>

#include <random>

using namespace tervain;
using model::Path;

namespace {

// What the tree view's keys do, as seen by a user, applied to the model.
struct WindowModel {
    // Open flags, the selected row, both boxes and the status text are read from here by
    // VerifySame; only the cursor is kept beside it.
    model::Outline outline = model::Outline::Start();
    // Gaining focus makes the first row current without selecting it.
    Path current{0};
    // Set from the window's own style in each session, because whether Right enters an open node
    // and Left leaves a closed one depends on it.
    bool arrowsNavigateIntoChildren = false;

    void Home() { MoveTo(outline.Visible().front()); }

    // Needs current to be among the visible rows: a missing path would give at == rows.size(), and
    // either direction would then land on the last row.
    void Step(int offset)
    {
        const std::vector<Path> rows = outline.Visible();
        const auto at = std::find(rows.begin(), rows.end(), current) - rows.begin();
        // The arithmetic is signed so that Up on row 0 gives -1, which clamps to 0 instead of
        // wrapping. MoveTo then sees the same path and selects nothing.
        const auto next = std::clamp<std::ptrdiff_t>(at + offset, 0, std::ssize(rows) - 1);
        MoveTo(rows[static_cast<std::size_t>(next)]);
    }

    void Right()
    {
        model::Node& node = outline.At(current);
        if (!node.open && !node.children.empty())
            outline.Open(current);
        else if (arrowsNavigateIntoChildren && node.open && !node.children.empty())
            MoveTo(Child(current, 0));
    }

    void Left()
    {
        model::Node& node = outline.At(current);
        // The open state is tested first, so Left on an open node only closes it; going up to the
        // parent takes a second press.
        if (node.open) {
            outline.Close(current);
        } else if (arrowsNavigateIntoChildren && current.size() > 1) {
            // Dropping the last index gives the parent: {0, 2, 1} becomes {0, 2}. The size check
            // keeps a root such as {0} from turning into an empty path.
            MoveTo(Path(current.begin(), current.end() - 1));
        }
    }

    // Toggles in place, so the cursor stays on its row; a closed node without children is left
    // alone.
    void Return()
    {
        const model::Node& node = outline.At(current);
        if (node.open)
            outline.Close(current);
        else if (!node.children.empty())
            outline.Open(current);
    }

    // Selects the current row; never deselects it.
    void CtrlSpace() { outline.Select(current); }

    // '*': fill every closed node below in pre-order, then open them all.
    void Asterisk()
    {
        // An explicit stack replaces recursion. It holds paths rather than Node references, so
        // each node is looked up afresh after Open has worked on the outline.
        std::vector<Path> pending{current};
        std::vector<Path> subtree;
        while (!pending.empty()) {
            const Path path = pending.back();
            pending.pop_back();
            subtree.push_back(path);
            model::Node& node = outline.At(path);
            if (!node.open && !node.children.empty()) {
                outline.Open(path);
                // Assigned directly rather than through MoveTo, which would also call Select. The
                // cursor ends on the last node opened here, or stays put if none was.
                current = path;
            }
            // Children are counted after Open and pushed last to first: with three, 2, 1, 0 go on
            // the stack and 0 comes off first, which gives pre-order.
            for (std::size_t i = outline.At(path).children.size(); i-- > 0;)
                pending.push_back(Child(path, i));
        }
        // Flags are set directly, without another Open call. A node that turned out to have no
        // children ends closed, even if it was opened above.
        for (const Path& path : subtree)
            outline.At(path).open = !outline.At(path).children.empty();
    }

private:
    static Path Child(Path path, std::size_t index)
    {
        path.push_back(index);
        return path;
    }

    // The view selects only when the cursor really moves.
    void MoveTo(const Path& path)
    {
        if (path == current)
            return;
        current = path;
        outline.Select(path);
    }
};

} // namespace

// Drives one real window and one WindowModel with the same input, and compares them after each
// step.
class RandomKeysTest : public QObject {
    Q_OBJECT

    static int Depth(QTreeWidgetItem* item)
    {
        // A root has depth 0 while its path has one index, hence the + 1 where VerifySame
        // compares: path {0, 2} has size 2 and depth 1.
        int depth = 0;
        for (; item->parent(); item = item->parent())
            ++depth;
        return depth;
    }

    // A failed check returns from this function only, so callers must test currentTestFailed()
    // afterwards. The steps text puts the whole key history into most failure messages.
    static void VerifySame(const TMainForm& form, const WindowModel& expected, const QString& steps)
    {
        QVERIFY2(form.StatusPanel->text().toStdString() == expected.outline.status,
                 qPrintable(steps + ": status [" + form.StatusPanel->text() + "], expected ["
                            + QString::fromStdString(expected.outline.status) + "]"));
        QCOMPARE(form.E3->isChecked(), expected.outline.eagle3Only);
        QCOMPARE(form.E4->isChecked(), expected.outline.eagle4Only);
        QVERIFY(!(form.E3->isChecked() && form.E4->isChecked()));

        const QList<QTreeWidgetItem*> rows = VisibleRows(form.TypeTree);
        const std::vector<Path> expectedRows = expected.outline.Visible();
        // Equal sizes are required before the loop, which uses one index for both lists.
        QVERIFY2(rows.size() == std::ssize(expectedRows), qPrintable(steps));
        for (qsizetype i = 0; i < rows.size(); ++i) {
            const Path& path = expectedRows[static_cast<std::size_t>(i)];
            const std::string& text = expected.outline.At(path).text;
            QVERIFY2(!model::IsPlaceholderText(text), qPrintable(steps));
            QVERIFY2(rows[i]->text(0).toStdString() == text && Depth(rows[i]) + 1 == std::ssize(path),
                     qPrintable(steps + " row " + QString::number(i)));
            QVERIFY2(rows[i]->isSelected() == (expected.outline.selected == path), qPrintable(steps));
            QVERIFY2(rows[i]->isExpanded() == expected.outline.At(path).open,
                     qPrintable(steps + " open state of row " + QString::number(i)));
            if (expected.current == path)
                QVERIFY2(form.TypeTree->currentItem() == rows[i], qPrintable(steps + " current"));
        }
        // The loop sees visible rows only; this count also catches a selected row hidden inside a
        // closed node.
        QCOMPARE(form.TypeTree->selectedItems().size(), expected.outline.selected ? 1 : 0);
    }

private slots:
    void randomKeysAndBoxesMatchTheModel()
    {
        const unsigned seed = qEnvironmentVariableIsSet("TERVAIN_SEED")
                                  ? qEnvironmentVariableIntValue("TERVAIN_SEED")
                                  : std::random_device{}();
        const int sessions = qEnvironmentVariableIsSet("TERVAIN_SESSIONS")
                                 ? qEnvironmentVariableIntValue("TERVAIN_SESSIONS")
                                 : 60;
        qInfo("seed %u (TERVAIN_SEED repeats it), %d sessions", seed, sessions);
        // One generator runs through all sessions, so a later session depends on the draws before
        // it: repeating a failure means running from the first session again. The distributions
        // may also differ between standard libraries for the same seed.
        std::mt19937 random(seed);
        long steps = 0;

        for (int session = 0; session < sessions; ++session) {
            TMainForm form;
            form.show();
            QVERIFY(QTest::qWaitForWindowExposed(&form));
            form.activateWindow();
            form.TypeTree->setFocus();
            // Activation arrives through the event loop, so focus is awaited; the model's starting
            // cursor on the first row holds only once the tree has it.
            QTRY_VERIFY(form.TypeTree->hasFocus());

            WindowModel expected;
            expected.arrowsNavigateIntoChildren = form.TypeTree->style()->styleHint(
                QStyle::SH_ItemView_ArrowKeysNavigateIntoChildren, nullptr, form.TypeTree);
            QString log = QStringLiteral("focus");
            // Checks the starting state, so that a mismatch there is not blamed on the first key.
            VerifySame(form, expected, log);
            if (QTest::currentTestFailed())
                return;

            const int length = std::uniform_int_distribution(1, 50)(random);
            for (int step = 0; step < length; ++step, ++steps) {
                // '*' is rarer: it can open thousands of rows at once.
                switch (std::discrete_distribution({4, 4, 4, 5, 1, 1, 2, 2, 2, 1})(random)) {
                // The weights add up to 26: Right comes 5 times in 26, '*' once. Each case sends
                // the input to the window, applies it to the model and logs it, and all three must
                // agree.
                case 0: QTest::keyClick(form.TypeTree, Qt::Key_Up); expected.Step(-1); log += " Up"; break;
                case 1: QTest::keyClick(form.TypeTree, Qt::Key_Down); expected.Step(1); log += " Down"; break;
                case 2: QTest::keyClick(form.TypeTree, Qt::Key_Left); expected.Left(); log += " Left"; break;
                case 3: QTest::keyClick(form.TypeTree, Qt::Key_Right); expected.Right(); log += " Right"; break;
                case 4: QTest::keyClick(form.TypeTree, Qt::Key_Home); expected.Home(); log += " Home"; break;
                case 5: QTest::keyClick(form.TypeTree, Qt::Key_Asterisk); expected.Asterisk(); log += " *"; break;
                case 6: QTest::mouseClick(form.E3, Qt::LeftButton); expected.outline.ClickBox(3); log += " E3"; break;
                case 7: QTest::mouseClick(form.E4, Qt::LeftButton); expected.outline.ClickBox(4); log += " E4"; break;
                case 8: QTest::keyClick(form.TypeTree, Qt::Key_Return); expected.Return(); log += " Return"; break;
                default: QTest::keyClick(form.TypeTree, Qt::Key_Space, Qt::ControlModifier); expected.CtrlSpace(); log += " Ctrl+Space"; break;
                }
                VerifySame(form, expected, log);
                // Stops at the first mismatch, because after it the window and the model would no
                // longer start a step from the same state.
                if (QTest::currentTestFailed())
                    return;
            }
        }
        qInfo("%ld steps checked", steps);
    }
};

QTEST_MAIN(RandomKeysTest)
#include "RandomKeysTest.moc"

// The find box's result list as the user sees it: every result reachable,
// none hidden under a scroll bar, and readable under any desktop palette.

#include "Contrast.h"
#include "FindTest.h"
#include "Main.h"

#include <QApplication>
#include <QHash>
#include <QIdentityProxyModel>
#include <QLabel>
#include <QScrollBar>
#include <QSet>

#include <algorithm>

using namespace tervain;

namespace {

// Notes which rows the view asks the text of.
class WrittenRows final : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    // The proxy sits between the view and its real model and passes each request on unchanged.
    // Only the display role is noted, so questions about other roles, such as size or the longest
    // row, leave no trace.
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (role == Qt::DisplayRole)
            written.insert(index.row());
        return QIdentityProxyModel::data(index, role);
    }

    // Mutable because data() is const and still has to record. A set, so a row drawn several times
    // counts once.
    mutable QSet<int> written;
};

// The colour covering most of the image: its ground.
QColor Ground(const QImage& image)
{
    // Counts each exact colour, so smoothed glyph edges split into many small counts while the
    // flat ground piles up in one.
    QHash<QRgb, int> counts;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            ++counts[image.pixel(x, y)];
    }
    // Zero need not be in the image. The lookup below then yields a count of 0, and the first
    // colour visited takes its place. An empty image leaves 0, which comes out as black.
    QRgb most = 0;
    for (auto count = counts.cbegin(); count != counts.cend(); ++count) {
        if (count.value() > counts.value(most))
            most = count.key();
    }
    return QColor(most);
}

// The strongest contrast any pixel makes with the ground: for text, what
// its glyphs reach where they are solid.
double StrongestContrast(const QImage& image, const QColor& ground)
{
    // Starting at 1 means the result never drops below 1, not even for an empty image. The ground
    // is passed in, so a small crop can be measured against the colour of the whole widget.
    double strongest = 1;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            strongest = std::max(strongest, Contrast(image.pixelColor(x, y), ground));
    }
    return strongest;
}

} // namespace

// Drives the find box through key presses sent to its entry, then checks the list, the form and
// grabbed images. Each data row gets a form of its own from init(), and cleanup() takes it away
// again, so no query or palette carries over.
class FindListTest : public FindTest {
    Q_OBJECT

    QPalette desktop_;

    // All rows a user sees between the list's top and its sideways scroll
    // bar, whole.
    bool RowShownWhole(int row) const
    {
        // QRect::bottom() is the last row of pixels inside, on both sides of the comparison. In a
        // viewport 100 high it is 99: a row 16 high fits at top 84 but not at 85. Left and right
        // are not checked, as a long line may run on sideways.
        const QRect rect = RowRect(row);
        return rect.top() >= 0 && rect.bottom() <= Results()->viewport()->rect().bottom();
    }

    // Not a slot, so Qt Test doesn't run it as a test. The message gives both the measured and the
    // needed contrast.
    void VerifyReadable(const QString& what, double text, double needed)
    {
        QVERIFY2(text >= needed, qPrintable(QStringLiteral("%1: contrast %2, needs %3").arg(what).arg(text).arg(needed)));
    }

private slots:
    // Runs once before the first test, while the palette is still the desktop's own, so that
    // cleanup() can put it back.
    void initTestCase() { desktop_ = QApplication::palette(); }

    void init() { OpenForm(); }

    void cleanup()
    {
        // The form goes before the palette is restored, so the change doesn't reach a form that is
        // finished with. The palette belongs to the whole application and would otherwise stay
        // dark for later tests.
        form.reset();
        QApplication::setPalette(desktop_);
    }

    void noResultUnderAScrollBar_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QSize>("client");
        // Whether the horizontal bar is expected. It depends on the length of the lines and not on
        // their number: at the same wide size "drill" needs none and "noch nicht" does.
        QTest::addColumn<bool>("sideways");
        const QSize designed(376, 243);
        const QSize wide(900, 600);
        QTest::newRow("one long result, designed size") << QStringLiteral("ylongoct") << designed << true;
        QTest::newRow("one long result, wide") << QStringLiteral("ylongoct") << wide << false;
        QTest::newRow("long query, designed size") << QString(40, 'q') << designed << true;
        QTest::newRow("very long query, wide") << QString(120, 'q') << wide << true;
        QTest::newRow("ten results, wide") << QStringLiteral("magenta") << wide << false;
        QTest::newRow("more results than room, designed size") << QStringLiteral("drill") << designed << true;
        QTest::newRow("more results than room, wide") << QStringLiteral("drill") << wide << false;
        QTest::newRow("more and longer results than room, wide") << QStringLiteral("noch nicht") << wide << true;
    }

    void noResultUnderAScrollBar()
    {
        QFETCH(QString, query);
        QFETCH(QSize, client);
        QFETCH(bool, sideways);
        form->resize(client);
        Find(query);
        // Lets pending layout and show events run before bars and geometry are read.
        QApplication::processEvents();
        QCOMPARE(Results()->horizontalScrollBar()->isVisible(), sideways);
        const QRect area = form->TypeTree->geometry();
        const QRect box = form->Finder->geometry();
        QVERIFY(area.contains(box));
        // A box shorter than the tree's area still had room to grow, so it must show all its rows
        // at once, without a vertical bar. Only a box of full height may scroll.
        if (box.height() < area.height()) {
            QVERIFY(!Results()->verticalScrollBar()->isVisible());
            for (int row = 0; row < Rows(); ++row)
                QVERIFY2(RowShownWhole(row), qPrintable(Line(row)));
        } else {
            // The list scrolls; the last result still comes up above the bar.
            QVERIFY(Results()->verticalScrollBar()->isVisible());
            // The key goes to the entry, not to the list, and must still move the list's current
            // row.
            QTest::keyClick(form->Finder->Entry, Qt::Key_End, Qt::ControlModifier);
            QCOMPARE(Results()->CurrentRow(), Rows() - 1);
            QVERIFY(RowShownWhole(Rows() - 1));
        }
    }

    void everyResultCanBeReached_data()
    {
        // A key sequence serves here as a plain list of keys to press one after another.
        QTest::addColumn<QKeySequence>("keys");
        QTest::addColumn<bool>("repeated");
        QTest::addColumn<bool>("last");
        QTest::newRow("End") << QKeySequence(Qt::Key_End) << false << true;
        QTest::newRow("Ctrl+End") << QKeySequence(Qt::CTRL | Qt::Key_End) << false << true;
        QTest::newRow("PageDown until it stops") << QKeySequence(Qt::Key_PageDown) << true << true;
        // The first Home takes the entry's cursor to the start.
        QTest::newRow("End, then Home twice") << QKeySequence(Qt::Key_End, Qt::Key_Home, Qt::Key_Home) << false << false;
        // Wrapping the first key gives both arguments the same type, so that the constructor
        // taking key combinations is chosen.
        QTest::newRow("End, then Ctrl+Home") << QKeySequence(QKeyCombination(Qt::Key_End), Qt::CTRL | Qt::Key_Home) << false << false;
        QTest::newRow("End, then PageUp until it stops") << QKeySequence(Qt::Key_End, Qt::Key_PageUp) << true << false;
    }

    void everyResultCanBeReached()
    {
        QFETCH(QKeySequence, keys);
        QFETCH(bool, repeated);
        QFETCH(bool, last);
        Find(QStringLiteral("x"));
        QCOMPARE(form->Finder->Count->text(), QStringLiteral("3557 found"));
        QCOMPARE(Rows(), 3557);
        // A second index over the same filter gives the expected lines independently of the list's
        // model.
        const FindIndex index(form->CurrentFilter());
        const std::vector<NodeNumber> found = index.Find("x");

        QLineEdit* entry = form->Finder->Entry;
        int row = -1;
        // The first pass always runs and sends all the keys. Repeated rows then go on with the
        // last key alone until a press leaves the current row where it was. For End, PageUp the
        // later passes send just PageUp; sending End again would jump back to the bottom each
        // time.
        for (int pass = 0; pass < 1 || (repeated && row != Results()->CurrentRow()); ++pass) {
            row = Results()->CurrentRow();
            for (int key = repeated && pass > 0 ? keys.count() - 1 : 0; key < keys.count(); ++key)
                QTest::keyClick(entry, keys[key].key(), keys[key].keyboardModifiers());
        }
        // Row 3556 or row 0, given the 3557 results checked above.
        const int expected = last ? Rows() - 1 : 0;
        QCOMPARE(Results()->CurrentRow(), expected);
        // Also proves the order: list row n must show the index's result n.
        QCOMPARE(CurrentLine().toStdString(), index.ResultLine(found[static_cast<std::size_t>(expected)]));
        QVERIFY(RowShownWhole(expected));
        // Moving through the list must leave the query as typed.
        QCOMPARE(entry->text(), QStringLiteral("x"));

        QTest::keyClick(entry, Qt::Key_Return);
        QVERIFY(!form->Finder->isVisible());
        const QString status = Status();
        // The status may leave out a trailing part that starts with " [". For a status "abc" both
        // "abc" and "abc [d]" pass as the line, but "abcd" does not.
        QVERIFY2(CurrentLine() == status || CurrentLine().startsWith(status + QStringLiteral(" [")),
                 qPrintable(status));
    }

    // Home and End belong to the entry while its cursor can still move.
    void homeAndEndMoveTheCursorFirst()
    {
        Find(QStringLiteral("drill"));
        QLineEdit* entry = form->Finder->Entry;
        // Typing left the cursor at 5, so this press has somewhere to go and the list stays on row
        // 0.
        QTest::keyClick(entry, Qt::Key_Home);
        QCOMPARE(entry->cursorPosition(), 0);
        QCOMPARE(Results()->CurrentRow(), 0);
        QTest::keyClick(entry, Qt::Key_End);
        QCOMPARE(entry->cursorPosition(), 5);
        QCOMPARE(Results()->CurrentRow(), 0);
        // The cursor is already at the end, so this second End goes to the list.
        QTest::keyClick(entry, Qt::Key_End);
        QCOMPARE(Results()->CurrentRow(), Rows() - 1);
        // With Shift the key selects text in the entry, and the list keeps its last row.
        QTest::keyClick(entry, Qt::Key_Home, Qt::ShiftModifier);
        QCOMPARE(entry->selectedText(), QStringLiteral("drill"));
        QCOMPARE(Results()->CurrentRow(), Rows() - 1);
    }

    // Whatever is on screen is written when drawn; nothing else but the
    // longest line, which sets the list's width.
    void onlyRowsOnScreenAreWritten()
    {
        Find(QString());
        // Owned by the list view. It goes in before the query is typed, so that the rows written
        // for the results are all recorded.
        auto* written = new WrittenRows(Results());
        written->setSourceModel(Results()->model());
        Results()->setModel(written);
        QTest::keyClicks(form->Finder->Entry, QStringLiteral("x"));
        // Draws the top of the list before End moves away from it. Without this pass the first
        // screen might never be painted, and row 0 never noted.
        QApplication::processEvents();
        QTest::keyClick(form->Finder->Entry, Qt::Key_End);
        QApplication::processEvents();
        QCOMPARE(Rows(), 3557);

        // Sixteen rows, used as the limit at both ends: 0 to 15 at the top and, as 3557 - 16 is
        // 3541, 3541 to 3556 at the bottom.
        const QSet<int> onScreenAtTop{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
        // Asked under its own role, so the question itself marks no row as written.
        const int longest = Results()->model()->index(0, 0).data(FindResultsModel::LongestRowRole).toInt();
        QVERIFY(written->written.contains(0));
        QVERIFY(written->written.contains(3556));
        for (int row : written->written) {
            QVERIFY2(row == longest || onScreenAtTop.contains(row) || row >= 3557 - onScreenAtTop.size(),
                     qPrintable(QString::number(row)));
        }
    }

    // Some rows end in a blank; no line of the list does, so that neither
    // the list nor a screen reader carries one, nor a line printed by --find.
    void resultsEndInNoBlank()
    {
        Find(QStringLiteral("drill"));
        // Keeps the loop from passing on an empty or very short list.
        QVERIFY(Rows() > 100);
        for (int row = 0; row < Rows(); ++row) {
            const QString line = Line(row);
            QVERIFY2(!line.endsWith(u' ') && !line.endsWith(u'\t'), qPrintable(line));
            QCOMPARE(Results()->model()->index(row, 0).data(Qt::AccessibleTextRole).toString(), line);
        }
    }

    // The lines are measured a little at a time once the box is open; a
    // search before, during or after that finds the same longest line.
    void theLongestLineSetsTheWidth_data()
    {
        // How many rounds of events run between opening the box and typing, which is the time the
        // measuring gets.
        QTest::addColumn<int>("passes");
        QTest::newRow("typed at once") << 0;
        QTest::newRow("typed while measuring") << 3;
        QTest::newRow("typed once all is measured") << 200;
    }

    void theLongestLineSetsTheWidth()
    {
        QFETCH(int, passes);
        Find(QString());
        for (int pass = 0; pass < passes; ++pass)
            QApplication::processEvents();
        QTest::keyClicks(form->Finder->Entry, QStringLiteral("e"));
        const FindIndex index(form->CurrentFilter());
        // Found the slow way, by writing out each result, to compare with the row the model names.
        std::size_t longest = 0;
        for (NodeNumber node : index.Find("e"))
            longest = std::max(longest, index.ResultLine(node).size());
        const int row = Results()->model()->index(0, 0).data(FindResultsModel::LongestRowRole).toInt();
        // Lengths are compared and not row numbers, since several lines may share the greatest
        // length.
        QCOMPARE(static_cast<std::size_t>(Line(row).size()), longest);
        // Row 0 must ask for the same width as the longest row, whatever its own length.
        QCOMPARE(Results()->sizeHintForIndex(Results()->model()->index(0, 0)).width(),
                 Results()->sizeHintForIndex(Results()->model()->index(row, 0)).width());
    }

    void coloursStayReadable_data()
    {
        // At most one of the two flags is set: dark before the form is built, or dark while the
        // box is already open.
        QTest::addColumn<bool>("darkBefore");
        QTest::addColumn<bool>("darkAfter");
        QTest::newRow("desktop palette") << false << false;
        QTest::newRow("dark palette") << true << false;
        QTest::newRow("dark palette once the box is open") << false << true;
    }

    void coloursStayReadable()
    {
        QFETCH(bool, darkBefore);
        QFETCH(bool, darkAfter);
        if (darkBefore) {
            // init() has already built a form under the desktop palette; it is replaced so that
            // the new one starts out dark.
            form.reset();
            QApplication::setPalette(DarkPalette());
            OpenForm();
        }
        Find(QString());
        if (darkAfter)
            QApplication::setPalette(DarkPalette());
        QApplication::processEvents();

        // The hint in the empty entry, read inside its frame, where the text
        // begins.
        QLineEdit* entry = form->Finder->Entry;
        // Leaves out 6 pixels at the left, top and bottom, because the frame's own lines could
        // pass for strong text. An entry of 200 by 30 gives an area 100 wide and 18 high.
        const QRect text(6, 6, entry->width() / 2, entry->height() - 12);
        QImage shot = entry->grab().toImage();
        const QColor field = Ground(shot);
        // The drawn pixels and the palette's colour are checked separately: either could be
        // readable while the other is not. The hint has a lower limit than the other texts.
        VerifyReadable(QStringLiteral("hint as drawn"), StrongestContrast(shot.copy(text), field), 3.0);
        VerifyReadable(QStringLiteral("hint colour"), Contrast(entry->palette().color(QPalette::PlaceholderText), field), 3.0);

        // The query, the count and the results.
        QTest::keyClicks(entry, QStringLiteral("drill"));
        QApplication::processEvents();
        shot = entry->grab().toImage();
        VerifyReadable(QStringLiteral("query colour"), Contrast(entry->palette().color(QPalette::Text), Ground(shot)), 4.5);
        VerifyReadable(QStringLiteral("query as drawn"), StrongestContrast(shot.copy(text), Ground(shot)), 4.5);
        QLabel* count = form->Finder->Count;
        shot = count->grab().toImage();
        VerifyReadable(QStringLiteral("count as drawn"), StrongestContrast(shot, Ground(shot)), 4.5);
        VerifyReadable(QStringLiteral("count colour"), Contrast(count->palette().color(QPalette::WindowText), Ground(shot)), 4.5);

        const QImage list = Results()->viewport()->grab().toImage();
        const QColor listGround = Ground(list);
        // The list stays white under the dark palettes too.
        QCOMPARE(listGround, QColor(Qt::white));
        const QRect inside = Results()->viewport()->rect();
        // A row can be wider than the viewport. QImage::copy() fills what lies outside the image
        // with zero pixels, which could count as black text on white, so the row is clipped first.
        // Row 1 is used because row 0 is the chosen one.
        VerifyReadable(QStringLiteral("result as drawn"), StrongestContrast(list.copy(RowRect(1) & inside), listGround), 4.5);
        VerifyReadable(QStringLiteral("result colour"), Contrast(Results()->palette().color(QPalette::Text), listGround), 4.5);
        const QImage chosen = list.copy(RowRect(0) & inside);
        const QColor highlight = Ground(chosen);
        // The chosen row must also stand out from the white around it, not only be readable in
        // itself.
        QVERIFY(Contrast(highlight, listGround) > 1.5);
        VerifyReadable(QStringLiteral("chosen result as drawn"), StrongestContrast(chosen, highlight), 4.5);
        VerifyReadable(QStringLiteral("chosen result colour"),
                       Contrast(Results()->palette().color(QPalette::HighlightedText), highlight), 4.5);

        // The line saying that nothing was found.
        QTest::keyClicks(entry, QStringLiteral("zzqq"));
        QApplication::processEvents();
        const QImage message = Results()->viewport()->grab().toImage();
        VerifyReadable(QStringLiteral("message as drawn"),
                       StrongestContrast(message.copy(RowRect(0) & inside), Ground(message)), 4.5);
        // Four backspaces take "zzqq" off again, so the list shows the results for "drill" and has
        // its scroll bars back for the last check.
        QTest::keyClicks(entry, QString(4, '\b'));
        QApplication::processEvents();

        // The scroll bars beside the white list are light too.
        for (QScrollBar* bar : {Results()->verticalScrollBar(), Results()->horizontalScrollBar()}) {
            QVERIFY(bar->isVisible());
            // The colour covering most of the bar stands for its groove.
            const QColor groove = Ground(bar->grab().toImage());
            QVERIFY2(Luminance(groove) > 0.5, qPrintable(groove.name()));
        }
    }
};

QTEST_MAIN(FindListTest)
#include "FindListTest.moc"

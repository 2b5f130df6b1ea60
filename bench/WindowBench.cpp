// The whole outline opened level by level in the browser's window (every
// expandable node once, "Eagle 4 only"), against a bare QTreeWidget that
// inserts the same items in the same order and opens the same rows, in a
// process of its own; and a keystroke in the find box against a plain scan
// of every text.

#include "FindBox.h"
#include "FindIndex.h"
#include "FindResults.h"
#include "Main.h"
#include "NaiveScan.h"
#include "OwnProcess.h"
#include "Reveal.h"
#include "TypeTreeItem.h"

#include <QApplication>
#include <QDataStream>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTemporaryFile>
#include <QTreeWidget>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

namespace {

// One opening: which row (numbered in order of appearance) and the children it got.
struct Opening {
    int row;
    QStringList children;
};

struct Run {
    qint64 nanoseconds;
    long rows;
};

long CountRows(QTreeWidget* tree)
{
    long rows = 0;
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        ++rows;
    return rows;
}

Run OpenOutline(std::vector<Opening>* record)
{
    tervain::TMainForm form;
    form.show();
    QCoreApplication::processEvents();

    QHash<QTreeWidgetItem*, int> numbers;
    std::vector<QTreeWidgetItem*> level;
    for (int i = 0; i < form.TypeTree->topLevelItemCount(); ++i) {
        level.push_back(form.TypeTree->topLevelItem(i));
        numbers.insert(level.back(), static_cast<int>(numbers.size()));
    }

    QElapsedTimer timer;
    timer.start();
    while (!level.empty()) {
        std::vector<QTreeWidgetItem*> next;
        for (QTreeWidgetItem* item : level) {
            item->setExpanded(true);
            QStringList children;
            for (int i = 0; i < item->childCount(); ++i) {
                QTreeWidgetItem* child = item->child(i);
                children << child->text(0);
                numbers.insert(child, static_cast<int>(numbers.size()));
                if (child->childCount() > 0)
                    next.push_back(child);
            }
            if (record)
                record->push_back({numbers.value(item), children});
        }
        level = std::move(next);
    }
    QCoreApplication::processEvents();
    const qint64 elapsed = timer.nsecsElapsed();
    return {elapsed, CountRows(form.TypeTree)};
}

void SaveRecord(const std::vector<Opening>& record, QFile& file)
{
    QDataStream out(&file);
    out << static_cast<qint32>(record.size());
    for (const Opening& opening : record)
        out << static_cast<qint32>(opening.row) << opening.children;
}

std::vector<Opening> LoadRecord(const QString& path)
{
    QFile file(path);
    std::vector<Opening> record;
    if (!file.open(QIODevice::ReadOnly))
        return record;
    QDataStream in(&file);
    qint32 count = 0;
    in >> count;
    for (qint32 i = 0; i < count; ++i) {
        qint32 row = 0;
        QStringList children;
        in >> row >> children;
        record.push_back({row, children});
    }
    return record;
}

Run ReplayInBareTree(const std::vector<Opening>& record)
{
    QTreeWidget tree;
    tree.setHeaderHidden(true);
    tree.resize(376, 193);
    std::vector<QTreeWidgetItem*> rows;
    for (const char* text : {"library(L) [UL_LIBRARY]", "schematic(S) [UL_SCHEMATIC]", "board(B) [UL_BOARD]"}) {
        rows.push_back(new QTreeWidgetItem(QStringList{QString::fromLatin1(text)}));
        tree.addTopLevelItem(rows.back());
    }
    tree.show();
    QCoreApplication::processEvents();

    QElapsedTimer timer;
    timer.start();
    for (const Opening& opening : record) {
        QList<QTreeWidgetItem*> children;
        for (const QString& text : opening.children) {
            rows.push_back(new QTreeWidgetItem(QStringList{text}));
            children << rows.back();
        }
        QTreeWidgetItem* parent = rows[static_cast<std::size_t>(opening.row)];
        parent->addChildren(children);
        parent->setExpanded(true);
    }
    QCoreApplication::processEvents();
    const qint64 elapsed = timer.nsecsElapsed();
    return {elapsed, CountRows(&tree)};
}

// With the board opened whole by '*', the deepest nodes below it revealed in
// turn as the find box does, against selecting and scrolling to the same
// rows directly.
struct RevealRun {
    double reveal;
    double select;
};

double MedianMilliseconds(std::vector<qint64> samples);

RevealRun RevealDeepest(int runs)
{
    tervain::TMainForm form;
    form.show();
    QCoreApplication::processEvents();
    QTreeWidgetItem* board = form.TypeTree->topLevelItem(2);
    form.TypeTree->setCurrentItem(board);
    QKeyEvent star(QEvent::KeyPress, Qt::Key_Asterisk, Qt::NoModifier, QStringLiteral("*"));
    QCoreApplication::sendEvent(form.TypeTree, &star);
    QCoreApplication::processEvents();

    const tervain::FindIndex index(form.CurrentFilter());
    std::vector<tervain::NodeNumber> deepest;
    std::size_t depth = 0;
    for (tervain::NodeNumber node = 0; node < index.NodeCount(); ++node) {
        if (index.Location(node).front() != board->text(0).toStdString() || index.Depth(node) < depth)
            continue;
        if (index.Depth(node) > depth)
            deepest.clear();
        depth = index.Depth(node);
        deepest.push_back(node);
    }

    tervain::TypeTreeReveal target(*form.TypeTree);
    std::vector<qint64> reveals;
    std::vector<qint64> selects;
    std::vector<QTreeWidgetItem*> items;
    for (int run = 0; run < runs; ++run) {
        const tervain::NodeNumber node = deepest[static_cast<std::size_t>(run) % deepest.size()];
        QElapsedTimer timer;
        timer.start();
        auto* found = static_cast<tervain::TypeTreeItem*>(tervain::Reveal(target, index.Location(node)));
        form.TypeTree->scrollToItem(found);
        QCoreApplication::processEvents();
        reveals.push_back(timer.nsecsElapsed());
        items.push_back(found);
    }
    for (int run = 0; run < runs; ++run) {
        QTreeWidgetItem* item = items[static_cast<std::size_t>(run + 1) % items.size()];
        QElapsedTimer timer;
        timer.start();
        form.TypeTree->setCurrentItem(item);
        form.TypeTree->scrollToItem(item);
        QCoreApplication::processEvents();
        selects.push_back(timer.nsecsElapsed());
    }
    std::printf("  reveal: %zu nodes at depth %zu below the board\n", deepest.size(), depth);
    return {MedianMilliseconds(reveals), MedianMilliseconds(selects)};
}

double MedianMilliseconds(std::vector<qint64> samples)
{
    std::sort(samples.begin(), samples.end());
    return static_cast<double>(samples[samples.size() / 2]) / 1e6;
}

// The clock on the wall and the time this thread ran: on a machine shared
// with other work the wall clock counts their time too.
struct Elapsed {
    qint64 wall;
    qint64 cpu;
};

class Stopwatch {
public:
    Stopwatch() : cpu_(ThreadNanoseconds()) { wall_.start(); }
    Elapsed Read() const { return {wall_.nsecsElapsed(), ThreadNanoseconds() - cpu_}; }

private:
    static qint64 ThreadNanoseconds()
    {
        timespec now{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
        return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
    }

    QElapsedTimer wall_;
    qint64 cpu_;
};

struct Medians {
    double wall;
    double cpu;
};

Medians MediansOf(const std::vector<Elapsed>& samples)
{
    std::vector<qint64> wall;
    std::vector<qint64> cpu;
    for (const Elapsed& sample : samples) {
        wall.push_back(sample.wall);
        cpu.push_back(sample.cpu);
    }
    return {MedianMilliseconds(wall), MedianMilliseconds(cpu)};
}

// "x" typed into the empty find box, from the key press until the list of
// its 3 557 results is laid out and painted, against the naive scan for "x"
// in the same run. What the box does once per box setting, building the
// index and measuring every line (a little at a time while the user starts
// to type), is reported on its own.
struct KeystrokeRun {
    Medians keystroke;
    Medians naive;
    Elapsed index;
    Elapsed lines;
};

// The timed keystroke, a function of its own so that a profiler can be
// pointed at it alone.
Q_NEVER_INLINE Elapsed TypeX(QLineEdit& entry)
{
    const Stopwatch keystroke;
    QKeyEvent x(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
    QCoreApplication::sendEvent(&entry, &x);
    QCoreApplication::processEvents();
    return keystroke.Read();
}

KeystrokeRun FindKeystroke(int runs)
{
    const Stopwatch building;
    const tervain::FindIndex index(tervain::VersionFilter{false, true});
    const Elapsed built = building.Read();
    tervain::FindResultsModel model;
    const Stopwatch measuring;
    model.MeasureLines(index, index.NodeCount());
    const Elapsed measured = measuring.Read();

    tervain::TMainForm form;
    form.show();
    QCoreApplication::processEvents();
    form.FindClick();
    for (int pass = 0; pass < 200; ++pass)
        QCoreApplication::processEvents();
    QLineEdit* entry = form.Finder->Entry;
    const std::vector<std::string> texts = tervain::bench::OutlineTexts();

    std::vector<Elapsed> keystrokes;
    std::vector<Elapsed> scans;
    std::size_t found = 0;
    for (int run = 0; run < runs; ++run) {
        entry->clear();
        QCoreApplication::processEvents();
        keystrokes.push_back(TypeX(*entry));

        const Stopwatch scan;
        found = tervain::bench::NaiveScan(texts, "x").size();
        scans.push_back(scan.Read());
    }
    std::printf("  %d rows in the list, %zu texts hold \"x\" in the naive scan\n",
                form.Finder->Results->model()->rowCount(), found);
    return {MediansOf(keystrokes), MediansOf(scans), built, measured};
}

// The baseline's own process: a replay to warm up as the window's first
// opening did, then the timed one; prints its nanoseconds and rows.
int ReplayOnly(const QString& recordPath)
{
    const std::vector<Opening> record = LoadRecord(recordPath);
    if (record.empty())
        return 1;
    ReplayInBareTree(record);
    const Run baseline = ReplayInBareTree(record);
    std::printf("%lld %ld\n", static_cast<long long>(baseline.nanoseconds), baseline.rows);
    return 0;
}

} // namespace

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc > 2 && QByteArray(argv[1]) == "--bare-replay")
        return ReplayOnly(QString::fromLocal8Bit(argv[2]));
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;

    std::vector<Opening> record;
    const long rows = OpenOutline(&record).rows;
    QTemporaryFile recordFile;
    if (!recordFile.open())
        return 2;
    SaveRecord(record, recordFile);
    recordFile.close();
    std::vector<qint64> tervain;
    std::vector<qint64> bare;
    // The same replay in this process, after the window's set-up, for
    // comparison only: it moves with whatever the window sets up.
    std::vector<qint64> bareHere;
    long bareRows = 0;
    // Taken in turn, so that a change in the machine's load meets both.
    for (int i = 0; i < runs; ++i) {
        tervain.push_back(OpenOutline(nullptr).nanoseconds);
        const QStringList baseline =
            tervain::bench::RunInOwnProcess({QStringLiteral("--bare-replay"), recordFile.fileName()});
        const QStringList figures = baseline.value(0).split(QLatin1Char(' '));
        bare.push_back(figures.value(0).toLongLong());
        bareRows = figures.value(1).toLong();
        bareHere.push_back(ReplayInBareTree(record).nanoseconds);
    }

    const double t = MedianMilliseconds(tervain);
    const double b = MedianMilliseconds(bare);
    std::printf("whole outline opened level by level, median of %d runs each (%s; the bare tree in a process of its own):\n", runs,
                qPrintable(QGuiApplication::platformName()));
    std::printf("  %zu nodes opened, %ld rows in the window, %ld in the bare tree\n", record.size(),
                rows, bareRows);
    std::printf("  tervain %8.1f ms   bare QTreeWidget %8.1f ms   ratio %.3f\n", t, b, t / b);
    std::printf("  (the bare tree in the window's process, not the baseline: %.1f ms)\n",
                MedianMilliseconds(bareHere));
    std::printf("deepest node revealed with the board opened whole by '*', median of %d:\n", 5 * runs);
    const RevealRun reveal = RevealDeepest(5 * runs);
    std::printf("  reveal %8.3f ms   select and scroll to it directly %8.3f ms   ratio %.3f\n",
                reveal.reveal, reveal.select, reveal.reveal / reveal.select);
    std::printf("find box, \"x\" typed, list filled and painted, median of %d (goals: 2 ms, ratio 2):\n", 20 * runs);
    const KeystrokeRun find = FindKeystroke(20 * runs);
    std::printf("  wall clock   keystroke %8.3f ms   naive scan %8.3f ms   ratio %.3f\n", find.keystroke.wall,
                find.naive.wall, find.keystroke.wall / find.naive.wall);
    std::printf("  thread time  keystroke %8.3f ms   naive scan %8.3f ms   ratio %.3f\n", find.keystroke.cpu,
                find.naive.cpu, find.keystroke.cpu / find.naive.cpu);
    std::printf("  once per box setting: index built %.1f ms, every line measured %.1f ms (thread %.1f, %.1f ms)\n",
                static_cast<double>(find.index.wall) / 1e6, static_cast<double>(find.lines.wall) / 1e6,
                static_cast<double>(find.index.cpu) / 1e6, static_cast<double>(find.lines.cpu) / 1e6);
    return rows == bareRows ? 0 : 1;
}

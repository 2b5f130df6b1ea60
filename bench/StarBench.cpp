// '*' on each root of a fresh window, from the key event to the first frame
// painted after it, against a bare QTreeWidget that holds the same rows, all
// closed, and runs expandAll() to its first painted frame. Both in a window of
// the designed size, in the same run, under each box setting; the bare tree
// in a process of its own, which nothing of the browser's set-up reaches.

#include "Main.h"
#include "OwnProcess.h"

#include <QApplication>
#include <QCheckBox>
#include <QDataStream>
#include <QFile>
#include <QTemporaryFile>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QTreeWidget>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <memory>
#include <vector>

namespace {

// Notes when a widget has been painted.
class PaintWatch : public QObject {
public:
    explicit PaintWatch(QWidget* widget) { widget->installEventFilter(this); }
    bool painted = false;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            painted = true;
        return false;
    }
};

// Wall clock and the thread's own processor time: on a busy machine the
// first also counts the time others had the processor.
struct Span {
    qint64 wall;
    qint64 processor;
};

qint64 ThreadNanoseconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<qint64>(now.tv_sec) * 1000000000 + now.tv_nsec;
}

// Runs the event loop until watch has seen a paint; everything the frame
// needed (deferred layouts, the paint itself, the flush) is done by then.
Span UntilPainted(PaintWatch& watch, const QElapsedTimer& timer, qint64 processorStart)
{
    while (!watch.painted)
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    return {timer.nsecsElapsed(), ThreadNanoseconds() - processorStart};
}

// The timed parts, each a function of its own so that a profiler can be
// pointed at it alone.
Q_NEVER_INLINE Span StarToFirstFrame(QTreeWidget* tree)
{
    PaintWatch watch(tree->viewport());
    const qint64 processor = ThreadNanoseconds();
    QElapsedTimer timer;
    timer.start();
    QKeyEvent star(QEvent::KeyPress, Qt::Key_Asterisk, Qt::NoModifier, QStringLiteral("*"));
    QCoreApplication::sendEvent(tree, &star);
    return UntilPainted(watch, timer, processor);
}

Q_NEVER_INLINE Span ExpandAllToFirstFrame(QTreeWidget& tree)
{
    PaintWatch watch(tree.viewport());
    const qint64 processor = ThreadNanoseconds();
    QElapsedTimer timer;
    timer.start();
    tree.expandAll();
    return UntilPainted(watch, timer, processor);
}

void ShowAndSettle(QWidget& window)
{
    window.show();
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

struct Setting {
    const char* name;
    bool e3;
    bool e4;
};

std::unique_ptr<tervain::TMainForm> FreshForm(const Setting& setting)
{
    auto form = std::make_unique<tervain::TMainForm>();
    if (form->E4->isChecked() != setting.e4)
        form->E4->click();
    if (form->E3->isChecked() != setting.e3)
        form->E3->click();
    ShowAndSettle(*form);
    return form;
}

// The texts of item and everything below it, to be copied into the bare tree.
void CopyRows(const QTreeWidgetItem* from, QTreeWidgetItem* to)
{
    QList<QTreeWidgetItem*> children;
    for (int i = 0; i < from->childCount(); ++i) {
        auto* child = new QTreeWidgetItem(QStringList{from->child(i)->text(0)});
        CopyRows(from->child(i), child);
        children << child;
    }
    to->addChildren(children);
}

long CountRows(const QTreeWidgetItem* item)
{
    long rows = 1;
    for (int i = 0; i < item->childCount(); ++i)
        rows += CountRows(item->child(i));
    return rows;
}

// The first frame after '*' on root; when asked, the rows it made are copied
// into into.
Span Star(const Setting& setting, int root, QTreeWidget* into)
{
    const std::unique_ptr<tervain::TMainForm> form = FreshForm(setting);
    QTreeWidget* tree = form->TypeTree;
    tree->setCurrentItem(tree->topLevelItem(root));
    QCoreApplication::processEvents();
    const Span elapsed = StarToFirstFrame(tree);

    if (into) {
        for (int i = 0; i < tree->topLevelItemCount(); ++i) {
            auto* copy = new QTreeWidgetItem(QStringList{tree->topLevelItem(i)->text(0)});
            CopyRows(tree->topLevelItem(i), copy);
            into->addTopLevelItem(copy);
        }
    }
    return elapsed;
}

Span BareExpandAll(const QTreeWidget& rows)
{
    QWidget window;
    window.resize(376, 243);
    QTreeWidget tree(&window);
    tree.setHeaderHidden(true);
    tree.setGeometry(0, 25, 376, 193);
    for (int i = 0; i < rows.topLevelItemCount(); ++i)
        tree.addTopLevelItem(rows.topLevelItem(i)->clone());
    ShowAndSettle(window);
    return ExpandAllToFirstFrame(tree);
}

void SaveRows(const QTreeWidgetItem* item, QDataStream& out)
{
    out << item->text(0) << static_cast<qint32>(item->childCount());
    for (int i = 0; i < item->childCount(); ++i)
        SaveRows(item->child(i), out);
}

QTreeWidgetItem* LoadRows(QDataStream& in)
{
    QString text;
    qint32 children = 0;
    in >> text >> children;
    auto* item = new QTreeWidgetItem(QStringList{text});
    QList<QTreeWidgetItem*> loaded;
    for (qint32 i = 0; i < children; ++i)
        loaded << LoadRows(in);
    item->addChildren(loaded);
    return item;
}

// The baseline's own process: one expandAll() to warm up as the window's
// first '*' did, then the timed one; prints wall and processor nanoseconds.
int BareOnly(const QString& rowsPath)
{
    QFile file(rowsPath);
    if (!file.open(QIODevice::ReadOnly))
        return 1;
    QDataStream in(&file);
    qint32 roots = 0;
    in >> roots;
    QTreeWidget rows;
    for (qint32 i = 0; i < roots; ++i)
        rows.addTopLevelItem(LoadRows(in));
    BareExpandAll(rows);
    const Span timed = BareExpandAll(rows);
    std::printf("%lld %lld\n", static_cast<long long>(timed.wall), static_cast<long long>(timed.processor));
    return 0;
}

QtMessageHandler shownBy = nullptr;

// Every window of the offscreen platform says this once; it tells nothing here.
void QuietAboutSizeHints(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (!message.contains(QLatin1String("propagateSizeHints")))
        shownBy(type, context, message);
}

double MedianMilliseconds(std::vector<qint64> samples)
{
    std::sort(samples.begin(), samples.end());
    return static_cast<double>(samples[samples.size() / 2]) / 1e6;
}

} // namespace

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    shownBy = qInstallMessageHandler(QuietAboutSizeHints);
    QApplication app(argc, argv);
    if (argc > 2 && QByteArray(argv[1]) == "--bare-expand")
        return BareOnly(QString::fromLocal8Bit(argv[2]));
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;

    std::printf("'*' on a root, key event to the first painted frame, median of %d runs each (%s; the bare\n"
                "tree in a process of its own); processor time of the thread in brackets:\n",
                runs, qPrintable(QGuiApplication::platformName()));
    std::printf("  %-13s %-28s %6s %19s %19s %13s\n", "boxes", "root", "rows", "tervain ms", "bare ms",
                "ratio");
    const Setting settings[] = {{"both clear", false, false}, {"Eagle 4 only", false, true}};
    for (const Setting& setting : settings) {
        for (int root = 0; root < 3; ++root) {
            QTreeWidget rows;
            Star(setting, root, &rows);
            QTemporaryFile rowsFile;
            if (!rowsFile.open())
                return 2;
            {
                QDataStream out(&rowsFile);
                out << static_cast<qint32>(rows.topLevelItemCount());
                for (int i = 0; i < rows.topLevelItemCount(); ++i)
                    SaveRows(rows.topLevelItem(i), out);
            }
            rowsFile.close();
            std::vector<qint64> tervain[2];
            std::vector<qint64> bare[2];
            for (int run = 0; run < runs; ++run) {
                const Span t = Star(setting, root, nullptr);
                const QStringList b = tervain::bench::RunInOwnProcess({QStringLiteral("--bare-expand"), rowsFile.fileName()})
                                          .value(0)
                                          .split(QLatin1Char(' '));
                tervain[0].push_back(t.wall);
                tervain[1].push_back(t.processor);
                bare[0].push_back(b.value(0).toLongLong());
                bare[1].push_back(b.value(1).toLongLong());
            }
            const double t = MedianMilliseconds(tervain[0]);
            const double tp = MedianMilliseconds(tervain[1]);
            const double b = MedianMilliseconds(bare[0]);
            const double bp = MedianMilliseconds(bare[1]);
            std::printf("  %-13s %-28s %6ld %7.1f (%7.1f)    %7.1f (%7.1f)   %4.2f (%4.2f)\n", setting.name,
                        qPrintable(rows.topLevelItem(root)->text(0)), CountRows(rows.topLevelItem(root)), t,
                        tp, b, bp, t / b, tp / bp);
        }
    }
    return 0;
}

// '*' on each root of a fresh window, from the key event to the first frame
// painted after it, against a bare QTreeWidget that holds the same rows, all
// closed, and runs expandAll() to its first painted frame. Both in a window of
// the designed size, in the same run, under each box setting.

#include "Main.h"

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QTreeWidget>

#include <algorithm>
#include <cstdio>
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

// Runs the event loop until watch has seen a paint; everything the frame
// needed (deferred layouts, the paint itself, the flush) is done by then.
qint64 UntilPainted(PaintWatch& watch, const QElapsedTimer& timer)
{
    while (!watch.painted)
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    return timer.nsecsElapsed();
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
qint64 Star(const Setting& setting, int root, QTreeWidget* into)
{
    const std::unique_ptr<tervain::TMainForm> form = FreshForm(setting);
    QTreeWidget* tree = form->TypeTree;
    tree->setCurrentItem(tree->topLevelItem(root));
    QCoreApplication::processEvents();
    PaintWatch watch(tree->viewport());

    QElapsedTimer timer;
    timer.start();
    QKeyEvent star(QEvent::KeyPress, Qt::Key_Asterisk, Qt::NoModifier, QStringLiteral("*"));
    QCoreApplication::sendEvent(tree, &star);
    const qint64 elapsed = UntilPainted(watch, timer);

    if (into) {
        for (int i = 0; i < tree->topLevelItemCount(); ++i) {
            auto* copy = new QTreeWidgetItem(QStringList{tree->topLevelItem(i)->text(0)});
            CopyRows(tree->topLevelItem(i), copy);
            into->addTopLevelItem(copy);
        }
    }
    return elapsed;
}

qint64 BareExpandAll(const QTreeWidget& rows)
{
    QWidget window;
    window.resize(376, 243);
    QTreeWidget tree(&window);
    tree.setHeaderHidden(true);
    tree.setGeometry(0, 25, 376, 193);
    for (int i = 0; i < rows.topLevelItemCount(); ++i)
        tree.addTopLevelItem(rows.topLevelItem(i)->clone());
    ShowAndSettle(window);
    PaintWatch watch(tree.viewport());

    QElapsedTimer timer;
    timer.start();
    tree.expandAll();
    return UntilPainted(watch, timer);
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
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;

    std::printf("'*' on a root, key event to the first painted frame, median of %d runs each (%s):\n",
                runs, qPrintable(QGuiApplication::platformName()));
    std::printf("  %-22s %-28s %7s %11s %11s %7s\n", "boxes", "root", "rows", "tervain", "bare", "ratio");
    const Setting settings[] = {{"both clear", false, false}, {"Eagle 4 only", false, true}};
    for (const Setting& setting : settings) {
        for (int root = 0; root < 3; ++root) {
            QTreeWidget rows;
            Star(setting, root, &rows);
            std::vector<qint64> tervain;
            std::vector<qint64> bare;
            for (int run = 0; run < runs; ++run) {
                tervain.push_back(Star(setting, root, nullptr));
                bare.push_back(BareExpandAll(rows));
            }
            const double t = MedianMilliseconds(tervain);
            const double b = MedianMilliseconds(bare);
            std::printf("  %-22s %-28s %7ld %8.1f ms %8.1f ms %7.2f\n", setting.name,
                        qPrintable(rows.topLevelItem(root)->text(0)), CountRows(rows.topLevelItem(root)),
                        t, b, t / b);
        }
    }
    return 0;
}

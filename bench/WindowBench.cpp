// The whole outline opened level by level in the browser's window (every
// expandable node once, "Eagle 4 only"), against a bare QTreeWidget that
// inserts the same items in the same order and opens the same rows.

#include "Main.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QHash>
#include <QTreeWidget>

#include <algorithm>
#include <cstdio>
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
    QApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;

    std::vector<Opening> record;
    const long rows = OpenOutline(&record).rows;
    std::vector<qint64> tervain;
    std::vector<qint64> bare;
    long bareRows = 0;
    for (int i = 0; i < runs; ++i) {
        tervain.push_back(OpenOutline(nullptr).nanoseconds);
        const Run baseline = ReplayInBareTree(record);
        bare.push_back(baseline.nanoseconds);
        bareRows = baseline.rows;
    }

    const double t = MedianMilliseconds(tervain);
    const double b = MedianMilliseconds(bare);
    std::printf("whole outline opened level by level, median of %d runs each (%s):\n", runs,
                qPrintable(QGuiApplication::platformName()));
    std::printf("  %zu nodes opened, %ld rows in the window, %ld in the bare tree\n", record.size(),
                rows, bareRows);
    std::printf("  tervain %8.1f ms   bare QTreeWidget %8.1f ms   ratio %.3f\n", t, b, t / b);
    return rows == bareRows ? 0 : 1;
}

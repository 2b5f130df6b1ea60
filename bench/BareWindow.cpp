// The baseline for start-up: a bare Qt window with the same controls as the
// browser (a tree with three items, two check boxes, a status line) and none
// of its content, fonts, style or logic.

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QMainWindow>
#include <QStatusBar>
#include <QTreeWidget>
#include <QVBoxLayout>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QMainWindow window;
    auto* client = new QWidget(&window);
    auto* layout = new QVBoxLayout(client);
    auto* boxes = new QWidget(client);
    boxes->setFixedHeight(25);
    new QCheckBox(QStringLiteral("first"), boxes);
    (new QCheckBox(QStringLiteral("second"), boxes))->move(176, 4);
    auto* tree = new QTreeWidget(client);
    tree->setHeaderHidden(true);
    for (const char* text : {"one", "two", "three"})
        tree->addTopLevelItem(new QTreeWidgetItem(QStringList{QString::fromLatin1(text)}));
    layout->addWidget(boxes);
    layout->addWidget(tree);
    window.setCentralWidget(client);
    window.statusBar()->addWidget(new QLabel(QStringLiteral("status")));
    window.resize(376, 243);
    window.show();
    return QApplication::exec();
}

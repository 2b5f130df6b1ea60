#include "Main.h"

#include <QApplication>
#include <QIcon>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tervain"));
    QApplication::setWindowIcon(tervain::AppIcon());

    tervain::TMainForm MainForm;
    MainForm.show();
    return QApplication::exec();
}

#include "Main.h"

#include <QApplication>
#include <QIcon>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tervain"));
    // Ties the window to its desktop entry (and icon) on Wayland.
    QGuiApplication::setDesktopFileName(QStringLiteral("org.tervain.Tervain"));
    QApplication::setWindowIcon(tervain::AppIcon());

    tervain::TMainForm MainForm;
    MainForm.show();
    return QApplication::exec();
}

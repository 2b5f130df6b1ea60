// The baseline for the printing commands: a program that links the same Qt
// libraries as the browser, makes a QCoreApplication and prints one line.

#include <QApplication>
#include <QLocalSocket>

#include <cstdio>

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    // Kept referring to each library, so that none is dropped at link time.
    if (argc > 100) {
        QApplication::beep();
        QLocalSocket().abort();
    }
    std::puts("one line");
    return 0;
}

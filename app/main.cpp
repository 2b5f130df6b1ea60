#include "CommandLine.h"
#include "DisplayWatch.h"
#include "EchoedText.h"
#include "RunningWindow.h"
#include "InstanceServer.h"
#include "Main.h"
#include "StandardStreams.h"
#include "Terminal.h"

#include <QApplication>
#include <QIcon>

#include <cstdio>
#include <memory>

namespace {

// Decoded as the application object would, which is only made once the
// command line has said which one it must be.
QStringList ArgumentsOf(int argc, char* argv[])
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    return arguments;
}

void NameTheProgram()
{
    QCoreApplication::setApplicationName(QStringLiteral("Tervain"));
    QCoreApplication::setApplicationVersion(QStringLiteral(TERVAIN_VERSION));
}

} // namespace

int main(int argc, char* argv[])
{
    using namespace tervain;
    OpenClosedStandardStreams();
    CommandLine commandLine;
    const Command command = commandLine.Read(ArgumentsOf(argc, argv));
    // The command line has been read in full, and Qt's own options are not
    // among those it takes: the application object gets none of it, so no
    // PATH ("-stylesheet=...", even after "--") is ever read as one of them.
    int qtArgc = 1;
    if (command.What != Command::Action::Window) {
        // Printing needs no display, so the window system is never reached.
        QCoreApplication app(qtArgc, argv);
        NameTheProgram();
        return RunInTerminal(command, commandLine);
    }
    const Surroundings surroundings = OwnSurroundings();
    const RunningWindow running = command.ForRunningWindow ? HandToRunningWindow(command.Ask, surroundings)
                                                           : RunningWindow{FindPlace(surroundings)};
    if (running.Handed.How == Handed::Taken)
        return 0;
    // The window made next says that one itself, once.
    const std::string handOverProblem = running.Handed.How == Handed::NotASocket ? "" : running.Handed.Problem;

    auto watch = std::make_unique<DisplayWatch>();
    QApplication app(qtArgc, argv);
    watch.reset();
    if (!handOverProblem.empty())
        std::fprintf(stderr, "tervain: %s; a new window opens instead\n",
                     qPrintable(Echoed(QString::fromStdString(handOverProblem))));
    NameTheProgram();
    // Ties the window to its desktop entry (and icon) on Wayland.
    QGuiApplication::setDesktopFileName(QStringLiteral("org.tervain.Tervain"));
    QApplication::setWindowIcon(AppIcon());

    TMainForm MainForm;
    MainForm.show();
    if (command.ForRunningWindow)
        MainForm.OpenAt(command.Ask.Boxes, command.Ask.Path);

    InstanceServer server([&MainForm](const Request& request) {
        BringToFront(MainForm);
        MainForm.OpenAt(request.Boxes, request.Path);
    });
    server.ListenOnceShown(MainForm, running.Place);
    return QApplication::exec();
}

#include "LanguageServer.h"

#include "EchoedText.h"
#include "HandOver.h"
#include "PathLookup.h"
#include "Request.h"
#include "Session.h"

#include <QCoreApplication>
#include <QProcess>

#include <ext/stdio_filebuf.h>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

#include <iostream>

namespace tervain {
namespace {

QString BoxOption(VersionFilter boxes)
{
    if (boxes.Eagle3Only)
        return QStringLiteral("--eagle3-only");
    return boxes.Eagle4Only ? QStringLiteral("--eagle4-only") : QStringLiteral("--both-versions");
}

// Exactly `tervain PATH`: the path is handed to the running window, or,
// with none, this very program is started apart from the server to open
// one. The path comes from the client: only a member's path is shown, it
// goes in as one argument after "--", with no shell, and the child neither
// reads the protocol's input nor holds any of the client's streams open.
bool ShowInTervain(const std::string& path, VersionFilter boxes)
{
    if (!FitsARequest(path) || !PlaceOfPath(boxes, path))
        return false;
    const Surroundings surroundings = OwnSurroundings();
    if (const FoundPlace place = FindPlace(surroundings); place.Where) {
        if (HandOver(Request{boxes, path}, *place.Where).How == Handed::Taken)
            return true;
    }
    // A window that cannot open would only say so on a stream nobody reads.
    if (!surroundings.Display && !surroundings.WaylandDisplay)
        return false;
    QProcess tervain;
    tervain.setProgram(QCoreApplication::applicationFilePath());
    tervain.setArguments({BoxOption(boxes), QStringLiteral("--"), QString::fromStdString(path)});
    tervain.setStandardInputFile(QProcess::nullDevice());
    tervain.setStandardOutputFile(QProcess::nullDevice());
    tervain.setStandardErrorFile(QProcess::nullDevice());
    // The window starts as from a shell, not with the server's SIGPIPE
    // ignored; nothing is written meanwhile, the server being one thread.
    std::signal(SIGPIPE, SIG_DFL);
    const bool started = tervain.startDetached();
    std::signal(SIGPIPE, SIG_IGN);
    return started;
}

} // namespace

int RunLanguageServer(VersionFilter boxes)
{
    // The client reads standard output as the protocol stream: it gets a
    // descriptor of its own, which no program started from here inherits
    // (a window left open would keep the stream from ever ending), and
    // whatever else anything prints to standard output goes to the log on
    // standard error instead.
    const int protocol = ::fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 0);
    if (protocol < 0 || ::dup2(STDERR_FILENO, STDOUT_FILENO) < 0) {
        std::cerr << "tervain: cannot keep the protocol stream apart\n";
        return 2;
    }
    // A client gone away is noticed as a failed write, not as a signal.
    std::signal(SIGPIPE, SIG_IGN);
    __gnu_cxx::stdio_filebuf<char> output(protocol, std::ios::out);
    __gnu_cxx::stdio_filebuf<char> input(STDIN_FILENO, std::ios::in);
    std::ostream out(&output);
    std::istream in(&input);

    lsp::ServerOptions options;
    options.Filter = boxes;
    options.Version = QCoreApplication::applicationVersion().toStdString();
    options.Show = ShowInTervain;
    // Log lines carry what the client sent (a URI, a setting): shown as the
    // command line shows an argument, a line break in it cannot forge a
    // line of its own, nor an escape sequence reach the terminal.
    options.Log = [](std::string_view line) {
        const QString shown = Echoed(QString::fromUtf8(line.data(), static_cast<qsizetype>(line.size())));
        std::cerr << "tervain --lsp: " << shown.toStdString() << '\n';
    };
    return lsp::RunSession(in, out, std::move(options));
}

} // namespace tervain

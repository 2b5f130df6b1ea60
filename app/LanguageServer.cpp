#include "LanguageServer.h"

#include "EchoedText.h"
#include "RunningWindow.h"
#include "PathLookup.h"
#include "Request.h"
#include "Session.h"
#include "Socket.h"
#include "TypePlaces.h"
#include "VersionSettings.h"

#include <QCoreApplication>
#include <QProcess>

#include <ext/stdio_filebuf.h>
#include <csignal>
#include <signal.h>
#include <fcntl.h>
#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <iostream>
#include <optional>
#include <thread>

namespace tervain {
namespace {

QString BoxOption(VersionFilter boxes)
{
    const std::string_view option = SettingOf(boxes).Option;
    return QStringLiteral("--") + QString::fromLatin1(option.data(), static_cast<qsizetype>(option.size()));
}

// A window started here has this long to take its place before the server
// gives up waiting for it; one without a place to take has this long to
// fail at once.
constexpr std::chrono::milliseconds StartWait{10000};
constexpr std::chrono::milliseconds EarlyEnd{1000};
constexpr std::chrono::milliseconds Pause{20};

bool Runs(qint64 pid)
{
    return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

// Waits until the started window serves the place, so that the next path
// is handed to it rather than to one more window; empty when it does.
std::string AwaitWindow(qint64 pid, const std::optional<SocketPlace>& place)
{
    const auto start = std::chrono::steady_clock::now();
    for (;;) {
        if (place && LockIsHeld(place->Lock))
            return {};
        if (!Runs(pid))
            return "the window it started ended at once (it may not reach the display)";
        const auto waited = std::chrono::steady_clock::now() - start;
        // Without a place no one can tell when it is ready: it is taken to
        // be once it has outlived a failing start.
        if (!place && waited >= EarlyEnd)
            return {};
        if (waited >= StartWait)
            return "the window it started did not show within " + std::to_string(StartWait.count() / 1000) + " s";
        std::this_thread::sleep_for(Pause);
    }
}

// Exactly `tervain PATH`: the path is handed to the running window, or,
// with none, this very program is started apart from the server to open
// one. The path comes from the client: only a member's path, or a find
// query led by a type that has places, is shown; it goes in as one argument
// after "--", with no shell, and the child neither
// reads the protocol's input nor holds any of the client's streams open.
// A window that holds the place but does not answer gets no second window
// beside it: the client hears so instead.
std::string ShowInTervain(const std::string& path, VersionFilter boxes)
{
    if (!FitsARequest(path))
        return "there is no such member";
    // A member known by its type alone has no one place: the window's find
    // box lists them all.
    const std::optional<std::string> query = TypeQueryOf(boxes, path);
    if (!query && !PlaceOfPath(boxes, path))
        return "there is no such member";
    const std::string& shown = query ? *query : path;
    const Surroundings surroundings = OwnSurroundings();
    const RunningWindow running = HandToRunningWindow(Request{boxes, shown}, surroundings);
    if (running.Handed.How == Handed::Taken)
        return {};
    if (running.Handed.How != Handed::NoWindow)
        return running.Handed.Problem;
    // A window that cannot open would only say so on a stream nobody reads.
    if (!surroundings.Display && !surroundings.WaylandDisplay)
        return "there is no display to open a window on";
    QProcess tervain;
    tervain.setProgram(QCoreApplication::applicationFilePath());
    tervain.setArguments({BoxOption(boxes), QStringLiteral("--"), QString::fromStdString(shown)});
    tervain.setStandardInputFile(QProcess::nullDevice());
    tervain.setStandardOutputFile(QProcess::nullDevice());
    tervain.setStandardErrorFile(QProcess::nullDevice());
    // The window starts as from a shell, not with the server's SIGPIPE
    // ignored; nothing is written meanwhile, the server being one thread.
    std::signal(SIGPIPE, SIG_DFL);
    qint64 pid = 0;
    const bool started = tervain.startDetached(&pid);
    std::signal(SIGPIPE, SIG_IGN);
    if (!started)
        return "the window could not be started";
    return AwaitWindow(pid, running.Place.Where);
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

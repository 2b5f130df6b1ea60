#include "Terminal.h"

#include "EchoedText.h"
#include "FindIndex.h"
#include "MemberText.h"
#include "LanguageServer.h"
#include "PathLookup.h"
#include "ProblemLines.h"
#include "Program.h"
#include "Request.h"

#include <QCoreApplication>
#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>

namespace tervain {
namespace {

// As grep: 1 for nothing found, 2 for trouble.
constexpr int NothingFound = 1;
constexpr int Trouble = 2;
constexpr std::size_t Suggestions = 3;

// Why the output first failed, if it did.
int outputError = 0;

void Print(std::FILE* stream, const std::string& text)
{
    if (std::fwrite(text.data(), 1, text.size(), stream) != text.size() && stream == stdout && outputError == 0)
        outputError = errno;
}

void Print(std::FILE* stream, const QString& text)
{
    Print(stream, text.toStdString());
}

QString EchoedUtf8(const std::string& text)
{
    return Echoed(QString::fromStdString(text));
}

int PrintCode(const Request& request)
{
    // Only the nodes on the path's way are opened: a whole index would cost
    // more than the rest of the run.
    if (const std::optional<OutlinePlace> place = PlaceOfPath(request.Boxes, request.Path)) {
        Print(stdout, CodeText(request.Boxes, *place));
        return 0;
    }
    Print(stderr, QStringLiteral("tervain: no member '%1'\n").arg(EchoedUtf8(request.Path)));
    const FindIndex index(request.Boxes);
    std::vector<NodeNumber> found = index.Find(request.Path);
    // A whole line of --find's output, pasted with its type, is most likely
    // meant by its path.
    if (found.empty())
        found = index.Find(PathPart(request.Path));
    if (!found.empty()) {
        Print(stderr, std::string("did you mean one of these?\n"));
        for (std::size_t i = 0; i < std::min(found.size(), Suggestions); ++i)
            Print(stderr, QStringLiteral("  %1\n").arg(EchoedUtf8(index.ResultLine(found[i]))));
    }
    return Trouble;
}

int PrintFound(const Request& request)
{
    const FindIndex index(request.Boxes);
    const std::vector<NodeNumber> found = index.Find(request.Path);
    std::string lines;
    for (NodeNumber node : found)
        lines += index.ResultLine(node) + '\n';
    Print(stdout, lines);
    return found.empty() ? NothingFound : 0;
}

// As large a program as the language server takes in one message; a file
// that goes on past it (a device such as /dev/zero) is no program.
constexpr std::size_t LargestProgram = std::size_t{64} << 20;

// The whole of a file, or why it could not be read.
std::optional<std::string> ReadAll(std::FILE* file, std::string& why)
{
    std::string text;
    char buffer[1 << 16];
    std::size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) {
        if (text.size() + got > LargestProgram) {
            why = "it is larger than " + std::to_string(LargestProgram >> 20) + " MiB";
            return std::nullopt;
        }
        text.append(buffer, got);
    }
    if (std::ferror(file)) {
        why = std::strerror(errno);
        return std::nullopt;
    }
    return text;
}

// As compilers: 1 when an error was found, 2 when a file could not be read
// (the others are checked all the same).
int CheckFiles(const Command& command)
{
    bool anyError = false;
    bool unreadable = false;
    for (const QString& file : command.Files) {
        const bool standardInput = file == u"-";
        // A line break in a name would print a problem of a file that is
        // not there, and an editor would take it for one.
        const std::string name = standardInput ? std::string("<stdin>") : Shown(file.toStdString());
        std::string why;
        std::optional<std::string> text;
        errno = 0;
        if (standardInput) {
            text = ReadAll(stdin, why);
        } else if (std::FILE* opened = std::fopen(QFile::encodeName(file).constData(), "rb")) {
            text = ReadAll(opened, why);
            std::fclose(opened);
        } else {
            why = std::strerror(errno);
        }
        if (!text) {
            Print(stderr, QStringLiteral("tervain: cannot read %1: %2\n").arg(Echoed(file), QString::fromLocal8Bit(why)));
            unreadable = true;
            continue;
        }
        const ulp::ProblemLines lines = ulp::ProblemLinesOf(name, *text, command.Ask.Boxes);
        Print(stdout, lines.Text);
        if (lines.Cut)
            Print(stderr, "tervain: " + name + ": only the first " + std::to_string(ulp::MostProblems) +
                              " problems are shown\n");
        anyError = anyError || lines.AnyError;
    }
    return unreadable ? Trouble : anyError ? 1 : 0;
}

int Answer(const Command& command, const CommandLine& commandLine)
{
    switch (command.What) {
    case Command::Action::Code:
        return PrintCode(command.Ask);
    case Command::Action::Find:
        return PrintFound(command.Ask);
    case Command::Action::Check:
        return CheckFiles(command);
    case Command::Action::Lsp:
        return RunLanguageServer(command.Ask.Boxes);
    case Command::Action::Help:
        Print(stdout, commandLine.HelpText());
        return 0;
    case Command::Action::Version:
        Print(stdout, QCoreApplication::applicationName() + ' ' + QCoreApplication::applicationVersion() + '\n');
        return 0;
    case Command::Action::Mistake:
    case Command::Action::Window:
        break;
    }
    Print(stderr, QStringLiteral("tervain: %1\nTry 'tervain --help' for more information.\n").arg(command.Mistake));
    return Trouble;
}

} // namespace

int RunInTerminal(const Command& command, const CommandLine& commandLine)
{
    const int status = Answer(command, commandLine);
    // A full disk or a closed pipe shows only when the output is flushed, and
    // a script must not take half an answer for a whole one.
    if (outputError == 0 && std::fflush(stdout) != 0)
        outputError = errno;
    if (outputError == 0 && std::fclose(stdout) != 0)
        outputError = errno;
    if (outputError != 0) {
        Print(stderr, std::string("tervain: cannot write the output: ") + std::strerror(outputError) + '\n');
        return Trouble;
    }
    return status;
}

} // namespace tervain

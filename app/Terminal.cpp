#include "Terminal.h"

#include "FindIndex.h"
#include "LanguageServer.h"
#include "PathLookup.h"

#include <QCoreApplication>

#include <algorithm>
#include <cstdio>
#include <string>

namespace tervain {
namespace {

// As grep: 1 for nothing found, 2 for trouble.
constexpr int NothingFound = 1;
constexpr int Trouble = 2;
constexpr std::size_t Suggestions = 3;

void Print(std::FILE* stream, const std::string& text)
{
    std::fwrite(text.data(), 1, text.size(), stream);
}

void Print(std::FILE* stream, const QString& text)
{
    Print(stream, text.toStdString());
}

int PrintCode(const Request& request)
{
    const FindIndex index(request.Boxes);
    if (const std::optional<NodeNumber> node = FindPath(index, request.Path)) {
        Print(stdout, CodeText(index, *node));
        return 0;
    }
    Print(stderr, "tervain: no member \"" + request.Path + "\"\n");
    const std::vector<NodeNumber> found = index.Find(request.Path);
    if (!found.empty()) {
        Print(stderr, std::string("did you mean one of these?\n"));
        for (std::size_t i = 0; i < std::min(found.size(), Suggestions); ++i)
            Print(stderr, "  " + index.ResultLine(found[i]) + '\n');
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

} // namespace

int RunInTerminal(const Command& command, const CommandLine& commandLine)
{
    switch (command.What) {
    case Command::Action::Code:
        return PrintCode(command.Ask);
    case Command::Action::Find:
        return PrintFound(command.Ask);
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

} // namespace tervain

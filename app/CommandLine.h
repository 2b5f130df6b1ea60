#pragma once

// What the command line asks for: a window, perhaps at a path; or, with no
// window at all, the code for a path, the find results for a query, the
// problems of program files, help, the version, the language server for
// editors, or a mistake to point out.

#include "Request.h"

#include <QCommandLineParser>
#include <QString>
#include <QStringList>

namespace tervain {

struct Command {
    enum class Action { Window, Code, Find, Check, Lsp, Help, Version, Mistake };
    Action What = Action::Window;
    // The box setting, and the path (or the query for Find).
    Request Ask;
    // For Check: the files, "-" for standard input.
    QStringList Files;
    // With a path or a box option, a running window may take the request.
    bool ForRunningWindow = false;
    // One line, for Mistake.
    QString Mistake;
};

class CommandLine {
public:
    CommandLine();

    // Needs no application object, so that it can tell which one to make.
    Command Read(const QStringList& arguments);

    // Needs the application object.
    QString HelpText() const;

private:
    QCommandLineParser parser_;
};

} // namespace tervain

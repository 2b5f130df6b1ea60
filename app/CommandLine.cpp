/*
 * Turns the argument list into a single Command. The constructor declares the options to the
 * parser; Read parses with it and then judges the combinations in a fixed order: help, version,
 * box options, --lsp, --check, and last --code, --find or a PATH. The first broken rule ends Read
 * with a Mistake command, so a failure reaches the caller as one more action and nothing is
 * printed here. User text quoted in such a message goes through Echoed first.
 */
#include "CommandLine.h"

#include "EchoedText.h"
#include "Query.h"
#include "VersionSettings.h"

#include <QUrl>

namespace tervain {
namespace {

const QString LinkScheme = QStringLiteral("tervain");

// The size is passed along because a string_view need not end in a null character.
QString Latin1(std::string_view text)
{
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

// Starts from a fresh Command, so boxes or files that Read had already filled in are dropped.
Command Mistaken(const QString& what)
{
    Command command;
    command.What = Command::Action::Mistake;
    command.Mistake = what;
    return command;
}

// The argument that brought in an option the parser did not know, as typed:
// "--bogus" of "--bogus=1", or a whole cluster of short options such as
// "-platform"; the parser names only "bogus", or each letter.
QString TypedOption(const QStringList& arguments, const QString& name)
{
    // Index 0 holds the program's name.
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& argument = arguments.at(i);
        // From here on the parser takes everything as positional, so no unknown option can follow.
        if (argument == u"--")
            break;
        if (argument.startsWith(u"--")) {
            // For "--bogus=1" the part between the dashes and "=" is "bogus"; the value is left
            // out of the message.
            if (argument.sliced(2).section(u'=', 0, 0) == name)
                return argument.section(u'=', 0, 0);
        } else if (argument.startsWith(u'-') && argument.sliced(1).section(u'=', 0, 0).contains(name)) {
            return argument;
        }
    }
    return QStringLiteral("--") + name;
}

// The parser's other messages ("Missing value after '--code'.") in the
// program's own style: lower case first, no full stop.
QString InOwnStyle(QString message)
{
    if (!message.isEmpty())
        message[0] = message.at(0).toLower();
    if (message.endsWith(u'.'))
        message.chop(1);
    return message;
}

// "tervain:B.signals.vias.drill" as a link hands it over, percent-encoded;
// whatever follows the path (a query, a fragment) means nothing here.
std::optional<QString> PathOfLink(const QString& argument)
{
    // No value means that this is no link but a plain path; an empty string means a link without a
    // usable path. Read treats the two differently.
    if (!argument.startsWith(LinkScheme + ':', Qt::CaseInsensitive))
        return std::nullopt;
    const QUrl link(argument);
    if (!link.isValid() || !link.authority().isEmpty())
        return QString();
    // Decoded here so that the later checks in Read see the real characters: "%0A" reaches them as
    // a line break.
    return link.path(QUrl::FullyDecoded);
}

} // namespace

CommandLine::CommandLine()
{
    parser_.setApplicationDescription(QStringLiteral(
        "Reference browser for the Eagle 3 and 4 UL_ object types.\n"
        "\n"
        "  tervain                 open a window\n"
        "  tervain PATH            open the window at PATH, a dotted path as Ctrl+C\n"
        "                          copies it (B.signals.vias.drill); the window\n"
        "                          already running takes it, if there is one\n"
        "  tervain tervain:PATH    the same, as a link hands it over\n"
        "  tervain --code PATH     print the code that reaches PATH\n"
        "  tervain --find QUERY    print what the find box finds for QUERY\n"
        "  tervain --lsp           serve an editor as its language server\n"
        "  tervain --check FILE... print the problems the language server finds\n"
        "                          in User Language programs, as compilers do\n"
        "\n"
        "A PATH that names no member opens the find box with it instead.\n"
        "Exit status: 0 if all went well, 1 if --find found nothing or --check\n"
        "found an error, 2 for an unknown --code PATH, a FILE that cannot be\n"
        "read, a mistake on the command line, output that cannot be written,\n"
        "or no display to open the window on."));
    parser_.addOption({{QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("Show this help and exit.")});
    parser_.addOption({{QStringLiteral("v"), QStringLiteral("version")}, QStringLiteral("Show the version and exit.")});
    // The third string, the value's name, is what makes the parser expect a value; options
    // declared without one are plain flags.
    parser_.addOption({QStringLiteral("code"),
                       QStringLiteral("Print the User Language code that reaches PATH, as Ctrl+Shift+C copies "
                                      "it, and exit."),
                       QStringLiteral("PATH")});
    parser_.addOption({QStringLiteral("find"),
                       QStringLiteral("Print the find box's results for QUERY, best first, one per line, and "
                                      "exit."),
                       QStringLiteral("QUERY")});
    parser_.addOption({QStringLiteral("lsp"),
                       QStringLiteral("Serve the Language Server Protocol on standard input and output, for "
                                      "an editor; both versions unless a box option says otherwise.")});
    parser_.addOption({QStringLiteral("check"),
                       QStringLiteral("Print the problems of each FILE (- for standard input) as "
                                      "FILE:LINE:COLUMN: error: MESSAGE, one per line, and exit; both versions "
                                      "unless a box option says otherwise.")});
    // Read loops over the same table, so a new entry is declared and understood at once, but its
    // message about options that exclude each other spells the names out.
    for (const VersionSetting& box : VersionSettings)
        parser_.addOption({Latin1(box.Option), Latin1(box.Help)});
    // This shapes the help text only; the parser enforces no number of positional arguments, so
    // Read counts them itself.
    parser_.addPositionalArgument(QStringLiteral("PATH"),
                                  QStringLiteral("The member to open the window at, or a tervain:PATH link."),
                                  QStringLiteral("[PATH]"));
}

Command CommandLine::Read(const QStringList& arguments)
{
    // Unlike process, parse neither prints nor exits, and it works before an application object
    // exists.
    if (!parser_.parse(arguments)) {
        const QStringList unknown = parser_.unknownOptionNames();
        if (!unknown.isEmpty())
            return Mistaken(QStringLiteral("unknown option '%1'").arg(Echoed(TypedOption(arguments, unknown.front()))));
        return Mistaken(Echoed(InOwnStyle(parser_.errorText())));
    }
    Command command;
    // Help wins over any conflict checked below, though not over a parse error.
    if (parser_.isSet(QStringLiteral("help"))) {
        command.What = Command::Action::Help;
        return command;
    }
    if (parser_.isSet(QStringLiteral("version"))) {
        command.What = Command::Action::Version;
        return command;
    }

    // Counts the different box options set, not their occurrences: the same one given twice still
    // counts as one.
    int boxOptions = 0;
    for (const VersionSetting& box : VersionSettings) {
        if (parser_.isSet(Latin1(box.Option))) {
            command.Ask.Boxes = box.Boxes;
            ++boxOptions;
        }
    }
    if (boxOptions > 1)
        return Mistaken(QStringLiteral("--eagle3-only, --eagle4-only and --both-versions exclude each other"));

    if (parser_.isSet(QStringLiteral("lsp"))) {
        if (parser_.isSet(QStringLiteral("code")) || parser_.isSet(QStringLiteral("find")) ||
            parser_.isSet(QStringLiteral("check")) ||
            !parser_.positionalArguments().isEmpty())
            return Mistaken(QStringLiteral("--lsp takes no PATH, --code, --find or --check"));
        command.What = Command::Action::Lsp;
        // Without a box option the help promises both versions, which this filter stands for; it
        // replaces the default that Request carries.
        if (boxOptions == 0)
            command.Ask.Boxes = VersionFilter{false, false};
        return command;
    }

    if (parser_.isSet(QStringLiteral("check"))) {
        if (parser_.isSet(QStringLiteral("code")) || parser_.isSet(QStringLiteral("find")))
            return Mistaken(QStringLiteral("--check takes no --code or --find"));
        // Here the positional arguments are files, so any number above zero will do.
        command.Files = parser_.positionalArguments();
        if (command.Files.isEmpty())
            return Mistaken(QStringLiteral("--check needs a FILE (- for standard input)"));
        command.What = Command::Action::Check;
        if (boxOptions == 0)
            command.Ask.Boxes = VersionFilter{false, false};
        return command;
    }

    // All values are fetched, as value would return just the last and hide a repeated option.
    const QStringList codes = parser_.values(QStringLiteral("code"));
    const QStringList finds = parser_.values(QStringLiteral("find"));
    const QStringList paths = parser_.positionalArguments();
    if (!codes.isEmpty() && !finds.isEmpty())
        return Mistaken(QStringLiteral("--code and --find exclude each other"));
    // One of the lists is empty by now, so the other names the repeated option.
    if (codes.size() > 1 || finds.size() > 1)
        return Mistaken(QStringLiteral("--%1 given more than once").arg(codes.isEmpty() ? u"find" : u"code"));
    const bool printing = !codes.isEmpty() || !finds.isEmpty();
    // The number allowed is also the index of the first one too many: "tervain A B" allows 1 and
    // reports B, at index 1.
    if (paths.size() > (printing ? 0 : 1))
        return Mistaken(QStringLiteral("unexpected argument '%1'").arg(Echoed(paths.at(printing ? 0 : 1))));

    QString text;
    // A query is not tried as a link: "tervain:" in it is text to search for.
    if (!finds.isEmpty()) {
        command.What = Command::Action::Find;
        text = finds.front();
    } else {
        command.What = codes.isEmpty() ? Command::Action::Window : Command::Action::Code;
        // With no PATH, value(0) gives an empty string where at(0) would be out of range.
        text = codes.isEmpty() ? paths.value(0) : codes.front();
        if (const std::optional<QString> linked = PathOfLink(text)) {
            if (linked->isEmpty())
                return Mistaken(QStringLiteral("no path in the link '%1'").arg(Echoed(text)));
            text = *linked;
        }
    }
    command.Ask.Path = text.toStdString();
    // As the find box reads a query: a path never starts or ends in white
    // space, but a paste or a selection often brings some along.
    const QStringView what = command.What == Command::Action::Find ? u"QUERY" : u"PATH";
    // A path is stored trimmed, while a query is trimmed only to test for emptiness and kept as
    // typed. An empty path is fine for plain "tervain" but not for "tervain ''", which is why
    // paths is looked at too.
    if (command.What != Command::Action::Find) {
        command.Ask.Path = std::string(TrimmedQuery(command.Ask.Path));
        if (command.Ask.Path.empty() && (command.What == Command::Action::Code || !paths.isEmpty()))
            return Mistaken(QStringLiteral("PATH is empty"));
    } else if (TrimmedQuery(command.Ask.Path).empty()) {
        return Mistaken(QStringLiteral("QUERY is empty"));
    }
    // Comes after the trimming, so white space around a path does not count against it.
    if (!FitsARequest(command.Ask.Path)) {
        return Mistaken(QStringLiteral("%1 '%2' must be one line of text without control or format characters, at most 64 KiB")
                            .arg(what, Echoed(text)));
    }
    // A plain "tervain" leaves this false and gets a new window; "tervain --eagle3-only" is enough
    // to set it.
    command.ForRunningWindow = command.What == Command::Action::Window && (!paths.isEmpty() || boxOptions > 0);
    return command;
}

QString CommandLine::HelpText() const
{
    // The usage line names the program as it is typed, not as it was started.
    QString text = parser_.helpText();
    // Replaces up to the first line break, which itself stays.
    return text.replace(0, text.indexOf(u'\n'), QStringLiteral("Usage: tervain [options] [PATH | tervain:PATH | FILE...]"));
}

} // namespace tervain

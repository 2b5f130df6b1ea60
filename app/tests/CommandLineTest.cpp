// The program from the shell: arguments against exactly what it prints on
// standard output and standard error, and its exit status. It runs with no
// display and the X11 platform asked for, so that a start that made the
// window's application object would end with "cannot open display".

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Several rows reach this same text by different spellings of one path: bare, as a link,
// percent-encoded, with blanks around it. Output is compared in full, so the line break after the
// last brace belongs to the expectation.
const QString Drill = QStringLiteral(
    "board(B) {\n"
    "  B.signals(S) {\n"
    "    S.vias(V) {\n"
    "      printf(\"%f mm\\n\", u2mm(V.drill));\n"
    "    }\n"
    "  }\n"
    "}\n");

// Ends the message for a mistake on the command line. An unknown --code path also exits with 2 but
// is answered with suggestions or nothing more, so those rows leave it out.
const QString Hint = QStringLiteral("Try 'tervain --help' for more information.\n");

// What one finished run left behind. A status of -1 stands for a run that timed out, crashed or
// did not start; the rows expect 0, 1 or 2, so such a run cannot pass for an expected one.
struct Run {
    QString out;
    QString err;
    int status = -1;
};

// Runs the program to its end and collects both streams and the exit status. Entries of `more`
// have the form NAME=VALUE and are set last, so a row can put back or replace what is removed or
// set here.
Run Tervain(const QStringList& arguments, const QStringList& more = {})
{
    // A runtime folder of the test's own: no window of the user's can take a
    // path handed over.
    static const QTemporaryDir runtime;
    // Starting from the caller's environment keeps whatever the program needs to load its
    // libraries; just the settings that decide about a display and a running window are changed.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    // The split is at the first '=': section 0 to 0 is the name, section 1 onwards the value,
    // which may itself hold '='. "QT_QPA_PLATFORM=" gives an empty value and so replaces the "xcb"
    // set above.
    for (const QString& setting : more)
        environment.insert(setting.section(u'=', 0, 0), setting.section(u'=', 1));
    QProcess program;
    program.setProcessEnvironment(environment);
    program.start(QStringLiteral(TERVAIN_PROGRAM), arguments);
    // Closing standard input at once lets a program that reads it meet the end of input instead of
    // waiting until the time limit.
    program.closeWriteChannel();
    // Also false when the program could not be started. The default Run then carries status -1,
    // and the QProcess destructor kills a program that is still running.
    if (!program.waitForFinished(20000))
        return {};
    Run run;
    run.out = QString::fromUtf8(program.readAllStandardOutput());
    run.err = QString::fromUtf8(program.readAllStandardError());
    // exitCode() means something just after a normal exit, so a crash is turned into -1 rather
    // than into a number that could match a row.
    run.status = program.exitStatus() == QProcess::NormalExit ? program.exitCode() : -1;
    return run;
}

} // namespace

// Qt Test calls each test slot once for every row that the slot of the same name ending in _data
// has added, so a new case is usually one more row and no new code.
class CommandLineTest : public QObject {
    Q_OBJECT

private slots:
    void printsWithoutAWindow_data()
    {
        // The names and types here must agree with the QFETCH lines of the test below; Qt Test
        // looks the columns up by name while the test runs, not while it is compiled.
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("out");
        QTest::addColumn<QString>("err");
        QTest::addColumn<int>("status");
        // Where the find box's results follow, only the lines before them
        // are compared: the rest is the find box's business.
        QTest::addColumn<bool>("firstLinesOnly");

        // The values are streamed in the order in which the columns were added, so a new column
        // needs its place in both. The QString parameters turn plain literals into the type the
        // columns declare.
        const auto row = [](const char* name, const QStringList& arguments, const QString& out,
                            const QString& err, int status, bool firstLinesOnly = false) {
            QTest::newRow(name) << arguments << out << err << status << firstLinesOnly;
        };
        row("code of the via's drill", {"--code", "B.signals.vias.drill"}, Drill, "", 0);
        row("code, GNU style", {"--code=B.signals.vias.drill"}, Drill, "", 0);
        // The query and the fragment of a link play no part in the path: "?line=3#top" is dropped
        // and the code is that of the bare path.
        row("code of a link", {"--code", "tervain:B.signals.vias.drill?line=3#top"}, Drill, "", 0);
        // The scheme is matched without regard to case, and %64 decodes to 'd', which completes
        // "drill".
        row("code of a percent-encoded link", {"--code", "TERVAIN:B.signals.vias.%64rill"}, Drill, "", 0);
        // %28%29 decodes to "()", the form in which lists are shown. A list gets an empty loop
        // body, since there is no single value to print.
        row("code of a list whose row holds a tab, as a link",
            {"--code", "tervain:S.sheets.nets.segments.junctions%28%29"},
            "schematic(S) {\n"
            "  S.sheets(SH) {\n"
            "    SH.nets(N) {\n"
            "      N.segments(SE) {\n"
            "        SE.junctions(J) {\n"
            "        }\n"
            "      }\n"
            "    }\n"
            "  }\n"
            "}\n", "", 0);
        row("code of a layer's colour", {"--code", "L.layers.color"},
            "library(L) {\n"
            "  L.layers(LA) {\n"
            "    printf(\"%d\\n\", LA.color);\n"
            "  }\n"
            "}\n", "", 0);
        // A root's variable with its dot names the root itself, so just the outermost block is
        // printed. The next two rows hold the same for the other roots.
        row("code of the library", {"--code", "L."}, "library(L) {\n}\n", "", 0);
        row("code of the schematic", {"--code", "S."}, "schematic(S) {\n}\n", "", 0);
        row("code of the board", {"--code", "B."}, "board(B) {\n}\n", "", 0);
        row("code under Eagle 3", {"--eagle3-only", "--code", "B.signals.vias.diameter"},
            "board(B) {\n"
            "  B.signals(S) {\n"
            "    S.vias(V) {\n"
            "      printf(\"%f mm\\n\", u2mm(V.diameter));\n"
            "    }\n"
            "  }\n"
            "}\n", "", 0);
        // Eagle 4 has only the layered diameter, which the path without "[layer]" names.
        row("code of an Eagle 3 member under Eagle 4", {"--code", "B.signals.vias.diameter"},
            "board(B) {\n"
            "  B.signals(S) {\n"
            "    S.vias(V) {\n"
            "      printf(\"%f mm\\n\", u2mm(V.diameter[LAYER_TOP]));\n"
            "    }\n"
            "  }\n"
            "}\n", "", 0);
        // The message must come first on standard error; suggestions after it are left uncompared.
        // The status is 2, as for a path unknown in both versions.
        row("code of an Eagle 4 member under Eagle 3", {"--eagle3-only", "--code", "B.signals.vias.diameter[layer]"},
            "", "tervain: no member 'B.signals.vias.diameter[layer]'\n", 2, true);
        row("code of no member at all", {"--code", "B.nothing.here"}, "",
            "tervain: no member 'B.nothing.here'\n", 2);
        // Compared in full, so this also holds that the suggestions stop at three, each indented
        // by two blanks, and that no usage hint follows.
        row("code of a bare name suggests paths", {"--code", "drill"}, "",
            "tervain: no member 'drill'\n"
            "did you mean one of these?\n"
            "  S.classes.drill [int: u]\n"
            "  B.classes.drill [int: u]\n"
            "  B.holes.drill [int: u]\n", 2);
        // A suggestion's path pastes back: the tab before the type is a blank.
        row("code of a list's name suggests its paths", {"--code", "pinrefs"}, "",
            "tervain: no member 'pinrefs'\n"
            "did you mean one of these?\n"
            "  S.nets.pinrefs() [UL_PINREF]\n"
            "  S.nets.segments.pinrefs() [UL_PINREF]\n"
            "  S.sheets.nets.pinrefs() [UL_PINREF]\n", 2);
        // Takes the second suggestion of the row before, without its type, and shows that its "()"
        // is accepted as typed. The next row shows that a list is found without the "()" too.
        row("code of a path that a suggestion gives", {"--code", "S.nets.segments.pinrefs()"},
            "schematic(S) {\n"
            "  S.nets(N) {\n"
            "    N.segments(SE) {\n"
            "      SE.pinrefs(P) {\n"
            "      }\n"
            "    }\n"
            "  }\n"
            "}\n", "", 0);
        row("code of a list without its ()", {"--code", "S.sheets.nets"},
            "schematic(S) {\n"
            "  S.sheets(SH) {\n"
            "    SH.nets(N) {\n"
            "    }\n"
            "  }\n"
            "}\n", "", 0);
        // Blank, tab and no-break space (U+00A0) are all trimmed from the ends before the path is
        // looked up.
        row("code of a path with white space around it", {"--code", " \tB.signals.vias.drill\u00a0"}, Drill, "", 0);
        row("code of a value's meaning", {"--code", "magenta"}, "",
            "tervain: no member 'magenta'\n"
            "did you mean one of these?\n"
            "  L.layers.color [5 -> Magenta]\n"
            "  S.layers.color [5 -> Magenta]\n"
            "  B.layers.color [5 -> Magenta]\n", 2);
        // A whole line of --find pasted: the suggestions are for its path.
        row("code of a path with its type", {"--code", "B.signals.vias.drill [int: u]"}, "",
            "tervain: no member 'B.signals.vias.drill [int: u]'\n"
            "did you mean one of these?\n"
            "  B.signals.vias.drill [int: u]\n", 2, true);
        // The opening line of a root's code is accepted as a name for the root and gives the same
        // as "B.".
        row("code of a root's line", {"--code", "board(B)"}, "board(B) {\n}\n", "", 0);

        // The three places are those suggested for --code, but here they are the result: on
        // standard output, without heading or indentation, and with status 0.
        row("find magenta", {"--find", "magenta"},
            "L.layers.color [5 -> Magenta]\n"
            "S.layers.color [5 -> Magenta]\n"
            "B.layers.color [5 -> Magenta]\n", "", 0, true);
        // Blanks around the query and the case of its letters make no difference to the results.
        row("find drill", {"--find", " DRILL "},
            "S.classes.drill [int: u]\n"
            "B.classes.drill [int: u]\n"
            "B.holes.drill [int: u]\n", "", 0, true);
        // The version note in braces is searchable text like the rest of the line. It is shown
        // here because with both versions listed a member must say which one it belongs to.
        row("find under both versions", {"--both-versions", "--find", "E3 only"},
            "B.signals.vias.diameter [int: u] {E3 only}\n", "", 0, true);
        row("find under Eagle 4", {"--find", "diameter[layer]"},
            "B.signals.vias.diameter[layer] [int: u]\n", "", 0, true);
        row("find a root's places", {"--find", "S."}, "schematic(S) [UL_SCHEMATIC]\nS.grid [UL_GRID]\n", "", 0, true);
        // The query "..." finds the dots in the value range "1 ... 255"; it is not taken for a
        // path with empty parts.
        row("find dots as typed", {"--find", "..."}, "L.layers.number [int: 1 ... 255]\n", "", 0, true);
        // The member belongs to Eagle 4, so with --eagle3-only nothing is left. An empty result
        // prints nothing on either stream, and status 1 is the sole sign of it.
        row("find under Eagle 3", {"--eagle3-only", "--find", "diameter[layer]"}, "", "", 1);
        // A type name, a dot and the start of a member, in either case, find that member at every
        // node of the type: UL_HOLE occurs under the board and under packages, hence two lines.
        row("find a member under every node of its type", {"--find", " ul_hole.DR"},
            "B.holes.drill [int: u]\n"
            "L.packages.holes.drill [int: u]\n", "", 0, true);
        row("find the nodes of a type", {"--find", "UL_HOLE."},
            "B.holes() [UL_HOLE]\n"
            "L.packages.holes() [UL_HOLE]\n", "", 0, true);
        // Without firstLinesOnly the whole output counts: both forms of the member are listed,
        // each marked with its version, and nothing follows them.
        row("find both forms of a type's member", {"--both-versions", "--find", "UL_VIA.diameter"},
            "B.signals.vias.diameter [int: u] {E3 only}\n"
            "B.signals.vias.diameter[layer] [int: u] {E4 only}\n", "", 0);
        row("find a type of the other version", {"--eagle3-only", "--find", "UL_CLASS.drill"}, "", "", 1);
        row("find nothing", {"--find", "qqqqq"}, "", "", 1);

        // The help is compared letter for letter, so a change to an option, its description or the
        // line wrapping in the program has to be made here as well.
        row("help", {"--help"},
            "Usage: tervain [options] [PATH | tervain:PATH | FILE...]\n"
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
            "or no display to open the window on.\n"
            "\n"
            "Options:\n"
            "  -h, --help       Show this help and exit.\n"
            "  -v, --version    Show the version and exit.\n"
            "  --code <PATH>    Print the User Language code that reaches PATH, as\n"
            "                   Ctrl+Shift+C copies it, and exit.\n"
            "  --find <QUERY>   Print the find box's results for QUERY, best first, one per\n"
            "                   line, and exit.\n"
            "  --lsp            Serve the Language Server Protocol on standard input and\n"
            "                   output, for an editor; both versions unless a box option says\n"
            "                   otherwise.\n"
            "  --check          Print the problems of each FILE (- for standard input) as\n"
            "                   FILE:LINE:COLUMN: error: MESSAGE, one per line, and exit;\n"
            "                   both versions unless a box option says otherwise.\n"
            "  --eagle3-only    Tick \"Eagle 3 only\": hide Eagle 4's members.\n"
            "  --eagle4-only    Tick \"Eagle 4 only\": hide Eagle 3's members (the default).\n"
            "  --both-versions  Tick neither box: show the members of both versions.\n"
            "\n"
            "Arguments:\n"
            "  PATH             The member to open the window at, or a tervain:PATH link.\n", "", 0);
        // The program is run while the table is being built, and its --help output becomes the
        // expectation. The text itself is held by the row above; this one holds that both
        // spellings agree.
        row("help, short", {"-h"}, Tervain({"--help"}).out, "", 0);
        row("version", {"--version"}, "Tervain 1.0.0\n", "", 0);

        row("unknown option", {"--bogus"}, "", "tervain: unknown option '--bogus'\n" + Hint, 2);
        // Reporting stops at the first unknown option, so "--worse" goes unmentioned, and the
        // value "=x" is left out of the name.
        row("unknown option with a value", {"--bogus=x", "--worse"}, "",
            "tervain: unknown option '--bogus'\n" + Hint, 2);
        // A Qt window application object would take -platform and its value out of the arguments.
        // Here it must be refused, and named whole instead of as the single letter -p.
        row("Qt's own options are not taken", {"-platform", "offscreen"}, "",
            "tervain: unknown option '-platform'\n" + Hint, 2);
        // One unknown letter spoils the whole cluster: the known -h in it prints no help, and the
        // message names the argument as typed.
        row("an unknown letter among known ones", {"-hx"}, "", "tervain: unknown option '-hx'\n" + Hint, 2);
        // Escape (0x1b) and bell (0x07) are each shown as '?', so the terminal gets harmless text
        // instead of a command to change its title.
        row("an escape sequence in an option", {"--\x1b]0;OWNED\x07x"}, "",
            "tervain: unknown option '--?]0;OWNED?x'\n" + Hint, 2);
        row("a format character in an option", {"--a\u202eb"}, "", "tervain: unknown option '--a?b'\n" + Hint, 2);
        row("missing path", {"--code"}, "", "tervain: missing value after '--code'\n" + Hint, 2);
        // The missing value is what is reported, although "B." before it would be a valid path on
        // its own.
        row("missing query", {"B.", "--find"}, "", "tervain: missing value after '--find'\n" + Hint, 2);
        row("value for a flag", {"--help=x"}, "", "tervain: unexpected value after '--help'\n" + Hint, 2);
        // An empty argument is not the same as no argument: without one the program opens a
        // window, with an empty one it ends with status 2.
        row("an empty path", {""}, "", "tervain: PATH is empty\n" + Hint, 2);
        row("a path of blanks", {" \t "}, "", "tervain: PATH is empty\n" + Hint, 2);
        row("an empty path with a box option", {"--eagle3-only", ""}, "", "tervain: PATH is empty\n" + Hint, 2);
        row("code of an empty path", {"--code", " "}, "", "tervain: PATH is empty\n" + Hint, 2);
        // %20 decodes to a blank, so emptiness has to be judged after the link is decoded and
        // trimmed, not on the text as typed.
        row("a link to an empty path", {"tervain:%20"}, "", "tervain: PATH is empty\n" + Hint, 2);
        // The line break from %0A stands at the end and is trimmed away with the blank. Inside the
        // text a line break is refused, as a row further down shows, so trimming has to come
        // before that test.
        row("a link with white space around its path", {"--code", "tervain:%20B.signals.vias.drill%0A"}, Drill, "", 0);
        row("two box options", {"--eagle3-only", "--both-versions", "B."}, "",
            "tervain: --eagle3-only, --eagle4-only and --both-versions exclude each other\n" + Hint, 2);
        row("code and find", {"--code", "B.", "--find", "x"}, "",
            "tervain: --code and --find exclude each other\n" + Hint, 2);
        // Both ways of giving a value count as the same option, so "--code B." and "--code=L."
        // together are one too many.
        row("code twice", {"--code", "B.", "--code=L."}, "", "tervain: --code given more than once\n" + Hint, 2);
        row("code and a path", {"--code", "B.", "L."}, "", "tervain: unexpected argument 'L.'\n" + Hint, 2);
        // Together with the next row this shows that the order of the arguments does not matter:
        // --lsp is refused in company whether it comes first or last.
        row("lsp and a path", {"--lsp", "B."}, "", "tervain: --lsp takes no PATH, --code, --find or --check\n" + Hint, 2);
        row("lsp and code", {"--code", "B.", "--lsp"}, "", "tervain: --lsp takes no PATH, --code, --find or --check\n" + Hint, 2);
        row("two paths", {"B.", "L.\x1b]2;x\x07"}, "", "tervain: unexpected argument 'L.?]2;x?'\n" + Hint, 2);
        // Shared end of the messages that refuse a text. It begins with a blank because it follows
        // the closing quote of the shown PATH or QUERY.
        const QString plainLine = " must be one line of text without control or format characters, at most 64 KiB\n";
        // Shown, a format character would turn the path around in the find box.
        row("a format character in a path", {"--code", "B.\u202edrill"}, "",
            "tervain: PATH 'B.?drill'" + plainLine + Hint, 2);
        // %E2%80%AE is the UTF-8 form of U+202E, the character of the row above. Its three bytes
        // decode to one character and so show as one '?'.
        row("a format character in a link", {"tervain:%E2%80%AEllird"}, "",
            "tervain: PATH '?llird'" + plainLine + Hint, 2);
        row("a line separator in a query", {"--find", "a\u2028b"}, "", "tervain: QUERY 'a?b'" + plainLine + Hint, 2);
        row("a control character in a path", {"--code", "B.\x1b[2J"}, "",
            "tervain: PATH 'B.?[2J'" + plainLine + Hint, 2);
        // %1b decodes to escape and %5b to '['. The check therefore has to see the decoded path;
        // as typed, the link holds nothing but printable letters.
        row("a control character in a link", {"tervain:B.%1b%5b2J"}, "",
            "tervain: PATH 'B.?[2J'" + plainLine + Hint, 2);
        row("a line break in a query", {"--find", "a\nb"}, "", "tervain: QUERY 'a?b'" + plainLine + Hint, 2);
        // 70000 letters are over the limit of 64 KiB, which is 65536. The message quotes the first
        // 200 and marks the cut with "...".
        row("a path too long", {QString(70000, u'x')}, "",
            "tervain: PATH '" + QString(200, u'x') + "...'" + plainLine + Hint, 2);
        // Status 2, not the 1 of a search without results: an empty query is a mistake on the
        // command line.
        row("an empty query", {"--find", ""}, "", "tervain: QUERY is empty\n" + Hint, 2);
        row("a query of blanks", {"--find", " \t "}, "", "tervain: QUERY is empty\n" + Hint, 2);
        row("a link without a path", {"tervain:"}, "", "tervain: no path in the link 'tervain:'\n" + Hint, 2);
        // The "//" announces a host in a URL, so "B.signals" is not read as the path after the
        // scheme.
        row("a link with a host", {"tervain://B.signals"}, "",
            "tervain: no path in the link 'tervain://B.signals'\n" + Hint, 2);
    }

    void printsWithoutAWindow()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, out);
        QFETCH(QString, err);
        QFETCH(int, status);
        QFETCH(bool, firstLinesOnly);
        const Run run = Tervain(arguments);
        // Standard error is compared first, since QCOMPARE leaves the function on a mismatch and
        // the program's own message explains a failure best. With firstLinesOnly just as many
        // letters as the row gives are compared, on both streams.
        QCOMPARE(firstLinesOnly ? run.err.left(err.size()) : run.err, err);
        QCOMPARE(firstLinesOnly ? run.out.left(out.size()) : run.out, out);
        QCOMPARE(run.status, status);
    }

    // Whatever is typed, a message stays a few lines long.
    void hugeArgumentsMakeShortMessages_data()
    {
        QTest::addColumn<QStringList>("arguments");
        // Each argument is a '-' with 120,000 letters, read as a cluster of short options. The
        // length stays below 128 KiB, the most Linux accepts for a single argument; a longer one
        // would keep the program from starting.
        QTest::newRow("eight clusters of 120,000 letters") << QStringList(8, QChar(u'-') + QString(120000, u'x'));
        QTest::newRow("an option of 120,000 letters") << QStringList{QStringLiteral("--") + QString(120000, u'y')};
        // With "B." in front this is 60,002 letters, still within the 64 KiB allowed for a path.
        // It thus reaches the lookup and tests the message for an unknown member, not the one for
        // a text too long.
        QTest::newRow("a path of 60,000 letters") << QStringList{"--code", QStringLiteral("B.") + QString(60000, u'z')};
        QTest::newRow("a second path of 120,000 letters") << QStringList{"B.", QString(120000, u'w')};
    }

    void hugeArgumentsMakeShortMessages()
    {
        QFETCH(QStringList, arguments);
        const Run run = Tervain(arguments);
        QCOMPARE(run.status, 2);
        // 400 leaves room for one quoted argument cut to 200 letters, the words around it and the
        // usage hint, but not for a second long quotation.
        QVERIFY2(run.err.size() < 400, qPrintable(run.err.left(400)));
        // The closing quote right after the dots shows that the argument was cut and marked as
        // such, not left out of the message.
        QVERIFY2(run.err.contains(QStringLiteral("...'")), qPrintable(run.err));
        QCOMPARE(run.out, QString());
    }

    // Output that cannot be written is trouble, not success.
    void aFailedWriteIsReported_data()
    {
        // The rows cover the different things the program prints on standard output, so that each
        // way of printing has to notice the failed write.
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("find") << QStringList{"--find", "e"};
        QTest::newRow("code") << QStringList{"--code", "B.signals.vias.drill"};
        QTest::newRow("help") << QStringList{"--help"};
        QTest::newRow("version") << QStringList{"--version"};
    }

    void aFailedWriteIsReported()
    {
        QFETCH(QStringList, arguments);
        QProcess program;
        // On Linux /dev/full can be opened for writing, but every write to it fails with "No space
        // left on device". The failure may show as late as when buffered output is flushed.
        program.setStandardOutputFile(QStringLiteral("/dev/full"));
        program.start(QStringLiteral(TERVAIN_PROGRAM), arguments);
        QVERIFY(program.waitForFinished(20000));
        // Checked before the exit code, which has no meaning after a crash.
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 2);
        QCOMPARE(QString::fromUtf8(program.readAllStandardError()),
                 QStringLiteral("tervain: cannot write the output: No space left on device\n"));
    }

    // Qt tells which plugins it loads; no platform plugin may be among them.
    void loadsNoPlatformPlugin()
    {
        for (const QStringList& arguments : {QStringList{"--code", "B.signals.vias.drill"},
                                             QStringList{"--find", "drill"}}) {
            // With QT_DEBUG_PLUGINS set Qt reports its plugin search on standard error, so that
            // stream is searched for a word here instead of being compared with an empty text.
            const Run run = Tervain(arguments, {QStringLiteral("QT_DEBUG_PLUGINS=1")});
            QCOMPARE(run.status, 0);
            QVERIFY2(!run.err.contains(QStringLiteral("platforms")), qPrintable(run.err));
        }
        // The same switch does show a plugin search when a window is made.
        QProcess window;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // The offscreen platform lets a window be made without a display, so this half of the test
        // also runs on a machine that has none.
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment.insert(QStringLiteral("QT_DEBUG_PLUGINS"), QStringLiteral("1"));
        // With a runtime folder of its own this start finds no window already running that could
        // take it over, and so has to make one itself.
        const QTemporaryDir runtime;
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
        window.setProcessEnvironment(environment);
        // waitForReadyRead() answers for the current read channel alone, which is standard output
        // by default. Without this line the loop below would not be woken by what arrives on
        // standard error.
        window.setReadChannel(QProcess::StandardError);
        window.start(QStringLiteral(TERVAIN_PROGRAM), QStringList{});
        QByteArray err;
        // The text is gathered over several reads because the word may arrive in two pieces. The
        // loop ends once it is found, when the program ends, or after ten seconds of silence.
        while (!err.contains("platforms") && window.waitForReadyRead(10000))
            err += window.readAllStandardError();
        // An open window does not end by itself. Waiting after the kill lets the process be gone
        // before the QProcess object is destroyed.
        window.kill();
        window.waitForFinished();
        QVERIFY2(err.contains("platforms"), err.constData());
    }

    // Any start that would open a window, with no display to open it on.
    void noDisplayIsOneLine_data()
    {
        QTest::addColumn<QStringList>("arguments");
        // Each entry is a NAME=VALUE setting that Tervain() adds after it has removed the display
        // variables.
        QTest::addColumn<QStringList>("settings");
        QTest::addColumn<QString>("err");
        const QString unset = QStringLiteral("tervain: cannot open display (DISPLAY and WAYLAND_DISPLAY are not set)\n");
        QTest::newRow("a window") << QStringList{} << QStringList{} << unset;
        QTest::newRow("a window at a path") << QStringList{"B.name"} << QStringList{} << unset;
        QTest::newRow("a box option") << QStringList{"--eagle3-only"} << QStringList{} << unset;
        QTest::newRow("a display with no server") << QStringList{"B.name"}
                                                  << QStringList{"DISPLAY=:32123"}
                                                  << QStringLiteral("tervain: cannot open display ':32123'\n");
        // The empty QT_QPA_PLATFORM takes back the request for X11 that Tervain() makes, and the
        // message names both displays. The escape character in the display's name is shown as '?'.
        QTest::newRow("no server, and no Wayland either")
            << QStringList{} << QStringList{"DISPLAY=:32123\x1b[31m", "WAYLAND_DISPLAY=nowhere", "QT_QPA_PLATFORM="}
            << QStringLiteral("tervain: cannot open display ':32123?[31m' or 'nowhere'\n");
    }

    void noDisplayIsOneLine()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QStringList, settings);
        const Run run = Tervain(arguments, settings);
        // QTEST fetches the column "err" by itself and compares with it, which is why there is no
        // QFETCH for it above.
        QTEST(run.err, "err");
        QCOMPARE(run.out, QString());
        QCOMPARE(run.status, 2);
    }

    // --check over files as make or a hook runs it: the problems in file and
    // text order, a file that cannot be read named and passed over.
    void checksFilesAsCompilersDo_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("out");
        QTest::addColumn<QString>("err");
        QTest::addColumn<int>("status");
        // Positions count from 1: in "  S.nme;" on the second line two blanks, 'S' and the dot
        // take columns 1 to 4, so the member starts at 5.
        const QString wrong = QStringLiteral("wrong.ulp:2:5: error: UL_SIGNAL has no member \"nme\" in Eagle 3 or 4; "
                                             "did you mean \"name\"?\n");
        // "board(B) " takes 9 columns and "B.signals(S) " 13 more, so 'S' stands at 23, the dot at
        // 24 and "class" starts at 25.
        const QString four = QStringLiteral("four.ulp:1:25: warning: UL_SIGNAL has \"class\" only in Eagle 4\n");
        QTest::newRow("correct") << QStringList{"--check", "right.ulp"} << "" << "" << 0;
        QTest::newRow("an error") << QStringList{"--check", "right.ulp", "wrong.ulp"} << wrong << "" << 1;
        // A warning is printed like an error but leaves the status at 0, so a build that runs the
        // check is not stopped by it.
        QTest::newRow("a warning only") << QStringList{"--eagle3-only", "--check", "four.ulp"} << four << ""
                                        << 0;
        QTest::newRow("in file order") << QStringList{"--check", "--eagle3-only", "four.ulp", "wrong.ulp"}
                                       << four + wrong << "" << 1;
        QTest::newRow("both versions unless told") << QStringList{"--check", "four.ulp"} << "" << "" << 0;
        // The readable file between the two others is still checked and its problem printed.
        // Status 2 for the unreadable files takes precedence over the 1 for the error found.
        QTest::newRow("a file that cannot be read")
            << QStringList{"--check", "missing.ulp", "wrong.ulp", "."} << wrong
            << "tervain: cannot read missing.ulp: No such file or directory\n"
               "tervain: cannot read .: Is a directory\n"
            << 2;
        // A name would otherwise print a second, forged problem line.
        QTest::newRow("a line break in a name")
            << QStringList{"--check", "wrong.ulp\nfake.ulp:1:1: error: forged"}
            << "wrong.ulp?fake.ulp:1:1: error: forged:2:5: error: UL_SIGNAL has no member \"nme\" in Eagle 3 or 4; "
               "did you mean \"name\"?\n"
            << "" << 1;
        // /dev/zero delivers bytes for ever, so reading has to stop by the amount read. The file
        // after it is still checked.
        QTest::newRow("a file without end") << QStringList{"--check", "/dev/zero", "wrong.ulp"} << wrong
                                            << "tervain: cannot read /dev/zero: it is larger than 64 MiB\n" << 2;
        // QString() is null, while the "" of other rows becomes an empty string that is not null.
        // The test tells the two apart and counts lines for this row.
        QTest::newRow("more problems than are told")
            << QStringList{"--check", "many.ulp"} << QString()
            << "tervain: many.ulp: only the first 1000 problems are shown\n" << 1;
        QTest::newRow("no file") << QStringList{"--check"} << ""
                                 << "tervain: --check needs a FILE (- for standard input)\n" + Hint << 2;
        QTest::newRow("with --code") << QStringList{"--check", "--code", "B.", "right.ulp"} << ""
                                     << "tervain: --check takes no --code or --find\n" + Hint << 2;
    }

    void checksFilesAsCompilersDo()
    {
        QFETCH(QStringList, arguments);
        // Made anew for each row and removed at its end, so no row sees files another has left.
        QTemporaryDir files;
        QVERIFY(files.isValid());
        // The QFile is closed when the lambda returns, so the text is on disk before the program
        // is started.
        const auto write = [&](const char* name, const char* text) {
            QFile file(files.filePath(QString::fromLatin1(name)));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(text);
        };
        write("right.ulp", "board(B) B.signals(S) S.name;\n");
        write("wrong.ulp", "board(B) B.signals(S)\n  S.nme;\n");
        write("four.ulp", "board(B) B.signals(S) S.class;\n");
        // The file's name itself holds a line break. Its text is that of wrong.ulp, so the real
        // problem is again at 2:5, after a name shown with '?' for the break.
        write("wrong.ulp\nfake.ulp:1:1: error: forged", "board(B) B.signals(S)\n  S.nme;\n");
        // 1200 lines with one unknown member each: 200 more than are shown, so both the cut at
        // 1000 and the message about it are reached.
        QByteArray many("board(B) {\n");
        for (int i = 0; i < 1200; ++i)
            many += "  B.zzzz;\n";
        write("many.ulp", many.append("}\n").constData());
        QProcess program;
        // The names in the arguments are relative to this folder, which keeps its random path out
        // of the printed lines and lets the rows give them as fixed text.
        program.setWorkingDirectory(files.path());
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove(QStringLiteral("DISPLAY"));
        environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
        program.setProcessEnvironment(environment);
        program.start(QStringLiteral(TERVAIN_PROGRAM), arguments);
        program.closeWriteChannel();
        QVERIFY(program.waitForFinished(20000));
        QFETCH(QString, out);
        QFETCH(QString, err);
        QFETCH(int, status);
        const QString printed = QString::fromUtf8(program.readAllStandardOutput());
        // Rows with no output given count lines instead: each of the first
        // thousand problems, and no more.
        if (out.isNull())
            QCOMPARE(printed.count(u'\n'), 1000);
        else
            QCOMPARE(printed, out);
        QCOMPARE(QString::fromUtf8(program.readAllStandardError()), err);
        QCOMPARE(program.exitCode(), status);
    }

    void checksStandardInput()
    {
        QProcess program;
        program.start(QStringLiteral(TERVAIN_PROGRAM), {QStringLiteral("--check"), QStringLiteral("-")});
        // The tab fills columns 1 to 8, 'B' stands at 9 and the dot at 10, so the member is
        // reported at column 11. Counted as a single character the tab would give 4.
        program.write("board(B) {\n\tB.zzzz;\n}\n");
        program.closeWriteChannel();
        QVERIFY(program.waitForFinished(20000));
        QCOMPARE(QString::fromUtf8(program.readAllStandardOutput()),
                 QStringLiteral("<stdin>:2:11: error: UL_BOARD has no member \"zzzz\" in Eagle 3 or 4\n"));
        QCOMPARE(program.exitCode(), 1);
    }
};

// Uses an application object without a GUI, so the test program itself needs no display either.
QTEST_GUILESS_MAIN(CommandLineTest)
#include "CommandLineTest.moc"

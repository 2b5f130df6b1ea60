// `tervain --lsp` as an editor starts it: framed messages piped in, every
// message it writes on standard output read back and compared with partial
// expected JSON, and its exit status. It runs with no display and the X11
// platform asked for, so that loading a platform plugin would end it.

#include "Framing.h"
#include "PartialJson.h"

#include <QProcess>
#include <QTest>

#include <random>
#include <sstream>

namespace {

using tervain::lsp::Json;
using tervain::lsp::testing::Mismatch;

// Puts the header of the base protocol before a message. Content-Length counts bytes, which is
// what std::string::size() gives for the UTF-8 body; a count of characters would be too small for
// texts with "ä" or "😀".
std::string Framed(const Json& message)
{
    const std::string body = tervain::lsp::Serialized(message);
    return "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

// The id comes back in the reply, which is how the tests tell the answers apart. 1 and 2 belong to
// Initialize and Shutdown below, so other requests take higher numbers.
Json Request(int id, const char* method, Json params = Json::object())
{
    return {{"jsonrpc", "2.0"}, {"id", id}, {"method", method}, {"params", std::move(params)}};
}

// Without an id the message is a notification in JSON-RPC, so the server sends no reply that
// belongs to it.
Json Notification(const char* method, Json params = Json::object())
{
    return {{"jsonrpc", "2.0"}, {"method", method}, {"params", std::move(params)}};
}

// Opening, editing and asking all use this one URI, because the server relates the messages of a
// document by it.
const char* const Uri = "file:///tmp/signals.ulp";

// The text starts at version 1, so edits sent afterwards number theirs from 2.
Json Opening(const std::string& text)
{
    return Notification("textDocument/didOpen",
                        {{"textDocument", {{"uri", Uri}, {"languageId", "ulp"}, {"version", 1}, {"text", text}}}});
}

// Line and character count from 0, and the character in UTF-16 units, the protocol's default. The
// parameters serve for hover, completion and definition alike.
Json Where(int line, int character)
{
    return {{"textDocument", {{"uri", Uri}}}, {"position", {{"line", line}, {"character", character}}}};
}

const Json Initialize = Request(1, "initialize", {{"processId", nullptr}, {"capabilities", Json::object()}});
const Json Shutdown = Request(2, "shutdown");
const Json Exit = Notification("exit");

// What one server run left behind. Written keeps the order of output, which the tests rely on when
// they compare by index; Status stays -1 after a timeout or a crash.
struct Served {
    std::vector<Json> Written;
    std::string Rest; // whatever on standard output is not a whole frame
    QByteArray Log;
    int Status = -1;
};

// Sends the whole input at once, closes the channel and reads everything back after the server has
// ended. The input must therefore bring the server to its end, by an exit message or simply by
// stopping.
Served Serve(const QStringList& options, const std::string& input, const QStringList& wrapper = {})
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    QProcess program;
    program.setProcessEnvironment(environment);
    QStringList arguments = wrapper;
    // The first word of the list is what gets started. With the wrapper {"prlimit", "--data=N"}
    // that is prlimit, which then runs the program with --lsp and the options; without one it is
    // the program itself.
    arguments << QStringLiteral(TERVAIN_PROGRAM) << QStringLiteral("--lsp") << options;
    // start() takes the list by reference, so it sees it after takeFirst() has removed the first
    // word, whichever of the two arguments is evaluated first.
    program.start(arguments.takeFirst(), arguments);
    // Just queues the bytes; they are sent while waitForFinished() runs, which also gathers the
    // output, so neither side blocks on a full pipe. The channel closes once the queue is empty.
    program.write(input.data(), static_cast<qint64>(input.size()));
    program.closeWriteChannel();
    Served served;
    if (!program.waitForFinished(60000))
        return served;
    const QByteArray out = program.readAllStandardOutput();
    std::istringstream stream(out.toStdString());
    tervain::lsp::FrameReader reader(stream);
    // Reading stops at the first thing that is not a whole message, including the end of the
    // output. A body that is not JSON is parsed without an exception into a discarded value, which
    // then fails the test's comparison.
    for (auto frame = reader.Next(); frame.What == tervain::lsp::Frame::Kind::Message; frame = reader.Next())
        served.Written.push_back(Json::parse(frame.Body, nullptr, false));
    // Takes what the reader has left in the stream, so that text printed between or after the
    // frames shows up in a test.
    served.Rest = std::string(std::istreambuf_iterator<char>(stream), {});
    served.Log = program.readAllStandardError();
    served.Status = program.exitStatus() == QProcess::NormalExit ? program.exitCode() : -1;
    return served;
}

std::string Messages(std::initializer_list<Json> messages)
{
    std::string input;
    for (const Json& message : messages)
        input += Framed(message);
    return input;
}

const std::string Signals = "board(B) {\n  B.signals(S) {\n    S.\n  }\n}\n";
const std::string EagleFourOnly = "board(B) {\n  B.signals(S) {\n    S.class;\n  }\n}\n";

} // namespace

// Qt Test stores column values as QVariant, and that needs these two types to be known to Qt's
// type system.
Q_DECLARE_METATYPE(std::string)
Q_DECLARE_METATYPE(Json)

class LanguageServerTest : public QObject {
    Q_OBJECT

private slots:
    void answersOnItsOutputOnly_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<std::string>("input");
        QTest::addColumn<Json>("written");
        QTest::addColumn<int>("status");

        // Partial expectations: they name the parts that matter here, and the server may send
        // further members in the same message.
        const Json ready = {{"id", 1}, {"result", {{"capabilities", {{"completionProvider", {{"triggerCharacters", {"."}}}}}}}}};
        const Json clean = {{"method", "textDocument/publishDiagnostics"}, {"params", {{"diagnostics", Json::array()}}}};
        // The protocol asks for status 0 when exit follows a shutdown and 1 when it does not. The
        // next three rows end without a shutdown, two of them by the input simply stopping.
        QTest::newRow("shutdown then exit") << QStringList() << Messages({Initialize, Shutdown, Exit})
                                             << Json{ready, {{"id", 2}, {"result", nullptr}}} << 0;
        QTest::newRow("exit without shutdown") << QStringList() << Messages({Initialize, Exit}) << Json{ready} << 1;
        QTest::newRow("end of input") << QStringList() << Messages({Initialize}) << Json{ready} << 1;
        QTest::newRow("nothing at all") << QStringList() << std::string() << Json::array() << 1;
        // -32002 is the protocol's code for a server not yet initialized. The refusal carries the
        // request's id, and the server goes on to read the exit message.
        QTest::newRow("before initialize")
            << QStringList() << Messages({Request(5, "textDocument/hover", Where(0, 0)), Exit})
            << Json{{{"id", 5}, {"error", {{"code", -32002}}}}} << 1;
        // The first header has no number for a length; the second frame has the right length, 3,
        // but "{]}" is no JSON. Both give a parse error (-32700) with a null id, and the frame
        // after each is still answered. Shutdown came before the input ended, so the status is 0
        // without an exit message.
        QTest::newRow("broken frames")
            << QStringList() << "Content-Length: x\r\n\r\n{}" + Framed(Initialize) + "Content-Length: 3\r\n\r\n{]}" + Framed(Shutdown)
            << Json{{{"id", nullptr}, {"error", {{"code", -32700}}}}, ready, {{"id", nullptr}, {"error", {{"code", -32700}}}},
                    {{"id", 2}, {"result", nullptr}}}
            << 0;
        QTest::newRow("completion after a dot")
            << QStringList() << Messages({Initialize, Opening(Signals), Request(3, "textDocument/completion", Where(2, 6))})
            << Json{ready, clean,
                    {{"id", 3}, {"result", {{"items", {{{"label", "name"}, {"detail", "string"}, {"kind", 5}}}}}}}}
            << 1;
        // "ä" is one UTF-16 unit and two bytes, "😀" two units and four bytes:
        // the "na" typed after the dot starts at unit 16, byte 20. Half typed,
        // it is also a member the signal does not have.
        const std::string wide = "board(B) {\n  B.signals(S) {\n    /* ä😀 */ S.na\n  }\n}\n";
        // Used twice below: as the item completion must offer, and through its range as the place
        // of the problem. The edit covers just the two letters typed, units 16 to 18, so accepting
        // it leaves the dot alone.
        const Json name = {{"label", "name"}, {"textEdit", {{"range", {{"start", {{"line", 2}, {"character", 16}}},
                                                                      {"end", {{"line", 2}, {"character", 18}}}}}}}};
        QTest::newRow("completion after wide characters")
            << QStringList() << Messages({Initialize, Opening(wide), Request(3, "textDocument/completion", Where(2, 18))})
            << Json{ready,
                    {{"method", "textDocument/publishDiagnostics"},
                     {"params", {{"diagnostics", {{{"range", name["textEdit"]["range"]}}}}}}},
                    {{"id", 3}, {"result", {{"items", {name}}}}}}
            << 1;
        QTest::newRow("Eagle 4 member under both versions")
            << QStringList() << Messages({Initialize, Opening(EagleFourOnly)}) << Json{ready, clean} << 1;
        // The document is not sent again: the changed setting alone must make the server publish
        // anew for what is open. Severity 2 is a warning in the protocol.
        QTest::newRow("Eagle 4 member after the setting changes to Eagle 3")
            << QStringList()
            << Messages({Initialize, Opening(EagleFourOnly),
                         Notification("workspace/didChangeConfiguration", {{"settings", {{"versions", "3"}}}})})
            << Json{ready, clean,
                    {{"method", "textDocument/publishDiagnostics"},
                     {"params", {{"diagnostics", {{{"severity", 2}, {"message", "UL_SIGNAL has \"class\" only in Eagle 4"}}}}}}}}
            << 1;
        QTest::newRow("Eagle 4 member from initialization options")
            << QStringList()
            << Messages({Request(1, "initialize", {{"capabilities", Json::object()}, {"initializationOptions", {{"versions", "3"}}}}),
                         Opening(EagleFourOnly)})
            << Json{ready, {{"method", "textDocument/publishDiagnostics"}, {"params", {{"diagnostics", {{{"severity", 2}}}}}}}}
            << 1;
        QTest::newRow("Eagle 4 member under --eagle3-only")
            << QStringList{QStringLiteral("--eagle3-only")} << Messages({Initialize, Opening(EagleFourOnly)})
            << Json{ready, {{"method", "textDocument/publishDiagnostics"},
                            {"params", {{"diagnostics", {{{"severity", 2}, {"range", {{"start", {{"line", 2}, {"character", 6}}}}}}}}}}}}
            << 1;
    }

    void answersOnItsOutputOnly()
    {
        QFETCH(QStringList, options);
        QFETCH(std::string, input);
        QFETCH(Json, written);
        QFETCH(int, status);
        const Served served = Serve(options, input);
        QCOMPARE(served.Status, status);
        QCOMPARE(served.Rest, std::string());
        // Has to come before the loop, which indexes Written by the row's positions. On failure it
        // prints everything the server wrote.
        QVERIFY2(served.Written.size() >= written.size(), Json(served.Written).dump().c_str());
        // Only the replies the row names are compared; the completion row
        // names the one item it checks, which the reply must hold.
        for (std::size_t i = 0; i < written.size(); ++i) {
            // A copy, because the list of items is cut down below before the comparison.
            Json actual = served.Written[i];
            if (written[i].contains("result") && written[i]["result"].contains("items")) {
                const Json wanted = written[i]["result"]["items"][0];
                Json& items = actual["result"]["items"];
                // Completion may offer many members in an order the row does not state, so the
                // first item that agrees with the wanted one is looked for.
                const auto found = std::find_if(items.begin(), items.end(),
                                                [&](const Json& item) { return Mismatch(item, wanted).empty(); });
                QVERIFY2(found != items.end(), items.dump().c_str());
                // Leaving just the item found makes the list the same length as the row's, so the
                // comparison below can treat this reply like the others.
                items = Json::array({*found});
            }
            const std::string mismatch = Mismatch(actual, written[i]);
            QVERIFY2(mismatch.empty(), mismatch.c_str());
        }
        // Checked last, so that a wrong message is reported as such first; this then catches extra
        // messages after those the row names.
        QCOMPARE(served.Written.size(), written.size());
    }

    // Random edits of a real program at random places, pieces of code and
    // stray bytes among them, each followed by a request: the real reading
    // behind the server answers every one and the server ends as asked.
    void survivesRandomEdits()
    {
        // Openers stand without their closers, "\xff" is not valid UTF-8, and "ä" and "😀" make
        // bytes and UTF-16 units differ, so that edits can land inside comments, strings and wide
        // characters.
        const std::vector<std::string> pieces = {"B.signals(S) {", "S.", "vias(V)", "}", "{", "/*", "*/", "//", "\"",
                                                 "'", "\\", "\n", "\r\n", "ä", "😀", ";", "(", ")", "dril", "#include ",
                                                 "board(B)", "\xff", " "};
        // The fixed seed makes a failure repeatable. The remainder is taken by hand because the
        // results of the standard distributions may differ between libraries, while those of
        // mt19937 do not.
        std::mt19937 random(1214);
        // Gives 0 up to bound - 1, so the bound must not be 0.
        const auto below = [&](std::size_t bound) { return static_cast<int>(random() % bound); };
        std::string input = Framed(Initialize) + Framed(Opening(Signals));
        const char* const methods[] = {"textDocument/completion", "textDocument/hover", "textDocument/definition",
                                       "textDocument/documentSymbol"};
        int requests = 0;
        for (int i = 0; i < 400; ++i) {
            std::string text;
            // Between zero and three pieces. With none the edit just deletes its range.
            for (int n = below(4); n > 0; --n)
                text += pieces[static_cast<std::size_t>(below(static_cast<int>(pieces.size())))];
            // The two ends are drawn independently, so the end may lie before the start, and both
            // may lie outside the text. The server has to cope with such ranges too.
            const Json from = {{"line", below(8)}, {"character", below(30)}};
            const Json to = {{"line", below(8)}, {"character", below(30)}};
            // Opening() uses version 1, so the first edit, with i at 0, is version 2 and the
            // numbers rise by one from there.
            input += Framed(Notification("textDocument/didChange",
                                         {{"textDocument", {{"uri", Uri}, {"version", i + 2}}},
                                          {"contentChanges", {{{"range", {{"start", from}, {"end", to}}}, {"text", text}}}}}));
            Json params = Where(below(8), below(30));
            // The fourth method, documentSymbol, asks about the whole document and takes no
            // position.
            if (i % 4 == 3)
                params = {{"textDocument", {{"uri", Uri}}}};
            input += Framed(Request(100 + i, methods[i % 4], params));
            ++requests;
        }
        input += Framed(Shutdown) + Framed(Exit);
        const Served served = Serve({}, input);
        QCOMPARE(served.Status, 0);
        int answered = 0;
        for (const Json& message : served.Written) {
            // Ids from 100 upwards are the requests of the loop. This leaves out the replies to
            // initialize and shutdown, as well as published problems, which have no id.
            if (message.contains("id") && message["id"].is_number() && message["id"].get<int>() >= 100) {
                // An error reply would count as an answer too, so a result is asked for
                // explicitly.
                QVERIFY2(message.contains("result"), message.dump().c_str());
                ++answered;
            }
        }
        QCOMPARE(answered, requests);
    }

    // Texts that hold the most for their length (open blocks, empty lines,
    // bodies waiting for one statement each), opened and edited with the
    // data the server may take limited to ten times the text.
    void holdsUnderTenTimesItsText_data()
    {
        QTest::addColumn<std::string>("text");
#ifdef __SANITIZE_ADDRESS__
        // No limit is checked there (below), and the sanitizers' own cost
        // on texts this size is minutes; an eighth still takes every path.
        constexpr int shift = 17;
#else
        // Makes the sizes below mebibytes: 60 << 20 is 60 MiB. With 17 they are an eighth of that,
        // 7.5 MiB.
        constexpr int shift = 20;
#endif
        // The message around the text must stay under the 64 MiB the server accepts. A line break
        // takes two characters in JSON, so 30 MiB of them already make 60; the chain is 12 Mi
        // times the five letters of "if(a)", 60 MiB again.
        QTest::newRow("open braces") << std::string(std::size_t{60} << shift, '{');
        QTest::newRow("empty lines") << std::string(std::size_t{30} << shift, '\n');
        std::string ifs;
        for (std::size_t i = 0; i < (std::size_t{12} << shift); ++i)
            ifs += "if(a)";
        QTest::newRow("if chain") << ifs;
    }

    void holdsUnderTenTimesItsText()
    {
        QFETCH(std::string, text);
        const Json edit = {{"range", {{"start", {{"line", 1000}, {"character", 0}}}, {"end", {{"line", 1000}, {"character", 0}}}}},
                           {"text", "x"}};
        const std::string input =
            Messages({Initialize, Opening(text),
                      Notification("textDocument/didChange",
                                   {{"textDocument", {{"uri", Uri}, {"version", 2}}}, {"contentChanges", {edit}}}),
                      Request(3, "textDocument/hover", Where(0, 0)), Shutdown, Exit});
#ifdef __SANITIZE_ADDRESS__
        // The sanitizer's shadow memory alone is over any such limit.
        const QStringList limit;
#else
        // prlimit sets the limit, in bytes, and then runs the server under it. For 60 MiB of
        // braces that is 600 MiB, which has to cover the incoming message, its parsed form and the
        // document.
        const QStringList limit = {QStringLiteral("prlimit"), QStringLiteral("--data=%1").arg(text.size() * 10)};
#endif
        const Served served = Serve({}, input, limit);
        // Looked at before the status, so that whatever the server complained about is shown when
        // it ends early.
        QVERIFY2(served.Log.isEmpty(), served.Log.constData());
        QCOMPARE(served.Status, 0);
        // The reply to initialize, the problems after opening, those after the edit, the hover and
        // the reply to shutdown, in this order. The indexes below depend on it.
        QCOMPARE(served.Written.size(), std::size_t{5});
        QCOMPARE(Mismatch(served.Written[2], {{"method", "textDocument/publishDiagnostics"}, {"params", {{"version", 2}}}}),
                 std::string());
        QCOMPARE(Mismatch(served.Written[3], {{"id", 3}}), std::string());
        // The result may well be null, as nothing is asked about its content; what counts is that
        // the reply is not an error.
        QVERIFY(served.Written[3].contains("result"));
    }

    // A URI is the client's text: in the log a line break in it starts no
    // line of its own and an escape sequence never reaches the terminal.
    void logsWhatTheClientSentAsText()
    {
        const std::string uri = "file:///x\ntervain --lsp: forged\x1b[31m";
        // The change is for a document that was not opened before, which is what makes the server
        // log the URI. The list of changes can stay empty for that.
        const Served served = Serve({}, Messages({Initialize, Notification("textDocument/didChange",
                                                                          {{"textDocument", {{"uri", uri}, {"version", 2}}},
                                                                           {"contentChanges", Json::array()}})}));
        QCOMPARE(served.Status, 1);
        const QList<QByteArray> lines = served.Log.split('\n');
        // One line with its line break splits into the line and an empty rest. A line break let
        // through from the URI would give a third piece.
        QVERIFY2(lines.size() == 2 && lines[1].isEmpty(), served.Log.constData());
        QVERIFY2(lines[0].startsWith("tervain --lsp: ") && lines[0].contains("never opened"), served.Log.constData());
        QVERIFY(!served.Log.contains('\x1b'));
    }

    // Over 64 MiB is refused unread: with its data limited well below the
    // message's size the server still answers what follows it.
    void refusesAHugeMessageWithoutHoldingIt()
    {
        // One byte over the limit of 64 MiB, the smallest size that has to be refused.
        const std::size_t huge = (std::size_t{64} << 20) + 1;
        std::string input = Framed(Initialize) + "Content-Length: " + std::to_string(huge) + "\r\n\r\n";
        // The announced bytes are really sent. The server must skip exactly that many, or it would
        // look for the next header in the middle of the blanks.
        input.append(huge, ' ');
        input += Framed(Shutdown) + Framed(Exit);
#ifdef __SANITIZE_ADDRESS__
        // The sanitizer's shadow memory alone is over any such limit.
        const QStringList limit;
#else
        // 48,000,000 bytes are less than the 67,108,865 of the message, so a server that gathered
        // it before refusing would run out of memory here.
        const QStringList limit = {QStringLiteral("prlimit"), QStringLiteral("--data=48000000")};
#endif
        const Served served = Serve({}, input, limit);
        QCOMPARE(served.Status, 0);
        QCOMPARE(served.Written.size(), std::size_t{3});
        // -32600 is the code for an invalid request. The id is null because the body that would
        // hold it is not read.
        QCOMPARE(Mismatch(served.Written[1], {{"id", nullptr}, {"error", {{"code", -32600}}}}), std::string());
        QCOMPARE(Mismatch(served.Written[2], {{"id", 2}, {"result", nullptr}}), std::string());
    }

    // `tervain --check` prints what the server publishes for the same text:
    // each problem's line, kind and message, and its column as the screen
    // shows the place the server names in UTF-16 units.
    void checkPrintsWhatTheServerPublishes_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<std::string>("text");
        // The number expected is given as well, so that the test does not pass when server and
        // check agree on finding nothing.
        QTest::addColumn<int>("problems");
        QTest::newRow("correct") << QStringList() << std::string("board(B) B.signals(S) S.vias(V) V.drill;\n") << 0;
        QTest::newRow("misspelt members") << QStringList()
                                          << std::string("board(B) {\n  B.signals(S) {\n    S.nme; S.vias(V) V.dril;\n"
                                                         "  }\n  B.zzzz;\n}\n") << 3;
        // The bytes spell "ä" and "😀". Tabs stand both before and between the members, so each
        // tab's width depends on the column it starts from.
        QTest::newRow("tabs, umlauts and emoji")
            << QStringList()
            << std::string("board(B) {\n\tB.signals(S) {\n\t\t/* \xC3\xA4\xF0\x9F\x98\x80 */ S.nme;\t S.vias.x;\n\t}\n}\n") << 2;
        // Both members exist in Eagle 4 alone: "class", and "diameter" with a layer. The next row
        // is the reverse, the Eagle 3 form of "diameter" under Eagle 4.
        QTest::newRow("versions, Eagle 3") << QStringList{"--eagle3-only"}
                                           << std::string("board(B) B.signals(S) {\n S.class.name;\n S.vias(V) "
                                                          "V.diameter[LAYER_TOP];\n}\n") << 2;
        QTest::newRow("versions, Eagle 4") << QStringList{"--eagle4-only"}
                                           << std::string("board(B) B.signals(S) {\n S.vias(V) V.diameter;\n}\n") << 1;
        QTest::newRow("loops and values mixed up")
            << QStringList() << std::string("board(B) {\n B.signals.name;\n B.grid(G) { }\n B.name(N) { }\n}\n") << 3;
        // The problem sits in the last line, which no line break ends; it still has to be reported
        // with that line's number.
        QTest::newRow("no line break at the end") << QStringList() << std::string("library(L) L.de") << 1;
    }

    void checkPrintsWhatTheServerPublishes()
    {
        QFETCH(QStringList, options);
        QFETCH(std::string, text);
        QFETCH(int, problems);
        const Served served = Serve(options, Messages({Initialize, Opening(text), Shutdown, Exit}));
        QCOMPARE(served.Status, 0);
        const Json* published = nullptr;
        // Keeps the last publication, the one for the final state of the text. The pointer leads
        // into served.Written, which is not changed afterwards.
        for (const Json& message : served.Written) {
            if (message.value("method", "") == "textDocument/publishDiagnostics")
                published = &message;
        }
        QVERIFY(published);
        const QStringList lines = QString::fromStdString(text).split(u'\n');
        QStringList expected;
        for (const Json& diagnostic : published->at("params").at("diagnostics")) {
            const int line = diagnostic.at("range").at("start").at("line").get<int>();
            const int character = diagnostic.at("range").at("start").at("character").get<int>();
            // QString counts in UTF-16 units, as the server does by default.
            const QString before = lines.value(line).left(character);
            int column = 0;
            for (const char32_t c : before.toUcs4()) {
                if (c == u'\t')
                    column += 8 - column % 8;
                else
                    column += c >= 0x1F300 ? 2 : 1;
            }
            // The message is filled in last, because a later arg() would also replace a marker
            // such as %1 that happened to stand in it.
            expected << QStringLiteral("<stdin>:%1:%2: %3: %4")
                            .arg(line + 1)
                            .arg(column + 1)
                            .arg(diagnostic.at("severity") == 1 ? u"error" : u"warning")
                            .arg(QString::fromStdString(diagnostic.at("message").get<std::string>()));
        }
        QCOMPARE(expected.size(), problems);
        QProcess check;
        // Gives the same text and the same version options to --check by way of standard input,
        // hence the name <stdin> in the expected lines.
        check.start(QStringLiteral(TERVAIN_PROGRAM), QStringList{QStringLiteral("--check"), QStringLiteral("-")} + options);
        check.write(text.data(), static_cast<qint64>(text.size()));
        check.closeWriteChannel();
        QVERIFY(check.waitForFinished(20000));
        QStringList printed = QString::fromUtf8(check.readAllStandardOutput()).split(u'\n');
        // Splitting output that ends in a line break leaves an empty last piece. Taking it off
        // checks that ending and, for a correct text, leaves an empty list.
        QCOMPARE(printed.takeLast(), QString());
        QCOMPARE(printed, expected);
        // Status 1 needs at least one error among the lines; with warnings alone, or no lines at
        // all, it is 0.
        QCOMPARE(check.exitCode(), expected.filter(QStringLiteral(": error: ")).isEmpty() ? 0 : 1);
    }
};

QTEST_GUILESS_MAIN(LanguageServerTest)
#include "LanguageServerTest.moc"

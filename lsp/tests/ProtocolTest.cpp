/*
 * Checks the server from outside with a table of conversations, and the dispatcher directly with
 * handlers that throw. Each conversation goes through Serving as one block of input; its exit
 * status and its replies, in order, are compared with what the table row expects. Two more
 * sessions cover the show command, one with a callback in ServerOptions and one without. The
 * dispatcher test skips framing and sessions and hands message bodies straight to Receive.
 */
#include "Dispatcher.h"
#include "ProtocolSupport.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace tervain::lsp::testing {
namespace {

// One row of the table, filled by position, so new fields belong at the end with a default. Each
// row is a session of its own: no document, setting or shutdown carries over from one row to
// another.
struct Exchange {
    const char* Name;
    // An object or array is serialized and framed as a normal message. A string is taken as a
    // finished body and sent byte for byte, which is how rows send text that is not JSON at all.
    std::vector<Json> In;
    // Every message the server writes, in order, as partial JSON.
    std::vector<Json> Out;
    // What the server returns unless a shutdown was accepted, so most rows leave it alone. Rows
    // with a successful shutdown set 0, even where the input simply ends with no exit after it, as
    // in GarbageBodiesAreParseErrors.
    int Status = 1;
};

// Has googletest show the row's name in a failure; otherwise it would print the bytes of the
// struct, pointers included.
void PrintTo(const Exchange& exchange, std::ostream* out)
{
    *out << exchange.Name;
}

// Given to Initialize as capabilities. It changes the completion of a loop member from
// "signals(S)" with format 1 to "signals(S) { $0 }" with format 2. It and the next three constants
// must stay above Exchanges, which copies them while the file's globals are initialized in order.
const Json SnippetClient = {{"textDocument", {{"completion", {{"completionItem", {{"snippetSupport", true}}}}}}}};
// Lists utf-16 first, yet utf-8 is expected to be chosen, so the client's order does not decide.
// The choice moves every column: in "ä😀 dril" the word starts at 2 + 4 + 1 = 7 in UTF-8 bytes, but
// at 1 + 2 + 1 = 4 in UTF-16 units.
const Json Utf8Client = {{"general", {{"positionEncodings", {"utf-16", "utf-8"}}}}};

// The id 99 stays clear of the small ids the rows use, so its reply cannot be mistaken for
// another.
const Json ShutDown = Request(99, "shutdown");
// A notification has no id and gets no reply. Requests placed after it show that the server has
// stopped reading: they must not be answered.
const Json Exit = Notification("exit");

// One notification may hold several edits. They apply in order, each to the text the one before it
// left, and an edit without a range replaces the whole text. The version is a plain int here;
// ChangeAt in the other tests is for versions of the wrong type.
Json Change(int version, Json changes)
{
    return Notification("textDocument/didChange",
                        {{"textDocument", {{"uri", Uri}, {"version", version}}}, {"contentChanges", std::move(changes)}});
}

// The completion expected after "S.": exactly two items in this order, since Mismatch compares
// array lengths. The format and loopText arguments concern only the first, because a plain member
// is inserted as plain text for each client. The range is what has been typed after the dot: in
// "ä😀S.si" the dot is at 4, so it runs from 5 to 7. Both items are expected there although "name"
// does not begin with "si", so the server leaves the filtering to the client.
Json Members(Json range, int format, const std::string& loopText)
{
    return {{"isIncomplete", false},
            {"items",
             {{{"label", "signals"}, {"kind", 2}, {"detail", "UL_SIGNAL"}, {"sortText", "000000"},
               {"insertTextFormat", format}, {"textEdit", {{"range", range}, {"newText", loopText}}},
               {"documentation", {{"kind", "markdown"}, {"value", "`signals() [UL_SIGNAL]`"}}}},
              {{"label", "name"}, {"kind", 5}, {"insertTextFormat", 1},
               {"textEdit", {{"range", range}, {"newText", "name"}}}}}}};
}

// A row passes only if the server writes exactly the messages in Out, so silence is checked too: a
// refused change shows by the publishing that does not come. An opening is published before later
// changes are read, but changes wait for a request or the end of the input. Rows that want
// diagnostics after each change therefore put a request between them; without it, two changes
// would bring one publishing. An empty object as a result accepts whatever object comes, while a
// null result must be null.
const Exchange Exchanges[] = {
    {"InitializeNamesWhatTheServerOffers",
     {Initialize(1)},
     {Result(1, {{"capabilities",
                  {{"positionEncoding", "utf-16"},
                   {"textDocumentSync", {{"openClose", true}, {"change", 2}}},
                   {"completionProvider", {{"triggerCharacters", {"."}}}},
                   {"hoverProvider", true},
                   {"definitionProvider", true},
                   {"documentSymbolProvider", true},
                   {"codeActionProvider", true},
                   {"executeCommandProvider", {{"commands", {"tervain.show"}}}}}},
                 {"serverInfo", {{"name", "tervain"}}}})}},
    {"Utf8IsTakenWhenOffered", {Initialize(1, Utf8Client)}, {Result(1, {{"capabilities", {{"positionEncoding", "utf-8"}}}})}},
    {"ShutdownThenExitEndsWithZero", {Initialize(1), ShutDown, Exit, Request(5, "shutdown")},
     {Result(1, Json::object()), Result(99, nullptr)}, 0},
    {"ExitWithoutShutdownEndsWithOne", {Initialize(1), Exit, Request(5, "shutdown")}, {Result(1, Json::object())}, 1},
    {"EndOfInputEndsTheServer", {Initialize(1)}, {Result(1, Json::object())}, 1},
    {"RequestBeforeInitializeIsRefused",
     {Request(3, "textDocument/hover", Where(0, 0)), Opening("dril"), Initialize(1)},
     {Failure(3, -32002), Result(1, Json::object())}},
    {"ExitBeforeInitializeEnds", {Exit, Initialize(1)}, {}, 1},
    {"SecondInitializeIsRefused", {Initialize(1), Initialize(2)}, {Result(1, Json::object()), Failure(2, -32600)}},
    {"RequestAfterShutdownIsRefused", {Initialize(1), ShutDown, Request(4, "textDocument/hover", Where(0, 0)), Exit},
     {Result(1, Json::object()), Result(99, nullptr), Failure(4, -32600)}, 0},
    {"UnknownRequestIsNotFoundAndUnknownNotificationIgnored",
     {Initialize(1), Notification("$/setTrace"), Notification("tervain/nothing"), Request(2, "tervain/nothing"),
      Request(3, "$/anything")},
     {Result(1, Json::object()), Failure(2, -32601), Failure(3, -32601)}},
    {"MessagesWithoutMethodOrWithBadIdAreInvalid",
     {Initialize(1), Json{{"jsonrpc", "2.0"}, {"id", 7}}, Json{{"jsonrpc", "2.0"}, {"id", {1}}, {"method", "shutdown"}},
      Json::array({1, 2}), Json{{"jsonrpc", "2.0"}, {"id", 8}, {"result", 1}}},
     {Result(1, Json::object()), Failure(7, -32600), Failure(nullptr, -32600), Failure(nullptr, -32600)}},
    {"WrongParamsAreInvalidParams",
     {Initialize(1), Opening(""), Request(2, "textDocument/hover", {{"textDocument", {{"uri", Uri}}}}),
      Request(3, "textDocument/hover", {{"textDocument", {{"uri", Uri}}}, {"position", At(0, 0)}, {"x", 1}}),
      Request(4, "textDocument/hover", {{"textDocument", {{"uri", 5}}}, {"position", At(0, 0)}}),
      Request(5, "textDocument/hover", {{"textDocument", {{"uri", Uri}}}, {"position", {{"line", "a"}, {"character", 0}}}})},
     {Result(1, Json::object()), Published(Json::array()), Failure(2, -32602), Result(3, nullptr), Failure(4, -32602),
      Failure(5, -32602)}},
    {"InitializeWithoutAnObjectIsInvalidParams",
     {Json{{"jsonrpc", "2.0"}, {"id", 7}, {"method", "initialize"}, {"params", 5}}, Initialize(1)},
     {Failure(7, -32602), Result(1, Json::object())}},
    // The client is told what is wrong in plain words, not the JSON library's tag.
    {"MissingParamsAreNamedPlainly",
     {Initialize(1), Request(2, "textDocument/completion", Json::object())},
     {Result(1, Json::object()),
      {{"id", 2}, {"error", {{"code", -32602}, {"message", "Invalid params: key 'textDocument' not found"}}}}}},
    {"DocumentNeverOpenedIsInvalidParams",
     {Initialize(1), Request(2, "textDocument/completion", Where(0, 0)),
      Change(2, {{{"text", "x"}}}), Request(3, "textDocument/hover", Where(0, 0))},
     {Result(1, Json::object()), Failure(2, -32602), Failure(3, -32602)}},
    {"OpenPublishesDiagnosticsInUtf16",
     {Initialize(1), Opening("// ä😀\nB.vias.dril;\nä😀 dril")},
     {Result(1, Json::object()),
      Published({{{"range", Span(1, 7, 11)}, {"severity", 1}, {"source", "tervain"},
                  {"message", "UL_VIA has no member \"dril\"; did you mean \"drill\"?"}},
                 {{"range", Span(2, 4, 8)}}})}},
    {"OpenPublishesDiagnosticsInUtf8",
     {Initialize(1, Utf8Client), Opening("ä😀 dril")},
     {Result(1, Json::object()), Published({{{"range", Span(0, 7, 11)}}})}},
    {"CompletionAfterDotIsPlainTextWithoutSnippets",
     {Initialize(1), Opening("S.\nä😀S.si"), Request(2, "textDocument/completion", Where(0, 2)),
      Request(3, "textDocument/completion", Where(1, 7))},
     {Result(1, Json::object()), Published(Json::array()), Result(2, Members(Span(0, 2, 2), 1, "signals(S)")),
      Result(3, Members(Span(1, 5, 7), 1, "signals(S)"))}},
    {"CompletionIsASnippetWhenTheClientTakesThem",
     {Initialize(1, SnippetClient), Opening("S."), Request(2, "textDocument/completion", Where(0, 2))},
     {Result(1, Json::object()), Published(Json::array()), Result(2, Members(Span(0, 2, 2), 2, "signals(S) { $0 }"))}},
    {"PositionsPastTheEndAreClamped",
     {Initialize(1), Opening("S.\nx"), Request(2, "textDocument/completion", Where(0, 80)),
      Request(3, "textDocument/completion", Where(9, 3)), Request(4, "textDocument/hover", Where(1, 1000)),
      Request(5, "textDocument/hover", {{"textDocument", {{"uri", Uri}}}, {"position", At(0, 0)}}),
      Request(6, "textDocument/hover", {{"textDocument", {{"uri", Uri}}}, {"position", {{"line", -1}, {"character", -5}}}})},
     {Result(1, Json::object()), Published(Json::array()), Result(2, Members(Span(0, 2, 2), 1, "signals(S)")),
      Result(3, {{"items", {{{"label", "board"}, {"kind", 14}, {"textEdit", {{"range", Span(1, 0, 1)}}}}}}}),
      Result(4, {{"contents", {{"value", "`x`"}}}, {"range", Span(1, 0, 1)}}),
      Result(5, {{"contents", {{"value", "`S`"}}}, {"range", Span(0, 0, 1)}}),
      Failure(6, -32602)}},
    {"IncrementalChangesApplyInOrder",
     {Initialize(1), Opening("ab\ncd"),
      Change(2, {{{"range", Span(1, 0, 2)}, {"text", "ä😀 S."}}, {{"range", Span(0, 2, 2)}, {"text", " dril"}}}),
      Request(2, "textDocument/completion", Where(1, 6)), Change(3, {{{"text", "whole"}}}),
      Request(3, "textDocument/hover", Where(0, 0))},
     {Result(1, Json::object()), Published(Json::array()),
      Json{{"method", "textDocument/publishDiagnostics"},
           {"params", {{"uri", Uri}, {"version", 2}, {"diagnostics", {{{"range", Span(0, 3, 7)}}}}}}},
      Result(2, Members(Span(1, 6, 6), 1, "signals(S)")), Published(Json::array()),
      Result(3, {{"contents", {{"value", "`whole`"}}}})}},
    {"AChangeThatCannotApplyLeavesTheTextAsItWas",
     {Initialize(1), Opening("ab"),
      Change(2, {{{"range", Span(0, 2, 2)}, {"text", " dril"}}, {{"range", {{"start", 5}}}, {"text", "x"}}}),
      Request(2, "textDocument/hover", Where(0, 4))},
     {Result(1, Json::object()), Published(Json::array()), Result(2, {{"contents", {{"value", "`ab`"}}}})}},
    // Swapped, the ends would replace "b": the change is refused whole.
    {"AChangeWhoseRangeEndsBeforeItStartsLeavesTheTextAsItWas",
     {Initialize(1), Opening("ab"),
      Change(2, {{{"range", {{"start", {{"line", 0}, {"character", 2}}}, {"end", {{"line", 0}, {"character", 1}}}}},
                  {"text", "x"}}}),
      Request(2, "textDocument/hover", Where(0, 1))},
     {Result(1, Json::object()), Published(Json::array()), Result(2, {{"contents", {{"value", "`ab`"}}}})}},
    {"CloseClearsDiagnostics",
     {Initialize(1), Opening("dril"), Notification("textDocument/didClose", {{"textDocument", {{"uri", Uri}}}}),
      Request(2, "textDocument/hover", Where(0, 0))},
     {Result(1, Json::object()), Published({{{"severity", 1}}}), Published(Json::array()), Failure(2, -32602)}},
    {"VersionsFromInitializationOptions",
     {Initialize(1, Json::object(), {{"versions", "3"}}), Opening("E4member")},
     {Result(1, Json::object()), Published({{{"severity", 2}, {"range", Span(0, 0, 8)}}})}},
    {"ConfigurationChangeChecksOpenDocumentsAgain",
     {Initialize(1), Opening("E4member"),
      Notification("workspace/didChangeConfiguration", {{"settings", {{"tervain", {{"versions", "3"}}}}}}),
      Notification("workspace/didChangeConfiguration", {{"settings", {{"versions", "both"}}}}),
      Notification("workspace/didChangeConfiguration", {{"settings", {{"versions", "5"}}}}),
      Notification("workspace/didChangeConfiguration", {{"settings", nullptr}})},
     {Result(1, Json::object()), Published(Json::array()), Published({{{"severity", 2}}}), Published(Json::array()),
      Notification("window/showMessage", {{"type", 2}})}},
    // A setting the server does not know is told to the user, and the one
    // before it kept.
    {"AnUnknownVersionsSettingIsToldAndTheSettingKept",
     {Initialize(1, Json::object(), {{"versions", 3}}), Opening("E4member"),
      Notification("workspace/didChangeConfiguration", {{"settings", {{"versions", "3"}}}}),
      Notification("workspace/didChangeConfiguration", {{"settings", {{"tervain", {{"versions", "E3"}}}}}}),
      Request(2, "textDocument/hover", Where(0, 0))},
     {Notification("window/showMessage",
                   {{"type", 2},
                    {"message", "Tervain: the setting versions is \"3\", \"4\" or \"both\", not 3; it stays \"both\""}}),
      Result(1, Json::object()), Published(Json::array()), Published({{{"severity", 2}}}),
      Notification("window/showMessage",
                   {{"message", "Tervain: the setting versions is \"3\", \"4\" or \"both\", not \"E3\"; it stays \"3\""}}),
      Result(2, Json::object())}},
    // Every prefix of a member is no member; where it is being typed, that
    // is no problem yet.
    {"ANameBeingTypedIsNoProblemWhereItIsTyped",
     {Initialize(1), Opening("S.\nS.vi"), Change(2, {{{"range", Span(0, 2, 2)}, {"text", "vi"}}}),
      Request(2, "textDocument/hover", Where(0, 0)), Change(3, {{{"range", Span(1, 4, 4)}, {"text", ";"}}}),
      Request(3, "textDocument/hover", Where(0, 0)), Change(4, {{{"text", "S.vi"}}})},
     {Result(1, Json::object()), Published({{{"range", Span(1, 2, 4)}}}), Published({{{"range", Span(1, 2, 4)}}}),
      Result(2, Json::object()), Published({{{"range", Span(0, 2, 4)}}, {{"range", Span(1, 2, 4)}}}),
      Result(3, Json::object()), Published(Json::array())}},
    {"PlainTextWhenTheClientAsksForIt",
     {Initialize(1, {{"textDocument",
                      {{"hover", {{"contentFormat", {"plaintext", "markdown"}}}},
                       {"completion", {{"completionItem", {{"documentationFormat", {"plaintext"}}}}}}}}}),
      Opening("S."), Request(2, "textDocument/completion", Where(0, 2)), Request(3, "textDocument/hover", Where(0, 0))},
     {Result(1, Json::object()), Published(Json::array()),
      Result(2, {{"items",
                  {{{"documentation", {{"kind", "plaintext"}, {"value", "signals() [UL_SIGNAL]"}}}},
                   {{"documentation", {{"kind", "plaintext"}}}}}}}),
      Result(3, {{"contents", {{"kind", "plaintext"}, {"value", "S"}}}})}},
    {"MarkdownWhenTheClientPutsItFirst",
     {Initialize(1, {{"textDocument", {{"hover", {{"contentFormat", {"markdown", "plaintext"}}}}}}}), Opening("S."),
      Request(2, "textDocument/hover", Where(0, 0))},
     {Result(1, Json::object()), Published(Json::array()),
      Result(2, {{"contents", {{"kind", "markdown"}, {"value", "`S`"}}}})}},
    {"DefinitionOfALoopVariable",
     {Initialize(1), Opening("B.signals(S) {\n  S.x;\n}"), Request(2, "textDocument/definition", Where(1, 2)),
      Request(3, "textDocument/definition", Where(1, 4))},
     {Result(1, Json::object()), Published(Json::array()), Result(2, {{"uri", Uri}, {"range", Span(0, 10, 11)}}),
      Result(3, nullptr)}},
    {"SymbolsNest",
     {Initialize(1), Opening("B.signals(S) {\n S.vias(V) {}}"), Request(2, "textDocument/documentSymbol", Where(0, 0))},
     {Result(1, Json::object()), Published(Json::array()),
      Result(2, {{{"name", "S"}, {"kind", 13}, {"selectionRange", Span(0, 10, 11)},
                  {"range", {{"start", At(0, 9)}, {"end", At(1, 14)}}},
                  {"children", {{{"name", "V"}, {"selectionRange", Span(1, 8, 9)}, {"children", Json::array()}}}}}})}},
    {"FunctionsHoldTheirLoops",
     {Initialize(1), Opening("f(\nB.signals(S) {}"), Request(2, "textDocument/documentSymbol", Where(0, 0))},
     {Result(1, Json::object()), Published(Json::array()),
      Result(2, {{{"name", "f"}, {"kind", 12}, {"detail", "void f()"}, {"selectionRange", Span(0, 0, 1)},
                  {"children", {{{"name", "S"}, {"kind", 13}}}}}})}},
    // The members a range means, as the reading finds them: the range's end
    // counts as much as its start.
    {"CodeActionsForTheWholeRange",
     {Initialize(1), Opening("V.drill + V.x"),
      Request(2, "textDocument/codeAction", {{"textDocument", {{"uri", Uri}}}, {"range", Span(0, 0, 13)}, {"context", Json::object()}}),
      Request(3, "textDocument/codeAction", {{"textDocument", {{"uri", Uri}}}, {"range", Span(0, 9, 13)}, {"context", Json::object()}})},
     {Result(1, Json::object()), Published(Json::array()),
      Result(2, {{{"title", "Show B.signals.vias.drill in Tervain"}}, {{"title", "Show B.signals.vias.x in Tervain"}}}),
      Result(3, {{{"title", "Show B.signals.vias.x in Tervain"}}})}},
    {"CodeActionShowsTheMemberInTervain",
     {Initialize(1), Opening("V.drill"),
      Request(2, "textDocument/codeAction", {{"textDocument", {{"uri", Uri}}}, {"range", Span(0, 3, 3)}, {"context", {{"diagnostics", Json::array()}}}}),
      Request(3, "textDocument/codeAction", {{"textDocument", {{"uri", Uri}}}, {"range", Span(0, 0, 0)}, {"context", Json::object()}}),
      Request(4, "workspace/executeCommand", {{"command", "tervain.elsewhere"}, {"arguments", {"B"}}}),
      Request(5, "workspace/executeCommand", {{"command", "tervain.show"}, {"arguments", {1}}})},
     {Result(1, Json::object()), Published(Json::array()),
      Result(2, {{{"title", "Show B.signals.vias.drill in Tervain"}, {"command", "tervain.show"},
                  {"arguments", {"B.signals.vias.drill"}}}}),
      Result(3, Json::array()), Failure(4, -32602), Failure(5, -32602)}},
    // A member with no single path is shown by the find query that lists
    // its places; the command hands it over as it hands a path.
    {"CodeActionShowsTheQueryOfAMemberWithoutAPath",
     {Initialize(1), Opening("H.hdrill + V.drill"),
      Request(2, "textDocument/codeAction", {{"textDocument", {{"uri", Uri}}}, {"range", Span(0, 0, 17)}, {"context", Json::object()}})},
     {Result(1, Json::object()), Published(Json::array()),
      Result(2, {{{"title", "Show B.signals.vias.drill in Tervain"}, {"command", "tervain.show"},
                  {"arguments", {"B.signals.vias.drill"}}},
                 {{"title", "Show UL_HOLE.drill in Tervain"}, {"command", "tervain.show"},
                  {"arguments", {"UL_HOLE.drill"}}}})}},
    {"DeepNestingIsRefused",
     {Initialize(1), std::string(100000, '[') + std::string(100000, ']'),
      "{\"jsonrpc\": \"2.0\", \"id\": 2, \"method\": \"shutdown\", \"params\": " + std::string(100000, '[') +
          std::string(100000, ']') + "}",
      "{\"jsonrpc\": \"2.0\", \"id\": 3, \"method\": \"shutdown\", \"params\": " + std::string(60, '[') +
          std::string(60, ']') + "}"},
     {Result(1, Json::object()), Failure(nullptr, -32600), Failure(nullptr, -32600), Result(3, nullptr)},
     0},
    {"GarbageBodiesAreParseErrors",
     {Initialize(1), "not json", "{\"id\": 3, \"method\": ", Request(2, "shutdown")},
     {Result(1, Json::object()), Failure(nullptr, -32700), Failure(nullptr, -32700), Result(2, nullptr)},
     0},
};

// Carries only the parameter type. The plain TEST cases below share the name but not this class:
// they derive from testing::Test, and the table's tests are registered under Exchanges/Protocol.
class Protocol : public ::testing::TestWithParam<Exchange> {};

// Runs one row as a whole session with default options, so there is no callback to show a member
// and no log to look at.
TEST_P(Protocol, RepliesAsExpected)
{
    const Exchange& exchange = GetParam();
    std::string input;
    // Passing a string through Framed would put it in quotes and make it valid JSON, so the broken
    // bodies would no longer be broken. Sent as it is, "not json" becomes a frame with
    // Content-Length 8. The price is that a row cannot send a JSON string as a message.
    for (const Json& message : exchange.In)
        input += message.is_string() ? "Content-Length: " + std::to_string(message.get<std::string>().size()) +
                                           "\r\n\r\n" + message.get<std::string>()
                                     : Framed(message);
    const Session session = Serving(input);
    // Not fatal, so the messages are still compared when the status is wrong.
    EXPECT_EQ(session.Status, exchange.Status);
    // Must stop the test on a difference, because the loop would read past the end of a shorter
    // list. The dump shows what was written instead.
    ASSERT_EQ(session.Written.size(), exchange.Out.size()) << Json(session.Written).dump(1);
    // Mismatch gives an empty string for a match and otherwise the path to the first difference,
    // such as "/result/items/0/kind: 5 instead of 2", so the failure names the place and not only
    // the message.
    for (std::size_t i = 0; i < exchange.Out.size(); ++i)
        EXPECT_EQ(Mismatch(session.Written[i], exchange.Out[i]), "") << "message " << i;
}

// Without this function the tests would be numbered, and adding a row would rename those after it.
// Names must be unique and hold only letters, digits and underscores, or googletest refuses them.
INSTANTIATE_TEST_SUITE_P(Exchanges, Protocol, ::testing::ValuesIn(Exchanges),
                         [](const auto& named) { return std::string(named.param.Name); });

// Follows the argument of the show command from the request to the callback, with the version
// filter in force at that moment, and the callback's answer back to the client.
TEST(Protocol, ShowHandsThePathOverWithTheVersionSetting)
{
    std::vector<std::pair<std::string, VersionFilter>> shown;
    ServerOptions options;
    // The filter the session starts with. It holds for the first command only, since the
    // configuration change after it sets version 4.
    options.Filter = {true, false};
    // An empty return means success, and other text is the reason that goes into the error reply.
    // The call is recorded before the outcome is decided, so the failing one is counted as well.
    options.Show = [&](const std::string& path, VersionFilter filter) {
        shown.emplace_back(path, filter);
        return path == "B.fails" ? "it fails" : "";
    };
    const Session session =
        Serving({Initialize(1), Request(2, "workspace/executeCommand", {{"command", "tervain.show"}, {"arguments", {"-x.y"}}}),
             Notification("workspace/didChangeConfiguration", {{"settings", {{"versions", "4"}}}}),
             Request(3, "workspace/executeCommand", {{"command", "tervain.show"}, {"arguments", {"B.signals"}}}),
             Request(4, "workspace/executeCommand", {{"command", "tervain.show"}, {"arguments", {"B.fails"}}}),
             Request(5, "workspace/executeCommand", {{"command", "tervain.show"}, {"arguments", {"UL_HOLE.drill"}}})},
            std::move(options));
    // Six messages go in and five come out: the configuration change is a notification, its value
    // is a known one and no document is open to be checked again. The size must hold before the
    // indexes below are used.
    ASSERT_EQ(session.Written.size(), 5u);
    // Index 3 is the reply to id 4, as the initialize reply comes first. The callback's "it fails"
    // must reach the client at the end of the message.
    EXPECT_EQ(Mismatch(session.Written[3], {{"id", 4}, {"error", {{"code", -32803}, {"message", "Request failed: Tervain could not show it: it fails"}}}}), "");
    // A command that succeeds still gets its reply, with null as the result.
    EXPECT_EQ(Mismatch(session.Written[1], Result(2, nullptr)), "");
    ASSERT_EQ(shown.size(), 4u);
    // A find query goes the same way as a path, with nothing added or taken off.
    EXPECT_EQ(shown[3].first, "UL_HOLE.drill");
    // The leading dash must arrive unchanged too; the server does not read the argument as an
    // option.
    EXPECT_EQ(shown[0].first, "-x.y");
    // The first command came before the configuration change, so it must carry the filter from the
    // options.
    EXPECT_TRUE(shown[0].second.Eagle3Only && !shown[0].second.Eagle4Only);
    EXPECT_EQ(shown[1].first, "B.signals");
    // The setting "4" has replaced the initial filter rather than being added to it: the flag for
    // version 3 must be off again.
    EXPECT_TRUE(!shown[1].second.Eagle3Only && shown[1].second.Eagle4Only);
}

// Whatever a handler throws, its request is answered and the next one served.
TEST(Dispatcher, AFailingHandlerIsAnInternalError)
{
    // Both lists are filled by callbacks that hold them by reference, so they are declared before
    // the dispatcher and outlive it.
    std::vector<Json> sent;
    std::vector<std::string> logged;
    Dispatcher dispatcher([&](const Json& message) { sent.push_back(message); });
    dispatcher.SetLog([&](std::string_view line) { logged.emplace_back(line); });
    // The return type must be written out: a body that only throws would be deduced as void, which
    // cannot serve as a handler returning Json.
    dispatcher.OnRequest("fails", [](const Json&) -> Json { throw std::runtime_error("broken"); });
    // A different exception type on purpose. The two share only std::exception as a base, so
    // catching std::runtime_error alone would let this one through.
    dispatcher.OnNotification("fails too", [](const Json&) { throw std::out_of_range("gone"); });
    // Returns its params, so the reply shows both that the dispatcher goes on after two failures
    // and that the params arrive whole.
    dispatcher.OnRequest("works", [](const Json& params) { return params; });
    // Receive takes a bare body, without the Content-Length header that a session would strip.
    dispatcher.Receive(Request(1, "fails").dump());
    dispatcher.Receive(Notification("fails too").dump());
    dispatcher.Receive(Request(2, "works", {{"a", 1}}).dump());
    // Three messages but two replies: a notification that fails is not answered, since it has no
    // id to answer to.
    ASSERT_EQ(sent.size(), 2u);
    // The client gets the code for an internal error. The reply's message is not checked here; the
    // exception's text is looked for in the log.
    EXPECT_EQ(Mismatch(sent[0], Failure(1, -32603)), "");
    EXPECT_EQ(Mismatch(sent[1], Result(2, {{"a", 1}})), "");
    // Compared whole, so the order and the form count: the method name, a colon and the
    // exception's text. For the notification this line is the only trace of the failure.
    EXPECT_EQ(logged, (std::vector<std::string>{"fails: broken", "fails too: gone"}));
}

// Here the options hold no Show callback. The command is known and its argument well formed, so
// the request must be answered with an error rather than left open or reported as done.
TEST(Protocol, WithoutAWayToShowTheCommandFails)
{
    const std::vector<Json> messages = {
        Initialize(1), Request(2, "workspace/executeCommand", {{"command", "tervain.show"}, {"arguments", {"B"}}})};
    const Session session = Serving(messages);
    ASSERT_EQ(session.Written.size(), 2u);
    // The same code as when the callback reports a failure. An unknown command or an argument that
    // is not a string gives -32602 instead, as the table checks.
    EXPECT_EQ(Mismatch(session.Written[1], Failure(2, -32803)), "");
}

} // namespace
} // namespace tervain::lsp::testing

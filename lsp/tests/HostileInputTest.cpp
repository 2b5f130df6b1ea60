// What a hostile or broken client sends: versions and positions of the
// wrong type, text that is not all Unicode, capabilities it lacks. Each case
// is a few framed messages and every message the server writes back.

#include "ProtocolSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace tervain::lsp::testing {
namespace {

// One session: the bodies to send, the partial JSON expected back and the expected log count.
// Cases() fills it by position, so the order of the fields matters, and a case that leaves Logged
// out expects no log line at all.
struct Hostile {
    std::string Name;
    // Message bodies as sent, so that any text can be among them.
    std::vector<std::string> In;
    std::vector<Json> Out;
    // How many lines the server logs.
    std::size_t Logged = 0;
};

// Googletest finds this by argument-dependent lookup and prints the name in place of the raw bytes
// of the struct.
void PrintTo(const Hostile& hostile, std::ostream* out)
{
    *out << hostile.Name;
}

// As an opening version it leaves no room above it: a server that added one to it would overflow.
constexpr std::int64_t Largest = std::numeric_limits<std::int64_t>::max();

// Gives the bare body. The header is added in the test, since some bodies are hand-written text
// that no Json value could produce.
std::string Body(const Json& message)
{
    return Serialized(message);
}

// A discarded version means the key is left out, whereas null is sent as null. That is how a
// missing version and a null one become two different messages; ChangeAt follows the same rule.
Json OpeningAt(Json version, const std::string& text)
{
    Json document = {{"uri", Uri}, {"languageId", "ulp"}, {"text", text}};
    if (!version.is_discarded())
        document["version"] = std::move(version);
    return Notification("textDocument/didOpen", {{"textDocument", std::move(document)}});
}

Json ChangeAt(Json version, Json changes)
{
    Json document = {{"uri", Uri}};
    if (!version.is_discarded())
        document["version"] = std::move(version);
    return Notification("textDocument/didChange", {{"textDocument", std::move(document)}, {"contentChanges", std::move(changes)}});
}

// Expects the hovered word in backquotes, so for "ab" the value is "`ab`". The cases use it to see
// which text the server holds after a change.
Json Hovered(const std::string& word)
{
    return {{"contents", {{"value", "`" + word + "`"}}}};
}

// Unlike Published, this also checks the version the server reports. The diagnostics array must
// match in length, so an empty one means that none may be reported.
Json PublishedAs(Json version, Json diagnostics)
{
    return {{"method", "textDocument/publishDiagnostics"},
            {"params", {{"version", std::move(version)}, {"diagnostics", std::move(diagnostics)}}}};
}

// The text "\ud800 dril" (or another first piece) as a client would send
// it in a didOpen, escapes and all.
std::string RawOpening(const std::string& escapedText)
{
    // The text goes between the quotes as it is, so the caller must have escaped it already. Built
    // as a Json value, its backslashes would be escaped again and the server would see no
    // surrogate escape.
    return R"({"jsonrpc": "2.0", "method": "textDocument/didOpen", "params": {"textDocument": {"uri": ")" + Uri +
           R"(", "languageId": "ulp", "version": 1, "text": ")" + escapedText + R"("}}})";
}

// "dril" is no member of anything: its diagnostic shows where the server
// thinks it is.
Json DrilAt(std::size_t from)
{
    return Published({{{"range", Span(0, from, from + 4)}}});
}

std::vector<Hostile> Cases()
{
    const std::string init = Body(Initialize(1));
    // An empty expected object matches whatever object the server answers, so the capabilities are
    // not checked here.
    const Json ready = Result(1, Json::object());
    std::vector<Hostile> cases;
    // A change with no valid version is not applied: the text stays as it
    // was and so does its version, which is never computed with.
    const std::pair<const char*, Json> badVersions[] = {
        {"Missing", Json(Json::value_t::discarded)},
        {"Null", nullptr},
        {"Past64Bits", std::numeric_limits<std::uint64_t>::max()},
        {"Fraction", 1.5},
        {"Text", "7"},
    };
    // Each change would turn "ab" into "dril". The hover still finds "ab", no second publishing
    // comes, and the refusal leaves one log line.
    for (const auto& [name, version] : badVersions) {
        cases.push_back({std::string("ChangeWithVersion") + name + "IsRefused",
                         {init, Body(OpeningAt(Largest, "ab")), Body(ChangeAt(version, {{{"text", "dril"}}})),
                          Body(Request(2, "textDocument/hover", Where(0, 1)))},
                         {ready, PublishedAs(Largest, Json::array()), Result(2, Hovered("ab"))},
                         1});
    }
    // A version need not grow: 7 is taken after the largest one, and the diagnostics for the new
    // text carry it.
    cases.push_back({"ChangeWithAValidVersionIsTaken",
                     {init, Body(OpeningAt(Largest, "ab")), Body(ChangeAt(7, {{{"text", "dril"}}}))},
                     {ready, PublishedAs(Largest, Json::array()), PublishedAs(7, {{{"range", Span(0, 0, 4)}}})}});
    // The refused opening publishes nothing and leaves the document unopened, so the hover after
    // it fails with invalid params.
    cases.push_back({"OpenWithAFractionalVersionIsRefused",
                     {init, Body(OpeningAt(1.7, "ab")), Body(Request(2, "textDocument/hover", Where(0, 1)))},
                     {ready, Failure(2, -32602)},
                     1});

    // Positions are whole numbers from 0 up.
    const std::pair<const char*, Json> badNumbers[] = {
        {"Negative", -1}, {"Huge", 1e300}, {"Fraction", 1.9}, {"Text", "1"}, {"Null", nullptr}};
    // The hover carries the bad number as its character and the completion carries it as its line,
    // so both fields are checked. These are requests: the client gets the error and nothing is
    // logged.
    for (const auto& [name, number] : badNumbers) {
        cases.push_back({std::string("HoverAtA") + name + "PositionIsInvalidParams",
                         {init, Body(Opening("ab")),
                          Body(Request(2, "textDocument/hover",
                                       {{"textDocument", {{"uri", Uri}}}, {"position", {{"line", 0}, {"character", number}}}})),
                          Body(Request(3, "textDocument/completion",
                                       {{"textDocument", {{"uri", Uri}}}, {"position", {{"line", number}, {"character", 0}}}}))},
                         {ready, Published(Json::array()), Failure(2, -32602), Failure(3, -32602)}});
        // The first edit is valid and would give "xb", the second has the bad number. The hover
        // must still find "ab", so a notification's edits are taken together or not at all. With
        // no reply to carry the error, one line is logged.
        cases.push_back({std::string("ChangeAtA") + name + "PositionChangesNothing",
                         {init, Body(Opening("ab")),
                          Body(ChangeAt(2, {{{"range", Span(0, 0, 1)}, {"text", "x"}},
                                            {{"range", {{"start", At(0, 0)}, {"end", {{"line", 0}, {"character", number}}}}},
                                             {"text", "dril"}}})),
                          Body(Request(2, "textDocument/hover", Where(0, 1)))},
                         {ready, Published(Json::array()), Result(2, Hovered("ab"))},
                         1});
    }

    // Broken text is U+FFFD, one UTF-16 unit, so what follows keeps its place.
    cases.push_back({"LoneHighSurrogate", {init, RawOpening(R"(\ud800 dril)")}, {ready, DrilAt(2)}});
    // One replacement unit and a space put the word at 2, just as for a lone high surrogate.
    cases.push_back({"LoneLowSurrogate", {init, RawOpening(R"(\uDC00 dril)")}, {ready, DrilAt(2)}});
    // The letter after the broken half is kept: replacement, "A" and space make 3.
    cases.push_back({"HighSurrogateBeforeALetter", {init, RawOpening(R"(\ud800\u0041 dril)")}, {ready, DrilAt(3)}});
    cases.push_back({"HighSurrogateAtTheEnd", {init, RawOpening(R"(dril \ud800)")}, {ready, DrilAt(0)}});
    // A valid pair stays one character of two units, so with the space the word starts at 3.
    cases.push_back({"SurrogatePairIsKept", {init, RawOpening(R"(\ud83d\ude00 dril)")}, {ready, DrilAt(3)}});
    // The doubled backslash is a plain backslash, followed by the five characters "ud800" and a
    // space: 1 + 5 + 1 = 7.
    cases.push_back({"EscapedBackslashIsNoEscape", {init, RawOpening(R"(\\ud800 dril)")}, {ready, DrilAt(7)}});
    // Each of the three bytes becomes its own replacement character, so the word starts at 3 + 1 =
    // 4.
    cases.push_back({"BytesThatAreNotUtf8", {init, RawOpening("\xff\xc0\x80 dril")}, {ready, DrilAt(4)}});
    // These bytes are U+D800 written in the manner of UTF-8, which UTF-8 does not allow. They too
    // count as three replacements, not one.
    cases.push_back({"EncodedSurrogate", {init, RawOpening("\xed\xa0\x80 dril")}, {ready, DrilAt(4)}});
    // Replacing "ab" by the broken half leaves one unit and moves the word from 3 to 2. The "x"
    // then inserted at 1 moves it back to 3, which holds only if the stored text has exactly one
    // unit there. Both changes wait together, so only version 3 is published.
    cases.push_back({"LoneSurrogateInAChange",
                     {init, Body(Opening("ab dril")),
                      R"({"jsonrpc": "2.0", "method": "textDocument/didChange", "params": {"textDocument": {"uri": ")" +
                          Uri + R"(", "version": 2}, "contentChanges": [{"range": {"start": {"line": 0, "character": 0}, )"
                                R"("end": {"line": 0, "character": 2}}, "text": "\ud800"}]}})",
                      Body(ChangeAt(3, {{{"range", Span(0, 1, 1)}, {"text", "x"}}}))},
                     {ready, DrilAt(3), PublishedAs(3, {{{"range", Span(0, 3, 7)}}})}});

    // Changes that wait together are read once, before the question that
    // follows them or once nothing more waits, whatever their number.
    std::vector<std::string> quick = {init, Body(Opening("ab"))};
    // Ten insertions at the start, versions 2 to 11, turn "ab" into "xxxxxxxxxxab".
    for (int version = 2; version <= 11; ++version)
        quick.push_back(Body(ChangeAt(version, {{{"range", Span(0, 0, 0)}, {"text", "x"}}})));
    // This question makes the server read the waiting changes, so version 11 is published before
    // the answer.
    quick.push_back(Body(Request(2, "textDocument/hover", Where(0, 0))));
    // Five letters and then a space make "ddddd xxxxxxxxxxab". No question follows, so the end of
    // the waiting input brings the one publishing, for version 17.
    for (int version = 12; version <= 16; ++version)
        quick.push_back(Body(ChangeAt(version, {{{"range", Span(0, 0, 0)}, {"text", "d"}}})));
    quick.push_back(Body(ChangeAt(17, {{{"range", Span(0, 5, 5)}, {"text", " "}}})));
    cases.push_back({"ChangesWaitingTogetherAreReadOnce",
                     quick,
                     {ready, PublishedAs(1, Json::array()), PublishedAs(11, Json::array()),
                      Result(2, Hovered("xxxxxxxxxxab")), PublishedAs(17, Json::array())}});

    // Code actions as literals only for a client that takes them.
    const std::string action = Body(Request(2, "textDocument/codeAction",
                                            {{"textDocument", {{"uri", Uri}}}, {"range", Span(0, 3, 3)}, {"context", Json::object()}}));
    const Json literals = {{"textDocument", {{"codeAction", {{"codeActionLiteralSupport", {{"codeActionKind", {{"valueSet", Json::array()}}}}}}}}}};
    // The literal holds the command as an object inside it. Without the capability, as in the next
    // case, the name and arguments stand directly beside the title.
    cases.push_back({"CodeActionLiteralsWhenTaken",
                     {Body(Initialize(1, literals)), Body(Opening("V.drill")), action},
                     {ready, Published(Json::array()),
                      Result(2, {{{"title", "Show B.signals.vias.drill in Tervain"},
                                  {"command", {{"command", "tervain.show"}, {"arguments", {"B.signals.vias.drill"}}}}}})}});
    cases.push_back({"CommandsWhenLiteralsAreNotTaken",
                     {init, Body(Opening("V.drill")), action},
                     {ready, Published(Json::array()),
                      Result(2, {{{"title", "Show B.signals.vias.drill in Tervain"}, {"command", "tervain.show"},
                                  {"arguments", {"B.signals.vias.drill"}}}})}});
    return cases;
}

class HostileInput : public ::testing::TestWithParam<Hostile> {};

TEST_P(HostileInput, IsAnsweredAsExpected)
{
    const Hostile& hostile = GetParam();
    std::string input;
    // The length is in bytes, which matters for bodies that are not valid UTF-8. Joining
    // everything first lets messages wait together, as the cases on changes need.
    for (const std::string& body : hostile.In)
        input += "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
    std::vector<std::string> logged;
    ServerOptions options;
    // Copies each line into a string, because a view need not outlive the call.
    options.Log = [&](std::string_view line) { logged.emplace_back(line); };
    const Session session = Serving(input, std::move(options));
    // Fatal on purpose: the loop below indexes both lists by the expected length.
    ASSERT_EQ(session.Written.size(), hostile.Out.size()) << Json(session.Written).dump(1);
    for (std::size_t i = 0; i < hostile.Out.size(); ++i)
        EXPECT_EQ(Mismatch(session.Written[i], hostile.Out[i]), "") << "message " << i;
    EXPECT_EQ(logged.size(), hostile.Logged) << Json(logged).dump(1);
}

// Googletest accepts only letters, digits and underscores in these names and wants them unique.
INSTANTIATE_TEST_SUITE_P(Cases, HostileInput, ::testing::ValuesIn(Cases()),
                         [](const auto& named) { return named.param.Name; });

} // namespace
} // namespace tervain::lsp::testing

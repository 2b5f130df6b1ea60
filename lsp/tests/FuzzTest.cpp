// Random input of every kind must neither crash nor hang the server, and
// every request it could read gets exactly one reply.

#include "ProtocolSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <random>
#include <tuple>

namespace tervain::lsp::testing {
namespace {

std::mt19937& Random()
{
    static std::mt19937 random(1214);
    return random;
}

std::size_t Below(std::size_t bound)
{
    return Random()() % bound;
}

std::string Bytes(std::size_t count)
{
    std::string bytes(count, '\0');
    for (char& c : bytes)
        c = static_cast<char>(Below(256));
    return bytes;
}

const std::string Start = Framed(Initialize(1)) + Framed(Opening("board(B) {\n  B.signals(S) { S.dril; }\n}"));

TEST(Fuzz, RandomBytesAfterAGoodStart)
{
    for (int round = 0; round < 300; ++round) {
        const Session session = Serving(Start + Bytes(Below(2000)));
        EXPECT_TRUE(session.Status == 0 || session.Status == 1);
        ASSERT_GE(session.Written.size(), 2u);
    }
}

// Good frames with random bytes put in, taken out or flipped: the framing
// breaks in every way it can.
TEST(Fuzz, DamagedFrames)
{
    std::string good = Start;
    for (int i = 0; i < 20; ++i)
        good += Framed(Request(10 + i, "textDocument/completion", Where(1, Below(30))));
    for (int round = 0; round < 300; ++round) {
        std::string input = good;
        for (std::size_t damage = 1 + Below(6); damage > 0; --damage) {
            const std::size_t at = Below(input.size());
            switch (Below(3)) {
            case 0:
                input.insert(at, Bytes(1 + Below(8)));
                break;
            case 1:
                input.erase(at, 1 + Below(8));
                break;
            default:
                input[at] = static_cast<char>(Below(256));
            }
        }
        const Session session = Serving(input);
        EXPECT_TRUE(session.Status == 0 || session.Status == 1);
    }
}

Json AnyValue(int depth = 0)
{
    switch (Below(depth > 2 ? 5 : 7)) {
    case 0:
        return nullptr;
    case 1:
        return static_cast<int>(Below(2000)) - 1000;
    case 2:
        return Bytes(Below(4));
    case 3:
        return Below(2) == 0;
    case 4:
        return "file:///tmp/t.ulp";
    case 5: {
        Json list = Json::array();
        for (std::size_t i = Below(3); i > 0; --i)
            list.push_back(AnyValue(depth + 1));
        return list;
    }
    default: {
        Json object = Json::object();
        for (const char* key : {"textDocument", "position", "uri", "line", "character", "range", "start", "end",
                                "text", "contentChanges", "command", "arguments", "settings", "versions"}) {
            if (Below(4) == 0)
                object[key] = AnyValue(depth + 1);
        }
        return object;
    }
    }
}

const char* const Methods[] = {"textDocument/completion", "textDocument/hover", "textDocument/definition",
                               "textDocument/documentSymbol", "textDocument/codeAction", "workspace/executeCommand",
                               "textDocument/didChange", "textDocument/didOpen", "textDocument/didClose",
                               "workspace/didChangeConfiguration", "initialize", "shutdown", "nothing/here"};

// Well framed messages with random parameters, among them random edits of
// the open document at random places: each request is answered once.
TEST(Fuzz, RandomMessagesAndEdits)
{
    for (int round = 0; round < 200; ++round) {
        std::string input = Start;
        std::map<int, int> requests;
        for (int i = 0; i < 40; ++i) {
            const std::string method = Methods[Below(std::size(Methods))];
            Json params = AnyValue();
            if (method == "textDocument/didChange" && Below(2) == 0) {
                params = {{"textDocument", {{"uri", Uri}, {"version", i}}},
                          {"contentChanges",
                           {{{"range", {{"start", At(Below(5), Below(40))}, {"end", At(Below(5), Below(40))}}},
                             {"text", Bytes(Below(3)) + (Below(2) ? "S." : "\r\n")}}}}};
            } else if (Below(2) == 0) {
                params = Where(Below(5), Below(40));
            }
            const bool notification = method.rfind("textDocument/did", 0) == 0 || method == "workspace/didChangeConfiguration";
            if (notification) {
                input += Framed(Notification(method, params));
            } else {
                const int id = 100 + i;
                requests[id] = 0;
                input += Framed(Request(id, method, params));
            }
        }
        const Session session = Serving(input);
        for (const Json& message : session.Written) {
            if (message.contains("id") && message["id"].is_number_integer() && requests.count(message["id"].get<int>()))
                ++requests[message["id"].get<int>()];
        }
        for (const auto& [id, replies] : requests)
            ASSERT_EQ(replies, 1) << "request " << id << " in round " << round;
    }
}

// TERVAIN_FUZZ_RUNS and TERVAIN_FUZZ_SEED make a longer or another run
// (`make soak`); a failure names the seed to run it again with.
std::size_t FromEnvironment(const char* name, std::size_t otherwise)
{
    const char* value = std::getenv(name);
    return value && *value ? std::strtoull(value, nullptr, 10) : otherwise;
}

// The client's side of a document: its text in UTF-16 units, edited as the
// protocol says, with positions past a line's end, past the last line or
// inside a surrogate pair moved back as the server moves them.
struct ClientText {
    std::u16string Units;

    static bool IsLineEnd(char16_t unit) { return unit == u'\n' || unit == u'\r'; }

    std::size_t OffsetOf(std::size_t line, std::size_t character) const
    {
        std::size_t at = 0;
        for (std::size_t l = 0; l < line; ++l) {
            while (at < Units.size() && !IsLineEnd(Units[at]))
                ++at;
            if (at == Units.size())
                return at;
            at += Units[at] == u'\r' && at + 1 < Units.size() && Units[at + 1] == u'\n' ? 2 : 1;
        }
        std::size_t end = at;
        while (end < Units.size() && !IsLineEnd(Units[end]))
            ++end;
        std::size_t place = at + std::min(character, end - at);
        if (place > at && place < end && Units[place] >= 0xDC00 && Units[place] <= 0xDFFF &&
            Units[place - 1] >= 0xD800 && Units[place - 1] <= 0xDBFF)
            --place;
        return place;
    }

    // As the server keeps it: UTF-8, a unit without its pair U+FFFD.
    std::string Utf8() const
    {
        std::string text;
        for (std::size_t i = 0; i < Units.size(); ++i) {
            char32_t c = Units[i];
            if (c >= 0xD800 && c <= 0xDBFF && i + 1 < Units.size() && Units[i + 1] >= 0xDC00 && Units[i + 1] <= 0xDFFF)
                c = 0x10000 + ((c - 0xD800) << 10) + (Units[++i] - 0xDC00);
            else if (c >= 0xD800 && c <= 0xDFFF)
                c = 0xFFFD;
            if (c < 0x80) {
                text += static_cast<char>(c);
            } else if (c < 0x800) {
                text += static_cast<char>(0xC0 | (c >> 6));
                text += static_cast<char>(0x80 | (c & 0x3F));
            } else if (c < 0x10000) {
                text += static_cast<char>(0xE0 | (c >> 12));
                text += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
                text += static_cast<char>(0x80 | (c & 0x3F));
            } else {
                text += static_cast<char>(0xF0 | (c >> 18));
                text += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
                text += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
                text += static_cast<char>(0x80 | (c & 0x3F));
            }
        }
        return text;
    }
};

// A unit without its pair is U+FFFD once the server has read the message,
// so it is on the client's side too.
std::u16string Sanitized(std::u16string units)
{
    const auto high = [&](std::size_t i) { return i < units.size() && units[i] >= 0xD800 && units[i] <= 0xDBFF; };
    const auto low = [&](std::size_t i) { return i < units.size() && units[i] >= 0xDC00 && units[i] <= 0xDFFF; };
    for (std::size_t i = 0; i < units.size(); ++i) {
        if (high(i) && low(i + 1))
            ++i;
        else if (high(i) || low(i))
            units[i] = 0xFFFD;
    }
    return units;
}

// Every unit escaped, as a client may send any text, broken or not.
std::string Escaped(const std::u16string& units)
{
    std::string escaped;
    for (const char16_t unit : units) {
        char buffer[8];
        std::snprintf(buffer, sizeof buffer, "\\u%04x", static_cast<unsigned>(unit));
        escaped += buffer;
    }
    return escaped;
}

Json LastDiagnostics(const Session& session)
{
    Json last;
    for (const Json& message : session.Written) {
        if (message.value("method", "") == "textDocument/publishDiagnostics")
            last = message["params"];
    }
    return last;
}

// Random edits, whole and in pieces, with broken text, versions and
// positions of the wrong type among them: what the server publishes last
// for the edited document is what it publishes for the client's final text
// opened afresh.
TEST(Fuzz, EditedDocumentsAreTheirTextOpenedAfresh)
{
    const std::size_t seed = FromEnvironment("TERVAIN_FUZZ_SEED", 27);
    const std::size_t rounds = FromEnvironment("TERVAIN_FUZZ_RUNS", 60);
    std::mt19937 random(static_cast<std::mt19937::result_type>(seed));
    const auto below = [&](std::size_t bound) { return static_cast<std::size_t>(random() % bound); };
    const std::u16string pieces[] = {u"a", u"dril", u" ", u"\n", u"\r\n", u"\r", u"ä", u"😀", u"\xD800", u"\xDC00"};
    const auto anyText = [&] {
        std::u16string text;
        for (std::size_t n = below(5); n > 0; --n)
            text += pieces[below(std::size(pieces))];
        return text;
    };
    for (std::size_t round = 0; round < rounds; ++round) {
        ClientText client{Sanitized(anyText())};
        std::string input = Framed(Initialize(1)) + Framed(Opening(client.Utf8()));
        std::int64_t version = 1;
        for (int message = 0; message < 40; ++message) {
            // Edits of the client's text; some of them sent broken.
            const bool broken = below(8) == 0;
            std::string changes;
            ClientText edited = client;
            for (std::size_t n = 1 + below(3); n > 0; --n) {
                std::size_t fromLine = below(6), fromCharacter = below(12);
                std::size_t toLine = below(6), toCharacter = below(12);
                // A range that ends before it starts is refused whole (the
                // protocol tests show it); here every range is one to apply.
                if (std::tie(toLine, toCharacter) < std::tie(fromLine, fromCharacter)) {
                    std::swap(fromLine, toLine);
                    std::swap(fromCharacter, toCharacter);
                }
                const std::u16string text = anyText();
                std::size_t from = edited.OffsetOf(fromLine, fromCharacter);
                std::size_t to = edited.OffsetOf(toLine, toCharacter);
                if (to < from)
                    std::swap(from, to);
                edited.Units.replace(from, to - from, Sanitized(text));
                const std::string character = broken && n == 1 ? "1.5" : std::to_string(toCharacter);
                changes += std::string(changes.empty() ? "" : ", ") + R"({"range": {"start": {"line": )" +
                           std::to_string(fromLine) + R"(, "character": )" + std::to_string(fromCharacter) +
                           R"(}, "end": {"line": )" + std::to_string(toLine) + R"(, "character": )" + character +
                           R"(}}, "text": ")" + Escaped(text) + "\"}";
            }
            const bool badVersion = below(10) == 0;
            const std::string versionText = badVersion ? """ + std::to_string(version + 1) + """ : std::to_string(version + 1);
            const std::string body = R"({"jsonrpc": "2.0", "method": "textDocument/didChange", "params": {"textDocument": {"uri": ")" +
                                     Uri + R"(", "version": )" + versionText + R"(}, "contentChanges": [)" + changes + "]}}";
            input += "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
            if (!broken && !badVersion) {
                client = edited;
                ++version;
            }
            if (below(4) == 0)
                input += Framed(Request(100 + message, "textDocument/hover", Where(below(6), below(12))));
        }
        const Json edited = LastDiagnostics(Serving(input));
        const Json fresh = LastDiagnostics(Serving(std::vector<Json>{Initialize(1), Opening(client.Utf8())}));
        ASSERT_EQ(edited.value("version", Json()), version) << "seed " << seed << ", round " << round;
        ASSERT_EQ(edited["diagnostics"], fresh["diagnostics"])
            << "seed " << seed << ", round " << round << ", text " << ::testing::PrintToString(client.Utf8());
    }
}

} // namespace
} // namespace tervain::lsp::testing

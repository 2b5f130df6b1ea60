// Random input of every kind must neither crash nor hang the server, and
// every request it could read gets exactly one reply.

#include "ProtocolSupport.h"

#include <gtest/gtest.h>

#include <map>
#include <random>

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

} // namespace
} // namespace tervain::lsp::testing

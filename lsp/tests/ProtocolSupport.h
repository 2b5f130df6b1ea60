/*
 * Builds JSON-RPC messages and the partial replies expected for them, and runs whole sessions in
 * memory. Serving joins framed messages into one text, gives it to RunSession and, once that
 * returns, splits the output with FrameReader and parses it into Session.Written. Tests then
 * compare that list with values from Result, Failure and Published through Mismatch. As the whole
 * input is there from the start, no test can react to a reply within a session.
 */
#pragma once

// Drives the server as a client would: framed messages in, the framed
// messages it writes read back.

#include "Framing.h"
#include "Json.h"
#include "PartialJson.h"
#include "Session.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace tervain::lsp::testing {

inline std::string Framed(const Json& message)
{
    const std::string body = Serialized(message);
    // The length counts bytes, not characters.
    return "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

inline Json Request(int id, const std::string& method, Json params = Json::object())
{
    return {{"jsonrpc", "2.0"}, {"id", id}, {"method", method}, {"params", std::move(params)}};
}

inline Json Notification(const std::string& method, Json params = Json::object())
{
    return {{"jsonrpc", "2.0"}, {"method", method}, {"params", std::move(params)}};
}

inline Json Result(int id, Json result)
{
    return {{"id", id}, {"result", std::move(result)}};
}

// The id is Json because a message whose id cannot be read is answered with null.
inline Json Failure(Json id, int code)
{
    return {{"id", std::move(id)}, {"error", {{"code", code}}}};
}

// Names no version, so whatever version the server reports is accepted.
inline Json Published(Json diagnostics)
{
    return {{"method", "textDocument/publishDiagnostics"}, {"params", {{"diagnostics", std::move(diagnostics)}}}};
}

inline Json At(std::size_t line, std::size_t character)
{
    return {{"line", line}, {"character", character}};
}

inline Json Span(std::size_t line, std::size_t from, std::size_t to)
{
    return {{"start", At(line, from)}, {"end", At(line, to)}};
}

inline const std::string Uri = "file:///tmp/t.ulp";

inline Json Opening(const std::string& text)
{
    return Notification("textDocument/didOpen",
                        {{"textDocument", {{"uri", Uri}, {"languageId", "ulp"}, {"version", 1}, {"text", text}}}});
}

inline Json Where(std::size_t line, std::size_t character)
{
    return {{"textDocument", {{"uri", Uri}}}, {"position", At(line, character)}};
}

inline Json Initialize(int id = 1, Json capabilities = Json::object(), Json options = nullptr)
{
    Json params = {{"processId", nullptr}, {"rootUri", nullptr}, {"capabilities", std::move(capabilities)}};
    // Null means the key is not sent at all.
    if (!options.is_null())
        params["initializationOptions"] = std::move(options);
    return Request(id, "initialize", std::move(params));
}

struct Session {
    std::vector<Json> Written;
    // Stays -1 only until RunSession has returned.
    int Status = -1;
};

inline Session Serving(const std::string& input, ServerOptions options = {})
{
    std::istringstream in(input);
    std::ostringstream out;
    Session session;
    session.Status = RunSession(in, out, std::move(options));
    std::istringstream written(out.str());
    FrameReader reader(written);
    for (Frame frame = reader.Next(); frame.What != Frame::Kind::EndOfInput; frame = reader.Next()) {
        // Does not stop the loop: the body is still parsed.
        EXPECT_EQ(frame.What, Frame::Kind::Message) << frame.Problem;
        session.Written.push_back(Json::parse(frame.Body));
    }
    return session;
}

inline Session Serving(const std::vector<Json>& messages, ServerOptions options = {})
{
    std::string input;
    for (const Json& message : messages)
        input += Framed(message);
    return Serving(input, std::move(options));
}

} // namespace tervain::lsp::testing

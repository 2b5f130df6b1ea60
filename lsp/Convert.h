#pragma once

// Between the protocol's JSON and the server's own terms: the errors a
// reply may carry, positions and ranges, and the protocol's numbers for
// kinds. Every shape the server reads or writes is built here.

#include "Json.h"
#include "Program.h"
#include "TextBuffer.h"

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace tervain::lsp {

// The error codes a reply may carry.
namespace ErrorCode {
inline constexpr int ParseError = -32700;
inline constexpr int InvalidRequest = -32600;
inline constexpr int MethodNotFound = -32601;
inline constexpr int InvalidParams = -32602;
inline constexpr int InternalError = -32603;
inline constexpr int ServerNotInitialized = -32002;
inline constexpr int RequestFailed = -32803;
} // namespace ErrorCode

// An error reply, thrown by a request's handler to answer with it. The
// message starts with what its code means: "Invalid params: ...".
struct Error {
    Error(int code, std::string_view detail);
    int Code;
    std::string Message;
};

// A parameter that is missing or of the wrong kind, as the client is told
// it: the JSON library's own words, without its "[json.exception...]" tag.
Error WrongParams(const Json::exception& error);

// The member at the end of path, or none when any step is missing or not
// an object.
const Json* Find(const Json& object, std::initializer_list<const char*> path);

// A position's line and character are whole numbers from 0 up; anything
// else is an InvalidParams error.
Position PositionFrom(const Json& position);
// A document's version as the client gives it, which must be an integer;
// the server only repeats it.
std::int64_t VersionFrom(const Json& document);
Json PositionJson(Position position);
Json RangeJson(const TextBuffer& buffer, ulp::Range range);
// The answers' Markdown, or as plain text for a client that asks for it.
Json Markup(const std::string& markdown, bool plain);
// Whether a client's list of markup kinds, most wanted first, puts plain
// text before Markdown; without a list, Markdown.
bool PrefersPlainText(const Json* kinds);

// The protocol's numbers for kinds and formats.
int CompletionKind(ulp::ItemKind kind);
inline constexpr int SymbolFunction = 12;
inline constexpr int SymbolVariable = 13;
inline constexpr int MessageWarning = 2;
inline constexpr int PlainText = 1;
inline constexpr int Snippet = 2;
inline constexpr int IncrementalSync = 2;

} // namespace tervain::lsp

#pragma once

// The protocol's messages are JSON-RPC 2.0; nlohmann's json holds them.

#include <nlohmann/json.hpp>

#include <string>
#include <string_view>

namespace tervain::lsp {

using Json = nlohmann::json;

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

// Thrown by a request's handler to answer with an error.
struct Error {
    int Code = ErrorCode::InternalError;
    std::string Message;
};

// A parameter that is missing or of the wrong kind, as the client is told
// it: the JSON library's own words, without its "[json.exception...]" tag.
inline Error WrongParams(const Json::exception& error)
{
    std::string_view what = error.what();
    if (what.starts_with('[')) {
        if (const std::size_t end = what.find("] "); end != std::string_view::npos)
            what.remove_prefix(end + 2);
    }
    return {ErrorCode::InvalidParams, "Invalid params: " + std::string(what)};
}

// Text from a document may be any bytes; what cannot be UTF-8 is replaced
// rather than failing the whole reply.
inline std::string Serialized(const Json& message)
{
    return message.dump(-1, ' ', false, Json::error_handler_t::replace);
}

} // namespace tervain::lsp

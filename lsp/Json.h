#pragma once

// The protocol's messages are JSON-RPC 2.0; nlohmann's json holds them.

#include <nlohmann/json.hpp>

#include <string>

namespace tervain::lsp {

using Json = nlohmann::json;

// Text from a document may be any bytes; what cannot be UTF-8 is replaced
// rather than failing the whole reply.
inline std::string Serialized(const Json& message)
{
    return message.dump(-1, ' ', false, Json::error_handler_t::replace);
}

} // namespace tervain::lsp

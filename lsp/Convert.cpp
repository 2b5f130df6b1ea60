/*
 * Turns JSON parameters into checked values and the server's values back into JSON. The readers
 * throw on input of the wrong shape, either an Error of their own or the JSON library's exception,
 * which WrongParams can turn into an Error. Find and PrefersPlainText never complain; they serve
 * optional settings, where absence is an ordinary answer.
 */
#include "Convert.h"

#include <limits>

namespace tervain::lsp {
namespace {

std::string_view Meaning(int code)
{
    switch (code) {
    case ErrorCode::ParseError:
        return "Parse error";
    case ErrorCode::InvalidRequest:
        return "Invalid request";
    case ErrorCode::MethodNotFound:
        return "Method not found";
    case ErrorCode::InvalidParams:
        return "Invalid params";
    case ErrorCode::ServerNotInitialized:
        return "Server not initialized";
    case ErrorCode::RequestFailed:
        return "Request failed";
    default:
        // InternalError and any code not listed above end up here.
        return "Internal error";
    }
}

} // namespace

Error::Error(int code, std::string_view detail) : Code(code), Message(Meaning(code))
{
    Message += ": ";
    Message += detail;
}

Error WrongParams(const Json::exception& error)
{
    std::string_view what = error.what();
    if (what.starts_with('[')) {
        // For example, "[json.exception.out_of_range.403] key 'line' not found" becomes "key
        // 'line' not found". Text without the closing "] " is kept whole.
        if (const std::size_t end = what.find("] "); end != std::string_view::npos)
            what.remove_prefix(end + 2);
    }
    return {ErrorCode::InvalidParams, what};
}

// The result points into object, so it lasts only as long as that value stays alive and unchanged.
// An empty path gives object itself.
const Json* Find(const Json& object, std::initializer_list<const char*> path)
{
    const Json* at = &object;
    for (const char* name : path) {
        if (!at->is_object())
            return nullptr;
        const auto found = at->find(name);
        if (found == at->end())
            return nullptr;
        at = &*found;
    }
    return at;
}

Position PositionFrom(const Json& position)
{
    const auto number = [&](const char* name) {
        const Json& value = position.at(name);
        // The parser stores only whole numbers without a sign as unsigned, so -1 and 2.0 are both
        // refused. A missing name throws from at() before this.
        if (!value.is_number_unsigned())
            throw Error{ErrorCode::InvalidParams, std::string(name) + " is not a whole number from 0 up"};
        return value.get<std::size_t>();
    };
    return {number("line"), number("character")};
}

std::int64_t VersionFrom(const Json& document)
{
    const auto version = document.find("version");
    // An unsigned value above the signed maximum, such as 9223372036854775808, passes as an
    // integer but would turn negative when read as int64, so it is refused.
    if (version == document.end() || !version->is_number_integer() ||
        (version->is_number_unsigned() && version->get<std::uint64_t>() > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())))
        throw Error{ErrorCode::InvalidParams, "the document's version is no integer"};
    return version->get<std::int64_t>();
}

Json PositionJson(Position position)
{
    return {{"line", position.Line}, {"character", position.Character}};
}

Json RangeJson(const TextBuffer& buffer, ulp::Range range)
{
    return {{"start", PositionJson(buffer.PositionOf(range.Begin))},
            {"end", PositionJson(buffer.PositionOf(range.End))}};
}

Json Markup(const std::string& markdown, bool plain)
{
    if (plain) {
        // The answers' Markdown has code spans and paragraphs only.
        std::string text = markdown;
        std::erase(text, '`');
        return {{"kind", "plaintext"}, {"value", std::move(text)}};
    }
    return {{"kind", "markdown"}, {"value", markdown}};
}

bool PrefersPlainText(const Json* kinds)
{
    if (!kinds || !kinds->is_array())
        return false;
    // The first kind known here decides and others are skipped: "html", "plaintext", "markdown"
    // gives true.
    for (const Json& kind : *kinds) {
        if (kind == "markdown")
            return false;
        if (kind == "plaintext")
            return true;
    }
    return false;
}

int CompletionKind(ulp::ItemKind kind)
{
    switch (kind) {
    case ulp::ItemKind::Loop:
        return 2; // Method: it is called, with its variable
    case ulp::ItemKind::Object:
        return 22; // Struct
    case ulp::ItemKind::Value:
        return 5; // Field
    case ulp::ItemKind::Root:
        return 14; // Keyword
    case ulp::ItemKind::Variable:
        return 6; // Variable
    }
    // Reached only by a value outside the enumerators; with no default above, a compiler can warn
    // of a kind left out.
    return 1;
}

} // namespace tervain::lsp

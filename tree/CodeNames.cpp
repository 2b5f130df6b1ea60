/*
 * Turns an outline row's text into the names code uses for it, and picks loop variables. The text
 * functions keep no state and cut views out of their argument, so those views last only as long as
 * the text they came from. Variables holds the names taken on one chain, so a caller walks from
 * the root down with one instance and binds at each loop.
 */
#include "CodeNames.h"

#include "MemberText.h"
#include "Outline.h"
#include "TextRules.h"

#include <algorithm>
#include <cctype>

namespace tervain {
namespace {

constexpr std::string_view TypeMarker = "[UL_";
constexpr std::string_view LayerIndex = "[layer]";
// Any layer would do; the top layer exists on every board.
constexpr std::string_view LayerConstant = "[LAYER_TOP]";

std::string_view WithoutParens(std::string_view name)
{
    if (name.ends_with("()"))
        name.remove_suffix(2);
    return name;
}

} // namespace

bool IsLoop(std::string_view text)
{
    if (!IsTypeNode(text))
        return false;
    // A type node outside both cases is a single object, reached by a dot rather than a loop.
    const std::string_view name = MemberName(text);
    return name.ends_with("()") ||
           std::find(LoopsWithoutParens.begin(), LoopsWithoutParens.end(), name) !=
               LoopsWithoutParens.end();
}

std::string_view TypeOf(std::string_view text)
{
    const std::size_t marker = text.find(TypeMarker);
    if (marker == std::string_view::npos)
        return {};
    return CutAt(text.substr(marker + 1), "]");
}

std::string TypeName(std::string_view text)
{
    // Drops "UL_" from what TypeOf returns; a text without the type marker gives an empty view,
    // and substr would throw std::out_of_range.
    std::string type(TypeOf(text).substr(TypeMarker.size() - 1));
    for (char& c : type)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return type;
}

std::string_view TypeText(std::string_view text)
{
    // Searching after the name skips an index in it: "diameter[layer] [int: u]" gives "int: u",
    // not "layer".
    const std::string_view afterName = text.substr(MemberName(text).size());
    const std::size_t open = afterName.find('[');
    if (open == std::string_view::npos)
        return {};
    return CutAt(afterName.substr(open + 1), "]");
}

std::string CodeName(std::string_view text)
{
    std::string_view name = WithoutParens(MemberName(text));
    std::string code;
    for (;;) {
        const std::string_view before = CutAt(name, LayerIndex);
        code += before;
        // Nothing was cut, so no index is left and the rest is already added.
        if (before.size() == name.size())
            return code;
        code += LayerConstant;
        name.remove_prefix(before.size() + LayerIndex.size());
    }
}

std::string_view CodeWord(std::string_view text)
{
    return CutAt(WithoutParens(MemberName(text)), "[");
}

std::string_view RootVariable(std::string_view rootName)
{
    const std::size_t open = rootName.find('(');
    if (open == std::string_view::npos)
        return {};
    return CutAt(rootName.substr(open + 1), ")");
}

Variables::Variables()
{
    for (std::string_view name : PredefinedNames)
        used_.emplace(name);
}

Variables::Variables(std::string rootVariable) : Variables()
{
    used_.insert(std::move(rootVariable));
}

void Variables::Reserve(std::string_view name)
{
    used_.emplace(name);
}

std::string Variables::Bind(const std::string& type)
{
    // Shortest free prefix wins: with only PI taken, repeated PIN gives P, PIN, PIN2, PIN3.
    for (std::size_t length = 1; length <= type.size(); ++length) {
        std::string candidate = type.substr(0, length);
        if (used_.insert(candidate).second)
            return candidate;
    }
    // Only chains that repeat a type (wires and pieces, nested again and
    // again) use up every prefix; numbering the full name keeps them
    // apart. Each type's counter only grows, so a deep chain stays linear.
    int& next = nextNumber_.try_emplace(type, 2).first->second;
    // Still loops, because a numbered name may have been reserved.
    for (;;) {
        std::string candidate = type + std::to_string(next++);
        if (used_.insert(candidate).second)
            return candidate;
    }
}

} // namespace tervain

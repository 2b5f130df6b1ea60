#include "CodeText.h"

#include "MemberText.h"
#include "Outline.h"
#include "TextRules.h"
#include "TypeCatalogue.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace tervain {
namespace {

// Lists that the catalogue writes without "()".
constexpr std::array<std::string_view, 3> LoopsWithoutParens{"circles", "fillings", "pieces"};

constexpr std::string_view TypeMarker = "[UL_";
constexpr std::string_view LayerIndex = "[layer]";
// Any layer would do; the top layer exists on every board.
constexpr std::string_view LayerConstant = "[LAYER_TOP]";

bool IsLoop(std::string_view text)
{
    if (!IsTypeNode(text))
        return false;
    const std::string_view name = MemberName(text);
    return name.ends_with("()") ||
           std::find(LoopsWithoutParens.begin(), LoopsWithoutParens.end(), name) !=
               LoopsWithoutParens.end();
}

std::string CodeName(std::string_view text)
{
    std::string_view name = MemberName(text);
    if (name.ends_with("()"))
        name.remove_suffix(2);
    std::string code;
    for (;;) {
        const std::string_view before = CutAt(name, LayerIndex);
        code += before;
        if (before.size() == name.size())
            return code;
        code += LayerConstant;
        name.remove_prefix(before.size() + LayerIndex.size());
    }
}

// The expression for a member of what expression stands for.
std::string MemberOf(const std::string& expression, std::string_view text)
{
    return expression + "." + CodeName(text);
}

// Only called for type nodes, which always carry the marker.
std::string TypeName(std::string_view text)
{
    std::string type(CutAt(text.substr(text.find(TypeMarker) + TypeMarker.size()), "]"));
    for (char& c : type)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return type;
}

std::string_view RootVariable(std::string_view rootName)
{
    const std::size_t open = rootName.find('(');
    if (open == std::string_view::npos)
        return {};
    return CutAt(rootName.substr(open + 1), ")");
}

// Hands out loop variables so that none is bound twice on one chain and none
// hides a name the language predefines.
class Variables {
public:
    explicit Variables(std::string rootVariable)
    {
        used_.insert(std::move(rootVariable));
        for (std::string_view name : PredefinedNames)
            used_.emplace(name);
    }

    std::string Bind(const std::string& type)
    {
        for (std::size_t length = 1; length <= type.size(); ++length) {
            std::string candidate = type.substr(0, length);
            if (used_.insert(candidate).second)
                return candidate;
        }
        // Only chains that repeat a type (wires and pieces, nested again and
        // again) use up every prefix; numbering the full name keeps them
        // apart. Each type's counter only grows, so a deep chain stays linear.
        int& next = nextNumber_.try_emplace(type, 2).first->second;
        for (;;) {
            std::string candidate = type + std::to_string(next++);
            if (used_.insert(candidate).second)
                return candidate;
        }
    }

private:
    std::unordered_set<std::string> used_;
    std::unordered_map<std::string, int> nextNumber_;
};

struct ValueEntry {
    std::string_view Number;
    std::string_view Meaning;
};

// "[5 -> Magenta]" and "[3 -> xlongoct] {PAD only}"; nothing for an entry
// whose number is not plain decimal, since it could not stand in a comparison.
std::optional<ValueEntry> ParseValueEntry(std::string_view text)
{
    if (!IsValueEntry(text))
        return std::nullopt;
    const std::string_view inside = text.substr(1);
    const std::string_view number = CutAt(inside, ValueArrow);
    if (number.size() == inside.size() || number.empty() ||
        !std::all_of(number.begin(), number.end(),
                     [](char c) { return std::isdigit(static_cast<unsigned char>(c)); }))
        return std::nullopt;
    return ValueEntry{number, ValueMeaning(text)};
}

// The text as it must stand inside a printf format string.
std::string FormatLiteral(std::string_view text)
{
    std::string literal;
    for (char c : text) {
        if (c == '\\' || c == '"')
            literal += '\\';
        else if (c == '%')
            literal += '%';
        literal += c;
    }
    return literal;
}

std::string Print(std::string_view format, const std::string& argument)
{
    return "printf(\"" + std::string(format) + "\\n\", " + argument + ");";
}

// Chosen by the bracket after the member's name; a member whose bracket
// names no int, real or string type is not printed.
std::optional<std::string> PrintStatement(std::string_view text, const std::string& expression)
{
    if (IsValueNode(text))
        return Print("%d", expression);
    const std::string_view afterName = text.substr(MemberName(text).size());
    const std::size_t open = afterName.find('[');
    if (open == std::string_view::npos)
        return std::nullopt;
    const std::string_view inside = CutAt(afterName.substr(open + 1), "]");
    const std::string_view kind = CutAt(CutAt(inside, ":"), " ");
    if (kind == "int") {
        if (inside == "int: u" || inside.starts_with("int: u,"))
            return Print("%f mm", "u2mm(" + expression + ")");
        return Print("%d", expression);
    }
    if (kind == "real")
        return Print("%f", expression);
    if (kind == "string")
        return Print("%s", expression);
    return std::nullopt;
}

std::string TestStatement(const ValueEntry& entry, const std::string& expression)
{
    return "if (" + expression + " == " + std::string(entry.Number) + ") printf(\"" +
           FormatLiteral(entry.Meaning) + "\\n\");";
}

// An object member is part of the expression, not a loop, so a selected one
// opens no block of its own; it prints what opening it shows: each member
// that holds a value, with the statement that member's own node gets. A
// value member opens only to its numbered values, which are no members, so
// it is printed like any other; objects and loops are left to their nodes.
std::vector<std::string> ObjectStatements(std::string_view object, const std::string& expression,
                                          VersionFilter filter)
{
    std::vector<std::string> statements;
    for (const ChildLine& child : ChildLines(object, filter)) {
        if (IsTypeNode(child.Text))
            continue;
        if (std::optional<std::string> statement =
                PrintStatement(child.Text, MemberOf(expression, child.Text)))
            statements.push_back(std::move(*statement));
    }
    // Still names the object, so what was copied is never an empty block.
    if (statements.empty())
        statements.push_back("// " + expression);
    return statements;
}

void AppendLine(std::string& code, std::size_t level, std::string_view line)
{
    code.append(2 * level, ' ');
    code += line;
    code += '\n';
}

} // namespace

std::string BuildCodeText(const TreeNode* selected, VersionFilter filter)
{
    if (!selected)
        return {};
    std::vector<std::string> chain;
    for (const TreeNode* node = selected; node; node = node->Parent())
        chain.push_back(node->Text());
    std::reverse(chain.begin(), chain.end());

    // A value entry, or the fallback leaf standing in for entries never
    // catalogued, is reached through the member above it.
    std::size_t member = chain.size() - 1;
    std::optional<ValueEntry> entry;
    if (member > 0 && (IsValueEntry(chain[member]) || chain[member] == FallbackRow.Lines[0])) {
        entry = ParseValueEntry(chain[member]);
        --member;
    }

    const std::string_view rootName = MemberName(chain.front());
    std::string expression(RootVariable(rootName));
    Variables variables(expression);
    std::vector<std::string> openers{std::string(rootName) + " {"};
    for (std::size_t i = 1; i <= member; ++i) {
        const std::string& text = chain[i];
        if (IsLoop(text)) {
            std::string variable = variables.Bind(TypeName(text));
            openers.push_back(MemberOf(expression, text) + "(" + variable + ") {");
            expression = std::move(variable);
        } else {
            expression = MemberOf(expression, text);
        }
    }

    std::vector<std::string> statements;
    if (member > 0 && !IsTypeNode(chain[member])) {
        std::optional<std::string> statement = entry ? TestStatement(*entry, expression)
                                                     : PrintStatement(chain[member], expression);
        if (statement)
            statements.push_back(std::move(*statement));
    } else if (member > 0 && !IsLoop(chain[member])) {
        statements = ObjectStatements(chain[member], expression, filter);
    }

    std::string code;
    for (std::size_t level = 0; level < openers.size(); ++level)
        AppendLine(code, level, openers[level]);
    for (const std::string& statement : statements)
        AppendLine(code, openers.size(), statement);
    for (std::size_t level = openers.size(); level-- > 0;)
        AppendLine(code, level, "}");
    return code;
}

} // namespace tervain

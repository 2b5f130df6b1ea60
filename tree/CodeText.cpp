#include "CodeText.h"

#include "CodeNames.h"
#include "MemberText.h"
#include "Outline.h"
#include "TextRules.h"
#include "TypeCatalogue.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <string_view>
#include <vector>

namespace tervain {
namespace {

// The expression for a member of what expression stands for.
std::string MemberOf(const std::string& expression, std::string_view text)
{
    return expression + "." + CodeName(text);
}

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
    const std::string_view inside = TypeText(text);
    if (inside.empty())
        return std::nullopt;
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

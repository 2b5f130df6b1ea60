// Properties of the code for every node of the fully opened outline under each
// filter, and for random chains of catalogue lines that repeat types far more
// often than the outline does.

#include "CodeText.h"
#include "Outline.h"
#include "PlainTree.h"
#include "TypeCatalogue.h"

#include <gtest/gtest.h>
#include <rapidcheck.h>
#include <rapidcheck/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace tervain {
namespace {

std::vector<std::string> Lines(const std::string& code)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    // Text after the last newline is dropped: "a\nb" gives only "a". Fault therefore checks for
    // the final newline before it splits the code.
    for (std::size_t end; (end = code.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(code.substr(start, end - start));
    return lines;
}

std::size_t Indent(std::string_view line)
{
    // A line of blanks alone gives npos, which substr rejects with out_of_range, so IsCloser needs
    // a line with some other character in it.
    return line.find_first_not_of(' ');
}

bool IsOpener(std::string_view line)
{
    return line.ends_with(" {");
}

bool IsCloser(std::string_view line)
{
    return line.substr(Indent(line)) == "}";
}

std::string BoundVariable(std::string_view opener)
{
    const std::size_t open = opener.rfind('(');
    // For "S.vias(V) {" this gives V. Without parentheses both searches give npos, the arithmetic
    // wraps round to the whole line, and its blank and brace then fail IsVariableName.
    return std::string(opener.substr(open + 1, opener.rfind(')') - open - 1));
}

bool IsVariableName(std::string_view name)
{
    // The casts matter because isupper and isdigit are undefined for negative char values.
    return !name.empty() && std::isupper(static_cast<unsigned char>(name.front())) &&
           std::all_of(name.begin(), name.end(), [](char c) {
               return std::isupper(static_cast<unsigned char>(c)) ||
                      std::isdigit(static_cast<unsigned char>(c));
           });
}

// A use is the variable as a whole word with a member access after it.
bool Uses(std::string_view line, std::string_view variable)
{
    // A rejected hit moves the search on by one character. Looking for E in "WIRE.x" finds the
    // last letter of the word, but the R before it shows that this is no word of its own.
    for (std::size_t at = line.find(variable); at != std::string_view::npos;
         at = line.find(variable, at + 1)) {
        const bool wordStart = at == 0 || !std::isalnum(static_cast<unsigned char>(line[at - 1]));
        const std::size_t after = at + variable.size();
        if (wordStart && after < line.size() && line[after] == '.')
            return true;
    }
    return false;
}

// The lines that are neither an opening nor a closing of a block.
std::vector<std::string> Statements(const std::string& code)
{
    // Keeps the indentation, so comparing two results also compares the level at which the
    // statements stand.
    std::vector<std::string> statements;
    for (const std::string& line : Lines(code)) {
        if (!IsOpener(line) && !IsCloser(line))
            statements.push_back(line);
    }
    return statements;
}

bool IsPredefined(std::string_view name)
{
    return std::find(PredefinedNames.begin(), PredefinedNames.end(), name) !=
           PredefinedNames.end();
}

// Describes the first broken property of one node's code, or gives "".
// parentCode is empty for a root.
std::string Fault(const std::string& code, std::string_view selectedText,
                  const std::string& parentCode)
{
    if (code.empty() || !code.ends_with('\n'))
        return "code does not end in a newline";
    const std::vector<std::string> lines = Lines(code);

    // Depth is the number of blocks open at the current line, openers the number opened so far.
    std::size_t depth = 0;
    std::size_t openers = 0;
    std::vector<std::size_t> statements;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        // The level drops before the indentation is checked, so a closing brace must line up with
        // its opener. An opener raises the level only after its own check.
        if (IsCloser(line)) {
            if (depth == 0)
                return "a brace closes nothing";
            --depth;
        }
        if (Indent(line) != 2 * depth)
            return "line " + std::to_string(i) + " is not indented by its level";
        if (IsOpener(line)) {
            // Openers must fill the lines from 0 without a gap. From here on lines[openers] is the
            // first line inside the innermost block, which the later checks rely on.
            if (openers != i)
                return "a block opens after a statement or a closing brace";
            ++openers;
            ++depth;
        } else if (!IsCloser(line)) {
            statements.push_back(i);
        }
        // Also catches a statement on the first line with more lines after it, since no block is
        // open there.
        if (depth == 0 && i + 1 != lines.size())
            return "the outermost block closes early";
    }
    if (depth != 0)
        return "braces are not balanced";
    // Counts braces inside quoted text too, which the line checks above do not see.
    if (std::count(code.begin(), code.end(), '{') != std::count(code.begin(), code.end(), '}'))
        return "brace characters are not balanced";

    const std::vector<std::string> parentLines = Lines(parentCode);
    const auto parentOpeners = static_cast<std::size_t>(std::count_if(
        parentLines.begin(), parentLines.end(), [](const std::string& l) { return IsOpener(l); }));
    // The count is compared first, as it keeps std::equal within lines: there are at least as many
    // lines as openers.
    if (parentOpeners > openers ||
        !std::equal(parentLines.begin(), parentLines.begin() + static_cast<long>(parentOpeners),
                    lines.begin()))
        return "the code does not begin with its parent's loops";

    // A type node either loops (a block of its own, left empty) or is an
    // object member, which extends its parent's expression and prints what
    // is below it.
    const bool root = parentCode.empty();
    const bool typeNode = selectedText.find("[UL_") != std::string_view::npos;
    // A type node counts as a loop only when it adds exactly one block. Adding two makes loop
    // false, and the next check then reports the extra blocks.
    const bool loop = root || (typeNode && openers == parentOpeners + 1);
    if (!loop && openers != parentOpeners)
        return "a node that is no loop opens a block";
    // A loop must have no statement, an object member at least one, and any other node exactly
    // one.
    if (loop ? !statements.empty() : typeNode ? statements.empty() : statements.size() != 1)
        return "a loop has a statement, an object member none, or a member not exactly one";
    for (std::size_t i : statements) {
        const std::string_view statement = std::string_view(lines[i]).substr(Indent(lines[i]));
        const bool lone = statements.size() == 1;
        // A comment passes only as the single statement of a type node. Anything else must end in
        // ");" and start as a print or a test, so "if (L.color == 5) printf(...);" fits both
        // conditions.
        if (statement.starts_with("//") ? !typeNode || !lone
                                        : !statement.ends_with(");") ||
                                              !(statement.starts_with("printf(") ||
                                                statement.starts_with("if (")))
            return "\"" + std::string(statement) +
                   "\" is neither a print, a test nor an object member's lone comment";
    }
    if (!statements.empty() && statements.front() != openers)
        return "the statements are not at the innermost level";
    const bool valueEntry = !root && selectedText.starts_with('[');
    // The checks above leave a value entry exactly one statement, standing at lines[openers], so
    // this reads that statement.
    if (valueEntry && !lines[openers].substr(Indent(lines[openers])).starts_with("if ("))
        return "a value entry gives no test";

    std::set<std::string> bound;
    for (std::size_t i = 0; i < openers; ++i) {
        const std::string variable = BoundVariable(lines[i]);
        if (!IsVariableName(variable))
            return "\"" + variable + "\" is no variable name";
        if (IsPredefined(variable))
            return variable + " is a name the language predefines";
        if (!bound.insert(variable).second)
            return variable + " is bound twice";
        // This line exists because the braces balance, so an opener cannot be the last line.
        const std::string& next = lines[i + 1];
        // A brace right after an opener is accepted only for the innermost block of code without
        // statements. Otherwise the next line must use the variable: after "B.signals(S) {" it has
        // to contain "S.", and "// S.class" satisfies that too.
        if (IsCloser(next) ? i + 1 != openers || !statements.empty() : !Uses(next, variable))
            return variable + " is not used by the next line";
    }
    return "";
}

// Opens every expandable node once, as far down as maxDepth (a root is at 0).
void OpenWholeOutline(PlainTree& tree, VersionFilter filter, std::size_t maxDepth)
{
    AddRootItems(tree);
    std::vector<std::pair<PlainNode*, std::size_t>> closed;
    for (const auto& root : tree.Roots())
        closed.emplace_back(root.get(), 0);
    while (!closed.empty()) {
        // Copied rather than bound by reference, because pop_back destroys the pair.
        const auto [node, depth] = closed.back();
        closed.pop_back();
        PopulateNode(*node, filter);
        // A node at maxDepth is still populated, but its children are not queued. A maxDepth of 0
        // thus opens the roots alone.
        if (depth + 1 > maxDepth)
            continue;
        for (const auto& child : node->Children()) {
            // A child with nothing below it is taken as a leaf and stays out of the queue.
            if (!child->Children().empty())
                closed.emplace_back(child.get(), depth + 1);
        }
    }
}

// Memcheck runs name a shallower outline; every other run opens it all.
std::size_t OutlineDepth()
{
    const char* depth = std::getenv("TERVAIN_OUTLINE_DEPTH");
    // Text that is no number counts as 0, which opens only the roots.
    return depth ? static_cast<std::size_t>(std::atol(depth)) : 1000;
}

struct FilterCase {
    const char* name;
    VersionFilter filter;

    friend void PrintTo(const FilterCase& c, std::ostream* out) { *out << c.name; }
};

class WholeOutline : public testing::TestWithParam<FilterCase> {};

bool IsOpened(const PlainNode& node)
{
    const auto& children = node.Children();
    // A node left closed by the depth limit still has its placeholder as its single child. A node
    // without children counts as opened.
    return !(children.size() == 1 && IsPlaceholder(children.front()->TextRef()));
}

// What an object member prints is what its members holding a value (value
// members with numbered values among them) print of their own, one after the
// other; with none, a lone comment.
std::vector<std::string> ExpectedObjectStatements(const PlainNode& object, VersionFilter filter)
{
    std::vector<std::string> expected;
    for (const auto& child : object.Children()) {
        if (IsTypeNode(child->TextRef()))
            continue;
        // A value member opens no block of its own, so its statement stands at the same
        // indentation as the object's and whole lines can be compared.
        for (std::string& statement : Statements(BuildCodeText(child.get(), filter)))
            expected.push_back(std::move(statement));
    }
    return expected;
}

TEST_P(WholeOutline, EveryNodeHasWellFormedCodeBuiltOnItsParents)
{
    const VersionFilter filter = GetParam().filter;
    PlainTree tree;
    OpenWholeOutline(tree, filter, OutlineDepth());

    // Each pending node carries its parent's code.
    std::vector<std::pair<const PlainNode*, std::string>> pending;
    for (const auto& root : tree.Roots())
        pending.emplace_back(root.get(), "");
    long nodes = 0;
    long objectMembers = 0;
    long comments = 0;
    while (!pending.empty()) {
        // Moved out before pop_back, which would otherwise destroy the code string along with the
        // pair.
        auto [node, parentCode] = std::move(pending.back());
        pending.pop_back();
        if (IsPlaceholder(node->TextRef()))
            continue;
        ++nodes;
        std::string code = BuildCodeText(node, filter);
        const std::string fault = Fault(code, node->TextRef(), parentCode);
        ASSERT_EQ(fault, "") << code;
        const std::vector<std::string> statements = Statements(code);
        // Fault has already ruled out statements in a loop, so a type node that has some is an
        // object member.
        if (node->Parent() && IsTypeNode(node->TextRef()) && !statements.empty()) {
            ++objectMembers;
            if (statements.front().find("//") != std::string::npos)
                ++comments;
            // A closed node has only its placeholder below it, which gives nothing to compare
            // with.
            if (IsOpened(*node)) {
                const std::vector<std::string> expected = ExpectedObjectStatements(*node, filter);
                // Nothing expected means the lone comment, hence one statement rather than none.
                if (expected.empty())
                    ASSERT_EQ(statements.size(), 1U) << code;
                else
                    ASSERT_EQ(statements, expected) << code;
            }
        }
        // Every child gets this node's code, against which Fault compares its leading loops.
        for (const auto& child : node->Children())
            pending.emplace_back(child.get(), code);
    }
    std::printf("%s: code of %ld nodes checked, %ld of them object members (%ld with a comment)\n",
                GetParam().name, nodes, objectMembers, comments);
}

// The filter flags go by position, Eagle 3 first and Eagle 4 second. The names become part of the
// test names, so they may hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Filters, WholeOutline,
                         testing::Values(FilterCase{"Eagle4Only", {false, true}},
                                         FilterCase{"Eagle3Only", {true, false}},
                                         FilterCase{"Neither", {false, false}}),
                         [](const auto& filterCase) { return std::string(filterCase.param.name); });

// Every line that names a member; value entries only ever follow their member.
std::vector<std::string_view> MemberLines(bool typeLinesOnly)
{
    std::vector<std::string_view> lines;
    for (const NType& row : TypeTable) {
        for (std::string_view line : row.UsedLines()) {
            if (!line.starts_with('[') && (!typeLinesOnly || IsTypeNode(line)))
                lines.push_back(line);
        }
    }
    // A line found in several rows is kept once for each, so a random pick favours it.
    return lines;
}

// Chains no filter setting produces, down to a type repeated far beyond its
// prefixes.
RC_GTEST_PROP(CodeTextProperty, RandomChainsOfCatalogueLinesGiveWellFormedCode, ())
{
    // Static because the property body runs many times and the lists stay the same.
    static const std::vector<std::string_view> typeLines = MemberLines(true);
    static const std::vector<std::string_view> anyLines = MemberLines(false);
    const auto root = *rc::gen::elementOf(RootItems);
    // oneOf picks between its two generators evenly, so about half the steps come from just three
    // wire and pin lines. That is what makes types repeat often enough to use up their prefixes.
    const auto members = *rc::gen::container<std::vector<std::string_view>>(
        rc::gen::oneOf(rc::gen::elementOf(typeLines),
                       rc::gen::element<std::string_view>("wires() [UL_WIRE]", "pieces [UL_WIRE] ",
                                                          "pins() [UL_PIN]")));
    const auto last = *rc::gen::maybe(rc::gen::elementOf(anyLines));
    const auto filter = *rc::gen::element(VersionFilter{false, true}, VersionFilter{true, false},
                                          VersionFilter{false, false});

    PlainTree tree;
    PlainNode* node = tree.AddRoot(root);
    std::string parentCode;
    std::string code = BuildCodeText(node, filter);
    RC_ASSERT(Fault(code, node->TextRef(), parentCode) == "");
    auto step = [&](std::string_view text) {
        node = node->AddChild(text);
        // The current code becomes the parent's before it is rebuilt for the new node; the other
        // order would compare the code with itself.
        parentCode = std::move(code);
        code = BuildCodeText(node, filter);
        RC_ASSERT(Fault(code, node->TextRef(), parentCode) == "");
    };
    for (std::string_view text : members)
        step(text);
    const std::vector<std::string> lines = Lines(code);
    // Classifying only reports how often a case came up and fails nothing. A digit, as in PIN2,
    // shows that the full type name was taken already.
    RC_CLASSIFY(std::any_of(lines.begin(), lines.end(),
                            [](const std::string& line) {
                                return IsOpener(line) &&
                                       BoundVariable(line).find_first_of("0123456789") !=
                                           std::string::npos;
                            }),
                "a type outran its prefixes");
    // With P taken and PI predefined, a pin loop ends up as PIN.
    RC_CLASSIFY(std::any_of(lines.begin(), lines.end(),
                            [](const std::string& line) {
                                return IsOpener(line) && BoundVariable(line) == "PIN";
                            }),
                "a pin loop went past PI");
    if (!last)
        return;
    step(*last);
    // Such a member has value entries below it, so the chain goes one step further to reach the
    // test that an entry produces.
    if (IsValueNode(*last)) {
        // The fallback row stands in for a member whose values were never catalogued.
        const auto values = FindRow(*last).UsedLines();
        step(*rc::gen::elementOf(std::vector<std::string_view>(values.begin(), values.end())));
    }
}

} // namespace
} // namespace tervain

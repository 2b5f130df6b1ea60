// The code copy as code gives for every node of the whole outline is correct
// code: read back under the same setting it has no problems, and its last
// expression reaches the very node it was copied from. The same code split
// as programs split it, its innermost loop's body a function that takes
// the loop's variable as a parameter, reads alike and reaches a node of the
// same member under the same type.

#include "CodeNames.h"
#include "FindIndex.h"
#include "MemberText.h"
#include "Outline.h"
#include "PathLookup.h"
#include "Program.h"
#include "Scanner.h"
#include "TypeCatalogue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace tervain::ulp {
namespace {

struct FilterCase {
    const char* name;
    VersionFilter filter;

    friend void PrintTo(const FilterCase& c, std::ostream* out) { *out << c.name; }
};

class WholeOutline : public testing::TestWithParam<FilterCase> {};

// Where the code last names the member as ".word", not followed by more of a
// word; npos for none.
std::size_t LastUse(const std::string& code, std::string_view word)
{
    const std::string wanted = "." + std::string(word);
    for (std::size_t at = code.rfind(wanted); at != std::string::npos;
         at = at == 0 ? std::string::npos : code.rfind(wanted, at - 1)) {
        const std::size_t end = at + wanted.size();
        if (end == code.size() || !IsWordChar(code[end]))
            return at + 1;
    }
    return std::string::npos;
}

// Under memcheck TERVAIN_NODE_STRIDE reads only every so many nodes.
std::size_t Stride()
{
    const char* stride = std::getenv("TERVAIN_NODE_STRIDE");
    return stride ? std::strtoul(stride, nullptr, 10) : 1;
}

TEST_P(WholeOutline, CopiedCodeReadsBackWithoutProblemsAndReachesItsNode)
{
    const VersionFilter filter = GetParam().filter;
    const FindIndex index(filter);
    std::size_t read = 0;
    std::size_t reached = 0;
    for (NodeNumber node = 0; node < index.NodeCount(); node += static_cast<NodeNumber>(Stride())) {
        const std::string code = CodeText(index, node);
        const Program program(code, filter);
        ++read;
        for (const Diagnostic& problem : program.Diagnostics())
            ADD_FAILURE() << problem.Message << " in\n" << code;
        if (index.Depth(node) == 0) {
            ASSERT_EQ(program.Symbols().size(), 1U) << code;
            continue;
        }
        // A value, or the leaf standing for values never catalogued, is
        // reached by its member.
        NodeNumber member = node;
        std::string_view text = index.Text(node);
        if (IsValueEntry(text) || text == FallbackRow.Lines[0]) {
            // Outline order: the parent is the nearest node before that is shallower.
            while (index.Depth(member) >= index.Depth(node))
                --member;
            text = index.Text(member);
        }
        const std::size_t use = LastUse(code, CodeWord(text));
        ASSERT_NE(use, std::string::npos) << code;
        const std::optional<MemberAt> reachedMember = program.MemberPathAt(use);
        // An object member with no plain member to print is named in a comment only.
        if (!reachedMember && code.find("// ") != std::string::npos)
            continue;
        ASSERT_TRUE(reachedMember) << code;
        ASSERT_EQ(reachedMember->Path, CopiedPath(index, member)) << code;
        ++reached;
    }
    std::printf("%s: %zu copied codes read, %zu reaching their node\n", GetParam().name, read, reached);
}

// The node above node, in outline order the nearest shallower one before it.
NodeNumber ParentOf(const FindIndex& index, NodeNumber node)
{
    NodeNumber parent = node;
    while (index.Depth(parent) >= index.Depth(node))
        --parent;
    return parent;
}

std::vector<std::string> Lines(const std::string& code)
{
    std::vector<std::string> lines;
    for (std::size_t at = 0; at < code.size();) {
        const std::size_t end = code.find('\n', at);
        lines.push_back(code.substr(at, end - at));
        at = end == std::string::npos ? code.size() : end + 1;
    }
    return lines;
}

TEST_P(WholeOutline, CopiedCodeWithItsInnermostLoopAsAFunctionReadsAlike)
{
    const VersionFilter filter = GetParam().filter;
    const FindIndex index(filter);
    std::size_t rewritten = 0;
    for (NodeNumber node = 0; node < index.NodeCount(); node += static_cast<NodeNumber>(Stride())) {
        if (index.Depth(node) == 0)
            continue;
        NodeNumber member = node;
        if (IsValueEntry(index.Text(node)) || index.Text(node) == FallbackRow.Lines[0])
            member = ParentOf(index, node);
        // The loops from the root down, as the code opens them.
        std::vector<NodeNumber> loops;
        for (NodeNumber at = member; index.Depth(at) > 0; at = ParentOf(index, at)) {
            if (IsLoop(index.Text(at)))
                loops.insert(loops.begin(), at);
        }
        const std::string code = CodeText(index, node);
        const std::vector<std::string> lines = Lines(code);
        const std::size_t use = LastUse(code, CodeWord(index.Text(member)));
        ASSERT_NE(use, std::string::npos) << code;
        const auto useLine = static_cast<std::size_t>(std::count(code.begin(), code.begin() + static_cast<std::ptrdiff_t>(use), '\n'));
        // Line 0 opens the root, line i the i-th loop; the innermost loop
        // whose body holds the member's use becomes the function.
        std::size_t opener = std::min(loops.size(), useLine - 1);
        if (opener == 0)
            continue; // a member of the root itself: no loop to split off
        const std::string& header = lines[opener];
        const std::size_t open = header.rfind('(');
        const std::size_t close = header.rfind(')');
        ASSERT_TRUE(open != std::string::npos && close > open && header.ends_with(") {")) << code;
        const std::string variable = header.substr(open + 1, close - open - 1);
        const std::string type(TypeOf(index.Text(loops[opener - 1])));
        std::string function = "void each(" + type + " " + variable + ")\n{\n";
        // The loop's body, up to the brace that closes the loop.
        const std::size_t closer = lines.size() - 1 - opener;
        for (std::size_t line = opener + 1; line < closer; ++line)
            function += lines[line] + "\n";
        function += "}\n";
        const Program program(function, filter);
        ++rewritten;
        for (const Diagnostic& problem : program.Diagnostics())
            ADD_FAILURE() << problem.Message << " in\n" << function;
        const std::optional<MemberAt> reachedMember = program.MemberPathAt(LastUse(function, CodeWord(index.Text(member))));
        if (!reachedMember && function.find("// ") != std::string::npos)
            continue;
        ASSERT_TRUE(reachedMember) << function;
        EXPECT_EQ(reachedMember->Path, "") << function;
        // The query goes down from the parameter's type to the member.
        std::string way;
        for (NodeNumber at = member; at != loops[opener - 1]; at = ParentOf(index, at))
            way = std::string(CodeWord(index.Text(at))) + (way.empty() ? "" : ".") + way;
        ASSERT_EQ(reachedMember->Query, type + "." + way) << function;
    }
    EXPECT_GT(rewritten, 0U);
    std::printf("%s: %zu copied codes read with their innermost loop as a function\n", GetParam().name, rewritten);
}

// An object of any type, taken as a parameter, offers what the outline
// shows under the nodes of that type: the fullest of them, as a node that
// leaves out itself ("pieces" below "pieces") shows less.
TEST_P(WholeOutline, ADeclaredObjectOffersWhatItsTypesNodesShow)
{
    const VersionFilter filter = GetParam().filter;
    const FindIndex index(filter);
    // By type, the members of its fullest node.
    std::map<std::string_view, std::vector<std::string>> fullest;
    for (NodeNumber node = 0; node < index.NodeCount(); ++node) {
        const std::string_view type = TypeOf(index.Text(node));
        if (type.empty())
            continue;
        std::vector<std::string> children;
        for (NodeNumber child = node + 1; child < index.NodeCount() && index.Depth(child) > index.Depth(node); ++child) {
            if (index.Depth(child) == index.Depth(node) + 1)
                children.emplace_back(CutAt(MemberName(index.Text(child)), "()"));
        }
        std::vector<std::string>& known = fullest[type];
        if (children.size() > known.size())
            known = std::move(children);
    }
    std::size_t types = 0;
    for (const NType& row : TypeTable) {
        if (!row.Key.starts_with("UL_"))
            continue;
        const std::vector<std::string>& shown = fullest[row.Key];
        if (shown.empty())
            continue; // no node of it is in this version's outline
        ++types;
        const std::string text = "void f(" + std::string(row.Key) + " V)\n{\n  V.";
        const Program program(text + "\n}\n", filter);
        std::vector<std::string> offered;
        for (const Completion& item : program.CompleteAt(text.size()))
            offered.push_back(item.Label);
        EXPECT_EQ(offered, shown) << row.Key;
    }
    EXPECT_GT(types, 30U);
}

INSTANTIATE_TEST_SUITE_P(Filters, WholeOutline,
                         testing::Values(FilterCase{"Eagle4Only", {false, true}},
                                         FilterCase{"Eagle3Only", {true, false}},
                                         FilterCase{"BothVersions", {false, false}}),
                         [](const auto& filterCase) { return std::string(filterCase.param.name); });

} // namespace
} // namespace tervain::ulp

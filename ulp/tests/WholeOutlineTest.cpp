// The code copy as code gives for every node of the whole outline is correct
// code: read back under the same setting it has no problems, and its last
// expression reaches the very node it was copied from.

#include "CodeNames.h"
#include "FindIndex.h"
#include "MemberText.h"
#include "Outline.h"
#include "PathLookup.h"
#include "Program.h"
#include "Scanner.h"
#include "TypeCatalogue.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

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

INSTANTIATE_TEST_SUITE_P(Filters, WholeOutline,
                         testing::Values(FilterCase{"Eagle4Only", {false, true}},
                                         FilterCase{"Eagle3Only", {true, false}},
                                         FilterCase{"BothVersions", {false, false}}),
                         [](const auto& filterCase) { return std::string(filterCase.param.name); });

} // namespace
} // namespace tervain::ulp

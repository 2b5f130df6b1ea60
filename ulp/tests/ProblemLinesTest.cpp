// Problems as compilers print them: lines and columns from 1, the column
// as an editor reading compilers' output puts the cursor.

#include "Marked.h"
#include "ProblemLines.h"

#include <gtest/gtest.h>

#include <string>

namespace tervain::ulp {
namespace {

using test::BothVersions;
using test::Eagle3Only;

struct ColumnCase {
    const char* name;
    // The whole line from its start, since a tab's width depends on what stands before it.
    std::string before; // the line up to the problem
    std::size_t column;
    // Without it a failing row would be printed as the raw bytes of the struct.
    friend void PrintTo(const ColumnCase& c, std::ostream* out) { *out << c.name; }
};

class Columns : public testing::TestWithParam<ColumnCase> {};

TEST_P(Columns, CountAsTheScreenShowsThem)
{
    EXPECT_EQ(ScreenColumn(GetParam().before), GetParam().column);
}

// The column is one more than the width of the text before it. A tab runs to the next multiple of
// eight, so "\tS." is 8 + 2 wide and gives 11, and "ab\tS." gives 11 as well. The two bytes of the
// umlaut take one column, the emoji and the wide character two each, a combining mark none, and
// each byte of broken UTF-8 one.
INSTANTIATE_TEST_SUITE_P(
    Tables, Columns,
    testing::Values(ColumnCase{"LineStart", "", 1}, ColumnCase{"Ascii", "  S.", 5},
                    ColumnCase{"TabToEight", "\tS.", 11}, ColumnCase{"TabAfterText", "ab\tS.", 11},
                    ColumnCase{"TwoTabs", "\t\t", 17}, ColumnCase{"Umlaut", "/* \xC3\xA4 */ S.", 11},
                    ColumnCase{"Emoji", "/* \xF0\x9F\x98\x80 */ S.", 12},
                    ColumnCase{"Wide", "/* \xE6\xBC\xA2 */ S.", 12},
                    ColumnCase{"Combining", "e\xCC\x81", 2},
                    ColumnCase{"BrokenByte", "\xFF\xC3", 3}),
    [](const testing::TestParamInfo<ColumnCase>& row) { return std::string(row.param.name); });

TEST(ProblemLines, OnePerProblemInTextOrder)
{
    const std::string text = "board(B) {\n"
                             "\tB.signals(S) {\n"
                             "\t\tS.nme; S.class;\n"
                             "\t}\n"
                             "\tB.zzzz;\n"
                             "}\n";
    const ProblemLines lines = ProblemLinesOf("dir/a.ulp", text, Eagle3Only);
    EXPECT_EQ(lines.Text, "dir/a.ulp:3:19: error: UL_SIGNAL has no member \"nme\" in Eagle 3 or 4; did you mean \"name\"?\n"
                          "dir/a.ulp:3:26: warning: UL_SIGNAL has \"class\" only in Eagle 4\n"
                          "dir/a.ulp:5:11: error: UL_BOARD has no member \"zzzz\" in Eagle 3 or 4\n");
    EXPECT_TRUE(lines.AnyError);
}

// Lines end as the language server counts them, so both name one place.
TEST(ProblemLines, EveryLineEndCounts)
{
    const ProblemLines lines = ProblemLinesOf("a.ulp", "board(B) {\r\tB.signals(S) {\r\n\t\tS.nme;\n\t}\r}\r", BothVersions);
    EXPECT_EQ(lines.Text, "a.ulp:3:19: error: UL_SIGNAL has no member \"nme\" in Eagle 3 or 4; did you mean \"name\"?\n");
    EXPECT_FALSE(lines.Cut);
}

TEST(ProblemLines, WarningsAloneAreNoError)
{
    const ProblemLines lines = ProblemLinesOf("-", "board(B) B.signals(S) S.class;", Eagle3Only);
    EXPECT_EQ(lines.Text, "-:1:25: warning: UL_SIGNAL has \"class\" only in Eagle 4\n");
    EXPECT_FALSE(lines.AnyError);
}

TEST(ProblemLines, NoneForACorrectProgram)
{
    // The program that warns under Eagle3Only: with both flags of the filter false, a member of
    // either version will do.
    const ProblemLines lines = ProblemLinesOf("a.ulp", "board(B) B.signals(S) S.class;", BothVersions);
    EXPECT_EQ(lines.Text, "");
    EXPECT_FALSE(lines.AnyError);
}

TEST(ProblemLines, AMessageStaysOnOneLine)
{
    const ProblemLines lines = ProblemLinesOf("a.ulp", "board(B) { B\n.signals.name; }", BothVersions);
    // The message quotes code that spans a line break, and "B\n.signals" comes out as "B
    // .signals".
    EXPECT_EQ(lines.Text, "a.ulp:2:2: error: signals is a loop member: B .signals(S) { ... }\n");
}

} // namespace
} // namespace tervain::ulp

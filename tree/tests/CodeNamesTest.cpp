/*
 * Checks the helpers that read names and types out of an outline row. A table of rows feeds one
 * parameterised test, which puts every row through the same five functions, while separate tests
 * cover how loop variables are shortened and how a root names its own.
 */
#include "CodeNames.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <string_view>

namespace tervain {
namespace {

struct NamesCase {
    std::string_view text;
    bool loop;
    std::string_view type;     // TypeOf
    std::string_view typeText; // TypeText
    std::string_view word;     // CodeWord
    std::string code;          // CodeName

    // Lets a failing case be reported by its row text.
    friend void PrintTo(const NamesCase& c, std::ostream* out) { *out << c.text; }
};

class CodeNamesTest : public testing::TestWithParam<NamesCase> {};

TEST_P(CodeNamesTest, ReadTheRowAsCodeSpellsIt)
{
    const NamesCase& c = GetParam();
    EXPECT_EQ(IsLoop(c.text), c.loop);
    EXPECT_EQ(TypeOf(c.text), c.type);
    EXPECT_EQ(TypeText(c.text), c.typeText);
    EXPECT_EQ(CodeWord(c.text), c.word);
    EXPECT_EQ(CodeName(c.text), c.code);
}

// A type alone does not make a loop: grid has one and is none, while pieces loops without
// parentheses. For diameter[layer] the word drops the index, but the code name turns it into
// LAYER_TOP.
INSTANTIATE_TEST_SUITE_P(
    Rows, CodeNamesTest,
    testing::Values(
        NamesCase{"signals() [UL_SIGNAL]", true, "UL_SIGNAL", "UL_SIGNAL", "signals", "signals"},
        NamesCase{"texts()  [UL_TEXT]", true, "UL_TEXT", "UL_TEXT", "texts", "texts"},
        NamesCase{"wires()\t[UL_WIRE]", true, "UL_WIRE", "UL_WIRE", "wires", "wires"},
        NamesCase{"pieces [UL_WIRE] {E4 only}", true, "UL_WIRE", "UL_WIRE", "pieces", "pieces"},
        NamesCase{"circles [UL_CIRCLE]", true, "UL_CIRCLE", "UL_CIRCLE", "circles", "circles"},
        NamesCase{"grid [UL_GRID]", false, "UL_GRID", "UL_GRID", "grid", "grid"},
        NamesCase{"x1 [int: u, start]", false, "", "int: u, start", "x1", "x1"},
        NamesCase{"unit [int: see below]", false, "", "int: see below", "unit", "unit"},
        NamesCase{"diameter[layer] [int: u] {E4 only}", false, "", "int: u", "diameter",
                  "diameter[LAYER_TOP]"},
        NamesCase{"value [string ('On' or 'Off')]", false, "", "string ('On' or 'Off')", "value",
                  "value"},
        NamesCase{"board(B) [UL_BOARD]", false, "UL_BOARD", "UL_BOARD", "board(B)", "board(B)"}));

TEST(Variables, NeverHandOutAReservedOrPredefinedName)
{
    Variables variables;
    variables.Reserve("S");
    // S is reserved, so SIGNAL moves on to its next longer prefix, SI.
    EXPECT_EQ(variables.Bind("SIGNAL"), "SI");
    EXPECT_EQ(variables.Bind("SIGNAL"), "SIG");
    EXPECT_EQ(variables.Bind("PIN"), "P");
    // P is taken and PI is predefined, which leaves the full name; after that, numbering starts at
    // 2.
    EXPECT_EQ(variables.Bind("PIN"), "PIN");
    EXPECT_EQ(variables.Bind("PIN"), "PIN2");
}

TEST(RootVariable, IsTheNameInTheParentheses)
{
    EXPECT_EQ(RootVariable("board(B)"), "B");
    EXPECT_EQ(RootVariable("schematic(S)"), "S");
    // Without parentheses there is no name to give.
    EXPECT_EQ(RootVariable("board"), "");
}

} // namespace
} // namespace tervain

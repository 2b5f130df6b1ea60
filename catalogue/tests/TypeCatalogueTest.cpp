/*
 * Checks the catalogue in three ways. The whole table is written out as text and compared with a
 * golden file, the lines inside the rows are followed to the rows they refer to, and FindRow is
 * asked for chosen texts, including ones that match nothing. A deliberate change to the table
 * therefore needs the same change in the golden file.
 */
#include "TextRules.h"
#include "TypeCatalogue.h"

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

namespace tervain {
namespace {

// Makes tabs visible in the dump, as in the UL_SEGMENT lines. Backslashes are doubled so that a
// real backslash followed by "t" cannot look like an escaped tab.
std::string Escaped(std::string_view text)
{
    std::string out;
    for (char c : text) {
        if (c == '\\')
            out += "\\\\";
        else if (c == '\t')
            out += "\\t";
        else
            out += c;
    }
    return out;
}

std::string DumpTable()
{
    std::ostringstream out;
    int number = 0;
    for (const NType& row : TypeTable) {
        // Rows are numbered from 1, giving for example 6 "UL_BUS" 2. Without the int conversion
        // the count would be printed as a character, as std::uint8_t is a character type to the
        // stream.
        out << ++number << " \"" << Escaped(row.Key) << "\" " << int(row.LineCount) << '\n';
        for (std::string_view line : row.UsedLines())
            out << "  \"" << Escaped(line) << "\"\n";
    }
    return out.str();
}

std::string ReadFile(const std::string& path)
{
    // Binary mode keeps line ends as they are in the file, so they must be plain '\n' as in the
    // dump. A file that cannot be opened yields an empty string, which the caller has to test for.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

// The golden file was written from the published table independently of the
// source, so any mistyped byte, blank, tab, row or order shows here.
TEST(TypeTable, MatchesGoldenDumpByteForByte)
{
    const std::string golden = ReadFile(TERVAIN_GOLDEN_TABLE);
    ASSERT_FALSE(golden.empty()) << "cannot read " << TERVAIN_GOLDEN_TABLE;
    EXPECT_EQ(DumpTable(), golden);
}

// Compares whole names instead of asking FindRow, which would hide a gap: without a UL_CONTACTREF
// row, its text would still find the shorter UL_CONTACT.
TEST(TypeTable, EveryBracketedTypeHasARow)
{
    std::set<std::string, std::less<>> typeKeys;
    for (const NType& row : TypeTable)
        if (row.Key.starts_with("UL_"))
            typeKeys.emplace(row.Key);

    const std::regex bracketedType(R"(\[(UL_[A-Z]+)\])");
    for (const NType& row : TypeTable) {
        for (std::string_view line : row.UsedLines()) {
            std::match_results<std::string_view::const_iterator> match;
            if (std::regex_search(line.begin(), line.end(), match, bracketedType)) {
                EXPECT_TRUE(typeKeys.contains(match.str(1))) << line;
            }
        }
    }
}

TEST(TypeTable, ValueLinesResolveToTheirValueRows)
{
    constexpr std::string_view uncatalogued = "shape[layer] [int: see below] {E4 only}";
    int valueLines = 0;
    for (const NType& row : TypeTable) {
        for (std::string_view line : row.UsedLines()) {
            if (!Contains(line, "see below") || Contains(line, "[UL_"))
                continue;
            ++valueLines;
            const NType& found = FindRow(line);
            if (line == uncatalogued) {
                EXPECT_EQ(&found, &FallbackRow) << line;
            } else {
                // The key is the line without its version suffix: "font [int: see below] {E4
                // only}" must find "font [int: see below]". A missing row fails here too, as the
                // fallback's key is empty.
                EXPECT_EQ(found.Key, CutAt(line, " {")) << line;
            }
        }
    }
    // Keeps the test from passing without having compared a single line.
    EXPECT_GT(valueLines, 0);
}

struct FindRowCase {
    const char* nodeText;
    const char* expectedKey; // nullptr: the fallback row

    friend void PrintTo(const FindRowCase& c, std::ostream* out) { *out << '"' << c.nodeText << '"'; }
};

class FindRowTest : public testing::TestWithParam<FindRowCase> {};

TEST_P(FindRowTest, PicksTheLongestKeyContainedInTheText)
{
    const NType& row = FindRow(GetParam().nodeText);
    if (GetParam().expectedKey) {
        EXPECT_EQ(row.Key, GetParam().expectedKey);
    } else {
        EXPECT_EQ(&row, &FallbackRow);
    }
}

// Covers keys inside longer keys, suffixes, trailing blanks and a tab before the bracket.
// "ul_board" misses because case counts, and "shape[layer]" because "[layer]" splits the text of
// the shape key.
INSTANTIATE_TEST_SUITE_P(
    Cases, FindRowTest,
    testing::Values(FindRowCase{"board(B) [UL_BOARD]", "UL_BOARD"},
                    FindRowCase{"devicesets() [UL_DEVICESET] {E4 only}", "UL_DEVICESET"},
                    FindRowCase{"deviceset [UL_DEVICESET] ", "UL_DEVICESET"},
                    FindRowCase{"devices() [UL_DEVICE]", "UL_DEVICE"},
                    FindRowCase{"contactrefs() [UL_CONTACTREF]", "UL_CONTACTREF"},
                    FindRowCase{"contact [UL_CONTACT]", "UL_CONTACT"},
                    FindRowCase{"pinrefs()\t[UL_PINREF]", "UL_PINREF"},
                    FindRowCase{"pin [UL_PIN]", "UL_PIN"},
                    FindRowCase{"font [int: see below] ", "font [int: see below]"},
                    FindRowCase{"font [int: see below] {E4 only}", "font [int: see below]"},
                    FindRowCase{"shape [int: see below] {E3 only}", "shape [int: see below]"},
                    FindRowCase{"area [UL_AREA]", "UL_AREA"},
                    FindRowCase{"arcs() [UL_ARC]", "UL_ARC"},
                    FindRowCase{"shape[layer] [int: see below] {E4 only}", nullptr},
                    FindRowCase{"shape[layer] [int: see below] ", nullptr},
                    FindRowCase{"name [string]", nullptr},
                    FindRowCase{"", nullptr},
                    FindRowCase{"ul_board", nullptr}));

TEST(FindRow, FallbackRowHoldsTheNotYetImplementedLine)
{
    ASSERT_EQ(FallbackRow.LineCount, 1);
    EXPECT_EQ(FallbackRow.Lines[0], "##### noch nicht implementiert #####");
}

// Asks in both orders to show that the place in the table decides, not the place in the text.
TEST(FindRow, EqualLengthKeysGoToTheEarlierRow)
{
    // "UL_ARC" (row 4) and "UL_BUS" (row 6) are equally long.
    EXPECT_EQ(FindRow("UL_BUS UL_ARC").Key, "UL_ARC");
    EXPECT_EQ(FindRow("UL_ARC UL_BUS").Key, "UL_ARC");
}

} // namespace
} // namespace tervain

/*
 * Builds chains of nodes in a PlainTree and checks the two texts derived from a selected node: the
 * dotted path from BuildItemPath and the shorter text that ClipboardText cuts from that path. The
 * parameterized test feeds the first result into the second, so each case pins both stages for one
 * selection. The plain tests below cover the ends of the range: no selection, text without a type,
 * and unusual white space around the bracket.
 */
#include "ItemPath.h"
#include "PlainTree.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace tervain {
namespace {

struct PathCase {
    // Must hold at least the root, because the test takes front() and begin() + 1 without checking
    // for an empty chain.
    std::vector<std::string> chain; // root first, selected node last
    std::string path;
    std::string clipboard;

    friend void PrintTo(const PathCase& c, std::ostream* out) { *out << '"' << c.path << '"'; }
};

class ItemPathTest : public testing::TestWithParam<PathCase> {};

TEST_P(ItemPathTest, BuildsStatusPathAndClipboardText)
{
    const PathCase& c = GetParam();
    PlainTree tree;
    PlainNode* node = tree.AddRoot(c.chain.front());
    // Starts at the second text, so a chain of one entry skips the loop and selects the root
    // itself.
    for (auto text = c.chain.begin() + 1; text != c.chain.end(); ++text)
        node = node->AddChild(*text);
    node->Select();

    const std::string path = BuildItemPath(tree.Selected());
    EXPECT_EQ(path, c.path);
    EXPECT_EQ(ClipboardText(path), c.clipboard);
}

const std::string Library = "library(L) [UL_LIBRARY]";
const std::string Schematic = "schematic(S) [UL_SCHEMATIC]";
const std::string Board = "board(B) [UL_BOARD]";

// With "B.name [string]" the selected row keeps its type in the path and only the clipboard drops
// it. Rows above it lose both "()" and type, so "nets() [UL_NET]" contributes "nets". A selected
// value row such as "[0 -> must]" adds nothing: the path stops at its parent,
// "L.devices.gates.addlevel", already without the type.
INSTANTIATE_TEST_SUITE_P(
    Cases, ItemPathTest,
    testing::Values(
        PathCase{{Board}, "B.", "B."},
        PathCase{{Schematic}, "S.", "S."},
        PathCase{{Library}, "L.", "L."},
        PathCase{{Board, "name [string]"}, "B.name [string]", "B.name"},
        PathCase{{Library, "devices() [UL_DEVICE]", "gates() [UL_GATE]",
                  "addlevel [int: see below]", "[0 -> must]"},
                 "L.devices.gates.addlevel", "L.devices.gates.addlevel"},
        PathCase{{Board, "texts()  [UL_TEXT]", "x [int: u, origin]"},
                 "B.texts.x [int: u, origin]", "B.texts.x"},
        // Two blanks or a tab before the bracket: the path still ends at the list's "()".
        PathCase{{Board, "texts()  [UL_TEXT]"}, "B.texts()  [UL_TEXT]", "B.texts()"},
        PathCase{{Library, "description [string] "}, "L.description [string] ", "L.description"},
        PathCase{{Schematic, "nets() [UL_NET]", "segments() [UL_SEGMENT]", "wires()\t[UL_WIRE]"},
                 "S.nets.segments.wires()\t[UL_WIRE]", "S.nets.segments.wires()"},
        PathCase{{Schematic, "nets() [UL_NET]", "segments() [UL_SEGMENT]", "wires()\t[UL_WIRE]",
                  "layer [int: 1 ... 255]"},
                 "S.nets.segments.wires.layer [int: 1 ... 255]", "S.nets.segments.wires.layer"},
        PathCase{{Library, "packages() [UL_PACKAGE]", "contacts() [UL_CONTACT]", "pad [UL_PAD]",
                  "shape[layer] [int: see below] ", "##### noch nicht implementiert #####"},
                 "L.packages.contacts.pad.shape[layer].##### noch nicht implementiert #####",
                 "L.packages.contacts.pad.shape[layer].##### noch nicht implementiert #####"},
        // The board marker wins over the others, wherever it stands in the walk.
        PathCase{{Library, "x(B) [int]"}, "B.", "B."}));

TEST(ItemPath, NothingSelectedGivesAnEmptyPath)
{
    EXPECT_EQ(BuildItemPath(nullptr), "");
}

TEST(ClipboardText, TextWithoutBracketIsCopiedWhole)
{
    EXPECT_EQ(ClipboardText("ShowItem"), "ShowItem");
    EXPECT_EQ(ClipboardText(""), "");
}

// Only a bracket after white space starts the type; the white space before
// it, whatever it is, and any at the end never reach the clipboard.
TEST(ClipboardText, CutsAtTheWhiteSpaceBeforeTheType)
{
    // In "diameter[layer] [int: u]" the first bracket follows a letter and is passed over; the
    // second follows a blank, so the cut leaves "diameter[layer]".
    const std::pair<std::string, std::string> cases[] = {
        {"B.signals.vias.diameter[layer] [int: u]", "B.signals.vias.diameter[layer]"},
        {"B.texts() \t [UL_TEXT]", "B.texts()"},
        {"B.texts()\t\t[UL_TEXT]", "B.texts()"},
        {"L.description [string] ", "L.description"},
        {"L.x.shape[layer]", "L.x.shape[layer]"},
        {"L.x.shape[layer] ", "L.x.shape[layer]"},
        {"a b [int]", "a b"},
        {" \t ", ""},
    };
    for (const auto& [status, copied] : cases)
        EXPECT_EQ(ClipboardText(status), copied) << status;
}

} // namespace
} // namespace tervain

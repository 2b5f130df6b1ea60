/*
 * Reveals nodes in a fresh plain outline per test and checks which node gets selected, what the
 * status line says and which rows were filled on the way. A way is a list of texts from the root
 * down, taken from an index; the outline then opens rows under its own setting. Several tests make
 * the two disagree, by filling rows under one setting and revealing under another, or by taking
 * the way from another setting's index.
 */
#include "FindTestSupport.h"
#include "PlainOutline.h"

#include <gtest/gtest.h>

namespace tervain {
namespace {

// The node of the index whose line reads so, found through a query.
NodeNumber Numbered(const FindIndex& index, std::string_view query, std::string_view line)
{
    // The whole line must match, since a query may find many nodes; the first match in the index's
    // order is taken.
    for (NodeNumber node : index.Find(query)) {
        if (index.ResultLine(node) == line)
            return node;
    }
    // A line that is not among the results ends the test here, before any reveal is tried.
    throw std::runtime_error("no such result");
}

class RevealTest : public testing::Test {
protected:
    TreeNode* RevealLine(std::string_view query, std::string_view line)
    {
        // The index follows the outline's setting at the time of the call, so a test sets the
        // filter first.
        const FindIndex& index = IndexFor(outline.filter);
        return Reveal(outline, index.Location(Numbered(index, query, line)));
    }

    PlainNode& Board() { return *outline.tree.Roots().at(2); }

    PlainOutline outline;
};

TEST_F(RevealTest, OpensEachClosedNodeAboveTheFoundOne)
{
    TreeNode* found = RevealLine("magenta", "B.layers.color [5 -> Magenta]");

    // The same node reads differently in three places: the result line holds path and value, the
    // row only the value, and the status only the path.
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found, outline.tree.Selected());
    EXPECT_EQ(found->Text(), "[5 -> Magenta]");
    EXPECT_EQ(outline.status, "B.layers.color");
    const PlainNode& layers = *Board().Child("layers() [UL_LAYER]");
    EXPECT_EQ(Board().Children().size(), 15U);
    EXPECT_EQ(layers.Children().size(), 5U);
    EXPECT_EQ(layers.Child("color [int: see below]")->Children().size(), 16U);
    // Nothing off the way opens.
    EXPECT_EQ(Dump(*outline.tree.Roots().at(0)), "\"library(L) [UL_LIBRARY]\"\n  \"dummy\"\n");
    // A row that was not opened still holds its one placeholder child.
    EXPECT_EQ(Dump(*layers.Child("fill [int: see below]")),
              "\"fill [int: see below]\"\n  \"dummy_sub\"\n");
}

TEST_F(RevealTest, KeepsAnOpenNodeThatHoldsTheFoundOne)
{
    // Changing the filter leaves filled rows alone, so the board keeps its Eagle 3 rows after the
    // switch back.
    outline.filter = Eagle3Only;
    outline.Open(Board());
    outline.filter = Eagle4Only;

    TreeNode* found = RevealLine("name", "B.name [string]");

    ASSERT_NE(found, nullptr);
    EXPECT_EQ(outline.status, "B.name [string]");
    // Still as filled under "Eagle 3 only": without classes.
    EXPECT_EQ(Board().Children().size(), 14U);
}

TEST_F(RevealTest, RefillsAnOpenNodeThatLacksTheFoundOne)
{
    outline.filter = Eagle3Only;
    outline.Open(Board());
    outline.filter = Eagle4Only;

    // The board was filled without classes, so it has to be filled anew: 14 rows become 15.
    TreeNode* found = RevealLine("classes", "B.classes() [UL_CLASS]");

    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found, outline.tree.Selected());
    // The status text ends in a blank that the result line lacks, and the comparison is exact.
    EXPECT_EQ(outline.status, "B.classes() [UL_CLASS] ");
    EXPECT_EQ(Board().Children().size(), 15U);
}

// classes() opened empty under "Eagle 3 only" and offers no way to open it
// again, so its parent is closed and reopened first.
TEST_F(RevealTest, ReopensTheParentOfANodeThatOpenedEmpty)
{
    outline.filter = Neither;
    outline.Open(Board());
    PlainNode& classes = *Board().Child("classes() [UL_CLASS] {E4 only}");
    outline.filter = Eagle3Only;
    // The row exists because the board was filled under Neither, but its members are hidden under
    // Eagle 3 only, so it loses its placeholder and gets nothing in return.
    outline.Open(classes);
    ASSERT_TRUE(classes.Children().empty());
    ASSERT_FALSE(outline.IsOpen(classes));
    outline.filter = Neither;

    // Reopening the board may delete its old rows, so the reference classes must not be used after
    // this call.
    TreeNode* found = RevealLine("clearance", "B.classes.clearance [int: u] {E4 only}");

    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found, outline.tree.Selected());
    EXPECT_EQ(outline.status, "B.classes.clearance [int: u] {E4 only}");
    EXPECT_EQ(Board().Children().size(), 15U);
}

TEST_F(RevealTest, GivesUpOnAWayThatTheSettingHides)
{
    const FindIndex& eagle3 = IndexFor(Eagle3Only);
    const NodeNumber shape =
        Numbered(eagle3, "shape", "L.packages.contacts.pad.shape [int: see below]");

    // The way comes from the Eagle 3 index while the outline keeps its own setting, so the last
    // step is missing. A null result does not mean that nothing was selected: the status shows the
    // pad, the last row reached.
    EXPECT_EQ(Reveal(outline, eagle3.Location(shape)), nullptr);
    EXPECT_EQ(outline.status, "L.packages.contacts.pad [UL_PAD]");
}

// Going back to a place hidden by today's setting: the deepest node on its
// way that still exists is where the user lands.
TEST_F(RevealTest, NearestStopsAtTheDeepestNodeThatStillExists)
{
    const FindIndex& eagle3 = IndexFor(Eagle3Only);
    const NodeNumber shape =
        Numbered(eagle3, "shape", "L.packages.contacts.pad.shape [int: see below]");

    // On the same broken way this returns the pad it landed on, where Reveal returns null.
    TreeNode* landed = RevealNearest(outline, eagle3.Location(shape));

    ASSERT_NE(landed, nullptr);
    EXPECT_EQ(landed, outline.tree.Selected());
    EXPECT_EQ(landed->Text(), "pad [UL_PAD]");
    EXPECT_EQ(outline.status, "L.packages.contacts.pad [UL_PAD]");
}

TEST_F(RevealTest, TheLocationOfARevealedNodeIsTheWayToIt)
{
    const FindIndex& index = IndexFor(outline.filter);
    const std::vector<std::string> location =
        index.Location(Numbered(index, "magenta", "B.layers.color [5 -> Magenta]"));

    // The texts are read back from the revealed node up to its root, so a row of the same text
    // under another parent would not pass.
    EXPECT_EQ(LocationOf(*Reveal(outline, location)), location);
}

TEST_F(RevealTest, NearestOfAWholeWayIsTheNodeItself)
{
    const FindIndex& index = IndexFor(outline.filter);
    const std::vector<std::string> location =
        index.Location(Numbered(index, "magenta", "B.layers.color [5 -> Magenta]"));

    // With no step missing, the nearest node is the last one on the way.
    TreeNode* landed = RevealNearest(outline, location);

    ASSERT_NE(landed, nullptr);
    EXPECT_EQ(landed->Text(), "[5 -> Magenta]");
    EXPECT_EQ(outline.status, "B.layers.color");
}

TEST_F(RevealTest, NearestOfAnUnknownRootIsNothing)
{
    const std::vector<std::string> location{"nothing(N) [UL_NOTHING]", "name [string]"};

    // Without a matching root there is no row to land on, so the selection stays empty as it
    // began.
    EXPECT_EQ(RevealNearest(outline, location), nullptr);
    EXPECT_EQ(outline.tree.Selected(), nullptr);
}

} // namespace
} // namespace tervain

// Random sessions of expanding, collapsing, selecting and changing the filter
// on the plain tree, each step held against the independent model.

#include "ItemPath.h"
#include "Outline.h"
#include "OutlineModel.h"
#include "SessionCommands.h"
#include "PlainTree.h"

#include <gtest/gtest.h>
#include <rapidcheck.h>
#include <rapidcheck/gtest.h>
#include <rapidcheck/state.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>

namespace tervain {
namespace {

using model::Outline;
using model::Path;

// Lives outside Sut because each generated session builds a new Sut, while the total has to run
// across sessions until TearDown reads it.
std::atomic<long> operations{0};

struct Sut {
    Sut()
    {
        AddRootItems(tree);
        // The callback holds this object's address, so a Sut must stay where it was constructed; a
        // copy's tree would still write to the first object's status.
        tree.OnChange = [this] { status = BuildItemPath(tree.Selected()); };
    }

    // A path holds one child index per level, the first choosing the root: {2, 0} is the first
    // child of the third root. An index outside the tree makes at() throw.
    PlainNode& At(const Path& path)
    {
        PlainNode* node = tree.Roots().at(path.at(0)).get();
        for (std::size_t i = 1; i < path.size(); ++i)
            node = node->Children().at(path[i]).get();
        return *node;
    }

    void Open(const Path& row) { PopulateNode(At(row), filter); }
    void Close(const Path& row) { ResetNode(At(row)); }
    void Select(const Path& row) { At(row).Select(); }
    // Only stores the filter. Rows already shown stay as they are until the next Open reads it.
    void SetFilter(bool eagle3Only, bool eagle4Only) { filter = {eagle3Only, eagle4Only}; }

    void Check(const Outline& expected)
    {
        ++operations;
        RC_ASSERT(Dump(tree) == expected.Dump());
        RC_ASSERT(status == expected.status);
        // Compared by address, since a row's text alone need not identify it.
        if (expected.selected)
            RC_ASSERT(tree.Selected() == &At(*expected.selected));
        else
            RC_ASSERT(tree.Selected() == nullptr);

        // Paths are built for every visible row, not just the selected one, so one step checks
        // many more paths than the status line does.
        for (const Path& row : expected.Visible()) {
            const std::string path = BuildItemPath(&At(row));
            RC_ASSERT(path == expected.PathText(row));
            RC_ASSERT(ClipboardText(path) == model::CopyText(path));
            // No placeholder is ever visible beneath an open node.
            RC_ASSERT(!(model::IsPlaceholderText(expected.At(row).text) && row.size() > 1));
        }
    }

    PlainTree tree;
    std::string status = "ShowItem";
    VersionFilter filter;
};

RC_GTEST_PROP(OutlineProperty, RandomSessionsMatchTheModel, ())
{
    using namespace model;
    Sut sut;
    // Expand is listed twice, giving it two chances in five, so that sessions grow deep enough for
    // the other commands to matter.
    rc::state::check(Outline::Start(), sut,
                     rc::state::gen::execOneOfWithArgs<Expand<Sut>, Expand<Sut>, Collapse<Sut>,
                                                       Select<Sut>, SetFilter<Sut>>());
}

class ReportOperations : public testing::Environment {
public:
    void TearDown() override
    {
        std::printf("%ld model operations checked\n", operations.load());
        // A soak run names the number of operations it must reach.
        if (const char* least = std::getenv("TERVAIN_MIN_OPERATIONS")) {
            EXPECT_GE(operations.load(), std::atol(least));
        }
    }
};

// Registered during static initialization, before the tests run. GoogleTest takes ownership of the
// environment, so it must not be deleted here.
const auto* const report = testing::AddGlobalTestEnvironment(new ReportOperations);

} // namespace
} // namespace tervain

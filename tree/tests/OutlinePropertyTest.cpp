// Random sessions of expanding, collapsing, selecting and changing the filter
// on the plain tree, each step held against the independent model.

#include "ItemPath.h"
#include "Outline.h"
#include "OutlineModel.h"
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

std::atomic<long> operations{0};

struct Sut {
    Sut()
    {
        AddRootItems(tree);
        tree.OnChange = [this] { status = BuildItemPath(tree.Selected()); };
    }

    PlainNode& At(const Path& path)
    {
        PlainNode* node = tree.Roots().at(path.at(0)).get();
        for (std::size_t i = 1; i < path.size(); ++i)
            node = node->Children().at(path[i]).get();
        return *node;
    }

    PlainTree tree;
    std::string status = "ShowItem";
    VersionFilter filter;
};

using Command = rc::state::Command<Outline, Sut>;

void Verify(const Outline& expected, Sut& sut)
{
    ++operations;
    RC_ASSERT(Dump(sut.tree) == expected.Dump());
    RC_ASSERT(sut.status == expected.status);
    if (expected.selected)
        RC_ASSERT(sut.tree.Selected() == &sut.At(*expected.selected));
    else
        RC_ASSERT(sut.tree.Selected() == nullptr);

    for (const Path& row : expected.Visible()) {
        const std::string path = BuildItemPath(&sut.At(row));
        RC_ASSERT(path == expected.PathText(row));
        RC_ASSERT(ClipboardText(path) == model::CopyText(path));
        // No placeholder is ever visible beneath an open node.
        RC_ASSERT(!(model::IsPlaceholderText(expected.At(row).text) && row.size() > 1));
    }
}

// Picks a visible row meeting the condition; "pieces" and "wires" rows are
// favoured so that the long self-referring chains get explored.
template <class Condition>
Path PickRow(const Outline& outline, Condition condition)
{
    std::vector<Path> rows;
    std::vector<Path> favoured;
    for (const Path& row : outline.Visible()) {
        if (!condition(outline.At(row)))
            continue;
        rows.push_back(row);
        const std::string& text = outline.At(row).text;
        if (text.find("pieces") != std::string::npos || text.find("wires") != std::string::npos)
            favoured.push_back(row);
    }
    if (rows.empty())
        RC_DISCARD("no row fits");
    if (!favoured.empty() && *rc::gen::arbitrary<bool>())
        return *rc::gen::elementOf(favoured);
    return *rc::gen::elementOf(rows);
}

struct Expand : Command {
    Path row;
    explicit Expand(const Outline& s)
        : row(PickRow(s, [](const model::Node& n) { return !n.open && !n.children.empty(); }))
    {
    }
    void apply(Outline& s) const override { s.Open(row); }
    void run(const Outline& s, Sut& sut) const override
    {
        PopulateNode(sut.At(row), sut.filter);
        Verify(nextState(s), sut);
    }
    void show(std::ostream& os) const override { os << "Expand " << rc::toString(row); }
};

struct Collapse : Command {
    Path row;
    explicit Collapse(const Outline& s)
        : row(PickRow(s, [](const model::Node& n) { return n.open && !n.children.empty(); }))
    {
    }
    void apply(Outline& s) const override { s.Close(row); }
    void run(const Outline& s, Sut& sut) const override
    {
        ResetNode(sut.At(row));
        Verify(nextState(s), sut);
    }
    void show(std::ostream& os) const override { os << "Collapse " << rc::toString(row); }
};

struct Select : Command {
    Path row;
    explicit Select(const Outline& s) : row(PickRow(s, [](const model::Node&) { return true; })) {}
    void apply(Outline& s) const override { s.Select(row); }
    void run(const Outline& s, Sut& sut) const override
    {
        sut.At(row).Select();
        Verify(nextState(s), sut);
    }
    void show(std::ostream& os) const override { os << "Select " << rc::toString(row); }
};

struct SetFilter : Command {
    bool eagle3Only = false;
    bool eagle4Only = false;
    SetFilter()
    {
        const int state = *rc::gen::inRange(0, 3);
        eagle3Only = state == 1;
        eagle4Only = state == 2;
    }
    void apply(Outline& s) const override
    {
        s.eagle3Only = eagle3Only;
        s.eagle4Only = eagle4Only;
    }
    void run(const Outline& s, Sut& sut) const override
    {
        sut.filter = {eagle3Only, eagle4Only};
        Verify(nextState(s), sut);
    }
    void show(std::ostream& os) const override
    {
        os << "SetFilter E3=" << eagle3Only << " E4=" << eagle4Only;
    }
};

RC_GTEST_PROP(OutlineProperty, RandomSessionsMatchTheModel, ())
{
    Sut sut;
    rc::state::check(Outline::Start(), sut,
                     rc::state::gen::execOneOfWithArgs<Expand, Expand, Collapse, Select, SetFilter>());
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

const auto* const report = testing::AddGlobalTestEnvironment(new ReportOperations);

} // namespace
} // namespace tervain

#include "PathLookup.h"

#include "CodeText.h"
#include "ItemPath.h"
#include "MemberText.h"
#include "PlainTree.h"

#include <array>

namespace tervain {
namespace {

// The node's chain from its root, alone on a plain tree: all that the path
// and the code of a node are made from.
class Chain {
public:
    template <typename Texts>
    explicit Chain(const Texts& texts)
    {
        last_ = tree_.AddRoot(texts.front());
        for (auto text = texts.begin() + 1; text != texts.end(); ++text)
            last_ = last_->AddChild(*text);
    }
    const PlainNode& Last() const { return *last_; }

private:
    PlainTree tree_;
    PlainNode* last_;
};

// What a path is without the parts a user may leave out: a list's "()" and
// a member's "[layer]". Neither holds a dot, so a path's prefix up to a dot
// keeps the same prefix of the whole once both are left out.
std::string Loosened(std::string_view path)
{
    constexpr std::array<std::string_view, 2> Optional{"()", "[layer]"};
    std::string loose;
    while (!path.empty()) {
        bool skipped = false;
        for (std::string_view part : Optional) {
            if (path.starts_with(part)) {
                path.remove_prefix(part.size());
                skipped = true;
            }
        }
        if (!skipped) {
            loose += path.front();
            path.remove_prefix(1);
        }
    }
    return loose;
}

// Opens the outline in order, but only the nodes whose descendants' paths
// can still be the one wanted: each of them starts with the node's own
// prefix (its root's "B.", then every name on the way down and a "."). A
// value entry's path is its value node's without that last ".", hence the
// "." added to the path wanted.
class PathWalk {
public:
    PathWalk(std::span<const std::string_view> roots, const ChildrenOf& childrenOf, std::string_view path,
             bool loose)
        : childrenOf_(childrenOf), wanted_(path), below_(std::string(path) + '.'), loose_(loose)
    {
        for (std::size_t root = 0; root < roots.size() && !done_; ++root)
            Visit({roots[root], true}, root, nullptr, {});
    }

    // Exactly: the first node found. Loosely: the first node of the one path
    // found, none when two paths fit.
    std::optional<OutlinePlace> Found() const
    {
        if (paths_ != 1)
            return std::nullopt;
        return found_;
    }

private:
    std::string Key(std::string_view path) const { return loose_ ? Loosened(path) : std::string(path); }

    void Visit(ChildLine line, std::size_t position, PlainNode* parent, const std::string& prefixAbove)
    {
        const std::string_view text = line.Text;
        PlainNode* node = parent ? parent->AddChild(text) : tree_.AddRoot(text);
        place_.Texts.push_back(text);
        place_.Positions.push_back(position);
        const std::string copied = ClipboardText(BuildItemPath(node));
        if (Key(copied) == wanted_ && copied != firstCopied_) {
            if (++paths_ == 1) {
                firstCopied_ = copied;
                found_ = place_;
            }
            // Exactly, the first is the one; loosely, a second path makes it
            // a guess.
            done_ = !loose_ || paths_ > 1;
        }
        const std::string prefix = parent ? prefixAbove + std::string(NameInPath(text)) + '.' : copied;
        if (line.Expandable && !done_ && below_.starts_with(Key(prefix))) {
            const std::vector<ChildLine> children = childrenOf_(text);
            for (std::size_t child = 0; child < children.size() && !done_; ++child)
                Visit(children[child], child, node, prefix);
            node->DeleteChildren();
        }
        place_.Texts.pop_back();
        place_.Positions.pop_back();
    }

    const ChildrenOf& childrenOf_;
    std::string wanted_;
    std::string below_;
    bool loose_;
    PlainTree tree_;
    OutlinePlace place_;
    OutlinePlace found_;
    std::string firstCopied_;
    std::size_t paths_ = 0;
    bool done_ = false;
};

} // namespace

std::optional<OutlinePlace> PlaceOfPath(std::span<const std::string_view> roots, const ChildrenOf& childrenOf,
                                        std::string_view path)
{
    // A root's line, as the find list shows it, names the root as its "B." does.
    for (std::size_t root = 0; root < roots.size(); ++root) {
        if (!path.empty() && PathPart(roots[root]) == path)
            return OutlinePlace{{roots[root]}, {root}};
    }
    if (std::optional<OutlinePlace> exact = PathWalk(roots, childrenOf, path, false).Found())
        return exact;
    return PathWalk(roots, childrenOf, path, true).Found();
}

std::optional<OutlinePlace> PlaceOfPath(VersionFilter filter, std::string_view path)
{
    return PlaceOfPath(RootItems, [filter](std::string_view text) { return ChildLines(text, filter); }, path);
}

std::optional<NodeNumber> FindPath(const FindIndex& index, std::string_view path)
{
    const std::optional<OutlinePlace> place = PlaceOfPath(index.Filter(), path);
    if (!place)
        return std::nullopt;
    // Numbered depth first: a node's first child follows it, and each next
    // sibling follows the subtree before it.
    NodeNumber node = 0;
    for (std::size_t depth = 0; depth < place->Positions.size(); ++depth) {
        if (depth > 0)
            ++node;
        for (std::size_t skip = place->Positions[depth]; skip > 0; --skip) {
            do
                ++node;
            while (index.Depth(node) > depth);
        }
    }
    return node;
}

std::string CopiedPath(const FindIndex& index, NodeNumber node)
{
    return ClipboardText(BuildItemPath(&Chain(index.Location(node)).Last()));
}

std::string CopiedPath(const OutlinePlace& place)
{
    return ClipboardText(BuildItemPath(&Chain(place.Texts).Last()));
}

std::string CodeText(const FindIndex& index, NodeNumber node)
{
    return BuildCodeText(&Chain(index.Location(node)).Last(), index.Filter());
}

std::string CodeText(VersionFilter filter, const OutlinePlace& place)
{
    return BuildCodeText(&Chain(place.Texts).Last(), filter);
}

} // namespace tervain

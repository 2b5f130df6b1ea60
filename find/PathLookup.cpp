#include "PathLookup.h"

#include "CodeText.h"
#include "ItemPath.h"
#include "PlainTree.h"

namespace tervain {
namespace {

// The node's chain from its root, alone on a plain tree: all that the path
// and the code of a node are made from.
class Chain {
public:
    Chain(const FindIndex& index, NodeNumber node)
    {
        const std::vector<std::string> texts = index.Location(node);
        last_ = tree_.AddRoot(texts.front());
        for (auto text = texts.begin() + 1; text != texts.end(); ++text)
            last_ = last_->AddChild(*text);
    }
    const PlainNode& Last() const { return *last_; }

private:
    PlainTree tree_;
    PlainNode* last_;
};

} // namespace

std::string CopiedPath(const FindIndex& index, NodeNumber node)
{
    return ClipboardText(BuildItemPath(&Chain(index, node).Last()));
}

std::string CodeText(const FindIndex& index, NodeNumber node)
{
    return BuildCodeText(&Chain(index, node).Last(), index.Filter());
}

// Walks the outline in order, but only into nodes whose descendants' paths
// can still be the one wanted: each of them starts with the node's own prefix
// (its root's "B.", then every name on the way down and a "."). A value
// entry's path is its value node's without that last ".", hence the "."
// added to the path wanted.
std::optional<NodeNumber> FindPath(const FindIndex& index, std::string_view path)
{
    const std::string wanted = std::string(path) + '.';
    // below[d]: the prefix of the node at depth d on the way down.
    std::vector<std::string> below;
    NodeNumber node = 0;
    while (node < index.NodeCount()) {
        const std::size_t depth = index.Depth(node);
        const std::string copied = CopiedPath(index, node);
        if (copied == path)
            return node;
        below.resize(depth);
        std::string prefix = depth == 0 ? copied : below.back() + std::string(NameInPath(index.Text(node))) + '.';
        ++node;
        if (wanted.starts_with(prefix)) {
            below.push_back(std::move(prefix));
        } else {
            while (node < index.NodeCount() && index.Depth(node) > depth)
                ++node;
        }
    }
    return std::nullopt;
}

} // namespace tervain

#include "FindIndex.h"

#include "ItemPath.h"
#include "MemberText.h"
#include "PlainTree.h"
#include "Query.h"
#include "TextRules.h"

#include <algorithm>
#include <optional>
#include <unordered_map>

namespace tervain {
namespace {

enum Rank : std::uint8_t { NameEqual, NameStart, NameContains, RestContains, NoMatch };
constexpr std::size_t RankCount = NoMatch;

std::string Lowered(std::string_view text)
{
    std::string lowered(text);
    for (char& c : lowered) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return lowered;
}

// The member name a search ranks by, as a part of the text: "board" of a
// root, the meaning "Magenta" of "[5 -> Magenta]", else the text up to the
// first blank or tab without a trailing "()".
std::string_view NameOf(std::string_view text, bool isRoot)
{
    if (isRoot)
        return CutAt(text, "(");
    if (IsValueEntry(text) && Contains(text, ValueArrow))
        return ValueMeaning(text);
    std::string_view name = MemberName(text);
    if (name.ends_with("()"))
        name.remove_suffix(2);
    return name;
}

Rank RankOf(std::string_view lowered, std::string_view name, std::string_view query)
{
    if (!Contains(lowered, query))
        return NoMatch;
    if (name == query)
        return NameEqual;
    if (name.starts_with(query))
        return NameStart;
    return Contains(name, query) ? NameContains : RestContains;
}

} // namespace

// Opens the outline node by node, depth first, noting each node as it appears
// and throwing each subtree away once it has been noted.
class FindIndex::Builder {
public:
    explicit Builder(FindIndex& index) : index_(index) {}

    void Build()
    {
        PlainTree tree;
        AddRootItems(tree);
        for (const auto& root : tree.Roots()) {
            const NodeNumber number = Note(NewEntry(root->TextRef(), true), std::nullopt);
            Open(*root, number);
        }
    }

private:
    void Open(PlainNode& node, NodeNumber number)
    {
        // Only nodes that can open carry a placeholder child.
        if (node.Children().empty())
            return;
        PopulateNode(node, index_.filter_);
        for (const auto& child : node.Children())
            Open(*child, Note(EntryFor(child->TextRef()), number));
        node.DeleteChildren();
    }

    NodeNumber Note(std::uint32_t entry, std::optional<NodeNumber> parent)
    {
        const auto number = static_cast<NodeNumber>(index_.nodes_.size());
        const std::uint32_t depth = parent ? index_.nodes_[*parent].Depth + 1 : 0;
        index_.nodes_.push_back({entry, parent.value_or(number), depth});
        index_.maxDepth_ = std::max(index_.maxDepth_, depth);
        return number;
    }

    std::uint32_t EntryFor(const std::string& text)
    {
        const auto [found, added] =
            known_.try_emplace(text, static_cast<std::uint32_t>(index_.entries_.size()));
        if (added)
            NewEntry(text, false);
        return found->second;
    }

    std::uint32_t NewEntry(std::string_view text, bool isRoot)
    {
        const std::string_view name = NameOf(text, isRoot);
        index_.entries_.push_back({std::string(text), Lowered(text),
                                   static_cast<std::size_t>(name.data() - text.data()),
                                   name.size()});
        return static_cast<std::uint32_t>(index_.entries_.size() - 1);
    }

    FindIndex& index_;
    std::unordered_map<std::string, std::uint32_t> known_;
};

FindIndex::FindIndex(VersionFilter filter) : filter_(filter)
{
    Builder(*this).Build();
}

std::vector<NodeNumber> FindIndex::Find(std::string_view query) const
{
    const std::string wanted = Lowered(TrimmedQuery(query));
    if (wanted.empty())
        return {};

    std::vector<Rank> ranks(entries_.size(), NoMatch);
    bool any = false;
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        const Entry& entry = entries_[i];
        ranks[i] = RankOf(entry.Lowered,
                          std::string_view(entry.Lowered).substr(entry.NameStart, entry.NameLength),
                          wanted);
        any = any || ranks[i] != NoMatch;
    }
    if (!any)
        return {};

    // A counting sort on (rank, depth) keeps outline order within each bucket.
    const std::size_t depths = maxDepth_ + 1;
    std::vector<std::size_t> next(RankCount * depths + 1, 0);
    for (const Node& node : nodes_) {
        if (const Rank rank = ranks[node.Text]; rank != NoMatch)
            ++next[rank * depths + node.Depth + 1];
    }
    for (std::size_t bucket = 1; bucket < next.size(); ++bucket)
        next[bucket] += next[bucket - 1];

    std::vector<NodeNumber> found(next.back());
    for (std::size_t number = 0; number < nodes_.size(); ++number) {
        const Node& node = nodes_[number];
        if (const Rank rank = ranks[node.Text]; rank != NoMatch)
            found[next[rank * depths + node.Depth]++] = static_cast<NodeNumber>(number);
    }
    return found;
}

std::string FindIndex::ResultLine(NodeNumber node) const
{
    // A root's path is its bare letter and a dot, which says nothing in a
    // list of places; its row text names it.
    if (nodes_[node].Depth == 0)
        return std::string(Text(node));
    // The node's own chain, rebuilt on a plain tree, gets its path from the
    // very code that writes the status line.
    std::vector<NodeNumber> chain(nodes_[node].Depth + 1);
    for (auto link = chain.rbegin(); link != chain.rend(); ++link) {
        *link = node;
        node = nodes_[node].Parent;
    }
    PlainTree tree;
    PlainNode* last = tree.AddRoot(Text(chain.front()));
    for (auto link = chain.begin() + 1; link != chain.end(); ++link)
        last = last->AddChild(Text(*link));

    std::string line = BuildItemPath(last);
    // A value entry's path stops at its value node, so the entry's own text
    // tells which one it is.
    if (IsValueEntry(last->TextRef())) {
        line += ' ';
        line += last->TextRef();
    }
    return line;
}

std::vector<std::string> FindIndex::Location(NodeNumber node) const
{
    std::vector<std::string> texts(nodes_[node].Depth + 1);
    for (auto text = texts.rbegin(); text != texts.rend(); ++text) {
        *text = Text(node);
        node = nodes_[node].Parent;
    }
    return texts;
}

std::string_view FindIndex::Text(NodeNumber node) const
{
    return entries_[nodes_[node].Text].Text;
}

const FindIndex& FindIndexes::For(VersionFilter filter)
{
    std::unique_ptr<FindIndex>& index =
        indexes_[(filter.Eagle3Only ? 2U : 0U) + (filter.Eagle4Only ? 1U : 0U)];
    if (!index)
        index = std::make_unique<FindIndex>(filter);
    return *index;
}

} // namespace tervain

#pragma once

// Finding any member anywhere in the outline. The index is the outline itself,
// opened all the way on a plain tree under one box setting, so a search sees
// exactly the nodes a user could reach by opening nodes under that setting.

#include "Outline.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tervain {

// A node of the fully opened outline, numbered in outline order: depth first,
// children in their order, roots library, schematic, board.
using NodeNumber = std::uint32_t;

class FindIndex {
public:
    explicit FindIndex(VersionFilter filter);

    VersionFilter Filter() const { return filter_; }
    std::size_t NodeCount() const { return nodes_.size(); }

    // Every node whose shown text holds the query, ignoring ASCII case and the
    // white space around the query (TrimmedQuery). Best first: name equal to the query,
    // name starting with it, name containing it, only the rest of the text
    // containing it; then shallower first, then outline order. An empty
    // query finds nothing.
    std::vector<NodeNumber> Find(std::string_view query) const;

    // What the result list shows for a node: the status line the node gets
    // once selected, and for a value entry such as "[5 -> Magenta]", whose
    // path leaves its own text out, that path, a blank and its text. A root
    // shows its row text, "board(B) [UL_BOARD]".
    std::string ResultLine(NodeNumber node) const;

    // The texts from the node's root down to the node itself.
    std::vector<std::string> Location(NodeNumber node) const;

    std::string_view Text(NodeNumber node) const;
    std::size_t Depth(NodeNumber node) const { return nodes_[node].Depth; }

private:
    struct Node {
        std::uint32_t Text;   // into texts_
        NodeNumber Parent;    // a root is its own parent
        std::uint32_t Depth;  // 0 for a root
    };
    // A shown text with what a search needs of it. Texts repeat thousands of
    // times across the outline, so each is kept once and searched once.
    struct Entry {
        std::string Text;
        std::string Lowered;
        std::size_t NameStart;
        std::size_t NameLength;
    };

    class Builder;

    VersionFilter filter_;
    std::vector<Node> nodes_;
    std::vector<Entry> entries_;
    std::uint32_t maxDepth_ = 0;
};

// One index per box setting, each built on its first request and then kept;
// a fresh FindIndexes holds nothing.
class FindIndexes {
public:
    const FindIndex& For(VersionFilter filter);

private:
    // Indexed by the two flags, so even both set has a place of its own.
    std::array<std::unique_ptr<FindIndex>, 4> indexes_;
};

} // namespace tervain

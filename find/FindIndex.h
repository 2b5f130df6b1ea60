#pragma once

// Finding any member anywhere in the outline. The index is the outline itself,
// opened all the way on a plain tree under one box setting, so a search sees
// exactly the nodes a user could reach by opening nodes under that setting.

#include "Outline.h"
#include "PathQuery.h"

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tervain {

// A node of the fully opened outline, numbered in outline order: depth first,
// children in their order, roots library, schematic, board.
using NodeNumber = std::uint32_t;

// How the count line names what a query found.
enum class FoundBy : std::uint8_t {
    Containing,     // a plain query, or a path that nothing matched as a path
    Path,           // a path, and some node matched it as a path
    LettersInOrder, // nothing contains the query, some name holds its letters
};

struct FindResult {
    // Best first: ByPath path matches, then Containing nodes whose text
    // contains the query, then ByLetters matches by letters in order.
    std::vector<NodeNumber> Nodes;
    FoundBy Kind = FoundBy::Containing;
    std::size_t ByPath = 0;
    std::size_t Containing = 0;
    std::size_t ByLetters = 0;
};

class FindIndex {
public:
    explicit FindIndex(VersionFilter filter);

    VersionFilter Filter() const { return filter_; }
    std::size_t NodeCount() const { return nodes_.size(); }

    // The query is read without the white space around it (TrimmedQuery) and without
    // regard to ASCII case; an empty query finds nothing.
    //
    // A query holding "." is a path such as "B.sig.vi.dr": its pieces
    // between dots, empty ones dropped, are prefixes of the segments of a
    // node's clipboard path, the last of the node's own and each earlier one
    // of the nearest segment above; a leading "B.", "S." or "L." must be the
    // node's root. Best first: fewest segments skipped between the first and
    // last matched, fewest matched only by prefix, shallower, outline order.
    // Then the nodes that contain the query as typed, as below. A path of
    // one piece is a search for that piece, except a root's prefix alone
    // ("S."), which lists that root and every node below it, shallower
    // first, and nothing else. A query of dots alone ("...") finds the nodes
    // that contain it as typed.
    //
    // A path led by the name of an object type ("UL_HOLE.drill", "UL_HOLE.dr")
    // lists what FindTyped lists for it, then the nodes that contain the query
    // as typed; the type and a dot alone ("UL_HOLE.") list the type's nodes
    // and nothing else.
    //
    // Any other query finds every node whose shown text holds it. Best
    // first: name equal to the query, name starting with it, name containing
    // it, only the rest of the text containing it; then shallower first,
    // then outline order. After them, for a query of three characters or
    // more, the nodes whose name holds its characters in order ("drll" in
    // "drill"): shortest stretch of the name holding them, earliest stretch,
    // shallower, outline order.
    FindResult Search(std::string_view query) const;
    std::vector<NodeNumber> Find(std::string_view query) const { return Search(query).Nodes; }

    // The places of a member under every node of an object type (its name
    // read without regard to ASCII case): the nodes as many levels below a
    // node of the type as there are member pieces, each piece fitting the
    // last path segment of the node on its level (FitOfMember). Best first:
    // fewest pieces fitting only by prefix, shallower, outline order. No
    // pieces: the type's own nodes, shallower first, in outline order.
    std::vector<NodeNumber> FindTyped(std::string_view type,
                                      std::span<const std::string_view> members) const;

    // What the result list shows for a node: the status line the node gets
    // once selected, and for a value entry such as "[5 -> Magenta]", whose
    // path leaves its own text out, that path, a blank and its text. A root
    // shows its row text, "board(B) [UL_BOARD]". No line ends in a blank or
    // a tab.
    std::string ResultLine(NodeNumber node) const;

    // The texts from the node's root down to the node itself.
    std::vector<std::string> Location(NodeNumber node) const;

    std::string_view Text(NodeNumber node) const;
    std::size_t Depth(NodeNumber node) const { return nodes_[node].Depth; }
    // A root is its own parent.
    NodeNumber Parent(NodeNumber node) const { return nodes_[node].Parent; }

private:
    struct Node {
        std::uint32_t Text;   // into texts_
        NodeNumber Parent;    // a root is its own parent
        std::uint32_t Depth;  // 0 for a root
    };
    struct SegmentRange {
        std::uint32_t First;
        std::uint32_t Count;
    };
    // A shown text with what a search needs of it. Texts repeat thousands of
    // times across the outline, so each is kept once and searched once.
    struct Entry {
        std::string Text;
        std::string Lowered;
        std::size_t NameStart;
        std::size_t NameLength;
        // The text's segments of a clipboard path, lower-cased, into
        // segmentLists_: as the found node itself and as a node above it.
        SegmentRange Own;
        SegmentRange Above;
        // A root's marker: a path starts here.
        bool StartsPath;
        // The object type the text shows, into types_; NoType for none.
        std::uint32_t Type;
    };
    static constexpr std::uint32_t NoType = UINT32_MAX;

    class Builder;

    // Appends the nodes whose text holds the query, skipping those already
    // found; tells which entries hold it.
    std::vector<bool> FindContaining(std::string_view wanted, std::vector<NodeNumber>& found) const;
    void FindByPath(PathQuery& query, std::vector<NodeNumber>& found) const;
    void FindByLetters(std::string_view wanted, const std::vector<bool>& containing,
                       std::vector<NodeNumber>& found) const;
    // The node's path segments from its own last one up to its root's.
    void SegmentsUp(NodeNumber node, std::vector<SegmentId>& segments) const;

    VersionFilter filter_;
    std::vector<Node> nodes_;
    std::vector<Entry> entries_;
    std::uint32_t maxDepth_ = 0;
    // Each distinct segment once, lower-cased, and the entries' lists of them.
    std::vector<std::string> segments_;
    std::vector<SegmentId> segmentLists_;
    std::size_t maxSegments_ = 0;
    // Each object type that some node shows once, lower-cased.
    std::vector<std::string> types_;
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

#pragma once

// Reading a query such as "B.sig.vi.dr" as a path, and matching it against
// the segments of a node's clipboard path ("B", "signals", "vias", "drill").

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tervain {

// A distinct segment of the outline's paths, numbered by the index.
using SegmentId = std::uint32_t;

// The parts of a text between its dots, empty ones left out.
std::vector<std::string_view> PathPieces(std::string_view text);

// Lower ranks come first.
struct PathRank {
    // Segments between the first and the last matched that no piece matched.
    std::size_t Skipped;
    // Pieces that are only a prefix of their segment, not all of it.
    std::size_t PrefixOnly;
};

class PathQuery {
public:
    // The query lower-cased and without white space around it; the pieces
    // refer into it.
    explicit PathQuery(std::string_view query);

    const std::vector<std::string_view>& Pieces() const { return pieces_; }
    // "B.", "S." or "L." in front: the first piece is the node's root.
    bool FromRoot() const { return fromRoot_; }
    // Nothing but the root's prefix: every node below the root matches.
    bool RootOnly() const { return fromRoot_ && pieces_.size() == 1; }

    // Compares every piece with every segment once, before any matching.
    void Compare(std::span<const std::string> segments);
    bool LastPieceFits(SegmentId segment) const;
    // A node's segments from its own last one up to its root's. The last
    // piece must fit the node's own segment and every earlier piece the
    // nearest segment above the one its successor matched.
    std::optional<PathRank> Match(std::span<const SegmentId> segmentsUp) const;

private:
    enum class Fit : std::uint8_t { None, Prefix, Whole };
    Fit FitOf(std::size_t piece, SegmentId segment) const
    {
        return fits_[piece * segmentCount_ + segment];
    }

    std::vector<std::string_view> pieces_;
    bool fromRoot_;
    std::size_t segmentCount_ = 0;
    std::vector<Fit> fits_;
};

} // namespace tervain

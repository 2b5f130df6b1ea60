#pragma once

// Where the user was before each jump across the outline, so that Back and
// Forward can take them there again, as in a web browser. Only jumps are
// recorded (a find, a path handed over from outside, Back and Forward
// themselves); moving row by row adds no place, it moves the current one
// along. Kept for the run only.

#include <cstddef>
#include <deque>
#include <optional>
#include <string>
#include <vector>

namespace tervain {

// A place is a node's chain of texts from its root down to the node, what a
// reveal walks; it survives the rows being thrown away and rebuilt.
using Place = std::vector<std::string>;

class History {
public:
    static constexpr std::size_t MaxPlaces = 100;

    // here: the selected node's place, if any, as the jump starts.
    void Jump(const std::optional<Place>& here, const Place& to);

    // The place to reveal, or none where there is nowhere to go: the place
    // before or after the current stay. A selection moved away from the
    // place a jump ended on takes that place's stead first, so Back goes to
    // where the user was before the last jump and Forward comes back to
    // where they had moved on to.
    std::optional<Place> Back(const std::optional<Place>& here);
    std::optional<Place> Forward(const std::optional<Place>& here);

    bool CanBack(const std::optional<Place>& here) const;
    bool CanForward(const std::optional<Place>& here) const;

    // Where the last jump ended, when the place itself is gone under the
    // current box setting and a node above it was revealed instead. Being
    // there does not count as having moved away.
    void Landed(const Place& at) { landed_ = at; }

    const std::deque<Place>& Places() const { return places_; }
    std::size_t Current() const { return current_; }

private:
    bool MovedAway(const std::optional<Place>& here) const;
    void MoveWith(const std::optional<Place>& here);
    // Drops the places ahead of the current one and appends the place.
    void Record(const Place& place);

    std::deque<Place> places_;
    std::size_t current_ = 0;
    Place landed_;
};

} // namespace tervain

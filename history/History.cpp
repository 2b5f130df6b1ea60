#include "History.h"

namespace tervain {

bool History::MovedAway(const std::optional<Place>& here) const
{
    if (!here)
        return false;
    if (places_.empty())
        return true;
    return *here != places_[current_] && *here != landed_;
}

void History::Record(const Place& place)
{
    if (!places_.empty()) {
        places_.erase(places_.begin() + static_cast<std::ptrdiff_t>(current_) + 1, places_.end());
        if (places_.back() == place)
            return;
    }
    places_.push_back(place);
    if (places_.size() > MaxPlaces)
        places_.pop_front();
    current_ = places_.size() - 1;
    landed_.clear();
}

// A stay at a place moves with the user: where they have moved on to row by
// row stands for the whole stay, as a browser keeps a page's scroll position.
void History::MoveWith(const std::optional<Place>& here)
{
    if (!MovedAway(here))
        return;
    if (places_.empty())
        places_.push_back(*here);
    else
        places_[current_] = *here;
    landed_.clear();
}

void History::Jump(const std::optional<Place>& here, const Place& to)
{
    MoveWith(here);
    Record(to);
}

std::optional<Place> History::Back(const std::optional<Place>& here)
{
    if (!CanBack(here))
        return std::nullopt;
    MoveWith(here);
    --current_;
    landed_.clear();
    return places_[current_];
}

std::optional<Place> History::Forward(const std::optional<Place>& here)
{
    if (!CanForward(here))
        return std::nullopt;
    MoveWith(here);
    ++current_;
    landed_.clear();
    return places_[current_];
}

bool History::CanBack(const std::optional<Place>&) const
{
    return current_ > 0;
}

bool History::CanForward(const std::optional<Place>&) const
{
    return current_ + 1 < places_.size();
}

} // namespace tervain

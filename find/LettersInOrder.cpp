#include "LettersInOrder.h"

namespace tervain {

std::optional<Stretch> ShortestStretch(std::string_view text, std::string_view letters)
{
    if (letters.empty())
        return Stretch{0, 0};
    std::optional<Stretch> best;
    for (std::size_t end = 0; end < text.size(); ++end) {
        if (text[end] != letters.back())
            continue;
        // Matching backwards from this end finds the latest start, so the
        // shortest stretch that ends here.
        std::size_t left = letters.size();
        std::size_t start = end + 1;
        while (left > 0 && start > 0) {
            --start;
            if (text[start] == letters[left - 1])
                --left;
        }
        if (left > 0)
            continue;
        // Ends go up, so an equally short later stretch never replaces one.
        if (!best || end + 1 - start < best->Length)
            best = Stretch{start, end + 1 - start};
    }
    return best;
}

} // namespace tervain

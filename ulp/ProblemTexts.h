#pragma once

// What the reading says about a member it cannot take as written: one
// function per kind of problem, so that every message of a kind reads alike.

#include <string>
#include <string_view>
#include <vector>

namespace tervain::ulp {

// "UL_VIA has no member \"dril\" in Eagle 3 or 4; did you mean \"drill\"?"; for a
// program that requires a later release, which may have it, "...; this
// program requires 6.05, whose members the reference does not hold", before
// the near names.
std::string NoSuchMember(std::string_view type, std::string_view word, const std::vector<std::string_view>& near,
                         std::string_view laterRelease = {});

// "UL_POLYGON has \"contours\" only in Eagle 4"
std::string OnlyInVersion(std::string_view type, std::string_view word, bool eagle4);

// "UL_PAD has \"diameter[...]\" only in Eagle 4; Eagle 3 has \"diameter\""
std::string OnlyInVersionsForm(std::string_view type, std::string_view word, bool indexed, bool eagle4);

// "grid is an object member, not a loop member"
std::string NoLoopMember(std::string_view word, bool object);

// "signals is a loop member: B.signals(S) { ... }"
std::string LoopMember(std::string_view word, std::string_view expression, std::string_view variable);

} // namespace tervain::ulp

#pragma once

// What one pass over a program's text finds: the outline nodes its
// expressions reach, the loop variables it binds and where each holds, every
// place that names a member or a variable, and what is wrong with them.

#include "Program.h"
#include "Scanner.h"

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace tervain::ulp {

inline constexpr std::int32_t None = -1;

// A node of the outline as the program reaches it: its text as opening its
// parent shows it, and the node above it (None for a root). Each node is
// kept once, however often the program reaches it.
struct Node {
    std::string_view Text;
    std::int32_t Parent = None;
    std::int32_t FirstChild = None;
    std::int32_t NextSibling = None;
    bool HasMembers = false;
};

struct Binding {
    std::string_view Name; // into the program text
    std::int32_t Node = None;
    std::int32_t Outer = None; // the binding whose statement holds this one's
    Stretch Header;            // "B.signals(S)"
    Stretch Variable;          // its "S"
    Stretch Scope;             // the statement it holds for
    bool Closed = false;       // false while the statement runs to the text's end

    bool Holds(std::size_t offset) const
    {
        return offset >= Scope.Begin && (offset < Scope.End || !Closed);
    }
};

enum class Use : std::uint8_t {
    Member,   // Index: the node it reaches
    Variable, // Index: its binding
    Root,     // "board" of "board(B)"; Index: the binding
};

struct Place {
    Stretch Span;
    std::int32_t Index = None;
    Use Kind = Use::Member;
};

struct TextReading {
    std::vector<Node> Nodes;
    std::vector<Binding> Bindings; // in the order of their headers
    std::vector<Place> Places;     // in text order
    std::vector<Stretch> Quiet;    // comments, literals, preprocessor lines
    std::vector<Diagnostic> Problems;
};

TextReading ReadProgram(std::string_view text, VersionFilter filter);
// The same into a reading made before, whose lists keep their room: a text
// read again after each keystroke then needs no fresh memory.
void ReadProgram(std::string_view text, VersionFilter filter, TextReading& into);

} // namespace tervain::ulp

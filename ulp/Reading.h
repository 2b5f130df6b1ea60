#pragma once

// What one pass over a program's text finds: the outline nodes its
// expressions reach, the names it binds (loop variables, and objects it
// declares or takes as parameters) and where each holds, every place that
// names a member or a variable, and what is wrong with them.

#include "Program.h"
#include "Scanner.h"

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace tervain::ulp {

inline constexpr std::int32_t None = -1;

// A node of the outline as the program reaches it: its text as opening its
// parent shows it, and the node above it. Each node is kept once, however
// often the program reaches it.
//
// A node without a parent is one of two kinds. A root ("board(B)") starts
// the outline: it and every node below it sit at one place there, which
// the copied path names. A typed node is reached through a declaration
// ("void f(UL_HOLE H)", "UL_ELEMENT E;", "sheet(SH)"): its text is its
// type's own row ("[UL_HOLE]"), so it offers the members every node of that
// type offers, under the same child rule and version filter; but the
// program may hand it any hole of the design, so neither it nor any node
// below it has a single place. Such a node is Typed, and so is every node
// below it; what is told of a member of one is where the outline holds
// that member under nodes of its parent's type (all of its places,
// shallowest first), never one copied path.
struct Node {
    std::string_view Text;
    std::int32_t Parent = None;
    std::int32_t FirstChild = None;
    std::int32_t NextSibling = None;
    bool HasMembers = false;
    bool Typed = false; // reached through a declaration: a type, but no copied path
    // Under a version setting, a member only the other version has, or a
    // node below one: it offers its members as that version has them.
    bool OtherVersion = false;
};

// How a name came to be bound.
enum class Bound : std::uint8_t {
    Loop,     // "B.signals(S)", and a root or context statement, "board(B)", "sheet(SH)"
    Declared, // a parameter "UL_HOLE H" or a variable "UL_HOLE H;", "UL_HOLE H[];"
};

// A name bound to a node: a loop variable for the statement of its loop;
// a declared one from its declaration to the end of the block holding it
// (a parameter: of its function's body).
struct Binding {
    std::string_view Name; // into the program text
    std::int32_t Node = None;
    std::int32_t Outer = None; // the loop binding whose statement holds this one's
    Stretch Header;            // "B.signals(S)", "UL_HOLE H"
    Stretch Variable;          // its "S"
    Stretch Scope;             // the statement or block it holds for
    bool Closed = false;       // false while the statement runs to the text's end
    Bound How = Bound::Loop;
    bool Array = false;        // "UL_HOLE H[]": H[i] is the node, H itself none

    bool Holds(std::size_t offset) const
    {
        return offset >= Scope.Begin && (offset < Scope.End || !Closed);
    }
};

enum class Mentioned : std::uint8_t {
    Member,   // Index: the node it reaches
    Variable, // Index: its binding
    Root,     // "board" of "board(B)"; Index: the binding
};

struct Mention {
    Stretch Span;
    std::int32_t Index = None;
    Mentioned Kind = Mentioned::Member;
};

struct Reading {
    std::vector<Node> Nodes;
    std::vector<Binding> Bindings; // in the order of their headers
    std::vector<Mention> Mentions;     // in text order
    std::vector<Stretch> Quiet;    // comments, literals, preprocessor lines
    std::vector<Diagnostic> Problems;
};

Reading ReadProgram(std::string_view text, VersionFilter filter);
// The same into a reading made before, whose lists keep their room: a text
// read again after each keystroke then needs no fresh memory.
void ReadProgram(std::string_view text, VersionFilter filter, Reading& into);

} // namespace tervain::ulp

#pragma once

// A tolerant reading of a User Language program, and what an editor asks of
// it: completion, hover, diagnostics, definitions and the outline of its
// loops. Code is incomplete while it is typed, so nothing here is a strict
// parse. Every answer comes from the same outline rules as the window (the
// child rule, the version filter, the copied path, the loop-variable chooser).
//
// Offsets are byte offsets into the UTF-8 text the program was read from;
// turning them into an editor's lines and columns is the protocol's business.

#include "Outline.h"

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tervain::ulp {

struct Range {
    std::size_t Begin = 0;
    std::size_t End = 0; // one past the last byte
    bool operator==(const Range&) const = default;
};

enum class ItemKind {
    Loop,     // a member that is looped over: "signals(S) { }"
    Object,   // a member that is itself an object: "grid"
    Value,    // a plain member: "name", "unit"
    Root,     // "board(B) { }" and its two siblings
    Variable, // a loop variable bound at the cursor
};

struct Completion {
    std::string Label;         // "signals", "drill", "board", "S"
    ItemKind Kind = ItemKind::Value;
    std::string Detail;        // the row's type text and marking: "int: u", "int: u  {E4 only}"
    std::string Documentation; // row text, version marking, copied path (Markdown)
    // Plain text, where typing goes on after it: "signals(S)", as an editor
    // without snippets leaves the cursor at the end and the user types " {".
    std::string InsertText;
    std::string Snippet;       // as a snippet, "signals(S) { $0 }"; empty when it equals InsertText
    Range Replace;             // the whole name under the cursor (empty range at the cursor when none)
};

struct Hover {
    std::string Markdown;
    Range Span;
};

enum class Severity { Error, Warning };

struct Diagnostic {
    Range Span;
    Severity Level = Severity::Error;
    std::string Message; // "UL_VIA has no member \"dril\"; did you mean \"drill\"?"
    // A name that begins a member, or a loop member before its "(": while
    // it is being typed this is no problem yet.
    bool Unfinished = false;
};

// One loop statement (or root statement) or function of the program, with
// the loops inside it.
struct Symbol {
    std::string Name;   // as written: "B.signals(S)", "count" for a function
    // A loop's node and the path Ctrl+C copies for it: "UL_SIGNAL, B.signals()";
    // a function's head: "int count(UL_SIGNAL S)".
    std::string Detail;
    Range Span;         // the whole statement or function
    Range Selection;    // the loop's variable in its header, the function's name
    bool Function = false;
    std::vector<Symbol> Children;
};

// A member at a place in the text, with the path Ctrl+C copies for it; or,
// for a member reached through a declaration, which has no single path,
// the find query that lists all its places.
struct MemberAt {
    std::string Path;  // "B.signals.vias.drill"; empty with a Query
    Range Span;
    std::string Query; // "UL_HOLE.drill"; empty with a Path

    // What "Show ... in Tervain" hands over.
    const std::string& Shown() const { return Path.empty() ? Query : Path; }
};

// A text with more problems than this is no program: the rest are not told.
inline constexpr std::size_t MostProblems = 1000;

class Program {
public:
    Program(std::string text, VersionFilter filter);
    ~Program();
    Program(Program&&) noexcept;
    Program& operator=(Program&&) noexcept;

    // Reads text in place of the one read before, with the same filter;
    // answers as a new Program of text would.
    void ReadAgain(std::string_view text);

    const std::string& Text() const;
    VersionFilter Filter() const;

    std::vector<Completion> CompleteAt(std::size_t offset) const;
    std::optional<Hover> HoverAt(std::size_t offset) const;
    // In text order; the first MostProblems only, for a text that is no
    // program.
    std::vector<Diagnostic> Diagnostics() const;
    // The same, but a name being typed at editedAt (the end of the last
    // edit) that begins a member is no problem yet.
    std::vector<Diagnostic> Diagnostics(std::size_t editedAt) const;
    // The loop header or declaration that binds the variable at offset.
    std::optional<Range> DefinitionAt(std::size_t offset) const;
    std::vector<Symbol> Symbols() const;
    // For "Show ... in Tervain": the member under offset.
    std::optional<MemberAt> MemberPathAt(std::size_t offset) const;
    // The same for a range an editor hands over: the member under an empty
    // range; for whole lines every member on them, each once, in text order;
    // otherwise the member under the range's end, or else the innermost one
    // the range covers.
    std::vector<MemberAt> MembersIn(Range range) const;
    // The copied path of the node whose members complete at offset:
    // "B.signals()", or "B." for the board itself; for a node reached
    // through a declaration, which has no such path, its type: "UL_HOLE".
    std::optional<std::string> NodeAt(std::size_t offset) const;

private:
    struct Content;
    std::unique_ptr<Content> content_;
};

} // namespace tervain::ulp

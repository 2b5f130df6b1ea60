#pragma once

// The documents the client has open: each one's text as the client has it,
// the version the client gave it, and the program read from that text.

#include "Outline.h"
#include "Program.h"
#include "TextBuffer.h"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tervain::lsp {

struct Document {
    TextBuffer Buffer;
    std::int64_t Version = 0;
    ulp::Program Reading;
    // Changed since it was read: the text is read again only when asked
    // about, or once the client has no more to send for now.
    bool Unread = false;
    // Where the last change ended, in Buffer's text; none since opening.
    std::optional<std::size_t> EditedAt;
};

// One change the client sends: the text for a range, or with no range the
// whole new text.
struct TextChange {
    std::optional<std::pair<Position, Position>> Range;
    std::string Text;
};

// Where an edit that turned before into after ends, in after: the end of
// the stretch that changed, whatever the client sent to make it.
std::size_t EditEnd(std::string_view before, std::string_view after);

class OpenDocuments {
public:
    using Each = std::function<void(const std::string& uri, const Document& document)>;

    // Opens the document, or opens it anew when it was open.
    const Document& Open(const std::string& uri, std::string text, std::int64_t version, Encoding encoding,
                         VersionFilter filter);
    // Applies the changes in order, leaving the text to be read; false when
    // the document is not open.
    bool Change(std::string_view uri, std::int64_t version, const std::vector<TextChange>& changes);
    // Reads the text again if it changed since it was read, and tells.
    void ReadIfChanged(std::string_view uri, const Each& each);
    // The same for every document.
    void ReadAllChanged(const Each& each);
    // False when it was not open.
    bool Close(std::string_view uri);
    const Document* Find(std::string_view uri) const;
    // Reads every document again under a new setting, and tells each.
    void ReadAllAgain(VersionFilter filter, const Each& each);

private:
    std::map<std::string, Document, std::less<>> documents_;
};

} // namespace tervain::lsp

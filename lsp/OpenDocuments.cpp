/*
 * Keeps each open document as a text buffer that follows the client's edits and a program read
 * from that text. Change touches only the buffer and marks the document Unread; the reading waits
 * for ReadIfChanged or ReadAllChanged, so several changes can share one. Until then the program
 * still describes the older text. A renewed reading is reported through the callback, after the
 * document's fields are up to date.
 */
#include "OpenDocuments.h"

#include <algorithm>

namespace tervain::lsp {

std::size_t EditEnd(std::string_view before, std::string_view after)
{
    // Once per change over the whole text: kept to two plain comparisons.
    const std::size_t shorter = std::min(before.size(), after.size());
    const auto same = static_cast<std::size_t>(
        std::mismatch(before.begin(), before.begin() + static_cast<std::ptrdiff_t>(shorter), after.begin()).first -
        before.begin());
    // The common end may use only what the common start left over, or the two would overlap: from
    // "aa" to "aaa" the start takes 2, the end may take 0, and the edit ends at 3 rather than 1.
    const auto sameEnd = static_cast<std::size_t>(
        std::mismatch(before.rbegin(), before.rbegin() + static_cast<std::ptrdiff_t>(shorter - same), after.rbegin())
            .first -
        before.rbegin());
    return after.size() - sameEnd;
}

const Document& OpenDocuments::Open(const std::string& uri, std::string text, std::int64_t version,
                                    Encoding encoding, VersionFilter filter)
{
    // The buffer gets its copy of the text first, since the program then takes the string by move.
    TextBuffer buffer(text, encoding);
    Document document{std::move(buffer), version, ulp::Program(std::move(text), filter), false, std::nullopt};
    return documents_.insert_or_assign(uri, std::move(document)).first->second;
}

bool OpenDocuments::Change(std::string_view uri, std::int64_t version, const std::vector<TextChange>& changes)
{
    const auto found = documents_.find(uri);
    if (found == documents_.end())
        return false;
    Document& document = found->second;
    document.Version = version;
    for (const TextChange& change : changes) {
        // Each range refers to the text as the changes before it left it, so the order matters.
        if (change.Range)
            document.Buffer.Edit(change.Range->first, change.Range->second, change.Text);
        else
            document.Buffer.Replace(change.Text);
    }
    document.Unread = true;
    return true;
}

void OpenDocuments::ReadIfChanged(std::string_view uri, const Each& each)
{
    const auto found = documents_.find(uri);
    if (found == documents_.end() || !found->second.Unread)
        return;
    // The reading still holds the text before the changes.
    found->second.EditedAt = EditEnd(found->second.Reading.Text(), found->second.Buffer.Text());
    found->second.Reading.ReadAgain(found->second.Buffer.Text());
    found->second.Unread = false;
    each(found->first, found->second);
}

void OpenDocuments::ReadAllChanged(const Each& each)
{
    for (auto& [uri, document] : documents_)
        ReadIfChanged(uri, each);
}

bool OpenDocuments::Close(std::string_view uri)
{
    const auto found = documents_.find(uri);
    if (found == documents_.end())
        return false;
    documents_.erase(found);
    return true;
}

const Document* OpenDocuments::Find(std::string_view uri) const
{
    const auto found = documents_.find(uri);
    return found == documents_.end() ? nullptr : &found->second;
}

void OpenDocuments::ReadAllAgain(VersionFilter filter, const Each& each)
{
    for (auto& [uri, document] : documents_) {
        document.Reading = ulp::Program(document.Buffer.Text(), filter);
        document.Unread = false;
        // This reading answers a new setting, not an edit, so no place counts as being typed at.
        document.EditedAt.reset();
        each(uri, document);
    }
}

} // namespace tervain::lsp

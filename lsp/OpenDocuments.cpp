#include "OpenDocuments.h"

namespace tervain::lsp {

const Document& OpenDocuments::Open(const std::string& uri, std::string text, std::int64_t version,
                                    Encoding encoding, VersionFilter filter)
{
    TextBuffer buffer(text, encoding);
    Document document{std::move(buffer), version, ulp::Program(std::move(text), filter)};
    return documents_.insert_or_assign(uri, std::move(document)).first->second;
}

const Document* OpenDocuments::Change(std::string_view uri, std::int64_t version,
                                      const std::vector<TextChange>& changes)
{
    const auto found = documents_.find(uri);
    if (found == documents_.end())
        return nullptr;
    Document& document = found->second;
    document.Version = version;
    for (const TextChange& change : changes) {
        if (change.Range)
            document.Buffer.Edit(change.Range->first, change.Range->second, change.Text);
        else
            document.Buffer.Replace(change.Text);
    }
    document.Reading.ReadAgain(document.Buffer.Text());
    return &document;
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
        each(uri, document);
    }
}

} // namespace tervain::lsp

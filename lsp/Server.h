#pragma once

// The language server for User Language programs: the protocol's lifecycle,
// and each request turned into a question to the reading of an open
// document (ulp::Program) and its answer back into the protocol's JSON.

#include "Dispatcher.h"
#include "Json.h"
#include "OpenDocuments.h"
#include "Outline.h"
#include "Program.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace tervain::lsp {

// The command "Show ... in Tervain" runs.
inline constexpr std::string_view ShowCommand = "tervain.show";

struct ServerOptions {
    // Until the client says otherwise: both versions, version-only members marked.
    VersionFilter Filter{false, false};
    std::string Version; // the program's, for the client's log
    // Hands a copied path to the window, as `tervain PATH` does, or a find
    // query led by a type ("UL_HOLE.drill"); empty when a window has it,
    // else why none could show it, for the client.
    std::function<std::string(const std::string& path, VersionFilter filter)> Show;
    // One line for the server's log (standard error), never the protocol stream.
    std::function<void(std::string_view line)> Log;
};

// "3", "4" or "both", as --eagle3-only, --eagle4-only and --both-versions.
std::optional<VersionFilter> VersionsSetting(std::string_view value);

class Server {
public:
    Server(ServerOptions options, Dispatcher::Sender send);

    void Receive(std::string body);
    // A frame the framing could not deliver.
    void Refuse(const std::string& problem, bool tooLarge);
    // Reads the documents changed since they were read, and publishes what
    // is wrong in them: when the client has nothing more waiting to be read,
    // so that quick edits in a row cost one reading, not one each.
    void Settle();

    bool Ended() const { return ended_; }
    // 0 after shutdown, 1 when the stream ended or exit came without it.
    int ExitCode() const { return shutdown_ ? 0 : 1; }

private:
    void Wire();
    std::optional<Error> Gate(std::string_view method) const;
    Json Initialize(const Json& params);
    void Open(const Json& params);
    void Change(const Json& params);
    void Close(const Json& params);
    void Configure(const Json& params);
    Json Complete(const Json& params);
    Json HoverOver(const Json& params);
    Json Definition(const Json& params);
    Json Symbols(const Json& params);
    Json CodeActions(const Json& params);
    Json Execute(const Json& params);

    bool SetVersions(const Json& value);
    void Check(const std::string& uri, const Document& document);
    const Document& Opened(const Json& params);
    std::size_t OffsetIn(const Document& document, const Json& position) const;
    Json RangeIn(const Document& document, ulp::Range range) const;
    void Log(std::string_view line) const;

    ServerOptions options_;
    Dispatcher dispatcher_;
    Encoding encoding_ = Encoding::Utf16;
    bool snippets_ = false;
    bool actionLiterals_ = false;
    bool plainHover_ = false;
    bool plainDocumentation_ = false;
    bool initialized_ = false;
    bool shutdown_ = false;
    bool ended_ = false;
    OpenDocuments documents_;
};

} // namespace tervain::lsp

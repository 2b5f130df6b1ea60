/*
 * Answers a language client in JSON: the request handlers look up the open document, put the
 * question to its Reading and turn the offsets in the answer back into client positions. Receive
 * feeds a message body to the dispatcher, whose handlers Wire registers; Gate demands that
 * initialize comes first and lets only exit through after shutdown. Initialize stores what the
 * client can handle, and later replies are shaped by those flags. Edits are only stored on
 * arrival; Settle or the next question about the document has it read again, and Check publishes
 * its diagnostics.
 */
#include "Server.h"

#include "Convert.h"
#include "VersionSettings.h"

#include <algorithm>
#include <tuple>

namespace tervain::lsp {
namespace {

// Pads the index so that comparing the keys as text gives the numeric order: 9 becomes "000009"
// and sorts before "000010", where "9" would sort after "10". An index of six digits or more is
// left as it is.
std::string SortKey(std::size_t index)
{
    std::string key = std::to_string(index);
    return std::string(key.size() < 6 ? 6 - key.size() : 0, '0') + key;
}

} // namespace

std::optional<VersionFilter> VersionsSetting(std::string_view value)
{
    return FilterOfEditorValue(value);
}

Server::Server(ServerOptions options, Dispatcher::Sender send)
    : options_(std::move(options)), dispatcher_(std::move(send))
{
    Wire();
}

// Registers the handlers. The stored lambdas capture this, so the server must stay at the same
// address for as long as its dispatcher can call them. The two helpers wrap a member function
// pointer in such a lambda, copying the pointer because the lambda outlives this method.
void Server::Wire()
{
    dispatcher_.SetGate([this](std::string_view method) { return Gate(method); });
    dispatcher_.SetLog([this](std::string_view line) { Log(line); });
    const auto request = [this](const char* method, Json (Server::*handler)(const Json&)) {
        dispatcher_.OnRequest(method, [this, handler](const Json& params) { return (this->*handler)(params); });
    };
    const auto notification = [this](const char* method, void (Server::*handler)(const Json&)) {
        dispatcher_.OnNotification(method, [this, handler](const Json& params) { (this->*handler)(params); });
    };
    request("initialize", &Server::Initialize);
    // shutdown only notes the state and replies null; the session runs on until exit or the end of
    // input, and ExitCode then depends on whether shutdown came.
    dispatcher_.OnRequest("shutdown", [this](const Json&) {
        shutdown_ = true;
        return Json();
    });
    dispatcher_.OnNotification("initialized", [](const Json&) {});
    dispatcher_.OnNotification("exit", [this](const Json&) { ended_ = true; });
    notification("textDocument/didOpen", &Server::Open);
    notification("textDocument/didChange", &Server::Change);
    notification("textDocument/didClose", &Server::Close);
    notification("workspace/didChangeConfiguration", &Server::Configure);
    request("textDocument/completion", &Server::Complete);
    request("textDocument/hover", &Server::HoverOver);
    request("textDocument/definition", &Server::Definition);
    request("textDocument/documentSymbol", &Server::Symbols);
    request("textDocument/codeAction", &Server::CodeActions);
    request("workspace/executeCommand", &Server::Execute);
}

// Returns the error a method is to be refused with, or nothing when it may run. The order of the
// tests matters: exit passes in any state, so a client can end the server even before initialize,
// and a second initialize is refused as such even after shutdown.
std::optional<Error> Server::Gate(std::string_view method) const
{
    if (method == "exit")
        return std::nullopt;
    if (!initialized_ && method != "initialize")
        return Error{ErrorCode::ServerNotInitialized, "initialize comes first"};
    if (initialized_ && method == "initialize")
        return Error{ErrorCode::InvalidRequest, "initialize came already"};
    if (shutdown_)
        return Error{ErrorCode::InvalidRequest, "the server is shutting down"};
    return std::nullopt;
}

void Server::Receive(std::string body)
{
    dispatcher_.Receive(std::move(body));
}

void Server::Refuse(const std::string& problem, bool tooLarge)
{
    Log("refused " + problem);
    // A message over the limit was framed correctly, so it is an invalid request; broken headers
    // count as a parse error.
    dispatcher_.Refuse({tooLarge ? ErrorCode::InvalidRequest : ErrorCode::ParseError, problem});
}

void Server::Log(std::string_view line) const
{
    if (options_.Log)
        options_.Log(line);
}

// Changes the filter only for a value VersionsSetting accepts. Anything else, a value that is not
// a string included, keeps the old filter, goes to the log and to the client as a warning, and
// returns false so that Configure does not read the documents again.
bool Server::SetVersions(const Json& value)
{
    const std::optional<VersionFilter> filter =
        value.is_string() ? VersionsSetting(value.get_ref<const std::string&>()) : std::nullopt;
    if (filter) {
        options_.Filter = *filter;
        return true;
    }
    const std::string problem =
        "Tervain: the setting versions is \"3\", \"4\" or \"both\", not " + Serialized(value) + "; it stays " +
        (options_.Filter.Eagle3Only ? "\"3\"" : options_.Filter.Eagle4Only ? "\"4\"" : "\"both\"");
    Log(problem);
    dispatcher_.Notify("window/showMessage", {{"type", MessageWarning}, {"message", problem}});
    return false;
}

Json Server::Initialize(const Json& params)
{
    if (!params.is_object())
        throw Error{ErrorCode::InvalidParams, "initialize takes an object"};
    // UTF-8 positions equal the buffer's own byte counts, so they are taken when offered;
    // otherwise the protocol's default of UTF-16 stands. The choice must be settled before a
    // document opens, since each buffer is built with it.
    if (const Json* offered = Find(params, {"capabilities", "general", "positionEncodings"});
        offered && offered->is_array() && std::find(offered->begin(), offered->end(), "utf-8") != offered->end())
        encoding_ = Encoding::Utf8;
    if (const Json* snippets = Find(params, {"capabilities", "textDocument", "completion", "completionItem",
                                             "snippetSupport"}))
        snippets_ = snippets->is_boolean() && snippets->get<bool>();
    // Without it a client takes commands only, as the protocol's first
    // code actions were.
    if (const Json* literals = Find(params, {"capabilities", "textDocument", "codeAction", "codeActionLiteralSupport"}))
        actionLiterals_ = literals->is_object();
    plainHover_ = PrefersPlainText(Find(params, {"capabilities", "textDocument", "hover", "contentFormat"}));
    plainDocumentation_ = PrefersPlainText(
        Find(params, {"capabilities", "textDocument", "completion", "completionItem", "documentationFormat"}));
    if (const Json* versions = Find(params, {"initializationOptions", "versions"}))
        SetVersions(*versions);
    // Set only at the end: if something above throws, Gate still lets the client send initialize
    // again.
    initialized_ = true;
    return {
        {"capabilities",
         {
             {"positionEncoding", encoding_ == Encoding::Utf8 ? "utf-8" : "utf-16"},
             {"textDocumentSync", {{"openClose", true}, {"change", IncrementalSync}}},
             {"completionProvider", {{"triggerCharacters", {"."}}, {"resolveProvider", false}}},
             {"hoverProvider", true},
             {"definitionProvider", true},
             {"documentSymbolProvider", true},
             {"codeActionProvider", true},
             {"executeCommandProvider", {{"commands", {ShowCommand}}}},
         }},
        {"serverInfo", {{"name", "tervain"}, {"version", options_.Version}}},
    };
}

// Publishes the whole list for the document, which replaces the one the client had, so an empty
// array clears old marks. The version lets the client match the list to its own text. Ranges are
// worked out in the document's buffer, which must therefore hold the same text as Reading when
// this is called.
void Server::Check(const std::string& uri, const Document& document)
{
    Json diagnostics = Json::array();
    // A name being typed is no problem yet where it is typed.
    const std::vector<ulp::Diagnostic> problems = document.EditedAt
                                                      ? document.Reading.Diagnostics(*document.EditedAt)
                                                      : document.Reading.Diagnostics();
    for (const ulp::Diagnostic& diagnostic : problems) {
        diagnostics.push_back({
            {"range", RangeIn(document, diagnostic.Span)},
            {"severity", diagnostic.Level == ulp::Severity::Error ? 1 : 2},
            {"source", "tervain"},
            {"message", diagnostic.Message},
        });
    }
    dispatcher_.Notify("textDocument/publishDiagnostics",
                       {{"uri", uri}, {"version", document.Version}, {"diagnostics", std::move(diagnostics)}});
}

void Server::Open(const Json& params)
{
    const Json& item = params.at("textDocument");
    const std::string& uri = item.at("uri").get_ref<const std::string&>();
    const std::int64_t version = VersionFrom(item);
    Check(uri, documents_.Open(uri, item.at("text").get<std::string>(), version, encoding_, options_.Filter));
}

void Server::Change(const Json& params)
{
    const Json& item = params.at("textDocument");
    const std::string& uri = item.at("uri").get_ref<const std::string&>();
    if (!documents_.Find(uri)) {
        Log("a change to a document never opened: " + uri);
        return;
    }
    // All of it is read before any of it is applied: a change that cannot
    // be applied leaves the text, its version and its diagnostics as they
    // were, for the client to notice the next answers fit no longer.
    const std::int64_t version = VersionFrom(item);
    std::vector<TextChange> changes;
    for (const Json& change : params.at("contentChanges")) {
        TextChange read{std::nullopt, change.at("text").get<std::string>()};
        if (const auto range = change.find("range"); range != change.end()) {
            const Position start = PositionFrom(range->at("start"));
            const Position end = PositionFrom(range->at("end"));
            // Taken the other way round, such a range would replace text
            // the client never meant to.
            if (std::tie(end.Line, end.Character) < std::tie(start.Line, start.Character))
                throw Error{ErrorCode::InvalidParams, "a range whose end comes before its start"};
            read.Range.emplace(start, end);
        }
        changes.push_back(std::move(read));
    }
    // Nothing is read or published here: Settle does that when the input pauses, or Opened when a
    // request needs the document sooner.
    documents_.Change(uri, version, changes);
}

void Server::Close(const Json& params)
{
    const std::string& uri = params.at("textDocument").at("uri").get_ref<const std::string&>();
    // The empty list takes the closed document's problems off the client's display; for a document
    // that was not open nothing is sent.
    if (documents_.Close(uri))
        dispatcher_.Notify("textDocument/publishDiagnostics", {{"uri", uri}, {"diagnostics", Json::array()}});
}

void Server::Configure(const Json& params)
{
    const Json* versions = Find(params, {"settings", "versions"});
    if (!versions)
        versions = Find(params, {"settings", "tervain", "versions"});
    if (!versions || !SetVersions(*versions))
        return;
    // The filter is part of how a program is read, so every open document is read again, whether
    // or not its text changed; edits still waiting to be read are covered by this too.
    documents_.ReadAllAgain(options_.Filter,
                            [this](const std::string& uri, const Document& document) { Check(uri, document); });
}

void Server::Settle()
{
    documents_.ReadAllChanged([this](const std::string& uri, const Document& document) { Check(uri, document); });
}

// Finds the document a request names, bringing its reading up to date first. The reference points
// into documents_ and is good until that document is closed or opened anew, which no request
// handler here does.
const Document& Server::Opened(const Json& params)
{
    const std::string& uri = params.at("textDocument").at("uri").get_ref<const std::string&>();
    // Asked about, a changed text is read first, with all the changes that
    // came before the question, and its diagnostics go out before the answer.
    documents_.ReadIfChanged(uri, [this](const std::string& changed, const Document& document) { Check(changed, document); });
    const Document* document = documents_.Find(uri);
    if (!document)
        throw Error{ErrorCode::InvalidParams, "the document was never opened: " + uri};
    return *document;
}

std::size_t Server::OffsetIn(const Document& document, const Json& position) const
{
    return document.Buffer.OffsetOf(PositionFrom(position));
}

Json Server::RangeIn(const Document& document, ulp::Range range) const
{
    return RangeJson(document.Buffer, range);
}

// Turns the completions at the cursor into protocol items. SortKey makes the client keep the order
// the reading gave them instead of sorting by label. isIncomplete is false, so the client may
// narrow the list itself while the user types on.
Json Server::Complete(const Json& params)
{
    const Document& document = Opened(params);
    const std::vector<ulp::Completion> completions =
        document.Reading.CompleteAt(OffsetIn(document, params.at("position")));
    Json items = Json::array();
    for (std::size_t i = 0; i < completions.size(); ++i) {
        const ulp::Completion& completion = completions[i];
        // A snippet goes out only when the client can expand one and the completion has one.
        // insertTextFormat and newText must follow the same choice, or placeholders would end up
        // in the text as they stand.
        const bool snippet = snippets_ && !completion.Snippet.empty();
        items.push_back({
            {"label", completion.Label},
            {"kind", CompletionKind(completion.Kind)},
            {"detail", completion.Detail},
            {"documentation", Markup(completion.Documentation, plainDocumentation_)},
            {"sortText", SortKey(i)},
            {"insertTextFormat", snippet ? Snippet : PlainText},
            {"textEdit",
             {{"range", RangeIn(document, completion.Replace)},
              {"newText", snippet ? completion.Snippet : completion.InsertText}}},
        });
    }
    return {{"isIncomplete", false}, {"items", std::move(items)}};
}

Json Server::HoverOver(const Json& params)
{
    const Document& document = Opened(params);
    const std::optional<ulp::Hover> hover = document.Reading.HoverAt(OffsetIn(document, params.at("position")));
    if (!hover)
        return nullptr;
    return {{"contents", Markup(hover->Markdown, plainHover_)}, {"range", RangeIn(document, hover->Span)}};
}

Json Server::Definition(const Json& params)
{
    const Document& document = Opened(params);
    const std::optional<ulp::Range> binding =
        document.Reading.DefinitionAt(OffsetIn(document, params.at("position")));
    if (!binding)
        return nullptr;
    // The definition lies in the same document, so the request's own uri is sent back.
    return {{"uri", params.at("textDocument").at("uri")}, {"range", RangeIn(document, *binding)}};
}

Json Server::Symbols(const Json& params)
{
    const Document& document = Opened(params);
    // A std::function because the lambda calls itself for the children and needs a name to do so;
    // it captures by reference, as it runs only within this call. A symbol without children gets
    // an empty array.
    const std::function<Json(const std::vector<ulp::Symbol>&)> outline = [&](const std::vector<ulp::Symbol>& symbols) {
        Json list = Json::array();
        for (const ulp::Symbol& symbol : symbols) {
            list.push_back({
                {"name", symbol.Name},
                {"detail", symbol.Detail},
                {"kind", symbol.Function ? SymbolFunction : SymbolVariable},
                {"range", RangeIn(document, symbol.Span)},
                {"selectionRange", RangeIn(document, symbol.Selection)},
                {"children", outline(symbol.Children)},
            });
        }
        return list;
    };
    return outline(document.Reading.Symbols());
}

Json Server::CodeActions(const Json& params)
{
    const Document& document = Opened(params);
    const Json& range = params.at("range");
    const std::size_t begin = OffsetIn(document, range.at("start"));
    const std::size_t end = OffsetIn(document, range.at("end"));
    Json actions = Json::array();
    for (const ulp::MemberAt& member : document.Reading.MembersIn({std::min(begin, end), std::max(begin, end)})) {
        // A path, or for a member with no single path the query listing its places.
        const std::string& shown = member.Shown();
        const std::string title = "Show " + shown + " in Tervain";
        Json command = {{"title", title}, {"command", ShowCommand}, {"arguments", {shown}}};
        // A client that takes literals gets an action wrapping the command, any other the bare
        // command. Both carry the one string argument that Execute insists on.
        actions.push_back(actionLiterals_ ? Json{{"title", title}, {"command", std::move(command)}} : std::move(command));
    }
    return actions;
}

Json Server::Execute(const Json& params)
{
    const std::string& command = params.at("command").get_ref<const std::string&>();
    if (command != ShowCommand)
        throw Error{ErrorCode::InvalidParams, "no command " + command};
    const Json& arguments = params.at("arguments");
    if (!arguments.is_array() || arguments.size() != 1 || !arguments[0].is_string())
        throw Error{ErrorCode::InvalidParams, command + " takes one path"};
    if (!options_.Show)
        throw Error{ErrorCode::RequestFailed, "this server cannot show paths"};
    // An empty string from Show means success; otherwise its text is the reason and goes into the
    // error for the client.
    if (const std::string problem = options_.Show(arguments[0].get<std::string>(), options_.Filter);
        !problem.empty())
        throw Error{ErrorCode::RequestFailed, "Tervain could not show it: " + problem};
    return nullptr;
}

} // namespace tervain::lsp

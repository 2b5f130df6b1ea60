/*
 * Takes one JSON-RPC message at a time from raw text to a handler and sends back the answer.
 * Receive has Validated parse and check the body, then the presence of an id decides between
 * CallRequest, which replies with a result or an error, and CallNotification, which at most logs.
 * The gate is asked on each call, so its answer may change as the session goes on. Handlers have
 * to be registered before their messages arrive, or a request is answered as unknown and a
 * notification dropped.
 */
#include "Dispatcher.h"

#include "TextRepair.h"

namespace tervain::lsp {
namespace {

constexpr int DeepestNesting = 64;

bool IsId(const Json& id)
{
    return id.is_string() || id.is_number_integer();
}

} // namespace

Dispatcher::Dispatcher(Sender send) : send_(std::move(send)) {}

void Dispatcher::OnRequest(std::string method, RequestHandler handler)
{
    // Registering a name again replaces its earlier handler.
    requests_[std::move(method)] = std::move(handler);
}

void Dispatcher::OnNotification(std::string method, NotificationHandler handler)
{
    notifications_[std::move(method)] = std::move(handler);
}

void Dispatcher::SetGate(Gate gate)
{
    gate_ = std::move(gate);
}

void Dispatcher::SetLog(Logger log)
{
    log_ = std::move(log);
}

void Dispatcher::Log(const std::string& line) const
{
    // Calling an empty std::function throws, so without a logger the line is dropped.
    if (log_)
        log_(line);
}

void Dispatcher::Reply(const Json& id, const Error& error)
{
    send_({{"jsonrpc", "2.0"}, {"id", id}, {"error", {{"code", error.Code}, {"message", error.Message}}}});
}

void Dispatcher::Refuse(const Error& error)
{
    // The null id tells the client that the error belongs to no request that could be identified.
    Reply(nullptr, error);
}

void Dispatcher::Notify(std::string_view method, Json params)
{
    send_({{"jsonrpc", "2.0"}, {"method", method}, {"params", std::move(params)}});
}

void Dispatcher::Receive(std::string body)
{
    std::optional<Call> call = Validated(body);
    // Swapping with an empty string gives the buffer back before the handler runs, where clear()
    // may keep the capacity. The call owns its strings and JSON, so nothing still points into
    // body.
    std::string().swap(body);
    if (!call)
        return;
    if (call->Id)
        CallRequest(*call);
    else
        CallNotification(*call);
}

std::optional<Dispatcher::Call> Dispatcher::Validated(std::string_view body)
{
    // No message of the protocol nests deeply; what does is never kept, so
    // that nothing taking a value apart recurses without end.
    bool tooDeep = false;
    // Returning false discards only the value at hand and parsing goes on, so the flag is what
    // remembers that the message is incomplete.
    const Json::parser_callback_t shallow = [&tooDeep](int depth, Json::parse_event_t, Json&) {
        if (depth <= DeepestNesting)
            return true;
        tooDeep = true;
        return false;
    };
    // This must stay alive through the parse, which may read from it by view.
    const std::optional<std::string> repaired = Repaired(body);
    // The last argument turns exceptions off: bad JSON comes back as a discarded value.
    Json message = Json::parse(repaired ? std::string_view(*repaired) : body, shallow, false);
    if (message.is_discarded()) {
        Refuse({ErrorCode::ParseError, "the message is not JSON"});
        return std::nullopt;
    }
    if (tooDeep) {
        Refuse({ErrorCode::InvalidRequest, "nested deeper than " + std::to_string(DeepestNesting) + " levels"});
        return std::nullopt;
    }
    if (!message.is_object()) {
        Refuse({ErrorCode::InvalidRequest, "a message is one JSON object"});
        return std::nullopt;
    }
    const auto id = message.find("id");
    // An id of null or 1.5 is present but not usable, which is kept apart from having no id at
    // all.
    const bool hasId = id != message.end() && IsId(*id);
    const auto method = message.find("method");
    if (method == message.end() || !method->is_string()) {
        // A reply to a request this server never sends.
        if (hasId && (message.contains("result") || message.contains("error")))
            return std::nullopt;
        Reply(hasId ? *id : Json(), {ErrorCode::InvalidRequest, "no method"});
        return std::nullopt;
    }
    // Without this check a request with a bad id would run as a notification and its sender would
    // never hear back.
    if (id != message.end() && !hasId) {
        Refuse({ErrorCode::InvalidRequest, "an id is a number or a string"});
        return std::nullopt;
    }
    // The message is local, so its parts are moved out rather than copied, which matters for large
    // parameters. Moving a member's value leaves the object's iterators valid.
    Call call{std::nullopt, std::move(method->get_ref<std::string&>()), Json()};
    if (hasId)
        call.Id = std::move(*id);
    if (const auto params = message.find("params"); params != message.end())
        call.Params = std::move(*params);
    return call;
}

void Dispatcher::CallNotification(const Call& call)
{
    const auto handler = notifications_.find(call.Method);
    // Unknown notifications are ignored, as the protocol asks.
    if (handler == notifications_.end() || (gate_ && gate_(call.Method)))
        return;
    // A failure ends here, in the log, so one bad notification does not stop the messages after
    // it.
    try {
        handler->second(call.Params);
    } catch (const Error& error) {
        Log(call.Method + ": " + error.Message);
    } catch (const std::exception& error) {
        Log(call.Method + ": " + error.what());
    }
}

void Dispatcher::CallRequest(const Call& call)
{
    const Json& id = *call.Id;
    // The gate comes before the lookup result, so a method that is both refused and unknown gets
    // the gate's error, not MethodNotFound.
    std::optional<Error> refused = gate_ ? gate_(call.Method) : std::nullopt;
    const auto handler = requests_.find(call.Method);
    if (!refused && handler == requests_.end())
        refused = Error{ErrorCode::MethodNotFound, call.Method};
    if (refused) {
        Reply(id, *refused);
        return;
    }
    // The order of the catches matters: Json::exception derives from std::exception, and listed
    // later it would be reported as an internal error instead of wrong parameters.
    try {
        Json result = handler->second(call.Params);
        send_({{"jsonrpc", "2.0"}, {"id", id}, {"result", std::move(result)}});
    } catch (const Error& error) {
        Reply(id, error);
    } catch (const Json::exception& error) {
        Reply(id, WrongParams(error));
    } catch (const std::exception& error) {
        // Whatever went wrong inside, the server answers and goes on.
        Log(call.Method + ": " + error.what());
        Reply(id, {ErrorCode::InternalError, error.what()});
    }
}

} // namespace tervain::lsp

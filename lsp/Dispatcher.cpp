#include "Dispatcher.h"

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
    if (log_)
        log_(line);
}

void Dispatcher::Reply(const Json& id, const Error& error)
{
    send_({{"jsonrpc", "2.0"}, {"id", id}, {"error", {{"code", error.Code}, {"message", error.Message}}}});
}

void Dispatcher::Refuse(const Error& error)
{
    Reply(nullptr, error);
}

void Dispatcher::Notify(std::string_view method, Json params)
{
    send_({{"jsonrpc", "2.0"}, {"method", method}, {"params", std::move(params)}});
}

void Dispatcher::Receive(std::string_view body)
{
    // No message of the protocol nests deeply; what does is never kept, so
    // that nothing taking a value apart recurses without end.
    bool tooDeep = false;
    const Json::parser_callback_t shallow = [&tooDeep](int depth, Json::parse_event_t, Json&) {
        if (depth <= DeepestNesting)
            return true;
        tooDeep = true;
        return false;
    };
    Json message = Json::parse(body, shallow, false);
    if (message.is_discarded()) {
        Refuse({ErrorCode::ParseError, "the message is not JSON"});
        return;
    }
    if (tooDeep) {
        Refuse({ErrorCode::InvalidRequest, "nested deeper than " + std::to_string(DeepestNesting) + " levels"});
        return;
    }
    if (!message.is_object()) {
        Refuse({ErrorCode::InvalidRequest, "a message is one JSON object"});
        return;
    }
    const auto id = message.find("id");
    const bool hasId = id != message.end() && IsId(*id);
    const auto method = message.find("method");
    if (method == message.end() || !method->is_string()) {
        // A reply to a request this server never sends.
        if (hasId && (message.contains("result") || message.contains("error")))
            return;
        Reply(hasId ? *id : Json(), {ErrorCode::InvalidRequest, "no method"});
        return;
    }
    if (id != message.end() && !hasId) {
        Refuse({ErrorCode::InvalidRequest, "an id is a number or a string"});
        return;
    }
    const std::string& name = method->get_ref<const std::string&>();
    static const Json none;
    const auto given = message.find("params");
    const Json& params = given != message.end() ? *given : none;
    std::optional<Error> refused = gate_ ? gate_(name) : std::nullopt;

    if (!hasId) {
        const auto handler = notifications_.find(name);
        if (refused || handler == notifications_.end())
            return; // unknown notifications are ignored, as the protocol asks
        try {
            handler->second(params);
        } catch (const Error& error) {
            Log(name + ": " + error.Message);
        } catch (const std::exception& error) {
            Log(name + ": " + error.what());
        }
        return;
    }
    const auto handler = requests_.find(name);
    if (!refused && handler == requests_.end())
        refused = Error{ErrorCode::MethodNotFound, name};
    if (refused) {
        Reply(*id, *refused);
        return;
    }
    try {
        Json result = handler->second(params);
        send_({{"jsonrpc", "2.0"}, {"id", *id}, {"result", std::move(result)}});
    } catch (const Error& error) {
        Reply(*id, error);
    } catch (const Json::exception& error) {
        Reply(*id, WrongParams(error));
    } catch (const std::exception& error) {
        // Whatever went wrong inside, the server answers and goes on.
        Log(name + ": " + error.what());
        Reply(*id, {ErrorCode::InternalError, error.what()});
    }
}

} // namespace tervain::lsp

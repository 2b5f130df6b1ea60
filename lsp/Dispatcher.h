#pragma once

// JSON-RPC dispatch from method names to handlers. It knows nothing of how
// messages travel: bodies come in through Receive, replies and anything else
// the server says go out through the sender it was made with.

#include "Convert.h"
#include "Json.h"

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace tervain::lsp {

class Dispatcher {
public:
    using Sender = std::function<void(const Json& message)>;
    using RequestHandler = std::function<Json(const Json& params)>;
    using NotificationHandler = std::function<void(const Json& params)>;
    // Decides before any handler runs whether a method may run now; a
    // request it refuses gets the error, a notification is dropped.
    using Gate = std::function<std::optional<Error>(std::string_view method)>;
    // Where a notification that failed is told, as it has no reply.
    using Logger = std::function<void(std::string_view line)>;

    explicit Dispatcher(Sender send);

    void OnRequest(std::string method, RequestHandler handler);
    void OnNotification(std::string method, NotificationHandler handler);
    void SetGate(Gate gate);
    void SetLog(Logger log);

    // One message body, as the framing delivered it; it is let go of once
    // read, so that a large document is not held twice while it is opened.
    void Receive(std::string body);
    // Answers a message that could not be read at all.
    void Refuse(const Error& error);
    // A notification from the server.
    void Notify(std::string_view method, Json params);

private:
    // A message that is a request or a notification.
    struct Call {
        std::optional<Json> Id; // none for a notification
        std::string Method;
        Json Params;
    };

    // Answers what is no call itself.
    std::optional<Call> Validated(std::string_view body);
    void CallNotification(const Call& call);
    void CallRequest(const Call& call);
    void Reply(const Json& id, const Error& error);
    void Log(const std::string& line) const;

    Sender send_;
    std::map<std::string, RequestHandler, std::less<>> requests_;
    std::map<std::string, NotificationHandler, std::less<>> notifications_;
    Gate gate_;
    Logger log_;
};

} // namespace tervain::lsp

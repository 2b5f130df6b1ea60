#pragma once

// The window's side of the hand-over, without the event loop: it claims the
// place, accepts clients, reads their lines and answers each. The window
// watches the file descriptors and calls in when one is ready.
//
// Whatever a client can make it hold is bounded: so many clients at once,
// each for so long and with so many bytes unread. Anyone beyond that is told
// the window is busy, so a caller tries again rather than waiting for
// nothing.

#include "Fd.h"
#include "Place.h"
#include "Request.h"

#include <chrono>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace tervain {

class RequestServer {
public:
    using Clock = std::chrono::steady_clock;
    // Takes a request the window now has; it was answered before this.
    using Take = std::function<void(Request)>;

    struct Limits {
        std::size_t Clients = 16;
        // A caller sends its request at once; much less than its own wait,
        // so that those who only hold a place give it up in time for it.
        std::chrono::milliseconds Patience{500};
    };

    enum class Claim {
        Serving,    // the place is ours
        Held,       // another window serves it (or is about to)
        NotASocket, // something else holds the socket's name
        Failed,     // the socket could not be made
    };

    RequestServer() : RequestServer(Limits{}) {}
    explicit RequestServer(Limits limits) : limits_(limits) {}
    // Leaves the place to the next window: the socket goes, then the lock.
    ~RequestServer();
    RequestServer(const RequestServer&) = delete;
    RequestServer& operator=(const RequestServer&) = delete;

    // Takes the place when no window serves it, removing a socket that a
    // window which was killed left behind.
    Claim TryClaim(const SocketPlace& place);
    bool Serving() const { return static_cast<bool>(listening_); }
    // Whether the socket's name is gone while serving (a cleaner of /tmp may
    // remove it while the window runs); anything else found there is left
    // alone.
    bool NameGone() const;
    // Binds the name again; the listening descriptor changes, so the caller
    // stops watching the old one first.
    void KeepName();
    int ListeningFd() const { return listening_.Get(); }

    // Accepts those waiting to connect (up to a batch, so a flood cannot keep
    // the window from its other work), answering and taking the request of
    // each that has sent it already; returns the new clients to watch.
    // Someone of another user is shut out at once, anyone beyond the limit
    // told the window is busy.
    std::vector<int> Accept(const Take& take, Clock::time_point now = Clock::now());

    // Reads what a client has sent, and answers and takes its request once
    // its line is whole: one request per connection. False: the client is
    // done (answered, left, sent something else or too much) and must be
    // closed.
    bool Read(int client, const Take& take);
    // Closes a client; the caller stops watching it first.
    void Close(int client);

    // Clients whose time is up, to be closed; and when the next one's is.
    std::vector<int> Expired(Clock::time_point now = Clock::now()) const;
    std::optional<Clock::time_point> NextExpiry() const;
    std::size_t ClientCount() const { return clients_.size(); }

private:
    struct Client {
        Fd Socket;
        Clock::time_point Deadline;
        std::string Received;
    };

    bool ReadFrom(Client& client, std::vector<Request>& taken);

    Limits limits_;
    Fd lock_;
    Fd listening_;
    std::string socketPath_;
    std::map<int, Client> clients_;
};

} // namespace tervain

#include "RequestServer.h"

#include "Socket.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace tervain {
namespace {

// Connections accepted per call, and bytes read from one client per call:
// a flood is served in turns with the window's own work.
constexpr int AcceptBatch = 64;
constexpr std::size_t ReadBatch = MaxRequestBytes + 1;

// A socket listening at path, or none.
Fd Listening(const std::string& path)
{
    Fd listening(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    const sockaddr_un address = AddressOf(path);
    if (!listening || ::bind(listening.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
        return {};
    if (::listen(listening.Get(), 64) != 0) {
        ::unlink(path.c_str());
        return {};
    }
    return listening;
}

bool Send(int socket, std::string_view answer)
{
    // A caller that has given up (or stopped reading) is not waited for.
    return ::send(socket, answer.data(), answer.size(), MSG_NOSIGNAL | MSG_DONTWAIT) ==
           static_cast<ssize_t>(answer.size());
}

} // namespace

RequestServer::~RequestServer()
{
    clients_.clear();
    if (listening_) {
        ::unlink(socketPath_.c_str());
        listening_.Close();
    }
    lock_.Close();
}

RequestServer::Claim RequestServer::TryClaim(const SocketPlace& place)
{
    if (Serving())
        return Claim::Serving;
    bool held = false;
    Fd lock = TakeLock(place.Lock, held);
    if (!lock)
        return held ? Claim::Held : Claim::Failed;
    struct stat status {};
    if (::lstat(place.Socket.c_str(), &status) == 0) {
        if (!S_ISSOCK(status.st_mode))
            return Claim::NotASocket;
        // The lock is ours, so the window that made this socket is gone.
        ::unlink(place.Socket.c_str());
    }
    Fd listening = Listening(place.Socket);
    if (!listening)
        return Claim::Failed;
    lock_ = std::move(lock);
    listening_ = std::move(listening);
    socketPath_ = place.Socket;
    return Claim::Serving;
}

bool RequestServer::NameGone() const
{
    struct stat status {};
    return Serving() && ::lstat(socketPath_.c_str(), &status) != 0 && errno == ENOENT;
}

void RequestServer::KeepName()
{
    if (!NameGone())
        return;
    // The lock is still ours, so no other window can have the name.
    if (Fd listening = Listening(socketPath_))
        listening_ = std::move(listening);
}

std::vector<int> RequestServer::Accept(const Take& take, Clock::time_point now)
{
    std::vector<int> added;
    std::vector<Request> taken;
    for (int i = 0; i < AcceptBatch && listening_; ++i) {
        Fd socket(::accept4(listening_.Get(), nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK));
        if (!socket) {
            if (errno == EINTR || errno == ECONNABORTED)
                continue;
            break;
        }
        if (!PeerIsThisUser(socket.Get()))
            continue;
        Client client{std::move(socket), now + limits_.Patience, {}};
        // A caller sends its request as it connects, so it is usually here
        // already: served at once, it needs no place among the clients, and
        // those that only hold places cannot keep it out.
        if (!ReadFrom(client, taken))
            continue;
        if (clients_.size() >= limits_.Clients) {
            Send(client.Socket.Get(), AnswerBusy);
            continue;
        }
        const int fd = client.Socket.Get();
        clients_.emplace(fd, std::move(client));
        added.push_back(fd);
    }
    for (Request& request : taken)
        take(std::move(request));
    return added;
}

bool RequestServer::Read(int fd, const Take& take)
{
    const auto found = clients_.find(fd);
    if (found == clients_.end())
        return false;
    // Taken once the reading is done, so that taking it (which may do
    // anything in the window) cannot pull this client away underneath.
    std::vector<Request> taken;
    const bool open = ReadFrom(found->second, taken);
    for (Request& request : taken)
        take(std::move(request));
    return open;
}

// One request per connection: the first line is answered and taken, and
// the client is done; what it sent after it is never read. So a client
// costs the window one request however much it writes.
bool RequestServer::ReadFrom(Client& client, std::vector<Request>& taken)
{
    const int fd = client.Socket.Get();
    std::string& received = client.Received;
    for (std::size_t read = 0; read < ReadBatch;) {
        char chunk[4096];
        const ssize_t got = ::recv(fd, chunk, sizeof chunk, 0);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0) {
            // Nothing more for now, or it left.
            return got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
        }
        read += static_cast<std::size_t>(got);
        received.append(chunk, static_cast<std::size_t>(got));
        if (const std::size_t end = received.find('\n'); end != std::string::npos) {
            std::optional<Request> request = Decode(std::string_view(received).substr(0, end + 1));
            if (!request)
                Send(fd, AnswerRefused);
            // It is not told, so it has not been taken.
            else if (Send(fd, AnswerTaken))
                taken.push_back(std::move(*request));
            return false;
        }
        if (received.size() > MaxRequestBytes) {
            Send(fd, AnswerRefused);
            return false;
        }
    }
    return true;
}

void RequestServer::Close(int client)
{
    clients_.erase(client);
}

std::vector<int> RequestServer::Expired(Clock::time_point now) const
{
    std::vector<int> expired;
    for (const auto& [fd, client] : clients_) {
        if (client.Deadline <= now)
            expired.push_back(fd);
    }
    return expired;
}

std::optional<RequestServer::Clock::time_point> RequestServer::NextExpiry() const
{
    std::optional<Clock::time_point> next;
    for (const auto& [fd, client] : clients_) {
        if (!next || client.Deadline < *next)
            next = client.Deadline;
    }
    return next;
}

} // namespace tervain

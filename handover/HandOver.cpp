/*
 * Delivers one encoded request over a Unix socket, making a fresh connection for each try until a
 * try settles the matter or time runs out. HandOver fixes a single deadline and passes it down
 * through TryOnce to SendAll and AnswerFrom, so connecting, sending and waiting all draw on the
 * same budget. The sockets never block; Await is where a try sleeps, with poll bounded by what is
 * left of that budget. TryOnce sorts system errors and answers into Try values, of which Again
 * alone leads to another round.
 */
#include "HandOver.h"

#include "Fd.h"
#include "Socket.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>

#include <cerrno>
#include <thread>

namespace tervain {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// Between tries while the window is busy or about to listen.
constexpr milliseconds Pause{20};

// Rounds down and never goes below 0, since poll takes a negative timeout as waiting for ever.
// With 0.6 ms left it gives 0, which makes poll check once and return.
int MillisecondsLeft(Clock::time_point deadline)
{
    const auto left = std::chrono::duration_cast<milliseconds>(deadline - Clock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}

// True also when poll reports an error or a hang-up instead of the event asked for; the send or
// recv that follows then finds out which. A signal restarts the wait with the time recomputed, so
// repeated signals cannot stretch it.
bool Await(int socket, short events, Clock::time_point deadline)
{
    pollfd watched{socket, events, 0};
    for (;;) {
        const int ready = ::poll(&watched, 1, MillisecondsLeft(deadline));
        if (ready > 0)
            return true;
        if (ready == 0 || errno != EINTR)
            return false;
    }
}

bool SendAll(int socket, std::string_view bytes, Clock::time_point deadline)
{
    while (!bytes.empty()) {
        // Without MSG_NOSIGNAL, a window closing the connection early would kill this process with
        // SIGPIPE instead of giving an error. A short send just drops the bytes already gone and
        // goes round.
        const ssize_t sent = ::send(socket, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (sent > 0)
            bytes.remove_prefix(static_cast<std::size_t>(sent));
        else if (sent < 0 && errno == EINTR)
            continue;
        else if (sent < 0 && errno == EAGAIN && Await(socket, POLLOUT, deadline))
            continue;
        else
            return false;
    }
    return true;
}

// The window's one-line answer; empty when it closed the connection or
// said nothing in time.
std::string AnswerFrom(int socket, Clock::time_point deadline)
{
    std::string answer;
    // The size limit ends the loop even if no newline ever comes.
    while (answer.size() < AnswerRefused.size() && !answer.ends_with('\n')) {
        if (!Await(socket, POLLIN, deadline))
            return {};
        char byte = 0;
        const ssize_t got = ::recv(socket, &byte, 1, 0);
        if (got == 0 || (got < 0 && errno != EINTR && errno != EAGAIN))
            return {};
        if (got == 1)
            answer += byte;
    }
    return answer;
}

enum class Try { Taken, Again, NoWindow, Refused, OtherUser, Failed };

Try TryOnce(const std::string& message, const SocketPlace& place, Clock::time_point deadline)
{
    // Non-blocking matters for connect too: a full queue gives EAGAIN at once rather than holding
    // the caller past its deadline.
    const Fd socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    if (!socket)
        return Try::Failed;
    const sockaddr_un address = AddressOf(place.Socket);
    if (::connect(socket.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        // No one listens there: a window that is about to, or none at all
        // (a socket left by one that was killed, or no socket).
        if (errno == ENOENT || errno == ECONNREFUSED)
            return LockIsHeld(place.Lock) ? Try::Again : Try::NoWindow;
        // Its queue of connections is full: it is busy, not gone.
        if (errno == EAGAIN || errno == EINTR)
            return Try::Again;
        return Try::Failed;
    }
    // Checked before the first byte is sent, so another user's process never sees the path.
    if (!PeerIsThisUser(socket.Get()))
        return Try::OtherUser;
    if (!SendAll(socket.Get(), message, deadline))
        return Try::Again;
    const std::string answer = AnswerFrom(socket.Get(), deadline);
    if (answer == AnswerTaken)
        return Try::Taken;
    if (answer == AnswerRefused)
        return Try::Refused;
    // Too many clients at once, or the connection was dropped: try again.
    return Try::Again;
}

} // namespace

HandOverResult HandOver(const Request& request, const SocketPlace& place, milliseconds wait)
{
    const std::optional<std::string> message = Encode(request);
    if (!message)
        return {Handed::Refused, "the path cannot be handed to a window"};
    struct stat status {};
    if (::lstat(place.Socket.c_str(), &status) == 0 && !S_ISSOCK(status.st_mode))
        return {Handed::NotASocket, place.Socket + " is not a socket, so no window can take requests there"};
    const Clock::time_point deadline = Clock::now() + wait;
    for (;;) {
        switch (TryOnce(*message, place, deadline)) {
        case Try::Taken:
            return {Handed::Taken, {}};
        case Try::NoWindow:
            return {Handed::NoWindow, {}};
        case Try::Refused:
            return {Handed::Refused, "the window already open refused the request"};
        case Try::OtherUser:
            return {Handed::OtherUser, place.Socket + " is served by another user: nothing was sent"};
        case Try::Failed:
            return {Handed::NoWindow, {}};
        case Try::Again:
            break;
        }
        // Tested after a try, so even a wait of 0 gets one. With 2000 ms, a try ending at 1979 ms
        // is followed by another, one ending at 1980 ms is not.
        if (Clock::now() + Pause >= deadline) {
            return {Handed::NoAnswer, "the window already open did not take the request within " +
                                          std::to_string(wait.count()) + " ms"};
        }
        std::this_thread::sleep_for(Pause);
    }
}

} // namespace tervain

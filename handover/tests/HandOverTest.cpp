// A caller handing its request to a window serving the place, with the
// window's side driven by poll as the window's event loop drives it; and
// hostile or unlucky callers and windows.

#include "HandOver.h"
#include "LockWatch.h"
#include "RequestServer.h"
#include "Socket.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <functional>
#include <future>
#include <set>
#include <thread>

namespace tervain {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

constexpr VersionFilter Eagle4Only{false, true};
constexpr uid_t Nobody = 65534;

Request To(std::string path)
{
    return {Eagle4Only, std::move(path)};
}

std::string Line(const std::string& path)
{
    return *Encode(To(path));
}

// One window's serving, driven as its event loop would drive it.
struct Window {
    explicit Window(RequestServer::Limits limits = {}) : Server(limits) {}

    RequestServer Server;
    std::vector<std::string> Taken;
    std::set<int> Clients;

    void Once(milliseconds timeout)
    {
        std::vector<pollfd> watched{{Server.ListeningFd(), POLLIN, 0}};
        for (int client : Clients)
            watched.push_back({client, POLLIN, 0});
        ::poll(watched.data(), watched.size(), static_cast<int>(timeout.count()));
        if (watched[0].revents != 0) {
            for (int client : Server.Accept([this](Request request) { Taken.push_back(request.Path); }))
                Clients.insert(client);
        }
        for (std::size_t i = 1; i < watched.size(); ++i) {
            if (watched[i].revents != 0 &&
                !Server.Read(watched[i].fd, [this](Request request) { Taken.push_back(request.Path); }))
                Drop(watched[i].fd);
        }
        for (int client : Server.Expired())
            Drop(client);
    }
    void Drop(int client)
    {
        Clients.erase(client);
        Server.Close(client);
    }
    // Serves until `done`, or for `most` at most.
    void ServeUntil(const std::function<bool()>& done, milliseconds most = 5s)
    {
        for (const auto end = Clock::now() + most; !done() && Clock::now() < end;)
            Once(10ms);
    }
    void ServeFor(milliseconds time)
    {
        ServeUntil([] { return false; }, time);
    }
};

template <typename T>
bool Ready(const std::future<T>& future)
{
    return future.wait_for(0s) == std::future_status::ready;
}

// A caller in a thread of its own, so the window can serve meanwhile.
std::future<HandOverResult> Caller(const std::string& path, const SocketPlace& place, milliseconds wait = HandOverWait)
{
    return std::async(std::launch::async, [=] { return HandOver(To(path), place, wait); });
}

Fd Connected(const std::string& socket)
{
    Fd client(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    const sockaddr_un address = AddressOf(socket);
    if (::connect(client.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
        return {};
    return client;
}

// What the window has answered so far, and whether it has closed.
struct Heard {
    std::string Answers;
    bool Closed = false;
};

Heard Hear(const Fd& client)
{
    Heard heard;
    char chunk[256];
    for (;;) {
        const ssize_t got = ::recv(client.Get(), chunk, sizeof chunk, MSG_DONTWAIT);
        if (got > 0) {
            heard.Answers.append(chunk, static_cast<std::size_t>(got));
            continue;
        }
        heard.Closed = got == 0 || (errno != EAGAIN && errno != EWOULDBLOCK);
        return heard;
    }
}

// What a window that was killed leaves behind: the socket, no one listening.
void LeaveStaleSocket(const std::string& path)
{
    const Fd socket(::socket(AF_UNIX, SOCK_STREAM, 0));
    const sockaddr_un address = AddressOf(path);
    ASSERT_EQ(::bind(socket.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
}

class HandOverTest : public testing::Test {
protected:
    TempFolder folder;
    SocketPlace place{folder / "tervain.socket", folder / "tervain.socket.lock"};
};

TEST_F(HandOverTest, TheCallerIsToldOnceTheWindowHasTheRequest)
{
    Window window;
    ASSERT_EQ(window.Server.TryClaim(place), RequestServer::Claim::Serving);
    auto caller = Caller("B.signals.vias.drill", place);
    window.ServeUntil([&] { return Ready(caller); });
    const HandOverResult result = caller.get();
    EXPECT_EQ(result.How, Handed::Taken);
    EXPECT_EQ(result.Problem, "");
    EXPECT_EQ(window.Taken, std::vector<std::string>{"B.signals.vias.drill"});
}

TEST_F(HandOverTest, WithNoWindowTheCallerKnowsAtOnce)
{
    for (bool stale : {false, true}) {
        if (stale)
            LeaveStaleSocket(place.Socket);
        const auto start = Clock::now();
        EXPECT_EQ(HandOver(To("B.name"), place).How, Handed::NoWindow) << stale;
        EXPECT_LT(Clock::now() - start, 200ms) << stale;
    }
}

TEST_F(HandOverTest, TheNextWindowTakesOverASocketLeftByOneThatWasKilled)
{
    LeaveStaleSocket(place.Socket);
    Window window;
    ASSERT_EQ(window.Server.TryClaim(place), RequestServer::Claim::Serving);
    auto caller = Caller("B.name", place);
    window.ServeUntil([&] { return Ready(caller); });
    EXPECT_EQ(caller.get().How, Handed::Taken);
}

// A cleaner of /tmp removes the socket while the window runs: the window
// binds its name again, and the next caller is served.
TEST_F(HandOverTest, AWindowWhoseSocketWasRemovedBindsItsNameAgain)
{
    Window window;
    ASSERT_EQ(window.Server.TryClaim(place), RequestServer::Claim::Serving);
    EXPECT_FALSE(window.Server.NameGone());
    ASSERT_EQ(::unlink(place.Socket.c_str()), 0);
    EXPECT_TRUE(window.Server.NameGone());
    window.Server.KeepName();
    EXPECT_FALSE(window.Server.NameGone());
    auto caller = Caller("B.name", place);
    window.ServeUntil([&] { return Ready(caller); });
    EXPECT_EQ(caller.get().How, Handed::Taken);
    EXPECT_EQ(window.Taken, std::vector<std::string>{"B.name"});
}

// A FIFO at the lock's name (and no socket) would hold open() for good.
TEST_F(HandOverTest, AFifoAtTheLocksNameIsNoLockAndIsNotWaitedOn)
{
    ASSERT_EQ(::mkfifo(place.Lock.c_str(), 0600), 0);
    const auto start = Clock::now();
    EXPECT_FALSE(LockIsHeld(place.Lock));
    EXPECT_EQ(HandOver(To("B.name"), place).How, Handed::NoWindow);
    Window window;
    EXPECT_EQ(window.Server.TryClaim(place), RequestServer::Claim::Failed);
    EXPECT_LT(Clock::now() - start, 500ms);
}

// Whoever holds the lock is alive: its socket is not taken from it, and a
// caller waits for it to listen (or answer) until its time is up.
TEST_F(HandOverTest, ASocketWhoseWindowHoldsTheLockIsNeverTakenFromIt)
{
    LeaveStaleSocket(place.Socket);
    bool held = false;
    const Fd lock = TakeLock(place.Lock, held);
    ASSERT_TRUE(lock);
    RequestServer other;
    EXPECT_EQ(other.TryClaim(place), RequestServer::Claim::Held);
    struct stat status {};
    EXPECT_EQ(::lstat(place.Socket.c_str(), &status), 0);
    EXPECT_TRUE(S_ISSOCK(status.st_mode));

    const auto start = Clock::now();
    const HandOverResult result = HandOver(To("B.name"), place, 300ms);
    EXPECT_EQ(result.How, Handed::NoAnswer);
    EXPECT_GE(Clock::now() - start, 280ms);
    EXPECT_EQ(result.Problem, "the window already open did not take the request within 300 ms");
}

TEST_F(HandOverTest, ACallerWaitsForAWindowAboutToListen)
{
    bool held = false;
    Fd lock = TakeLock(place.Lock, held);
    ASSERT_TRUE(lock);
    auto caller = Caller("B.name", place);
    std::this_thread::sleep_for(200ms);
    EXPECT_FALSE(Ready(caller));
    lock.Close();
    Window window;
    ASSERT_EQ(window.Server.TryClaim(place), RequestServer::Claim::Serving);
    window.ServeUntil([&] { return Ready(caller); });
    EXPECT_EQ(caller.get().How, Handed::Taken);
    EXPECT_EQ(window.Taken, std::vector<std::string>{"B.name"});
}

// A window that is stopped (or hangs) does not answer: the caller gives up
// in time, and the window, once it goes on, does not take what the caller
// has given up on.
TEST_F(HandOverTest, AWindowThatDoesNotAnswerInTimeDoesNotTakeTheRequestLater)
{
    Window window;
    ASSERT_EQ(window.Server.TryClaim(place), RequestServer::Claim::Serving);
    const auto start = Clock::now();
    const HandOverResult result = HandOver(To("B.name"), place, 300ms);
    EXPECT_EQ(result.How, Handed::NoAnswer);
    EXPECT_LT(Clock::now() - start, 1s);
    window.ServeFor(300ms);
    EXPECT_TRUE(window.Taken.empty());
    EXPECT_EQ(window.Server.ClientCount(), 0U);
}

// A caller's request is there as it is accepted: it is served then, needing
// none of the places the idle clients hold until their time is up.
TEST_F(HandOverTest, ClientsHoldingEveryPlaceDoNotDelayTheCaller)
{
    Window window({2, 300ms});
    ASSERT_EQ(window.Server.TryClaim(place), RequestServer::Claim::Serving);
    const Fd idle1 = Connected(place.Socket), idle2 = Connected(place.Socket);
    window.ServeUntil([&] { return window.Server.ClientCount() == 2; });
    const auto start = Clock::now();
    auto caller = Caller("B.name", place);
    window.ServeUntil([&] { return Ready(caller); });
    EXPECT_EQ(caller.get().How, Handed::Taken);
    EXPECT_LT(Clock::now() - start, 200ms);
    EXPECT_EQ(window.Taken, std::vector<std::string>{"B.name"});
    window.ServeFor(400ms);
    EXPECT_TRUE(Hear(idle1).Closed);
    EXPECT_TRUE(Hear(idle2).Closed);
}

TEST_F(HandOverTest, ABurstOfClientsIsToldTheWindowIsBusyAndNeverHeldBeyondTheLimit)
{
    Window window({4, 300ms});
    ASSERT_EQ(window.Server.TryClaim(place), RequestServer::Claim::Serving);
    std::vector<Fd> burst;
    std::size_t most = 0;
    for (int i = 0; i < 200; ++i) {
        burst.push_back(Connected(place.Socket));
        ASSERT_TRUE(burst.back());
        if (i % 20 == 0)
            window.Once(0ms);
        most = std::max(most, window.Server.ClientCount());
    }
    // Less than the patience of those let in, so none has made room yet.
    window.ServeFor(150ms);
    std::size_t busy = 0;
    for (const Fd& client : burst)
        busy += Hear(client).Answers == AnswerBusy;
    EXPECT_EQ(most, 4U);
    EXPECT_EQ(busy, burst.size() - 4);
    auto caller = Caller("B.name", place);
    window.ServeUntil([&] { return Ready(caller); });
    EXPECT_EQ(caller.get().How, Handed::Taken);
}

// Idle clients that hold every place and come back at once whenever they
// are dropped cannot keep a caller out: it sends its request as it
// connects, and is served then.
TEST_F(HandOverTest, IdleClientsComingBackAtOnceDoNotKeepCallersOut)
{
    Window window({16, 100ms});
    ASSERT_EQ(window.Server.TryClaim(place), RequestServer::Claim::Serving);
    std::atomic<bool> stop = false;
    std::thread idle([&] {
        std::vector<Fd> held(16);
        while (!stop) {
            for (Fd& client : held) {
                if (!client || Hear(client).Closed)
                    client = Connected(place.Socket);
            }
            std::this_thread::sleep_for(1ms);
        }
    });
    int taken = 0;
    for (int i = 0; i < 10; ++i) {
        auto caller = Caller("B.name", place);
        window.ServeUntil([&] { return Ready(caller); });
        taken += caller.get().How == Handed::Taken;
    }
    stop = true;
    idle.join();
    EXPECT_EQ(taken, 10);
}

// What a client sends, and what it hears and the window takes.
struct Sending {
    const char* Name;
    std::vector<std::string> Writes;
    std::string Answers;
    std::vector<std::string> Taken;
    bool Closed;
};

void PrintTo(const Sending& sending, std::ostream* out)
{
    *out << sending.Name;
}

class Clients : public HandOverTest, public testing::WithParamInterface<Sending> {};

TEST_P(Clients, AreAnsweredOnce)
{
    const Sending& sending = GetParam();
    Window window({16, 300ms});
    ASSERT_EQ(window.Server.TryClaim(place), RequestServer::Claim::Serving);
    const Fd client = Connected(place.Socket);
    ASSERT_TRUE(client);
    for (const std::string& bytes : sending.Writes) {
        // A window done with the client after its first request may have
        // closed the connection before a later write.
        [[maybe_unused]] const ssize_t sent = ::send(client.Get(), bytes.data(), bytes.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
        window.ServeFor(50ms);
    }
    window.ServeFor(100ms);
    const Heard heard = Hear(client);
    EXPECT_EQ(heard.Answers, sending.Answers);
    EXPECT_EQ(heard.Closed, sending.Closed);
    EXPECT_EQ(window.Taken, sending.Taken);
    // Each is closed in time, whatever it did.
    window.ServeUntil([&] { return window.Server.ClientCount() == 0; }, 1s);
    EXPECT_EQ(window.Server.ClientCount(), 0U);
}

INSTANTIATE_TEST_SUITE_P(Sendings, Clients, testing::Values(
    Sending{"one request", {Line("B.name")}, "ok\n", {"B.name"}, true},
    Sending{"split across writes", {"tervain-request-1 eagle4-only B.na", "me\n"}, "ok\n", {"B.name"}, true},
    Sending{"split at every byte of the header", {"t", "ervain-request-1 ", "eagle4-only L.layers.color\n"}, "ok\n",
            {"L.layers.color"}, true},
    // One request per connection: whatever follows the first is not read.
    Sending{"two in one write", {Line("L.layers.color") + Line("B.name")}, "ok\n", {"L.layers.color"}, true},
    Sending{"one after another", {Line("L.layers.color"), Line("B.name")}, "ok\n", {"L.layers.color"}, true},
    Sending{"64 KiB of requests", {[] {
                std::string lines;
                while (lines.size() < MaxRequestBytes)
                    lines += Line("B.name");
                return lines;
            }()},
            "ok\n", {"B.name"}, true},
    Sending{"nothing", {}, "", {}, false},
    Sending{"half a request", {"tervain-request-1 eagle4-only B.sig"}, "", {}, false},
    Sending{"garbage", {"GET / HTTP/1.0\r\n\r\n"}, "refused\n", {}, true},
    Sending{"an escape sequence", {"tervain-request-1 eagle4-only \x1b]0;x\x07\n"}, "refused\n", {}, true},
    Sending{"a request, then garbage", {Line("B.name") + "garbage\n" + Line("L.")}, "ok\n", {"B.name"}, true},
    Sending{"too long", {std::string(MaxRequestBytes + 10, 'x')}, "refused\n", {}, true},
    Sending{"too long, in pieces", {std::string(MaxRequestBytes - 5, 'x'), std::string(10, 'x')}, "refused\n",
            {}, true},
    Sending{"too long, then a line", {std::string(MaxRequestBytes + 10, 'x') + "\n"}, "refused\n", {}, true}));

TEST_F(HandOverTest, SomethingElseAtTheSocketsNameIsToldAndLeftAlone)
{
    ASSERT_EQ(::mkdir(place.Socket.c_str(), 0700), 0);
    const HandOverResult result = HandOver(To("B.name"), place);
    EXPECT_EQ(result.How, Handed::NotASocket);
    EXPECT_EQ(result.Problem, place.Socket + " is not a socket, so no window can take requests there");
    RequestServer window;
    EXPECT_EQ(window.TryClaim(place), RequestServer::Claim::NotASocket);
    struct stat status {};
    EXPECT_EQ(::lstat(place.Socket.c_str(), &status), 0);
    EXPECT_TRUE(S_ISDIR(status.st_mode));
}

TEST_F(HandOverTest, ASecondWindowTakesOverWhenTheFirstCloses)
{
    auto first = std::make_unique<Window>();
    ASSERT_EQ(first->Server.TryClaim(place), RequestServer::Claim::Serving);
    Window second;
    ASSERT_EQ(second.Server.TryClaim(place), RequestServer::Claim::Held);
    LockWatch watch(place.Lock);
    ASSERT_TRUE(watch.Watching());
    // A caller testing the lock does not wake the second window.
    EXPECT_FALSE(LockIsHeld(place.Lock + ".none"));
    EXPECT_TRUE(LockIsHeld(place.Lock));
    pollfd watched{watch.FdToWatch(), POLLIN, 0};
    EXPECT_EQ(::poll(&watched, 1, 100), 0);

    first.reset();
    ASSERT_EQ(::poll(&watched, 1, 1000), 1);
    EXPECT_TRUE(watch.LockMayBeFree());
    EXPECT_FALSE(watch.LockMayBeFree());
    EXPECT_FALSE(LockIsHeld(place.Lock));
    ASSERT_EQ(second.Server.TryClaim(place), RequestServer::Claim::Serving);
    auto caller = Caller("B.name", place);
    second.ServeUntil([&] { return Ready(caller); });
    EXPECT_EQ(caller.get().How, Handed::Taken);
}

// Runs `work` as the user nobody in a child process; its exit status.
int AsNobody(const std::function<int()>& work)
{
    const pid_t child = ::fork();
    if (child == 0) {
        const bool changed = ::setgid(Nobody) == 0 && ::setuid(Nobody) == 0;
        ::_exit(changed ? work() : 100);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST_F(HandOverTest, AClientOfAnotherUserIsShutOutUnanswered)
{
    if (::getuid() != 0)
        GTEST_SKIP() << "needs root to run a client as another user";
    Window window;
    ASSERT_EQ(window.Server.TryClaim(place), RequestServer::Claim::Serving);
    // Opened up as a careless setup would: only the check of the peer is left.
    ::chmod(folder.Path().c_str(), 0711);
    ::chmod(place.Socket.c_str(), 0777);
    // Made before the fork: the child of a process with threads allocates nothing.
    const std::string line = Line("B.name");
    std::future<int> intruder = std::async(std::launch::async, [&] {
        return AsNobody([&] {
            const Fd client = Connected(place.Socket);
            if (!client)
                return 2;
            ::send(client.Get(), line.data(), line.size(), MSG_NOSIGNAL);
            char answer[16];
            // Shut out at once: the connection ends with no answer (reset,
            // since the request was left unread).
            const ssize_t got = ::recv(client.Get(), answer, sizeof answer, 0);
            return got == 0 || (got < 0 && errno == ECONNRESET) ? 0 : 3;
        });
    });
    window.ServeUntil([&] { return Ready(intruder); });
    EXPECT_EQ(intruder.get(), 0);
    EXPECT_TRUE(window.Taken.empty());
}

TEST_F(HandOverTest, ASocketOfAnotherUserGetsNothing)
{
    if (::getuid() != 0)
        GTEST_SKIP() << "needs root to run a window as another user";
    ASSERT_EQ(::chown(folder.Path().c_str(), Nobody, Nobody), 0);
    int ready[2], heard[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(heard), 0);
    std::future<int> squatter = std::async(std::launch::async, [&] {
        return AsNobody([&] {
            const Fd listening(::socket(AF_UNIX, SOCK_STREAM, 0));
            const sockaddr_un address = AddressOf(place.Socket);
            if (::bind(listening.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
                ::listen(listening.Get(), 4) != 0)
                return 2;
            ::chmod(place.Socket.c_str(), 0777);
            [[maybe_unused]] ssize_t written = ::write(ready[1], "r", 1);
            const Fd client(::accept(listening.Get(), nullptr, nullptr));
            char bytes[256];
            ssize_t total = 0;
            for (ssize_t got; (got = ::recv(client.Get(), bytes, sizeof bytes, 0)) > 0;)
                total += got;
            written = ::write(heard[1], &total, sizeof total);
            return 0;
        });
    });
    char byte = 0;
    ASSERT_EQ(::read(ready[0], &byte, 1), 1);
    const HandOverResult result = HandOver(To("B.signals.secret_project_name"), place);
    EXPECT_EQ(result.How, Handed::OtherUser);
    EXPECT_EQ(result.Problem, place.Socket + " is served by another user: nothing was sent");
    ssize_t total = -1;
    ASSERT_EQ(::read(heard[0], &total, sizeof total), static_cast<ssize_t>(sizeof total));
    EXPECT_EQ(total, 0);
    EXPECT_EQ(squatter.get(), 0);
    for (int fd : {ready[0], ready[1], heard[0], heard[1]})
        ::close(fd);
}

} // namespace
} // namespace tervain

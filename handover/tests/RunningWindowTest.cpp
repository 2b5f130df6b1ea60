// The one way in for every caller that hands a request over: the place is
// found for the caller's display, and the request goes to the window that
// serves it, or the caller hears there is none.

#include "RequestServer.h"
#include "RunningWindow.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <poll.h>
#include <sys/stat.h>

#include <future>

namespace tervain {
namespace {

using namespace std::chrono_literals;

class RunningWindowTest : public testing::Test {
protected:
    RunningWindowTest() { ::mkdir(runtime.c_str(), 0700); }

    Surroundings Around(const char* display) const { return {runtime.c_str(), display, nullptr, scratch.Path()}; }

    TempFolder scratch;
    std::string runtime = scratch / "runtime";
    Request request{{false, false}, "UL_HOLE.drill"};
};

TEST_F(RunningWindowTest, WithNoWindowThePlaceIsFoundAndNothingHanded)
{
    const RunningWindow running = HandToRunningWindow(request, Around(":5"));
    ASSERT_TRUE(running.Place.Where) << running.Place.Problem;
    EXPECT_EQ(running.Place.Where->Socket, FindPlace(Around(":5")).Where->Socket);
    EXPECT_EQ(running.Handed.How, Handed::NoWindow);
    EXPECT_EQ(running.Handed.Problem, "");
}

TEST_F(RunningWindowTest, WithNoPlaceNothingIsHandedAndThePlaceSaysWhy)
{
    ::chmod(runtime.c_str(), 0755);
    const Surroundings nowhere{runtime.c_str(), ":5", nullptr, scratch / "missing"};
    const RunningWindow running = HandToRunningWindow(request, nowhere);
    EXPECT_FALSE(running.Place.Where);
    EXPECT_NE(running.Place.Problem, "");
    EXPECT_EQ(running.Handed.How, Handed::NoWindow);
}

// The window of the caller's display takes the request whole; one serving
// another display hears nothing of it.
TEST_F(RunningWindowTest, TheWindowOfTheCallersDisplayTakesTheRequest)
{
    RequestServer window;
    ASSERT_EQ(window.TryClaim(*FindPlace(Around(":5")).Where), RequestServer::Claim::Serving);
    std::vector<Request> taken;
    auto caller = std::async(std::launch::async, [&] { return HandToRunningWindow(request, Around(":5.0")); });
    std::vector<int> clients;
    while (caller.wait_for(0s) != std::future_status::ready) {
        pollfd listening{window.ListeningFd(), POLLIN, 0};
        ::poll(&listening, 1, 10);
        if (listening.revents != 0) {
            for (int client : window.Accept([&](Request got) { taken.push_back(got); }))
                clients.push_back(client);
        }
        std::erase_if(clients, [&](int client) {
            if (window.Read(client, [&](Request got) { taken.push_back(got); }))
                return false;
            window.Close(client);
            return true;
        });
    }
    const RunningWindow running = caller.get();
    EXPECT_EQ(running.Handed.How, Handed::Taken);
    ASSERT_EQ(taken.size(), 1U);
    EXPECT_EQ(taken.front(), request);

    const RunningWindow other = HandToRunningWindow(request, Around(":6"));
    EXPECT_EQ(other.Handed.How, Handed::NoWindow);
    EXPECT_EQ(taken.size(), 1U);
}

} // namespace
} // namespace tervain

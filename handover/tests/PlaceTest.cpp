/*
 * Checks which folder FindPlace picks for the socket and its lock, and how it turns the display
 * into a file name. The first half is a table: each Setting builds a runtime folder and a fallback
 * folder on disk, and one parameterized test runs FindPlace on them and compares the folder picked
 * or the problem told. The other tests keep to a private runtime folder and vary the display, to
 * see which displays share a name, which differ and when the path is too long.
 */
#include "Place.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>

namespace tervain {
namespace {

// Owner given to folders that must not be this user's; used as user and group alike.
constexpr uid_t Nobody = 65534;

// The runtime folder handed to the program, and the temporary folder under
// which it would make one of its own, as a test sets them up.
struct Setting {
    const char* Name;
    // Makes the runtime folder under `scratch`; nullptr: unset.
    std::function<std::string(const TempFolder& scratch)> Runtime;
    // Prepares `fallback`, the folder the program would make for itself.
    std::function<void(const std::string& fallback)> Fallback;
    // Where the socket lands: "runtime", "fallback" or "" for nowhere.
    std::string Expected;
    // The problem told, when nowhere, contains this.
    std::string Problem;
    // Giving a folder away with chown takes root, so such settings are skipped for other users.
    bool NeedsRoot = false;
};

// googletest finds this through the namespace of Setting, so it has to stay beside it; failures
// then show the name instead of raw bytes.
void PrintTo(const Setting& setting, std::ostream* out)
{
    *out << setting.Name;
}

std::string Private(const TempFolder& scratch)
{
    const std::string folder = scratch / "runtime";
    ::mkdir(folder.c_str(), 0700);
    return folder;
}

// chmod sets the mode exactly, while the mode given to mkdir is cut down by the umask.
std::string WithMode(const TempFolder& scratch, mode_t mode)
{
    const std::string folder = Private(scratch);
    ::chmod(folder.c_str(), mode);
    return folder;
}

// Leaves the fallback absent, so FindPlace has to make it. The test calls `Fallback` without
// checking for an empty function, so a setting with nothing to prepare needs this rather than
// nullptr.
void Untouched(const std::string&) {}

class Places : public testing::TestWithParam<Setting> {};

TEST_P(Places, AreOnlyInAFolderOfThisUserAlone)
{
    const Setting& setting = GetParam();
    if (setting.NeedsRoot && ::getuid() != 0)
        GTEST_SKIP() << "needs root to make a folder for another user";
    const TempFolder scratch;
    const std::string temporary = scratch / "tmp";
    ::mkdir(temporary.c_str(), 01777);
    ::chmod(temporary.c_str(), 01777);
    // Has to match the name FindPlace builds from the temporary folder and the user id, or the
    // settings would prepare a folder it never looks at.
    const std::string fallback = temporary + "/tervain-" + std::to_string(::getuid());
    setting.Fallback(fallback);
    // An empty function stands for an unset variable: FindPlace then gets nullptr below, not an
    // empty string.
    const std::string runtime = setting.Runtime ? setting.Runtime(scratch) : std::string();

    const FoundPlace found =
        FindPlace({setting.Runtime ? runtime.c_str() : nullptr, ":5", nullptr, temporary});

    if (setting.Expected.empty()) {
        EXPECT_FALSE(found.Where);
        EXPECT_NE(found.Problem.find(setting.Problem), std::string::npos) << found.Problem;
        return;
    }
    ASSERT_TRUE(found.Where) << found.Problem;
    const std::string folder = setting.Expected == "runtime" ? runtime : fallback;
    // The colon of ":5" becomes %3A, and the dot after it parts the display from the Wayland name,
    // empty here. Hence the two dots in the lock's name.
    EXPECT_EQ(found.Where->Socket, folder + "/tervain.%3A5.");
    EXPECT_EQ(found.Where->Lock, folder + "/tervain.%3A5..lock");
    // Holds for a fallback FindPlace has just made as well as for a folder that was there before.
    EXPECT_EQ(NotPrivate(folder), "");
}

INSTANTIATE_TEST_SUITE_P(Folders, Places, testing::Values(
    Setting{"private runtime folder", Private, Untouched, "runtime", ""},
    Setting{"no runtime folder", nullptr, Untouched, "fallback", ""},
    Setting{"relative runtime folder", [](const TempFolder&) { return std::string("runtime"); }, Untouched,
            "fallback", ""},
    Setting{"runtime folder open to all", [](const TempFolder& s) { return WithMode(s, 0755); }, Untouched,
            "fallback", ""},
    Setting{"runtime folder without write", [](const TempFolder& s) { return WithMode(s, 0500); }, Untouched,
            "fallback", ""},
    Setting{"runtime folder through a link",
            [](const TempFolder& s) {
                // The target is private in itself, so the link is the one reason to pass it over.
                const std::string link = s / "link";
                ::symlink(Private(s).c_str(), link.c_str());
                return link;
            },
            Untouched, "fallback", ""},
    Setting{"runtime folder is a file",
            [](const TempFolder& s) {
                // Mode 0700 and this user's, so that only its not being a folder counts against
                // it.
                const std::string file = s / "file";
                ::close(::creat(file.c_str(), 0700));
                return file;
            },
            Untouched, "fallback", ""},
    Setting{"runtime folder of another user",
            [](const TempFolder& s) {
                const std::string folder = Private(s);
                [[maybe_unused]] const int changed = ::chown(folder.c_str(), Nobody, Nobody);
                return folder;
            },
            Untouched, "fallback", "", true},
    Setting{"own folder made before", nullptr, [](const std::string& f) { ::mkdir(f.c_str(), 0700); }, "fallback",
            ""},
    Setting{"own folder made by another user", nullptr,
            [](const std::string& f) {
                ::mkdir(f.c_str(), 0700);
                // With no runtime folder either, nothing is left to fall back on, so no place is
                // expected.
                [[maybe_unused]] const int changed = ::chown(f.c_str(), Nobody, Nobody);
            },
            "", "belongs to another user, so it cannot hold the socket of a window serving paths "
                "(set XDG_RUNTIME_DIR to a folder of yours alone, mode 0700)", true},
    Setting{"own folder open to all", nullptr,
            [](const std::string& f) {
                ::mkdir(f.c_str(), 0700);
                ::chmod(f.c_str(), 0777);
            },
            "", "has mode 0777, not 0700"},
    Setting{"own folder is a link", nullptr,
            [](const std::string& f) {
                const std::string target = f + "-target";
                ::mkdir(target.c_str(), 0700);
                ::symlink(target.c_str(), f.c_str());
            },
            "", "is a symbolic link"},
    Setting{"own folder is a file", nullptr, [](const std::string& f) { ::close(::creat(f.c_str(), 0600)); }, "",
            "is not a folder"}));

TEST(SocketPlace, DistinctDisplaysHaveDistinctSockets)
{
    const TempFolder scratch;
    const std::string runtime = Private(scratch);
    // Cuts off the folder and its slash, leaving the bare file name to compare.
    const auto socket = [&](const char* display, const char* wayland) {
        return FindPlace({runtime.c_str(), display, wayland}).Where->Socket.substr(runtime.size() + 1);
    };
    EXPECT_EQ(socket(":0", nullptr), "tervain.%3A0.");
    EXPECT_EQ(socket(nullptr, "wayland-0"), "tervain..wayland-0");
    // The screen number goes and the host stays: "host:10.0" is named as host%3A10.
    EXPECT_EQ(socket("host:10.0", "wayland-1"), "tervain.host%3A10.wayland-1");
    // Slashes are encoded, so a display name cannot lead out of the folder; the dots left are
    // harmless within one file name.
    EXPECT_EQ(socket("../../x", nullptr), "tervain...%2F..%2Fx.");
    EXPECT_NE(socket(":0", nullptr), socket(":1", nullptr));
}

// One display, however DISPLAY names it, is served by one window.
TEST(SocketPlace, EveryNameOfADisplayHasItsOneSocket)
{
    const TempFolder scratch;
    const std::string runtime = Private(scratch);
    const auto socket = [&](const char* display) { return FindPlace({runtime.c_str(), display, nullptr}).Where->Socket; };
    // Each comes down to display 0 of this machine: the screen, a "unix" or "unix/" in front and
    // extra zeros make no difference.
    for (const char* same : {":0.0", "unix:0", "unix:0.1", ":0.1", ":00", "unix/:0", "unix/:0.0"})
        EXPECT_EQ(socket(same), socket(":0")) << same;
    // Another number or a real host is another display; ":10" also shows that the number is
    // compared whole.
    for (const char* other : {":1", "host:0", "unix:1.0", ":10"})
        EXPECT_NE(socket(other), socket(":0")) << other;
    // 9 is no octal digit, so this fails if a leading zero makes the number be read as octal.
    EXPECT_EQ(socket(":092"), socket(":92"));
    EXPECT_EQ(socket("unix/:092.0"), socket(":92"));
    // Only leading zeros are dropped; the last one in 920 counts.
    EXPECT_NE(socket(":920"), socket(":92"));
}

TEST(SocketPlace, ANameTooLongForASocketIsNoPlace)
{
    const TempFolder scratch;
    const std::string runtime = Private(scratch);
    // "tervain.", the 100 letters and the closing dot make 109 characters before any folder, more
    // than the 108 bytes Linux has for a socket's path.
    const std::string display(100, 'x');
    const FoundPlace found = FindPlace({runtime.c_str(), display.c_str(), nullptr});
    EXPECT_FALSE(found.Where);
    EXPECT_NE(found.Problem.find("too long"), std::string::npos) << found.Problem;
}

} // namespace
} // namespace tervain

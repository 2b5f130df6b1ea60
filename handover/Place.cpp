/*
 * Works out the socket and lock paths from the environment, so that processes with the same user,
 * display and runtime folder arrive at the same names without talking to each other. FindPlace
 * settles the folder first, putting both candidates through NotPrivate, then builds the file name
 * from the normalised X display and the Wayland display. Failures come back as text for the user,
 * and an empty text means success.
 */
#include "Place.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace tervain {
namespace {

// Percent-encoding keeps distinct displays distinct in a file name.
std::string Escaped(const char* text)
{
    std::string escaped;
    for (const char* at = text ? text : ""; *at; ++at) {
        // Unsigned, because a negative char would reach the format as a large int and print more
        // than two digits. A ':' becomes "%3A", and '%' itself becomes "%25", so an escaped name
        // cannot be mistaken for a literal one.
        const auto c = static_cast<unsigned char>(*at);
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
            c == '_' || c == '~') {
            escaped += static_cast<char>(c);
        } else {
            char code[4];
            std::snprintf(code, sizeof code, "%%%02X", c);
            escaped += code;
        }
    }
    return escaped;
}

} // namespace

std::string DisplayName(const char* display)
{
    std::string name = display ? display : "";
    // "unix:N" and "unix/:N" are the local display ":N" by other names.
    if (name.starts_with("unix:"))
        name.erase(0, 4);
    else if (name.starts_with("unix/:"))
        name.erase(0, 5);
    // The screen (":N.S") is a part of the display, not another one.
    const std::size_t colon = name.rfind(':');
    // The last colon is used and the dot is sought after it, so dots in a host name stay:
    // "host.a:0.1" becomes "host.a:0".
    if (colon != std::string::npos) {
        const std::size_t dot = name.find('.', colon);
        if (dot != std::string::npos)
            name.erase(dot);
        // ":092" is display 92, as X reads the number.
        std::size_t zeros = colon + 1;
        // Stops before the last character, so ":00" keeps one digit and becomes ":0".
        while (zeros + 1 < name.size() && name[zeros] == '0')
            ++zeros;
        name.erase(colon + 1, zeros - colon - 1);
    }
    return name;
}

// The pointers lead into the environment itself and hold only while it is left unchanged.
Surroundings OwnSurroundings()
{
    return {std::getenv("XDG_RUNTIME_DIR"), std::getenv("DISPLAY"), std::getenv("WAYLAND_DISPLAY")};
}

std::string NotPrivate(const std::string& folder)
{
    if (!folder.starts_with('/'))
        return "'" + folder + "' is not an absolute path";
    // lstat looks at the name itself; stat would follow a link and the check below could never see
    // one.
    struct stat status {};
    if (::lstat(folder.c_str(), &status) != 0)
        return folder + ": " + std::strerror(errno);
    if (S_ISLNK(status.st_mode))
        return folder + " is a symbolic link";
    if (!S_ISDIR(status.st_mode))
        return folder + " is not a folder";
    if (status.st_uid != ::getuid())
        return folder + " belongs to another user";
    // The match is exact, so a stricter mode such as 0500 is turned down as well. Bits outside
    // 0777, such as setgid, are ignored.
    if ((status.st_mode & 0777) != 0700) {
        char mode[8];
        std::snprintf(mode, sizeof mode, "%04o", status.st_mode & 0777);
        return folder + " has mode " + mode + ", not 0700";
    }
    return {};
}

FoundPlace FindPlace(const Surroundings& surroundings)
{
    std::string folder;
    if (surroundings.RuntimeFolder && NotPrivate(surroundings.RuntimeFolder).empty()) {
        folder = surroundings.RuntimeFolder;
    } else {
        folder = surroundings.SharedTemporary + "/tervain-" + std::to_string(::getuid());
        // Someone else may have made it first, to have our requests: it is
        // checked, not trusted, whoever made it.
        if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
            return {std::nullopt, "cannot make " + folder + ": " + std::strerror(errno)};
        if (std::string problem = NotPrivate(folder); !problem.empty()) {
            return {std::nullopt, problem + ", so it cannot hold the socket of a window serving paths "
                                            "(set XDG_RUNTIME_DIR to a folder of yours alone, mode 0700)"};
        }
    }
    // In folder /run/user/1000, display ":0.0" and Wayland display "wayland-0" give
    // /run/user/1000/tervain.%3A0.wayland-0; an unset display leaves its part empty.
    const std::string socket =
        folder + "/tervain." + Escaped(DisplayName(surroundings.Display).c_str()) + "." + Escaped(surroundings.WaylandDisplay);
    // Equal length is too long already, since sun_path also needs room for the closing null.
    if (socket.size() >= sizeof(sockaddr_un::sun_path))
        return {std::nullopt, socket + " is too long for the name of a socket"};
    return {SocketPlace{socket, socket + ".lock"}, {}};
}

} // namespace tervain

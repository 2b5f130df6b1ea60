#include "Socket.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace tervain {
namespace {

struct flock WholeFile(short type)
{
    struct flock lock {};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    return lock;
}

// Opens the lock file without waiting on what may stand at its name (a
// FIFO would hold open() until someone writes to it), and only as a file.
Fd OpenLockFile(const std::string& path, int flags)
{
    Fd file(::open(path.c_str(), flags | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC, 0600));
    struct stat status {};
    if (!file || ::fstat(file.Get(), &status) != 0 || !S_ISREG(status.st_mode))
        return {};
    return file;
}

} // namespace

sockaddr_un AddressOf(const std::string& path)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.data(), std::min(path.size(), sizeof address.sun_path - 1));
    return address;
}

bool PeerIsThisUser(int socket)
{
    ucred peer{};
    socklen_t size = sizeof peer;
    return ::getsockopt(socket, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && size == sizeof peer &&
           peer.uid == ::getuid();
}

Fd TakeLock(const std::string& path, bool& heldByAnother)
{
    heldByAnother = false;
    Fd file = OpenLockFile(path, O_RDWR | O_CREAT);
    if (!file)
        return {};
    struct flock lock = WholeFile(F_WRLCK);
    if (::fcntl(file.Get(), F_OFD_SETLK, &lock) != 0) {
        heldByAnother = errno == EAGAIN || errno == EACCES;
        return {};
    }
    return file;
}

bool LockIsHeld(const std::string& path)
{
    const Fd file = OpenLockFile(path, O_RDONLY);
    if (!file)
        return false;
    // Asking does not take it, so a window taking it now is not disturbed.
    struct flock lock = WholeFile(F_WRLCK);
    return ::fcntl(file.Get(), F_OFD_GETLK, &lock) == 0 && lock.l_type != F_UNLCK;
}

} // namespace tervain

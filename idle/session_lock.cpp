#include "idle/session_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// ":0.0", "unix:0" and ":0" are one display.
std::string displayNumber(std::string name) {
    if (name.starts_with("unix:")) name.erase(0, 4);
    std::size_t colon = name.rfind(':');
    if (colon != std::string::npos) {
        std::size_t dot = name.find('.', colon);
        if (dot != std::string::npos) name.erase(dot);
    }
    return name;
}

std::string safeName(const std::string& text) {
    std::string safe;
    for (char c : text) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                           c == '_' || c == '.' || c == ':';
        safe += plain ? c : '_';
    }
    return safe;
}

// Every name carries the user's id: two users may share a display's name
// (a folder open to all, the one namespace of abstract sockets).
std::string lockName(const SessionRole& role, const std::string& key) {
    return std::string("lumivex-") + role.name + "-" + std::to_string(getuid()) + "-" + key;
}

// What another watcher holding the lock, or a failure, makes of a refusal.
bool refuse(const SessionRole& role, int descriptor, bool in_use, const std::string& what, bool& held,
            std::string& why) {
    held = in_use;
    why = in_use ? std::string(role.holder) + " (it holds " + what + ")"
                 : "cannot lock " + what + ": " + std::strerror(errno);
    if (descriptor >= 0) close(descriptor);
    return false;
}

// A runtime folder is the user's alone, or others could take or hold the lock.
bool ownFolder(const char* folder) {
    struct stat info {};
    return folder && *folder == '/' && stat(folder, &info) == 0 && S_ISDIR(info.st_mode) &&
           info.st_uid == getuid() && (info.st_mode & 077) == 0;
}

bool lockFile(const std::string& folder, const SessionRole& role, const std::string& key, SessionLock& lock,
              bool& held, std::string& why) {
    const std::string path = folder + "/" + lockName(role, key) + ".lock";
    const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0 || flock(fd, LOCK_EX | LOCK_NB) != 0)
        return refuse(role, fd, fd >= 0 && errno == EWOULDBLOCK, path, held, why);
    lock.descriptor = fd;
    return true;
}

// A name too long for an address ends in a hash of the whole (FNV-1a), so
// that names differing only in their ends stay apart.
socklen_t abstractAddress(std::string name, sockaddr_un& address) {
    address = sockaddr_un{};
    address.sun_family = AF_UNIX;
    constexpr std::size_t room = sizeof address.sun_path - 1;
    if (name.size() > room) {
        std::uint64_t hash = 14695981039346656037ull;
        for (unsigned char c : name) hash = (hash ^ c) * 1099511628211ull;
        char tail[18];
        std::snprintf(tail, sizeof tail, "-%016llx", static_cast<unsigned long long>(hash));
        name = name.substr(0, room - 17) + tail;
    }
    // sun_path[0] stays 0: the name is abstract, gone with the process.
    std::memcpy(address.sun_path + 1, name.data(), name.size());
    return static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + name.size());
}

// Whether the socket bound at the address is a watcher of this user's: it
// listens, and the kernel tells who made it listen. No answer: not ours.
bool heldByUs(const sockaddr_un& address, socklen_t length) {
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) return false;
    ucred peer{};
    socklen_t size = sizeof peer;
    const bool ours = connect(fd, reinterpret_cast<const sockaddr*>(&address), length) == 0 &&
                      getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && peer.uid == getuid();
    close(fd);
    return ours;
}

// Abstract names have no owner: one another user bound first under ours
// is passed over for the next.
constexpr int kSocketNames = 4;

bool lockSocket(const SessionRole& role, const std::string& key, SessionLock& lock, bool& held, std::string& why) {
    const std::string base = lockName(role, key);
    for (int attempt = 0; attempt < kSocketNames; ++attempt) {
        const std::string name = attempt == 0 ? base : base + "-" + std::to_string(attempt);
        const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address;
        const socklen_t length = abstractAddress(name, address);
        if (fd >= 0 && bind(fd, reinterpret_cast<sockaddr*>(&address), length) == 0 && listen(fd, SOMAXCONN) == 0) {
            lock.descriptor = fd;
            return true;
        }
        const bool in_use = fd >= 0 && errno == EADDRINUSE;
        if (!in_use || heldByUs(address, length)) return refuse(role, fd, in_use, "the socket @" + name, held, why);
        close(fd);
    }
    why = "other users hold the sockets @" + base + " to @" + base + "-" + std::to_string(kSocketNames - 1) +
          ": set XDG_RUNTIME_DIR to a folder of your own";
    return false;
}

}  // namespace

std::string sessionDisplayKey(bool wayland_allowed) {
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    if (wayland_allowed && wayland && *wayland) {
        // A name is relative to the runtime folder: two sessions may each
        // have a wayland-1, and be told apart by their sockets' paths.
        std::string path = wayland;
        const char* runtime = std::getenv("XDG_RUNTIME_DIR");
        if (path[0] != '/' && runtime && *runtime) path = std::string(runtime) + "/" + path;
        return "wayland-" + safeName(path);
    }
    const char* x = std::getenv("DISPLAY");
    if (x && *x) return "x11-" + safeName(displayNumber(x));
    return {};
}

bool takeSessionLock(const SessionRole& role, const std::string& key, SessionLock& lock, bool& held,
                     std::string& why) {
    held = false;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (ownFolder(runtime)) return lockFile(runtime, role, key, lock, held, why);
    return lockSocket(role, key, lock, held, why);
}

void releaseSessionLock(SessionLock& lock) {
    if (lock.descriptor >= 0) close(lock.descriptor);
    lock.descriptor = -1;
}

bool anotherSaverShows(bool wayland_allowed, SessionLock& lock) {
    const std::string key = sessionDisplayKey(wayland_allowed);
    bool held = false;
    std::string why;
    if (key.empty() || takeSessionLock(kFullScreenSaver, key, lock, held, why) || !held) return false;
    std::fprintf(stderr, "lumivex: %s; this one ends\n", why.c_str());
    return true;
}

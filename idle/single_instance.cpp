#include "idle/single_instance.h"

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

#include "idle/socket_owner.h"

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
std::string lockName(const InstanceRole& role, const std::string& key) {
    return std::string("lumivex-") + role.name + "-" + std::to_string(getuid()) + "-" + key;
}

// What another watcher holding the lock, or a failure, makes of a refusal.
bool refuse(const InstanceRole& role, int descriptor, bool in_use, const std::string& what, bool& held,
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

bool lockFile(const std::string& folder, const InstanceRole& role, const std::string& key, InstanceLock& lock,
              bool& held, std::string& why) {
    const std::string path = folder + "/" + lockName(role, key) + ".lock";
    const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0 || flock(fd, LOCK_EX | LOCK_NB) != 0)
        return refuse(role, fd, fd >= 0 && errno == EWOULDBLOCK, path, held, why);
    lock.descriptor = fd;
    return true;
}

constexpr std::size_t kAbstractRoom = sizeof(sockaddr_un::sun_path) - 1;

// A name too long for an address ends in a hash of the whole (FNV-1a), so
// that names differing only in their ends stay apart.
std::string fitted(std::string name) {
    if (name.size() <= kAbstractRoom) return name;
    std::uint64_t hash = 14695981039346656037ull;
    for (unsigned char c : name) hash = (hash ^ c) * 1099511628211ull;
    char tail[18];
    std::snprintf(tail, sizeof tail, "-%016llx", static_cast<unsigned long long>(hash));
    return name.substr(0, kAbstractRoom - 17) + tail;
}

socklen_t abstractAddress(const std::string& name, sockaddr_un& address) {
    address = sockaddr_un{};
    address.sun_family = AF_UNIX;
    // sun_path[0] stays 0: the name is abstract, gone with the process.
    std::memcpy(address.sun_path + 1, name.data(), name.size());
    return static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + name.size());
}

// Abstract names have no owner: one another user bound first under ours
// is passed over for the next. Where the kernel cannot tell whose a name
// is, it is taken to be the user's, as before anyone asked.
constexpr int kSocketNames = 4;

bool lockSocket(const InstanceRole& role, const std::string& key, InstanceLock& lock, bool& held, std::string& why) {
    const std::string base = lockName(role, key);
    for (int attempt = 0, tries = 0; attempt < kSocketNames; ++attempt, tries = 0) {
        const std::string name = fitted(attempt == 0 ? base : base + "-" + std::to_string(attempt));
        sockaddr_un address;
        const socklen_t length = abstractAddress(name, address);
        for (;;) {
            const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
            if (fd >= 0 && bind(fd, reinterpret_cast<sockaddr*>(&address), length) == 0) {
                lock.descriptor = fd;
                return true;
            }
            if (fd < 0 || errno != EADDRINUSE) return refuse(role, fd, false, "the socket @" + name, held, why);
            close(fd);
            uid_t owner = 0;
            const SocketOwner answer = abstractSocketOwner(name, owner);
            // Gone since: its holder has just ended, so the name is free again.
            if (answer == SocketOwner::none && ++tries < 2) continue;
            if (answer == SocketOwner::untold || (answer == SocketOwner::found && owner == getuid()))
                return refuse(role, -1, true, "the socket @" + name, held, why);
            break;
        }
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

bool takeInstanceLock(const InstanceRole& role, const std::string& key, InstanceLock& lock, bool& held,
                      std::string& why) {
    held = false;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (ownFolder(runtime)) return lockFile(runtime, role, key, lock, held, why);
    return lockSocket(role, key, lock, held, why);
}

void releaseInstanceLock(InstanceLock& lock) {
    if (lock.descriptor >= 0) close(lock.descriptor);
    lock.descriptor = -1;
}

bool anotherSaverShows(bool wayland_allowed, InstanceLock& lock) {
    const std::string key = sessionDisplayKey(wayland_allowed);
    bool held = false;
    std::string why;
    if (key.empty() || takeInstanceLock(kFullScreenSaver, key, lock, held, why) || !held) return false;
    std::fprintf(stderr, "lumivex: %s; this one ends\n", why.c_str());
    return true;
}

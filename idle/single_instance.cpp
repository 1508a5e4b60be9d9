#include "idle/single_instance.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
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

bool lockFile(const std::string& folder, const std::string& key, InstanceLock& lock, bool& held, std::string& why) {
    const std::string path = folder + "/lumivex-idle-" + key + ".lock";
    int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        why = "cannot open " + path + ": " + std::strerror(errno);
        return false;
    }
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        held = errno == EWOULDBLOCK;
        why = held ? "another lumivex --idle watches this session (it holds " + path + ")"
                   : "cannot lock " + path + ": " + std::strerror(errno);
        close(fd);
        return false;
    }
    lock.descriptor = fd;
    return true;
}

bool lockSocket(const std::string& key, InstanceLock& lock, bool& held, std::string& why) {
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        why = std::string("cannot make a socket: ") + std::strerror(errno);
        return false;
    }
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // sun_path[0] stays 0: the name is abstract, gone with the process.
    std::string name = "lumivex-idle-" + std::to_string(getuid()) + "-" + key;
    name.resize(std::min(name.size(), sizeof address.sun_path - 1));
    std::memcpy(address.sun_path + 1, name.data(), name.size());
    const socklen_t length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + name.size());
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), length) != 0) {
        held = errno == EADDRINUSE;
        why = held ? "another lumivex --idle watches this session (it holds the socket @" + name + ")"
                   : "cannot bind the socket @" + name + ": " + std::strerror(errno);
        close(fd);
        return false;
    }
    lock.descriptor = fd;
    return true;
}

}  // namespace

std::string sessionDisplayKey(bool wayland_allowed) {
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    if (wayland_allowed && wayland && *wayland) {
        std::string name = wayland;
        std::size_t slash = name.rfind('/');
        return "wayland-" + safeName(slash == std::string::npos ? name : name.substr(slash + 1));
    }
    const char* x = std::getenv("DISPLAY");
    if (x && *x) return "x11-" + safeName(displayNumber(x));
    return {};
}

bool takeInstanceLock(const std::string& key, InstanceLock& lock, bool& held, std::string& why) {
    held = false;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    struct stat info {};
    if (runtime && *runtime == '/' && stat(runtime, &info) == 0 && S_ISDIR(info.st_mode))
        return lockFile(runtime, key, lock, held, why);
    return lockSocket(key, lock, held, why);
}

void releaseInstanceLock(InstanceLock& lock) {
    if (lock.descriptor >= 0) close(lock.descriptor);
    lock.descriptor = -1;
}

// Starts a program the way a compositor starts a helper: connected through
// one socket handed over in WAYLAND_SOCKET, with no WAYLAND_DISPLAY.
// Usage: socket_launcher PROGRAM [ARGS...]
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

int main(int argc, char** argv) {
    const char* dir = std::getenv("XDG_RUNTIME_DIR");
    const char* name = std::getenv("WAYLAND_DISPLAY");
    if (argc < 2 || !dir || !name) {
        std::fputs("usage: socket_launcher PROGRAM [ARGS...] (with XDG_RUNTIME_DIR and WAYLAND_DISPLAY)\n", stderr);
        return 2;
    }
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string path = std::string(dir) + "/" + name;
    if (path.size() >= sizeof address.sun_path) return 2;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    if (fd < 0 || connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        std::perror("socket_launcher: connect");
        return 1;
    }
    setenv("WAYLAND_SOCKET", std::to_string(fd).c_str(), 1);
    unsetenv("WAYLAND_DISPLAY");
    execv(argv[1], argv + 1);
    std::perror("socket_launcher: exec");
    return 127;
}

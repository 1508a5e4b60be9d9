#include "lock/pam_checker.h"

#include <pwd.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "lock/pam_check.h"

namespace {

constexpr char kAccepted = 'Y';
constexpr char kRefused = 'N';

// The child: reads one password a packet into its own locked page, checks
// it, wipes it and answers; ends when the parent's end of the socket goes.
[[noreturn]] void serve(int socket, const char* service) {
    // What the parent blocked or caught is not PAM's business (pam_unix
    // waits for its helper through SIGCHLD).
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    for (int number : {SIGINT, SIGTERM, SIGHUP, SIGCHLD, SIGPIPE}) signal(number, SIG_DFL);
    // PAM and its modules copy the password into memory of their own: no
    // core file and no debugger of the same user may read it from here.
    const rlimit no_core{0, 0};
    setrlimit(RLIMIT_CORE, &no_core);
    prctl(PR_SET_DUMPABLE, 0);
    if (dup2(socket, 3) != 3) _exit(1);
    close_range(4, ~0u, 0);
    socket = 3;
    const passwd* entry = getpwuid(getuid());
    char user[256] = "";
    if (entry && std::strlen(entry->pw_name) < sizeof user) std::strcpy(user, entry->pw_name);
    auto* password = static_cast<char*>(
        mmap(nullptr, 4096, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
    if (password == MAP_FAILED) _exit(1);
    mlock(password, 4096);
    madvise(password, 4096, MADV_DONTDUMP);
    for (;;) {
        const ssize_t got = recv(socket, password, PasswordField::kCapacity + 1, 0);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) break;
        if (got == 0) {
            char probe;
            // An empty packet is an empty password; a closed socket ends.
            if (recv(socket, &probe, 1, MSG_PEEK | MSG_DONTWAIT) == 0) break;
        }
        char verdict = kRefused;
        if (static_cast<std::size_t>(got) <= PasswordField::kCapacity) {
            password[got] = '\0';
            if (!*user)
                std::fprintf(stderr, "lumivex: the running user (uid %u) has no name to check\n",
                             static_cast<unsigned>(getuid()));
            else if (checkWithPam(service, user, password) == PamVerdict::accepted)
                verdict = kAccepted;
        }
        explicit_bzero(password, 4096);
        if (send(socket, &verdict, 1, MSG_NOSIGNAL) != 1) break;
    }
    explicit_bzero(password, 4096);
    _exit(0);
}

}  // namespace

bool startPamChecker(PamChecker& checker, const char* service) {
    int pair[2];
    if (socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, pair) != 0) {
        std::fprintf(stderr, "lumivex: cannot make the PAM checker's socket: %s\n", std::strerror(errno));
        return false;
    }
    std::fflush(stderr);
    const pid_t pid = fork();
    if (pid < 0) {
        std::fprintf(stderr, "lumivex: cannot start the PAM checker: %s\n", std::strerror(errno));
        close(pair[0]);
        close(pair[1]);
        return false;
    }
    if (pid == 0) {
        close(pair[0]);
        serve(pair[1], service);
    }
    close(pair[1]);
    checker.pid = pid;
    checker.socket = pair[0];
    checker.checking = false;
    return true;
}

bool sendToPamChecker(PamChecker& checker, const char* service, const PasswordField& field) {
    if (checker.checking) return false;
    if (checker.pid < 0 && !startPamChecker(checker, service)) return false;
    const ssize_t sent = send(checker.socket, field.text(), field.bytes(), MSG_NOSIGNAL);
    if (sent != static_cast<ssize_t>(field.bytes())) {
        std::fprintf(stderr, "lumivex: the PAM checker is gone (%s); it starts again at the next try\n",
                     std::strerror(sent < 0 ? errno : EPIPE));
        stopPamChecker(checker);
        return false;
    }
    checker.checking = true;
    return true;
}

CheckState pollPamChecker(PamChecker& checker) {
    if (!checker.checking) return CheckState::idle;
    char verdict = 0;
    const ssize_t got = recv(checker.socket, &verdict, 1, MSG_DONTWAIT);
    if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) return CheckState::checking;
    checker.checking = false;
    if (got == 1) return verdict == kAccepted ? CheckState::accepted : CheckState::refused;
    std::fputs("lumivex: the PAM checker ended during the check; it is refused\n", stderr);
    stopPamChecker(checker);
    return CheckState::refused;
}

int pamCheckerDescriptor(const PamChecker& checker) { return checker.socket; }

void stopPamChecker(PamChecker& checker) {
    if (checker.socket >= 0) close(checker.socket);
    if (checker.pid > 0) {
        kill(checker.pid, SIGKILL);
        while (waitpid(checker.pid, nullptr, 0) < 0 && errno == EINTR) {
        }
    }
    checker = PamChecker{};
}

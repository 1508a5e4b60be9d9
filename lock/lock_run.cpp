#include "lock/lock_run.h"

#include <signal.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "app/tick_report.h"
#include "idle/gnome_idle_module.h"
#include "idle/shared_ticks.h"
#include "lock/lock_feedback.h"
#include "lock/pam_check.h"
#include "lock/pam_checker.h"
#include "lock/password_field.h"
#include "platform/winapi/user/window.h"
#include "platform/screensaver.h"
#include "saver/saver.h"
#ifdef LUMIVEX_WAYLAND
#include "platform/wayland/wayland_backend.h"
#endif

namespace {

// The PAM service the packages install as /etc/pam.d/lumivex.
constexpr char kPamService[] = "lumivex";
constexpr std::int64_t kWrongShownNs = 1'500'000'000;

constexpr char32_t kBackspace = 0x08, kDelete = 0x7F, kEscape = 0x1B, kControlU = 0x15;
constexpr char32_t kReturn = 0x0D, kLineFeed = 0x0A;

struct LockState {
    PasswordField* field = nullptr;
    PamChecker checker;
    LockFeedback feedback;
    std::int64_t wrong_until_ns = 0;
    bool unlocked = false;
    bool hinted = false;  // logind's LockedHint set
    bool catching_up = false;  // running the saver's ticks, unseen
};

LockState lock;

void showTyped() {
    lock.feedback.sign = FeedbackSign::typing;
    lock.feedback.dots = lock.field->characters();
}

void submit() {
    if (lock.checker.checking) return;  // Enter again while PAM is at it
    const int typed = lock.field->characters();
    const bool sent = sendToPamChecker(lock.checker, kPamService, *lock.field);
    // The field is wiped whether or not the check could start.
    lock.field->clear();
    if (sent) {
        lock.feedback.sign = FeedbackSign::checking;
        lock.feedback.dots = typed > 0 ? typed : 1;
    } else {
        lock.feedback.sign = FeedbackSign::wrong;
        lock.feedback.dots = lockFeedbackCapacity(imageSide);
        lock.wrong_until_ns = lvMonotonicNanoseconds() + kWrongShownNs;
    }
}

void onCharacter(char32_t code) {
    switch (code) {
    case kBackspace:
    case kDelete:
        lock.field->removeLast();
        break;
    case kEscape:
    case kControlU:
        lock.field->clear();
        break;
    case kReturn:
    case kLineFeed:
        submit();
        return;
    default:
        lock.field->add(code);
        break;
    }
    if (!lock.checker.checking) showTyped();
}

// The session's LockedHint, where logind runs, for whoever asks it (the
// desktop, a watcher standing down); nothing where it does not.
void setLockedHint(bool locked) {
    std::string why;
    const LvDbusModule* module = lvLoadDbusModule(why);
    if (module) module->set_locked_hint(locked, why);
}

// A watcher that started this locker waits for this word to take its saver away.
void tellTheWatcher() {
    const char* named = std::getenv("LUMIVEX_LOCKED_FD");
    if (!named || !*named) return;
    const int fd = std::atoi(named);
    if (fd > 2 && write(fd, "L", 1) == 1) close(fd);
}

void followCheck(HWND window) {
#ifdef LUMIVEX_WAYLAND
    if (!lock.hinted && lvWaylandLocked(window)) {
        lock.hinted = true;
        setLockedHint(true);
        tellTheWatcher();
    }
#endif
    switch (pollPamChecker(lock.checker)) {
    case CheckState::accepted:
#ifdef LUMIVEX_WAYLAND
        if (lvWaylandUnlock(window)) {
            if (lock.hinted) setLockedHint(false);
            lock.unlocked = true;
            lvDestroyWindow(window);
            return;
        }
#endif
        [[fallthrough]];
    case CheckState::refused:
        lock.feedback.sign = FeedbackSign::wrong;
        lock.feedback.dots = lockFeedbackCapacity(imageSide);
        lock.wrong_until_ns = lvMonotonicNanoseconds() + kWrongShownNs;
        return;
    case CheckState::checking:
        return;
    case CheckState::idle:
        if (lock.feedback.sign == FeedbackSign::wrong && lvMonotonicNanoseconds() >= lock.wrong_until_ns) showTyped();
        return;
    }
}

LRESULT WINAPI LockProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CHAR:
        onCharacter(static_cast<char32_t>(wParam));
        return 0;
    case WM_TIMER:
        // The watcher hears of the lock only once its picture shows.
        if (lock.catching_up) break;
        followCheck(window);
        if (!lvIsWindowAlive(window)) return 0;
        break;
    case WM_PAINT: {
        const LRESULT result = ScreenSaverProc(window, message, wParam, lParam);
        paintLockFeedback(window, lock.feedback, pictureX, pictureY, imageSide);
        return result;
    }
    case WM_CLOSE:
        return 0;
    default:
        break;
    }
    return ScreenSaverProc(window, message, wParam, lParam);
}

bool isSet(const char* name) {
    const char* value = std::getenv(name);
    return value && *value;
}

// Where lumivex cannot lock: what the user has instead.
int refuse(const char* why) {
    std::fprintf(stderr, "lumivex: %s\n", why);
    return 1;
}

// GNOME, KDE Plasma and the like lock with their own lock screens: asked,
// it counts once the session says it is locked.
int askTheDesktop() {
    // Asked by logind's Lock: the desktop's locker hears that itself.
    if (std::getenv("LUMIVEX_LOCK_FOR_LOGIND"))
        return refuse("this compositor offers no session lock (ext-session-lock-v1), so lumivex cannot lock it: "
                      "use your desktop's lock screen");
    std::string how, why;
    const LvDbusModule* module = lvLoadDbusModule(why);
    if (module && module->ask_desktop_lock(how, why)) {
        std::fprintf(stderr, "lumivex: the desktop's own lock screen locked the session (asked through %s)\n",
                     how.c_str());
        return 0;
    }
    std::fprintf(stderr, "lumivex: %s\n", why.c_str());
    return refuse("this compositor offers no session lock (ext-session-lock-v1), so lumivex cannot lock it, and "
                  "no desktop locker took the request: use your desktop's lock screen");
}

#ifdef LUMIVEX_WAYLAND
// Started over the watcher's saver, seeded as it was: as many ticks as it
// has run, unseen, so that the lock screen goes on with the saver's very
// picture. Bounded, so that a slow machine still locks soon.
void catchUpWithTheSaver(HWND window) {
    constexpr std::int64_t kCatchUpLimitNs = 2'000'000'000;
    std::int64_t* saver = sharedTicksFromEnvironment(kFollowTicksVariable, false);
    unsetenv(kFollowTicksVariable);
    if (!saver) return;
    lock.catching_up = true;
    lvWaylandHoldPresents(window, true);
    const std::int64_t until = lvMonotonicNanoseconds() + kCatchUpLimitNs;
    for (std::int64_t ran = 0; ran < readSharedTicks(saver) && lvMonotonicNanoseconds() < until; ++ran)
        if (!lvTickNow(window)) break;
    lock.catching_up = false;
    lvWaylandHoldPresents(window, false);
    munmap(saver, sizeof *saver);
}
#endif

}  // namespace

int runLock(const Options& options) {
    const char* forced = std::getenv("LUMIVEX_BACKEND");
    const bool x11_asked = !options.display.empty() || (forced && std::string_view(forced) == "x11");
#ifdef LUMIVEX_WAYLAND
    const bool wayland = !x11_asked && lvWaylandAvailable();
#else
    const bool wayland = false;
#endif
    if (!wayland) {
        // The watcher's --lock-after on X11: the desktop's locker, if one
        // answers logind.
        if (isSet("LUMIVEX_LOCK_FOR_WATCHER") && isSet("DISPLAY")) return askTheDesktop();
        if (x11_asked || isSet("DISPLAY"))
            return refuse("on X11 lumivex does not lock the screen itself (an X locker that dies unlocks the "
                          "session): let XScreenSaver lock it, which shows lumivex, or use your desktop's lock screen");
        return refuse("there is no Wayland compositor to lock (WAYLAND_DISPLAY), nor an X display");
    }
#ifdef LUMIVEX_WAYLAND
    if (!lvWaylandOffersSessionLock()) return askTheDesktop();
    std::string pam_file;
    if (!pamServiceInstalled(kPamService, pam_file)) {
        std::fprintf(stderr, "lumivex: the PAM service '%s' is not installed (%s), so no password could unlock "
                             "the session: it is not locked; install lumivex's package, or copy lock/pam.d/lumivex "
                             "there\n", kPamService, pam_file.c_str());
        return 1;
    }
    // A locker never dies of a reader gone (the watcher's word pipe).
    signal(SIGPIPE, SIG_IGN);
    static PasswordField field;
    if (!field.usable()) return refuse("no memory for the password");
    if (!field.lockedInMemory())
        std::fputs("lumivex: the password's memory cannot be locked (mlock), so it may reach swap\n", stderr);
    lock.field = &field;
    // Forked before the window exists: the child holds no Wayland state.
    if (!startPamChecker(lock.checker, kPamService)) return 1;
    installTickReport();
    LvDisplayTarget target;
    target.mode = LvWindowMode::Locked;
    int failure = 1;
    HWND window = lvWaylandCreateWindow(LockProc, target, &failure);
    if (!window) {
        stopPamChecker(lock.checker);
        return 1;
    }
    catchUpWithTheSaver(window);
    lvRunMessageLoop(window);
    printTickReportIfWanted();
    const int end = lvWaylandEndStatus(window);
    lvReleaseWindow(window);
    stopPamChecker(lock.checker);
    field.clear();
    if (lock.unlocked) return 0;
    if (end == 0) std::fputs("lumivex: the lock screen ended without the password; the session stays locked\n", stderr);
    return 1;
#endif
}

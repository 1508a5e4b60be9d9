// A Wayland server that offers only a seat and one idle protocol, and sends
// the idle and resumed events of a script, timed from the moment a client
// asks to be told. Usage:
//   fake_idle_compositor SOCKET ext|kde EVENT@MS...
// with EVENT idle or resumed; events of one time go out in one write.
// SOCKET is a name in XDG_RUNTIME_DIR. Prints "ready" once it listens; ends
// on SIGTERM.
#include <signal.h>
#include <time.h>
#include <wayland-server.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "ext-idle-notify-server.h"
#include "idle-server.h"

namespace {

struct Step {
    int ms;
    bool idle;
};

struct Fake {
    wl_display* display = nullptr;
    bool ext = true;
    std::vector<Step> script;
    // Index of the first step not yet sent. It only grows, so once it is above 0 startScript
    // refuses to begin the script again.
    std::size_t next = 0;
    wl_resource* notification = nullptr;  // the first one asked for
    wl_event_source* timer = nullptr;
    // The nowMs() reading at which the script began; the times in script count from here.
    int started_ms = 0;
};

Fake fake;

// Milliseconds on the monotonic clock, so a change of the wall clock cannot shift the script.
int nowMs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<int>(now.tv_sec * 1000 + now.tv_nsec / 1000000);
}

// Arms the one-shot timer for the next unsent step, or leaves it unarmed when the script is done.
// The delay is worked out from the start and not from the last event, so lateness does not add up:
// started at 1000, a step at 1300 ms that is armed at 1302 waits 998 ms. The lower bound of 1
// matters because a delay of 0 disarms a Wayland timer, and a step at 0 ms or already overdue
// would never be sent.
void armForNext() {
    if (fake.next < fake.script.size())
        wl_event_source_timer_update(fake.timer, std::max(1, fake.started_ms + fake.script[fake.next].ms - nowMs()));
}

// Timer callback. It sends the run of steps that share the next due time, then arms the timer for
// the step after them. If the client has dropped its notification it sends nothing and does not
// rearm, which ends the script.
int sendDue(void*) {
    if (!fake.notification) return 0;
    const int due = fake.script[fake.next].ms;
    for (; fake.next < fake.script.size() && fake.script[fake.next].ms == due; ++fake.next) {
        const bool idle = fake.script[fake.next].idle;
        if (fake.ext)
            idle ? ext_idle_notification_v1_send_idled(fake.notification)
                 : ext_idle_notification_v1_send_resumed(fake.notification);
        else
            idle ? org_kde_kwin_idle_timeout_send_idle(fake.notification)
                 : org_kde_kwin_idle_timeout_send_resumed(fake.notification);
    }
    // The loop above only queues events on the connection; flushing after it lets the client read
    // an idle and a resumed of the same time together.
    wl_display_flush_clients(fake.display);
    armForNext();
    return 0;
}

void destroyResource(wl_client*, wl_resource* resource) { wl_resource_destroy(resource); }

// Destructor of both kinds of notification. It runs on the client's destroy request and also when
// the client disconnects, so sendDue never sends to a freed resource.
void forgetNotification(wl_resource* resource) {
    if (resource == fake.notification) fake.notification = nullptr;
}

// The script belongs to one notification. Later ones are created but hear nothing, unless the
// first went away before any step was sent.
void startScript(wl_resource* notification) {
    if (fake.notification || fake.next > 0) return;
    fake.notification = notification;
    fake.started_ms = nowMs();
    armForNext();
}

const struct ext_idle_notification_v1_interface ext_notification_impl = {destroyResource};

// The timeout and the seat the client names are ignored: the script alone decides when it is idle.
void extGetNotification(wl_client* client, wl_resource* notifier, std::uint32_t id, std::uint32_t, wl_resource*) {
    wl_resource* made = wl_resource_create(client, &ext_idle_notification_v1_interface,
                                           wl_resource_get_version(notifier), id);
    wl_resource_set_implementation(made, &ext_notification_impl, nullptr, forgetNotification);
    startScript(made);
}

// The order of the entries is the order of the requests in the protocol, as the library picks the
// handler by request number.
const struct ext_idle_notifier_v1_interface ext_notifier_impl = {destroyResource, extGetNotification};

void simulateActivity(wl_client*, wl_resource*) {}

const struct org_kde_kwin_idle_timeout_interface kde_timeout_impl = {destroyResource, simulateActivity};

void kdeGetTimeout(wl_client* client, wl_resource* manager, std::uint32_t id, wl_resource*, std::uint32_t) {
    wl_resource* made =
        wl_resource_create(client, &org_kde_kwin_idle_timeout_interface, wl_resource_get_version(manager), id);
    wl_resource_set_implementation(made, &kde_timeout_impl, nullptr, forgetNotification);
    startScript(made);
}

const struct org_kde_kwin_idle_interface kde_idle_impl = {kdeGetTimeout};

void seatGetDevice(wl_client* client, wl_resource*, std::uint32_t) {
    // The watcher never asks; a client that does gets no device.
    wl_client_post_no_memory(client);
}

const struct wl_seat_interface seat_impl = {seatGetDevice, seatGetDevice, seatGetDevice, destroyResource};

void bindSeat(wl_client* client, void*, std::uint32_t version, std::uint32_t id) {
    wl_resource* seat = wl_resource_create(client, &wl_seat_interface, static_cast<int>(version), id);
    wl_resource_set_implementation(seat, &seat_impl, nullptr, nullptr);
    wl_seat_send_capabilities(seat, WL_SEAT_CAPABILITY_KEYBOARD | WL_SEAT_CAPABILITY_POINTER);
}

void bindExt(wl_client* client, void*, std::uint32_t version, std::uint32_t id) {
    wl_resource* made = wl_resource_create(client, &ext_idle_notifier_v1_interface, static_cast<int>(version), id);
    wl_resource_set_implementation(made, &ext_notifier_impl, nullptr, nullptr);
}

void bindKde(wl_client* client, void*, std::uint32_t version, std::uint32_t id) {
    wl_resource* made = wl_resource_create(client, &org_kde_kwin_idle_interface, static_cast<int>(version), id);
    wl_resource_set_implementation(made, &kde_idle_impl, nullptr, nullptr);
}

// The event loop calls this as an ordinary callback, not in signal context. wl_display_run then
// returns and main cleans up.
int terminate(int, void*) {
    wl_display_terminate(fake.display);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3 || (std::strcmp(argv[2], "ext") != 0 && std::strcmp(argv[2], "kde") != 0)) {
        std::fputs("usage: fake_idle_compositor SOCKET ext|kde EVENT@MS...\n", stderr);
        return 64;
    }
    fake.ext = std::strcmp(argv[2], "ext") == 0;
    for (int i = 3; i < argc; ++i) {
        const std::string word = argv[i];
        const std::size_t at = word.find('@');
        const std::string event = word.substr(0, at);
        if (at == std::string::npos || (event != "idle" && event != "resumed")) {
            std::fprintf(stderr, "fake_idle_compositor: '%s' is not EVENT@MS\n", argv[i]);
            return 64;
        }
        fake.script.push_back({std::atoi(word.c_str() + at + 1), event == "idle"});
    }
    // sendDue needs ascending times. The stable sort keeps the order of the command line among
    // equal ones, so "idle@500 resumed@500" goes out idle first.
    std::stable_sort(fake.script.begin(), fake.script.end(), [](const Step& a, const Step& b) { return a.ms < b.ms; });

    fake.display = wl_display_create();
    if (!fake.display || wl_display_add_socket(fake.display, argv[1]) != 0) {
        std::fprintf(stderr, "fake_idle_compositor: cannot listen at %s\n", argv[1]);
        return 1;
    }
    wl_global_create(fake.display, &wl_seat_interface, 1, nullptr, bindSeat);
    if (fake.ext)
        wl_global_create(fake.display, &ext_idle_notifier_v1_interface, 1, nullptr, bindExt);
    else
        wl_global_create(fake.display, &org_kde_kwin_idle_interface, 1, nullptr, bindKde);
    wl_event_loop* loop = wl_display_get_event_loop(fake.display);
    fake.timer = wl_event_loop_add_timer(loop, sendDue, nullptr);
    wl_event_loop_add_signal(loop, SIGTERM, terminate, nullptr);
    // Printed only after the socket exists, so a test that waits for this word can connect. The
    // flush is needed because output to a file or pipe is buffered.
    std::puts("ready");
    std::fflush(stdout);
    wl_display_run(fake.display);
    wl_display_destroy_clients(fake.display);
    wl_display_destroy(fake.display);
    return 0;
}

// The least an X client can do to change the screen 20 times a second: wake
// on a 50 ms grid and send one shared-memory put of a picture-sized image,
// without drawing, waiting or reading. The whole run measures it beside the
// saver, as the floor that waking and one request a frame cost on the machine.
//
// Usage: one_put_client [SIDE]   (on the root window of $DISPLAY, default 270)
#include <sys/ipc.h>
#include <sys/shm.h>
#include <xcb/shm.h>
#include <xcb/xcb.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

int main(int argc, char** argv)
{
    const int side = argc > 1 ? std::atoi(argv[1]) : 270;
    if (side < 1 || side > 4096) {
        std::fputs("one_put_client: SIDE must be 1..4096\n", stderr);
        return 2;
    }
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection)) {
        std::fputs("one_put_client: cannot open the display\n", stderr);
        return 1;
    }
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    const std::size_t bytes = static_cast<std::size_t>(side) * side * 4;
    const int id = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
    void* memory = id < 0 ? reinterpret_cast<void*>(-1) : shmat(id, nullptr, 0);
    if (memory == reinterpret_cast<void*>(-1)) {
        std::fputs("one_put_client: no shared memory\n", stderr);
        return 1;
    }
    std::memset(memory, 0x60, bytes);
    const xcb_shm_seg_t segment = xcb_generate_id(connection);
    xcb_generic_error_t* error =
        xcb_request_check(connection, xcb_shm_attach_checked(connection, segment, static_cast<std::uint32_t>(id), 0));
    shmctl(id, IPC_RMID, nullptr);
    if (error != nullptr) {
        std::fputs("one_put_client: the server cannot attach shared memory\n", stderr);
        return 1;
    }
    const xcb_gcontext_t gc = xcb_generate_id(connection);
    xcb_create_gc(connection, gc, screen->root, 0, nullptr);

    timespec next{};
    clock_gettime(CLOCK_MONOTONIC, &next);
    const auto span = static_cast<std::uint16_t>(side);
    for (int x = 0;; x = (x + 3) % (screen->width_in_pixels - side + 1)) {
        next.tv_nsec += 50'000'000;
        if (next.tv_nsec >= 1'000'000'000) {
            next.tv_nsec -= 1'000'000'000;
            ++next.tv_sec;
        }
        clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &next, nullptr);
        xcb_shm_put_image(connection, screen->root, gc, span, span, 0, 0, span, span, static_cast<std::int16_t>(x),
                          100, screen->root_depth, XCB_IMAGE_FORMAT_Z_PIXMAP, 0, segment, 0);
        if (xcb_flush(connection) <= 0) return 1;
    }
}

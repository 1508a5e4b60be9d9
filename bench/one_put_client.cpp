// The least an X client can do to change the screen 20 times a second: wake
// on a 50 ms grid and send one shared-memory put of a picture-sized image,
// without drawing, waiting or reading. The whole run measures it beside the
// saver, as the floor that waking and one request a frame cost on the machine.
//
// With TILES, the put goes under a clip list of that many 4x4 tiles spread
// over the side, a new spread each tick (precomputed): what a put of only
// the blocks that changed would cost the server.
//
// Usage: one_put_client [SIDE [TILES]]   (on the root window of $DISPLAY,
// default 270 and no clip list)
#include <sys/ipc.h>
#include <sys/shm.h>
#include <xcb/shm.h>
#include <xcb/xcb.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <vector>

namespace {

constexpr int kTile = 4;
constexpr int kSpreads = 16;

// Clip lists of tiles tiles over a side x side square, in the y-x banded
// order the server can take as it is: one band per row of tiles, runs of
// neighbouring tiles merged.
std::vector<std::vector<xcb_rectangle_t>> tileSpreads(int side, int tiles)
{
    const int across = side / kTile;
    const int cells = across * across;
    std::vector<std::vector<xcb_rectangle_t>> spreads(kSpreads);
    std::uint32_t state = 12345;
    for (auto& rects : spreads) {
        std::vector<bool> lit(static_cast<std::size_t>(cells));
        for (int i = 0; i < tiles && i < cells; ++i) {
            state = state * 1664525u + 1013904223u;
            lit[(state >> 8) % static_cast<std::uint32_t>(cells)] = true;
        }
        for (int row = 0; row < across; ++row) {
            for (int column = 0; column < across;) {
                if (!lit[static_cast<std::size_t>(row * across + column)]) {
                    ++column;
                    continue;
                }
                int end = column;
                while (end < across && lit[static_cast<std::size_t>(row * across + end)]) ++end;
                rects.push_back(xcb_rectangle_t{static_cast<std::int16_t>(column * kTile),
                                                static_cast<std::int16_t>(row * kTile),
                                                static_cast<std::uint16_t>((end - column) * kTile), kTile});
                column = end;
            }
        }
    }
    return spreads;
}

}  // namespace

int main(int argc, char** argv)
{
    const int side = argc > 1 ? std::atoi(argv[1]) : 270;
    const int tiles = argc > 2 ? std::atoi(argv[2]) : 0;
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

    const auto spreads = tileSpreads(side, tiles);

    timespec next{};
    clock_gettime(CLOCK_MONOTONIC, &next);
    const auto span = static_cast<std::uint16_t>(side);
    for (int x = 0, tick = 0;; x = (x + 3) % (screen->width_in_pixels - side + 1), ++tick) {
        next.tv_nsec += 50'000'000;
        if (next.tv_nsec >= 1'000'000'000) {
            next.tv_nsec -= 1'000'000'000;
            ++next.tv_sec;
        }
        clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &next, nullptr);
        if (tiles > 0) {
            const auto& rects = spreads[static_cast<std::size_t>(tick % kSpreads)];
            xcb_set_clip_rectangles(connection, XCB_CLIP_ORDERING_YX_BANDED, gc, static_cast<std::int16_t>(x), 100,
                                    static_cast<std::uint32_t>(rects.size()), rects.data());
        }
        xcb_shm_put_image(connection, screen->root, gc, span, span, 0, 0, span, span, static_cast<std::int16_t>(x),
                          100, screen->root_depth, XCB_IMAGE_FORMAT_Z_PIXMAP, 0, segment, 0);
        if (xcb_flush(connection) <= 0) return 1;
    }
}

// The globals the back end binds, against a compositor of our own that
// offers one global at a chosen version: only requests that version knows
// are sent, or the compositor ends the connection with a protocol error.
#include <gtest/gtest.h>
#include <sys/socket.h>

#include <wayland-client.h>
#include <wayland-server.h>

#include <atomic>
#include <cstring>
#include <thread>

#include "platform/wayland/wl_globals.h"
#include "platform/wayland/wl_layer_shell.h"

namespace {

// Serves one client over a socket pair on a thread of its own; counts the
// destroy requests it is sent.
class OneGlobalServer {
public:
    OneGlobalServer(const wl_interface* interface, int version, int destroy_opcode)
        : interface_(interface), destroy_opcode_(destroy_opcode) {
        display_ = wl_display_create();
        wl_global_create(display_, interface, version, this, bound);
        int ends[2];
        socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends);
        wl_client_create(display_, ends[0]);
        client_end_ = ends[1];
        thread_ = std::thread([this] {
            wl_event_loop* loop = wl_display_get_event_loop(display_);
            while (!stop_) {
                wl_event_loop_dispatch(loop, 10);
                wl_display_flush_clients(display_);
            }
        });
    }
    ~OneGlobalServer() {
        stop_ = true;
        thread_.join();
        // Whether the server thread saw the client hang up before it stopped
        // is a race; the client is freed either way.
        wl_display_destroy_clients(display_);
        wl_display_destroy(display_);
    }
    int clientEnd() const { return client_end_; }
    int destroyed() const { return destroyed_; }

private:
    static void bound(wl_client* client, void* data, uint32_t version, uint32_t id) {
        auto* server = static_cast<OneGlobalServer*>(data);
        wl_resource* resource = wl_resource_create(client, server->interface_, static_cast<int>(version), id);
        wl_resource_set_dispatcher(resource, dispatch, server, server, nullptr);
    }
    static int dispatch(const void* data, void* target, uint32_t opcode, const wl_message*, wl_argument*) {
        auto* server = static_cast<OneGlobalServer*>(const_cast<void*>(data));
        if (static_cast<int>(opcode) == server->destroy_opcode_) {
            ++server->destroyed_;
            wl_resource_destroy(static_cast<wl_resource*>(target));
        }
        return 0;
    }

    const wl_interface* interface_;
    int destroy_opcode_;
    wl_display* display_ = nullptr;
    int client_end_ = -1;
    std::atomic<bool> stop_{false};
    std::atomic<int> destroyed_{0};
    std::thread thread_;
};

void announced(void* data, wl_registry*, uint32_t name, const char* interface, uint32_t version) {
    lvWlBindGlobal(*static_cast<LvWlGlobals*>(data), name, interface, version);
}
void withdrawn(void*, wl_registry*, uint32_t) {}
const wl_registry_listener kRegistryListener{announced, withdrawn};

class WaylandLayerShellVersion : public ::testing::TestWithParam<int> {};

TEST_P(WaylandLayerShellVersion, IsReleasedWithRequestsItsVersionKnows) {
    const int version = GetParam();
    OneGlobalServer server(&zwlr_layer_shell_v1_interface, version, ZWLR_LAYER_SHELL_V1_DESTROY);
    LvWlGlobals globals;
    globals.display = wl_display_connect_to_fd(server.clientEnd());
    ASSERT_NE(globals.display, nullptr);
    globals.registry = wl_display_get_registry(globals.display);
    wl_registry_add_listener(globals.registry, &kRegistryListener, &globals);
    ASSERT_GE(wl_display_roundtrip(globals.display), 0);
    ASSERT_NE(globals.layer_shell, nullptr);
    EXPECT_EQ(wl_proxy_get_version(reinterpret_cast<wl_proxy*>(globals.layer_shell)),
              static_cast<std::uint32_t>(version < 3 ? version : 3));
    lvWlReleaseGlobals(globals);
    EXPECT_EQ(globals.layer_shell, nullptr);
    wl_display_roundtrip(globals.display);
    EXPECT_EQ(wl_display_get_error(globals.display), 0) << "the compositor refused a request at version " << version;
    // From version 3 on the compositor hears that the object is gone.
    EXPECT_EQ(server.destroyed(), version >= 3 ? 1 : 0);
    wl_registry_destroy(globals.registry);
    wl_display_disconnect(globals.display);
}

INSTANTIATE_TEST_SUITE_P(Lumivex, WaylandLayerShellVersion, ::testing::Values(1, 2, 3, 4),
                         [](const auto& info) { return "Version" + std::to_string(info.param); });

}  // namespace

/*
 * Asks the kernel over netlink for a dump of all Unix sockets and searches it for one abstract
 * name. Each entry's attributes are unpacked into a name and an owner, then compared with the
 * wanted name. The answer starts as untold and turns to none only at the dump's end mark, so a
 * failed request or a broken read is never taken for a free name.
 */
#include "idle/socket_owner.h"

#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <linux/sock_diag.h>
#include <linux/unix_diag.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>

namespace {

// One socket of the dump: its name (empty if it has none) and whether its
// owner is told.
bool nameAndOwner(const nlmsghdr* message, std::string& name, uid_t& owner) {
    const auto* diag = static_cast<const unix_diag_msg*>(NLMSG_DATA(message));
    // The bytes after the fixed part, which RTA_NEXT counts down as it steps through the
    // attributes.
    int left = static_cast<int>(message->nlmsg_len - NLMSG_LENGTH(sizeof *diag));
    bool owned = false;
    for (auto* attribute = reinterpret_cast<const rtattr*>(diag + 1); RTA_OK(attribute, left);
         attribute = RTA_NEXT(attribute, left)) {
        const auto* data = static_cast<const char*>(RTA_DATA(attribute));
        const std::size_t size = RTA_PAYLOAD(attribute);
        if (attribute->rta_type == UNIX_DIAG_NAME) {
            // Copied by length, because an abstract name starts with a zero byte and has no
            // terminator.
            name.assign(data, size);
        } else if (attribute->rta_type == UNIX_DIAG_UID && size == sizeof(uid_t)) {
            std::memcpy(&owner, data, sizeof owner);
            owned = true;
        }
    }
    return owned;
}

}  // namespace

SocketOwner abstractSocketOwner(const std::string& name, uid_t& owner) {
    const int fd = socket(AF_NETLINK, SOCK_DGRAM | SOCK_CLOEXEC, NETLINK_SOCK_DIAG);
    if (fd < 0) return SocketOwner::untold;
    struct {
        nlmsghdr header;
        unix_diag_req request;
    } ask{};
    ask.header.nlmsg_len = sizeof ask;
    ask.header.nlmsg_type = SOCK_DIAG_BY_FAMILY;
    ask.header.nlmsg_flags = NLM_F_REQUEST | NLM_F_DUMP;
    ask.request.sdiag_family = AF_UNIX;
    // Every state, so that a socket merely bound, never listening, is listed too: lockSocket in
    // single_instance.cpp holds its name that way.
    ask.request.udiag_states = ~0u;
    ask.request.udiag_show = UDIAG_SHOW_NAME | UDIAG_SHOW_UID;
    // The kernel reports abstract names with their leading zero byte, which also keeps a socket
    // bound to a path of the same text from matching.
    const std::string wanted = std::string(1, '\0') + name;
    SocketOwner answer = SocketOwner::untold;
    bool done = send(fd, &ask, sizeof ask, 0) != static_cast<ssize_t>(sizeof ask);
    alignas(nlmsghdr) char buffer[32768];
    while (!done) {
        const ssize_t got = recv(fd, buffer, sizeof buffer, 0);
        if (got <= 0) break;
        int left = static_cast<int>(got);
        for (auto* message = reinterpret_cast<const nlmsghdr*>(buffer); NLMSG_OK(message, left);
             message = NLMSG_NEXT(message, left)) {
            if (message->nlmsg_type == NLMSG_ERROR) {
                done = true;
                break;
            }
            if (message->nlmsg_type == NLMSG_DONE) {
                // The whole dump read: a name not in it is bound by no one.
                if (answer == SocketOwner::untold) answer = SocketOwner::none;
                done = true;
                break;
            }
            std::string seen;
            uid_t seen_owner = 0;
            const bool told = nameAndOwner(message, seen, seen_owner);
            if (seen == wanted) {
                // The name is taken but no owner came with it, so neither found nor none would be
                // true.
                if (!told) {
                    close(fd);
                    return SocketOwner::untold;
                }
                owner = seen_owner;
                answer = SocketOwner::found;
            }
        }
    }
    close(fd);
    return answer;
}

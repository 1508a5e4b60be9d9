// Who owns a bound abstract socket: abstract names carry no permissions,
// so a lock there must ask the kernel whose a name taken before it is.
#pragma once

#include <sys/types.h>

#include <string>

enum class SocketOwner { found, none, untold };

// The owner of the socket bound to that abstract name (without the leading
// NUL), from the kernel's socket diagnostics: found (owner set), none bound
// to it, or untold (no diagnostics, or a kernel before 5.3 that gives no
// owners).
SocketOwner abstractSocketOwner(const std::string& name, uid_t& owner);

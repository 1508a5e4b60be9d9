// One way of learning that the session is idle: a Wayland protocol, a D-Bus
// service or an X extension, behind the same few calls.
#pragma once

#include <string>

// The latest of what a dispatch heard: the session went idle, input came
// back, or the session's display or bus went away. Only the latest counts:
// 'idle' then 'resumed' read in one go mean the user is back.
enum IdleNews : unsigned { kIdleNoNews = 0, kIdleBegan, kIdleEnded, kIdleSourceLost };

// Keeps news as the latest; a lost source stays lost.
inline void hearIdleNews(IdleNews& latest, IdleNews news) {
    if (latest != kIdleSourceLost) latest = news;
}

struct IdleSourceOps {
    // The descriptor to poll for reading.
    int (*descriptor)(void* state);
    // How long the watcher may wait without reading (-1: as long as it likes).
    int (*wait_ms)(void* state);
    // Reads what came, never waiting for more; the latest news.
    IdleNews (*dispatch)(void* state);
    // Whether something keeps the saver away now (a video, a presentation);
    // null where the desktop keeps idleness from beginning by itself.
    bool (*inhibited)(void* state);
    void (*close)(void* state);
};

struct IdleSource {
    const char* name = nullptr;  // for the message that says which one answers
    void* state = nullptr;
    const IdleSourceOps* ops = nullptr;
};

// Each opener fills source and returns true when its way answers here, or
// returns false with why; timeout_ms is the wait before idleness begins.
bool openExtIdleSource(unsigned timeout_ms, IdleSource& source, std::string& why);
bool openKdeIdleSource(unsigned timeout_ms, IdleSource& source, std::string& why);
bool openGnomeIdleSource(unsigned timeout_ms, IdleSource& source, std::string& why);
bool openX11IdleSource(unsigned timeout_ms, IdleSource& source, std::string& why);

inline void closeIdleSource(IdleSource& source) {
    if (source.ops) source.ops->close(source.state);
    source = IdleSource{};
}

/*
 * Loads a shared module by a path built from the link /proc/self/exe. lvLoadOwnModule tries the
 * places in order, and openModule checks each file found. Both append to one why string, which
 * holds text even after success, so only the returned pointer tells the outcome.
 */
#include "platform/winapi/files/own_module.h"

#include <dlfcn.h>
#include <unistd.h>

#include <climits>

std::string lvProgramPath() {
    char path[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path);
    // Filled to the brim, it may have been cut short.
    if (length <= 0 || static_cast<std::size_t>(length) == sizeof path) return {};
    // readlink writes no terminating null, so the length marks the end.
    return std::string(path, static_cast<std::size_t>(length));
}

std::string lvProgramFolder() {
    const std::string path = lvProgramPath();
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

namespace {

// What the module at path says of itself, or null with the reason.
const void* openModule(const std::string& path, const char* entry, std::size_t size, std::string& why) {
    // RTLD_NOW resolves functions here, so a missing symbol becomes a reason in why, not a failure
    // at a later call.
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* error = dlerror();
        why += "\n  " + (error ? std::string(error) : path + ": cannot be opened");
        return nullptr;
    }
    using Entry = const void* (*)();
    auto function = reinterpret_cast<Entry>(dlsym(handle, entry));
    const void* module = function ? function() : nullptr;
    // The struct must begin with a std::size_t; a missing entry function or null result is refused
    // like a wrong size.
    if (module && *static_cast<const std::size_t*>(module) == size) return module;
    why += "\n  " + path + ": not a module of this build";
    return nullptr;
}

}  // namespace

const void* lvLoadOwnModule(const char* file, std::initializer_list<const char*> places, const char* entry,
                            std::size_t size, std::string& why) {
    why = std::string("cannot load ") + file + ":";
    const std::string folder = lvProgramFolder();
    if (folder.empty()) {
        why += " the program's own folder is unknown";
        return nullptr;
    }
    for (const char* place : places) {
        // The slash in the path makes dlopen take this very file and search no library folders.
        const std::string path = folder + "/" + place + "/" + file;
        if (access(path.c_str(), F_OK) != 0) {
            why += "\n  " + path + ": not there";
            continue;
        }
        if (const void* module = openModule(path, entry, size, why)) return module;
    }
    return nullptr;
}

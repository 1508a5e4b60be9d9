#include "platform/winapi/files/own_module.h"

#include <dlfcn.h>
#include <unistd.h>

#include <climits>

std::string lvProgramFolder() {
    char path[PATH_MAX];
    ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0) return {};
    std::string text(path, static_cast<std::size_t>(length));
    std::size_t slash = text.rfind('/');
    return slash == std::string::npos ? std::string() : text.substr(0, slash);
}

const void* lvOpenOwnModule(const std::string& path, const char* entry, std::string& why) {
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* error = dlerror();
        why += "\n  " + (error ? std::string(error) : path);
        return nullptr;
    }
    using Entry = const void* (*)();
    auto function = reinterpret_cast<Entry>(dlsym(handle, entry));
    const void* module = function ? function() : nullptr;
    if (!module) why += "\n  " + path + ": not a module of this build";
    return module;
}

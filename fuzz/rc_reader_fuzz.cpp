// Feeds arbitrary text to the resource-script reader. The input is split at
// its first NUL byte: the part before is the script, the part after is what
// every #include of the script finds, so the preprocessor is reached too.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "tools/rc2dialog/rc_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string input(reinterpret_cast<const char*>(data), size);
    const std::size_t split = input.find('\0');
    const std::string script = input.substr(0, split);
    const std::string header = split == std::string::npos ? std::string() : input.substr(split + 1);

    auto load = [&](const std::string& path) -> std::optional<std::string> {
        if (path == "main.rc") return script;
        return header;
    };
    readRcDialogs("main.rc", {"include"}, load);
    return 0;
}

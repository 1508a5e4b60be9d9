// The INI store under arbitrary files and names. The first bytes choose a
// section, a key, a value and a second section; the rest is the file.
// Checked: an unedited file comes back byte for byte; an edit either is
// refused and changes nothing, or reads back as written and leaves the
// entries of other sections and other keys as they were.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/winapi/profile/ini_document.h"

namespace {

void check(bool condition)
{
    if (!condition) std::abort();
}

std::string found(const IniDocument& document, const std::string& section, const std::string& key)
{
    std::string value;
    return document.find(section, key, value) ? "=" + value : "missing";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzedDataProvider input(data, size);
    const std::string section = input.ConsumeRandomLengthString(24);
    const std::string key = input.ConsumeRandomLengthString(24);
    const std::string value = input.ConsumeRandomLengthString(24);
    const std::string other_section = input.ConsumeRandomLengthString(24);
    const std::string other_key = input.ConsumeRandomLengthString(24);
    const int operation = input.ConsumeIntegralInRange(0, 3);
    const std::string text = input.ConsumeRemainingBytesAsString();

    IniDocument document;
    document.parse(text);
    check(document.text() == text);

    const bool same_section = equalsIgnoringCase(section, other_section);
    const bool same_key = equalsIgnoringCase(key, other_key);
    const auto other_entries = document.entries(other_section);
    const std::string other_in_section = found(document, section, other_key);

    bool changed = true;
    switch (operation) {
    case 0:
        changed = document.set(section, key, value);
        check(changed == (IniDocument::isStorableName(section) && IniDocument::isStorableName(key) &&
                          IniDocument::isStorableValue(value)));
        if (changed) {
            IniDocument reread;
            reread.parse(document.text());
            check(found(reread, section, key) == "=" + std::string(unquoteIniValue(trimIniText(value))));
        }
        break;
    case 1:
        changed = document.replaceSection(section, {{key, value}});
        if (changed) {
            check(found(document, section, key) == "=" + std::string(unquoteIniValue(trimIniText(value))));
            check(document.entries(section).size() >= 1);
        }
        break;
    case 2:
        document.removeKey(section, key);
        check(found(document, section, key) == "missing");
        break;
    default:
        document.removeSection(section);
        check(document.entries(section).empty());
        break;
    }
    if (!changed) {
        check(document.text() == text);
        return 0;
    }
    if (!same_section) {
        check(document.entries(other_section) == other_entries);
    }
    if (!same_key && operation != 3 && operation != 1) {
        check(found(document, section, other_key) == other_in_section);
    }
    return 0;
}

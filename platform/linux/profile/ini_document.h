// An INI file held as its lines, read and edited without losing anything the
// edit does not touch: other sections, keys, comments, blank lines and the
// file's line endings.
#pragma once

#include <string>
#include <string_view>
#include <vector>

class IniDocument {
public:
    // Splits text into lines; LF and CRLF endings are both accepted.
    void parse(std::string_view text);
    std::string text() const;

    // Section and key names match without regard to ASCII case. The value is
    // trimmed of white space and of one pair of surrounding quotes. Returns
    // false when the section or key is missing.
    bool find(std::string_view section, std::string_view key, std::string& value) const;

    // Replaces the key's first occurrence in the section, or adds it after the
    // section's last entry, or adds the section at the end.
    void set(std::string_view section, std::string_view key, std::string_view value);
    void removeKey(std::string_view section, std::string_view key);
    void removeSection(std::string_view section);

private:
    struct Entry {
        std::size_t line;
        std::string_view key;
        std::string_view value;
    };
    bool isSectionHeader(std::size_t line, std::string_view* name) const;
    bool entryAt(std::size_t line, Entry* entry) const;
    // The line of the key in the named section, or npos.
    std::size_t findKeyLine(std::string_view section, std::string_view key) const;

    std::vector<std::string> lines;
    bool crlf = false;
};

// Leading and trailing spaces, tabs and carriage returns removed.
std::string_view trimIniText(std::string_view text);
bool equalsIgnoringCase(std::string_view a, std::string_view b);

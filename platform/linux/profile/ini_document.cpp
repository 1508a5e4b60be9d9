/*
 * Turns INI text into a list of lines and back, and edits single lines in between. Nothing is
 * indexed: each lookup scans from the top, with isSectionHeader and entryAt classifying one line
 * at a time, so lines they do not recognise are simply carried along. findKeyLine is the shared
 * search behind find, set and removeKey. The views these helpers hand out point into the stored
 * lines and are valid only until those lines change.
 */
#include "platform/linux/profile/ini_document.h"

namespace {

constexpr std::size_t npos = std::string::npos;

char lowerAscii(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// The newline is not listed because parse has already split the text at it.
bool isBlankChar(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

// Only a mark at the start counts: in "a=1 ; note" the value is "1 ; note".
bool isComment(std::string_view trimmed)
{
    return !trimmed.empty() && (trimmed.front() == ';' || trimmed.front() == '#');
}

// Removes one matching pair at most; the size check keeps a lone quote from counting as both ends.
// Callers trim first, so blanks inside the quotes survive.
std::string_view unquote(std::string_view value)
{
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
        value.back() == value.front()) {
        return value.substr(1, value.size() - 2);
    }
    return value;
}

}  // namespace

std::string_view trimIniText(std::string_view text)
{
    while (!text.empty() && isBlankChar(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && isBlankChar(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

bool equalsIgnoringCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (lowerAscii(a[i]) != lowerAscii(b[i])) {
            return false;
        }
    }
    return true;
}

void IniDocument::parse(std::string_view text)
{
    lines.clear();
    crlf = false;
    bool first_ending = true;
    while (!text.empty()) {
        // Without a final newline, end is npos and substr takes the rest. "a\nb" and "a\nb\n" both
        // give two lines, and text() ends both of them.
        std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        if (end != npos) {
            const bool has_cr = !line.empty() && line.back() == '\r';
            if (first_ending) {
                // New lines follow the file's own convention.
                crlf = has_cr;
                first_ending = false;
            }
            if (has_cr) {
                line.remove_suffix(1);
            }
        }
        lines.emplace_back(line);
        text.remove_prefix(end == npos ? text.size() : end + 1);
    }
}

std::string IniDocument::text() const
{
    const char* ending = crlf ? "\r\n" : "\n";
    std::string out;
    for (const std::string& line : lines) {
        out += line;
        out += ending;
    }
    return out;
}

// Whatever follows the first closing bracket is ignored: "[ Main ] x" gives "Main". The name is
// written only when true is returned.
bool IniDocument::isSectionHeader(std::size_t line, std::string_view* name) const
{
    std::string_view trimmed = trimIniText(lines[line]);
    if (trimmed.empty() || trimmed.front() != '[') {
        return false;
    }
    const std::size_t close = trimmed.find(']');
    if (close == npos) {
        return false;
    }
    *name = trimIniText(trimmed.substr(1, close - 1));
    return true;
}

// Splits at the first equals sign, so "url=a=b" has the key "url" and the value "a=b". A line
// starting with a bracket is never an entry, even when the bracket is not closed.
bool IniDocument::entryAt(std::size_t line, Entry* entry) const
{
    std::string_view trimmed = trimIniText(lines[line]);
    if (trimmed.empty() || isComment(trimmed) || trimmed.front() == '[') {
        return false;
    }
    const std::size_t equals = trimmed.find('=');
    if (equals == npos) {
        return false;
    }
    entry->line = line;
    entry->key = trimIniText(trimmed.substr(0, equals));
    entry->value = unquote(trimIniText(trimmed.substr(equals + 1)));
    return true;
}

std::size_t IniDocument::findKeyLine(std::string_view section, std::string_view key) const
{
    // Recomputed at every header, so a section that appears twice is searched in both places.
    // Entries above the first header belong to no section and are never found.
    bool inside = false;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        std::string_view name;
        if (isSectionHeader(i, &name)) {
            inside = equalsIgnoringCase(name, section);
            continue;
        }
        Entry entry;
        if (inside && entryAt(i, &entry) && equalsIgnoringCase(entry.key, key)) {
            return i;
        }
    }
    return npos;
}

bool IniDocument::find(std::string_view section, std::string_view key, std::string& value) const
{
    const std::size_t line = findKeyLine(section, key);
    Entry entry;
    if (line == npos || !entryAt(line, &entry)) {
        return false;
    }
    value.assign(entry.value);
    return true;
}

void IniDocument::set(std::string_view section, std::string_view key, std::string_view value)
{
    std::string entry_line;
    entry_line.append(key).append("=").append(value);

    const std::size_t existing = findKeyLine(section, key);
    if (existing != npos) {
        // The whole line is replaced, so the key takes the caller's spelling and old spacing or
        // quotes go.
        lines[existing] = std::move(entry_line);
        return;
    }
    // After the last non-blank, non-comment line of the first matching section.
    std::size_t insert_at = npos;
    bool inside = false;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        std::string_view name;
        if (isSectionHeader(i, &name)) {
            // A place in the first matching section is known, so its end stops the search; a later
            // section of the same name gets nothing added.
            if (insert_at != npos) {
                break;
            }
            inside = equalsIgnoringCase(name, section);
            if (inside) {
                // Directly below the header, for a section that has no entries yet.
                insert_at = i + 1;
            }
            continue;
        }
        Entry entry;
        if (inside && entryAt(i, &entry)) {
            insert_at = i + 1;
        }
    }
    if (insert_at != npos) {
        lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(insert_at), std::move(entry_line));
        return;
    }
    // One blank line sets the new section apart, unless the document is empty or already ends with
    // a blank line.
    if (!lines.empty() && !trimIniText(lines.back()).empty()) {
        lines.emplace_back();
    }
    std::string header;
    header.append("[").append(section).append("]");
    lines.push_back(std::move(header));
    lines.push_back(std::move(entry_line));
}

void IniDocument::removeKey(std::string_view section, std::string_view key)
{
    std::size_t line;
    // Loops because removing only the first occurrence would let a duplicate further down take
    // effect. Each erase shifts the lines, so the search starts afresh.
    while ((line = findKeyLine(section, key)) != npos) {
        lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(line));
    }
}

void IniDocument::removeSection(std::string_view section)
{
    std::vector<std::string> kept;
    // Everything from a matching header to the next different one goes, comments and blank lines
    // included, and so do repeated sections of that name. Lines above the first header stay.
    bool inside = false;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        std::string_view name;
        if (isSectionHeader(i, &name)) {
            inside = equalsIgnoringCase(name, section);
        }
        if (!inside) {
            kept.push_back(std::move(lines[i]));
        }
    }
    lines = std::move(kept);
}

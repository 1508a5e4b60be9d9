// An INI file held as its own text, read and edited without losing anything
// an edit does not touch: other sections, keys, comments, blank lines, a
// UTF-8 byte-order mark and every line's own ending. Lines end with LF, CRLF
// or a lone CR; an unedited document gives back exactly the text it was
// given. Lines are found by scanning the text, never copied one by one, so a
// huge file costs its size and no more.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "text/ascii_case.h"

class IniDocument {
public:
    void parse(std::string_view text);
    const std::string& text() const { return text_; }

    // Section and key names match without regard to ASCII case. The value is
    // trimmed of white space and of one pair of surrounding quotes. Returns
    // false when the section or key is missing.
    bool find(std::string_view section, std::string_view key, std::string& value) const;

    // The entries of every section of that name, in file order: each key
    // trimmed, each value trimmed but with its quotes, as written.
    std::vector<std::pair<std::string, std::string>> entries(std::string_view section) const;

    // Replaces the key's first occurrence in the section, or adds it after the
    // section's last entry, or adds the section at the end. A new line takes
    // the ending of the line it follows (after a last line without one, the
    // file's first ending, or LF). Returns false, changing nothing, for a name
    // or value that could not be stored and read back as given.
    bool set(std::string_view section, std::string_view key, std::string_view value);
    // Gives the section exactly these entries. A line already holding one of
    // them stays byte for byte, whatever its name (a hand-edited "=5" or
    // "a]=1" reads back as itself, so it is kept); a line of the same name is
    // rewritten, and the rest are added as set() adds them. Every other entry
    // of the section goes; comments, blank lines and other lines stay.
    // Returns false, changing nothing, for an entry that would not read back
    // as given.
    bool replaceSection(std::string_view section,
                        const std::vector<std::pair<std::string, std::string>>& entries);
    void removeKey(std::string_view section, std::string_view key);
    void removeSection(std::string_view section);

    // A section or key name reads back as itself: not empty, no blanks at
    // either end, no line break, none of = [ ], and no comment mark first.
    static bool isStorableName(std::string_view name);
    static bool isStorableValue(std::string_view value);

private:
    struct Line {
        std::size_t begin;  // first character
        std::size_t end;    // where the ending starts
        std::size_t next;   // after the ending
    };
    enum class Kind { Other, Header, Entry };
    struct Parsed {
        Kind kind = Kind::Other;
        std::string_view name;   // the section of a header, the key of an entry
        std::string_view value;  // trimmed, quotes kept
    };

    // The lines in order, each classified, telling whether it lies in a
    // section of the given name.
    class Walk {
    public:
        Walk(const IniDocument& document, std::string_view section);
        bool next();  // false after the last line

        Line line{};
        Parsed parsed;
        bool inside = false;

    private:
        const IniDocument& document_;
        std::string_view section_;
        std::size_t at_;
    };

    std::size_t start() const;  // after a byte-order mark
    bool lineAt(std::size_t at, Line& line) const;
    static Parsed parseLine(std::string_view text);
    Parsed classify(const Line& line) const;
    // "key=value" reads back as exactly that key and value.
    static bool readsBackAsEntry(std::string_view key, std::string_view value);
    // Adds the line after the first section's last entry, or a new section.
    void addEntry(std::string_view section, std::string_view entry);
    std::string_view ending() const;
    // Drops every line in a section of that name for which drop() holds.
    template <typename Drop>
    void dropLines(std::string_view section, Drop drop);

    std::string text_;
};

// Leading and trailing spaces, tabs and carriage returns removed.
std::string_view trimIniText(std::string_view text);
// One pair of matching surrounding quotes removed.
std::string_view unquoteIniValue(std::string_view value);

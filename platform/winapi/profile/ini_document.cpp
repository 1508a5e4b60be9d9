/*
 * Looks up and edits INI entries by byte offsets in one string. Lookups and edits run a Walk,
 * which cuts the text into lines, classifies each and remembers whether the latest header named
 * the wanted section. Setting or adding one entry changes the string in place, while removals and
 * the replacing of a section copy the stretches to keep into a new string that takes over at the
 * end. Lines and parsed views refer to text_, so none may be used once text_ has changed.
 */
#include "platform/winapi/profile/ini_document.h"

#include <algorithm>

namespace {

constexpr std::size_t npos = std::string::npos;
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

bool isBlankChar(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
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

std::string_view unquoteIniValue(std::string_view value)
{
    // The size test keeps a lone quote character from counting as its own closing quote.
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
        value.back() == value.front()) {
        return value.substr(1, value.size() - 2);
    }
    return value;
}

bool IniDocument::isStorableName(std::string_view name)
{
    return !name.empty() && !isBlankChar(name.front()) && !isBlankChar(name.back()) &&
           name.front() != ';' && name.front() != '#' &&
           name.find_first_of(std::string_view("\r\n=[]\0", 6)) == npos;
}

bool IniDocument::isStorableValue(std::string_view value)
{
    return value.find_first_of(std::string_view("\r\n\0", 3)) == npos;
}

void IniDocument::parse(std::string_view text)
{
    text_.assign(text);
}

std::size_t IniDocument::start() const
{
    // Without this skip the mark would be part of the first line, and a header there would not
    // begin with its bracket.
    return std::string_view(text_).starts_with(kByteOrderMark) ? kByteOrderMark.size() : 0;
}

// Finds the line starting at offset at, which must itself be a line start. In "a\r\nb", offset 0
// gives begin 0, end 1 and next 3. A last line without an ending has end equal to next, and text
// that finishes with an ending has no empty line after it.
bool IniDocument::lineAt(std::size_t at, Line& line) const
{
    if (at >= text_.size()) {
        return false;
    }
    line.begin = at;
    line.end = text_.find_first_of("\r\n", at);
    if (line.end == npos) {
        line.end = line.next = text_.size();
    } else if (text_[line.end] == '\r' && line.end + 1 < text_.size() && text_[line.end + 1] == '\n') {
        line.next = line.end + 2;
    } else {
        line.next = line.end + 1;
    }
    return true;
}

// The views returned point into text, which must outlive them. The first equals sign splits, so
// "a=b=c" is key a with value "b=c". A line starting with a bracket is never an entry, even if it
// holds an equals sign.
IniDocument::Parsed IniDocument::parseLine(std::string_view text)
{
    Parsed parsed;
    const std::string_view trimmed = trimIniText(text);
    if (trimmed.empty() || trimmed.front() == ';' || trimmed.front() == '#') {
        return parsed;
    }
    if (trimmed.front() == '[') {
        const std::size_t close = trimmed.find(']');
        if (close != npos) {
            parsed.kind = Kind::Header;
            parsed.name = trimIniText(trimmed.substr(1, close - 1));
        }
        return parsed;
    }
    const std::size_t equals = trimmed.find('=');
    if (equals != npos) {
        parsed.kind = Kind::Entry;
        parsed.name = trimIniText(trimmed.substr(0, equals));
        parsed.value = trimIniText(trimmed.substr(equals + 1));
    }
    return parsed;
}

IniDocument::Parsed IniDocument::classify(const Line& line) const
{
    return parseLine(std::string_view(text_).substr(line.begin, line.end - line.begin));
}

bool IniDocument::readsBackAsEntry(std::string_view key, std::string_view value)
{
    // Line breaks are refused first because parseLine expects a single line: it would take a break
    // inside a key as an ordinary character, and the comparison below would succeed.
    if (!isStorableValue(value) || key.find_first_of(std::string_view("\r\n\0", 3)) != npos) {
        return false;
    }
    std::string line;
    line.append(key).append("=").append(value);
    // The round trip accepts more than isStorableName: an empty key or "a]" passes. It still
    // refuses " a" (trimmed), ";a" (a comment) and "a=b" (split too early).
    const Parsed parsed = parseLine(line);
    return parsed.kind == Kind::Entry && parsed.name == key && parsed.value == value;
}

IniDocument::Walk::Walk(const IniDocument& document, std::string_view section)
    : document_(document), section_(section), at_(document.start())
{
}

bool IniDocument::Walk::next()
{
    if (!document_.lineAt(at_, line)) {
        return false;
    }
    at_ = line.next;
    parsed = document_.classify(line);
    // Only a header changes inside, so it holds for all lines up to the next one, and lines before
    // the first header belong to no section. A matching header is itself inside, which
    // removeSection relies on.
    if (parsed.kind == Kind::Header) {
        inside = equalsIgnoringCase(parsed.name, section_);
    }
    return true;
}

std::string_view IniDocument::ending() const
{
    Line line;
    if (lineAt(start(), line) && line.end < line.next) {
        return std::string_view(text_).substr(line.end, line.next - line.end);
    }
    return "\n";
}

bool IniDocument::find(std::string_view section, std::string_view key, std::string& value) const
{
    for (Walk walk(*this, section); walk.next();) {
        if (walk.inside && walk.parsed.kind == Kind::Entry && equalsIgnoringCase(walk.parsed.name, key)) {
            value.assign(unquoteIniValue(walk.parsed.value));
            return true;
        }
    }
    return false;
}

std::vector<std::pair<std::string, std::string>> IniDocument::entries(std::string_view section) const
{
    std::vector<std::pair<std::string, std::string>> found;
    for (Walk walk(*this, section); walk.next();) {
        if (walk.inside && walk.parsed.kind == Kind::Entry) {
            found.emplace_back(walk.parsed.name, walk.parsed.value);
        }
    }
    return found;
}

bool IniDocument::set(std::string_view section, std::string_view key, std::string_view value)
{
    if (!isStorableName(section) || !isStorableName(key) || !isStorableValue(value)) {
        return false;
    }
    std::string entry;
    entry.append(key).append("=").append(value);
    for (Walk walk(*this, section); walk.next();) {
        if (walk.inside && walk.parsed.kind == Kind::Entry && equalsIgnoringCase(walk.parsed.name, key)) {
            // Only the text before the ending is replaced, so the line keeps its own ending. The
            // walk is stale after this, hence the immediate return.
            text_.replace(walk.line.begin, walk.line.end - walk.line.begin, entry);
            return true;
        }
    }
    addEntry(section, entry);
    return true;
}

void IniDocument::addEntry(std::string_view section, std::string_view entry)
{
    // After the last entry of the first section of that name.
    enum { before_section, in_first_section, after_first_section } state = before_section;
    std::size_t insert_at = npos;
    // Starting as true means an empty document gets no blank line before its first header.
    bool last_blank = true;
    for (Walk walk(*this, section); walk.next();) {
        if (walk.parsed.kind == Kind::Header) {
            if (state == in_first_section) {
                state = after_first_section;
            }
            if (walk.inside && state == before_section) {
                state = in_first_section;
                insert_at = walk.line.next;
            }
        } else if (walk.parsed.kind == Kind::Entry && state == in_first_section) {
            insert_at = walk.line.next;
        }
        last_blank = trimIniText(std::string_view(text_).substr(walk.line.begin, walk.line.end - walk.line.begin))
                         .empty();
    }

    // A new line takes the ending of the line it follows, so it can never
    // join with that line's ending (a CR before an LF) into another one.
    const std::size_t at = insert_at != npos ? insert_at : text_.size();
    // A copy is needed, since ending() may return a view into text_, which is changed below.
    std::string ending_text(ending());
    std::string added;
    if (at > start()) {
        // Steps back over the line breaks before the insert point. If ending_begin equals at,
        // there are none, which happens only at the end of the text.
        const std::size_t previous_end = text_.find_last_not_of("\r\n", at - 1);
        const std::size_t ending_begin = previous_end == npos ? 0 : previous_end + 1;
        if (ending_begin == at) {
            added += ending_text;  // the last line had no ending
        } else {
            // The previous line's own ending: a lone CR or LF, or a CRLF.
            const bool crlf = at - ending_begin >= 2 && text_[at - 2] == '\r' && text_[at - 1] == '\n';
            ending_text = crlf ? "\r\n" : std::string(1, text_[at - 1]);
        }
    }
    // The section does not exist yet, so a header comes first, set off by a blank line unless the
    // last line is blank already. Adding k=v to section s turns "x=1" into "x=1\n\n[s]\nk=v\n":
    // one break finishes the old line, the second makes the blank one.
    if (insert_at == npos) {
        if (!last_blank) {
            added += ending_text;
        }
        added.append("[").append(section).append("]").append(ending_text);
    }
    added.append(entry).append(ending_text);
    text_.insert(at, added);
}

// Gathers the stretches between dropped lines, each dropped line going with its ending. drop()
// also sees headers, comments and blank lines, so it must test the kind if it wants entries only.
template <typename Drop>
void IniDocument::dropLines(std::string_view section, Drop drop)
{
    std::string kept;
    std::size_t copied = 0;
    bool dropped = false;
    for (Walk walk(*this, section); walk.next();) {
        if (walk.inside && drop(walk.parsed)) {
            kept.append(text_, copied, walk.line.begin - copied);
            copied = walk.line.next;
            dropped = true;
        }
    }
    if (!dropped) {
        return;
    }
    kept.append(text_, copied, npos);
    text_ = std::move(kept);
}

bool IniDocument::replaceSection(std::string_view section,
                                 const std::vector<std::pair<std::string, std::string>>& wanted)
{
    if (!isStorableName(section)) {
        return false;
    }
    // All entries are checked before anything is changed, so a refusal leaves the document as it
    // was.
    for (const auto& [key, value] : wanted) {
        if (!readsBackAsEntry(key, value)) {
            return false;
        }
    }

    // Each entry line of the section is paired with a wanted entry: first
    // those already written as wanted, which stay byte for byte (whatever
    // their spacing, and whatever odd name a hand edit gave them), then the
    // rest by name, which are rewritten. Lines left unpaired go, wanted
    // entries left unpaired are added.
    struct Held {
        Line line;
        std::string_view name;
        std::string_view value;
        std::size_t paired;
    };
    std::vector<Held> held;
    for (Walk walk(*this, section); walk.next();) {
        if (walk.inside && walk.parsed.kind == Kind::Entry) {
            held.push_back({walk.line, walk.parsed.name, walk.parsed.value, npos});
        }
    }
    std::vector<bool> placed(wanted.size(), false);
    // Pairs each free line with the first free wanted entry that matches, so duplicates are used
    // up one for one.
    auto pairLines = [&](auto matches) {
        for (Held& line : held) {
            for (std::size_t i = 0; line.paired == npos && i < wanted.size(); ++i) {
                if (!placed[i] && matches(line, wanted[i])) {
                    line.paired = i;
                    placed[i] = true;
                }
            }
        }
    };
    // Exact matches must go first. With lines a=1 and a=2 and only a=2 wanted, the second line
    // stays and the first goes; pairing by name alone would rewrite the first and drop the second.
    pairLines([](const Held& line, const auto& entry) {
        return line.name == entry.first && line.value == entry.second;
    });
    pairLines([](const Held& line, const auto& entry) { return equalsIgnoringCase(line.name, entry.first); });

    std::string text;
    std::size_t copied = 0;
    for (const Held& line : held) {
        text.append(text_, copied, line.line.begin - copied);
        copied = line.line.next;
        // copied already points past this line, so skipping here removes it together with its
        // ending.
        if (line.paired == npos) {
            continue;
        }
        const auto& [key, value] = wanted[line.paired];
        if (line.name == key && line.value == value) {
            text.append(text_, line.line.begin, line.line.end - line.line.begin);
        } else {
            text.append(key).append("=").append(value);
        }
        text.append(text_, line.line.end, line.line.next - line.line.end);
    }
    text.append(text_, copied, npos);
    // The names and values in held point into the old text and must not be read from here on.
    text_ = std::move(text);

    // Each call walks the new text again and inserts after the section's last entry, so additions
    // keep their wanted order. If the section was missing, the first call creates it and the
    // others find it.
    for (std::size_t i = 0; i < wanted.size(); ++i) {
        if (!placed[i]) {
            addEntry(section, wanted[i].first + "=" + wanted[i].second);
        }
    }
    return true;
}

void IniDocument::removeKey(std::string_view section, std::string_view key)
{
    // Removes every occurrence of the key, in all sections of that name, whereas set() rewrites
    // just the first.
    dropLines(section, [&](const Parsed& parsed) {
        return parsed.kind == Kind::Entry && equalsIgnoringCase(parsed.name, key);
    });
}

void IniDocument::removeSection(std::string_view section)
{
    // Takes the header and all that follows up to the next header, comments and blank lines
    // included, for each section of that name.
    dropLines(section, [](const Parsed&) { return true; });
}

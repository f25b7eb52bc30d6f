/*
 * Parses a loosely formed XML-like text into a tree of TXMLThing nodes and looks nodes up by name
 * without regard to case. ParseAt takes the first tag, fills the node's name, attributes and text,
 * and cuts that element out of the text. It then parses the element's content again, one child
 * after another, until no tag is left or kMaxDepth is reached. Each child is owned by its parent's
 * m_children and points back through m_parent and m_index. Only the top-level parse takes the
 * node's lock; lookups lock the node they are called on and walk the tree with the unlocked
 * helpers. Entity decoding covers only the less-than and greater-than forms.
 */
#include "TXMLThing.h"

#include "DRVTextHelpers.h"

namespace {

bool IsLetter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}
bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

char Upper(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

// First occurrence of `pattern` at or after `from`, letters compared without regard to case.
std::size_t FindNoCase(std::string_view text, std::string_view pattern, std::size_t from) {
    // An empty pattern counts as not found, so callers never loop on a zero-length match.
    if (pattern.empty() || text.size() < pattern.size()) {
        return std::string_view::npos;
    }
    for (std::size_t at = from; at + pattern.size() <= text.size(); ++at) {
        std::size_t i = 0;
        while (i < pattern.size() && Upper(text[at + i]) == Upper(pattern[i])) {
            ++i;
        }
        if (i == pattern.size()) {
            return at;
        }
    }
    return std::string_view::npos;
}

void ReplaceAllNoCase(std::string& text, std::string_view from, std::string_view to) {
    // Returning early avoids rebuilding the string when nothing matches.
    if (FindNoCase(text, from, 0) == std::string_view::npos) {
        return;
    }
    std::string result;
    result.reserve(text.size());
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t found = FindNoCase(text, from, at);
        if (found == std::string_view::npos) {
            break;
        }
        result.append(text, at, found - at);
        result += to;
        // Searching resumes after the match in the original text, so replacement text is never
        // scanned again.
        at = found + from.size();
    }
    result.append(text, at, std::string::npos);
    text = std::move(result);
}

void DecodeEntities(std::string& text) {
    // The forms with ';' must be replaced first; otherwise "&lt;" would become "<;".
    ReplaceAllNoCase(text, "&lt;", "<");
    ReplaceAllNoCase(text, "&gt;", ">");
    ReplaceAllNoCase(text, "&lt", "<");
    ReplaceAllNoCase(text, "&gt", ">");
}

void RemoveAll(std::string& text, std::string_view what) {
    // Searching restarts at the same position after each erase, so adjacent copies such as
    // "\r\n\r\n" are both removed.
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at)) {
        text.erase(at, what.size());
    }
}

// Words of a tag: a word begins at any non-blank; a double quote inside a word
// opens a quoted part that runs to the next double quote.
std::vector<std::string> SplitTagWords(std::string_view inner) {
    std::vector<std::string> words;
    std::size_t i = 0;
    // Words beyond kMaxTagWords are dropped.
    while (i < inner.size() && static_cast<int>(words.size()) < TXMLThing::kMaxTagWords) {
        while (i < inner.size() && inner[i] == ' ') {
            ++i;
        }
        if (i >= inner.size()) {
            break;
        }
        const std::size_t start = i;
        bool quoted = false;
        while (i < inner.size()) {
            const char c = inner[i];
            if (quoted) {
                // Inside a quoted part, blanks belong to the word; the closing quote ends the
                // quoted part, not the word.
                quoted = c != '"';
            } else if (c == ' ') {
                break;
            } else if (c == '"' && i != start) {
                quoted = true;
            }
            ++i;
        }
        words.emplace_back(inner.substr(start, i - start));
    }
    return words;
}

// The first clean-up of a text: the XML declaration blanked, and "<" or ">"
// that cannot belong to a tag turned into blanks.
void CleanUp(std::string& text) {
    // Everything from the start of the text through the first "?>" becomes blanks, so the text
    // keeps its length.
    const std::size_t declarationEnd = text.find("?>");
    if (declarationEnd != std::string::npos) {
        for (std::size_t i = 0; i <= declarationEnd + 1; ++i) {
            text[i] = ' ';
        }
    }
    // The first character is never changed.
    for (std::size_t i = 1; i < text.size(); ++i) {
        if (text[i] == '<') {
            // Example: in "a < 3" the '<' becomes a blank; "<b" and "</b" are kept.
            const bool tagStart = i + 1 < text.size() && (text[i + 1] == '/' || IsLetter(text[i + 1]));
            if (!tagStart) {
                text[i] = ' ';
            }
        } else if (text[i] == '>') {
            // Example: in "->5" the '>' becomes a blank; "a>5", "\">5" and "1>5" are left alone.
            const char before = text[i - 1];
            if (i + 1 < text.size() && IsDigit(text[i + 1]) && before != ' ' && before != '"' &&
                !IsDigit(before) && !IsLetter(before)) {
                text[i] = ' ';
            }
        }
    }
}

}  // namespace

TXMLThing::TXMLThing(bool upperCaseNames) : m_upperCaseNames(upperCaseNames) {}

TXMLThing::~TXMLThing() {
    ClearUnlocked();  // nobody else holds a node that is going away
}

void TXMLThing::Clear() {
    std::lock_guard lock(m_lock);
    ClearUnlocked();
}

void TXMLThing::ClearUnlocked() {
    m_name.clear();
    m_text.clear();
    m_attributeNames.clear();
    m_attributeValues.clear();
    m_children.clear();
}

bool TXMLThing::ParseText(std::string_view text) {
    // The parse works on a copy, so the caller's text is untouched; text is kept and trimmed.
    std::string copy(text);
    return Parse(copy, true, true, false);
}

bool TXMLThing::Parse(std::string& text, bool keepText, bool trimText, bool keepLineBreaks) {
    return ParseAt(text, keepText, trimText, keepLineBreaks, 0);
}

bool TXMLThing::ParseAt(std::string& text, bool keepText, bool trimText, bool keepLineBreaks, int depth) {
    // CleanUp runs at every level, including on each child's remaining content.
    CleanUp(text);
    std::string saved;
    if (keepText) {
        // The copy is taken after clean-up, so the text restored below is the cleaned version,
        // with its line breaks.
        saved = text;
    }
    if (!keepLineBreaks) {
        RemoveAll(text, "\r\n");
    }
    // Only the node the caller parses is locked; its children are new and nobody else's yet.
    std::unique_lock lock(m_lock, std::defer_lock);
    if (depth == 0) {
        lock.lock();
    }
    // A reparsed node becomes a root until a parent sets these fields again.
    m_parent = nullptr;
    m_index = 0;
    ClearUnlocked();

    bool found = false;
    // The first tag: "<", one more character, then the first ">" after it.
    const std::size_t open = text.find('<');
    // The search for '>' starts two past '<', so the tag holds at least one character.
    const std::size_t close =
        (open == std::string::npos || open + 2 > text.size()) ? std::string::npos : text.find('>', open + 2);
    if (open != std::string::npos && close != std::string::npos) {
        std::string inner = text.substr(open + 1, close - open - 1);
        // Tabs become blanks because SplitTagWords splits only on blanks.
        for (char& c : inner) {
            if (c == '\t') {
                c = ' ';
            }
        }
        const std::size_t tagLength = close - open + 1;
        // A tag starting with '!' takes its name up to the first blank and the rest as its text;
        // no end tag is sought. Example: "<!DOCTYPE html>" gives the text "html".
        if (!inner.empty() && inner[0] == '!') {
            const std::size_t blank = inner.find(' ');
            m_name = inner.substr(0, blank);
            if (m_upperCaseNames) {
                m_name = UpperCase(m_name);
            }
            RemoveAll(m_name, "//");
            m_text = blank == std::string::npos ? std::string() : inner.substr(blank + 1);
            if (trimText) {
                m_text = TrimText(m_text);
            }
            DecodeEntities(m_text);
            text.erase(open, tagLength);
            found = true;
        } else if (const std::vector<std::string> words = SplitTagWords(inner); !words.empty()) {
            m_name = m_upperCaseNames ? UpperCase(words[0]) : words[0];
            RemoveAll(m_name, "//");
            for (std::size_t w = 1; w < words.size(); ++w) {
                const std::size_t equals = words[w].find('=');
                // Words without '=' are skipped. Example: id="7" gives the name "id" and the value
                // 7.
                if (equals == std::string::npos) {
                    continue;
                }
                std::string name = words[w].substr(0, equals);
                std::string value = words[w].substr(equals + 1);
                if (!value.empty() && value.front() == '"') {
                    value.erase(0, 1);
                }
                if (!value.empty() && value.back() == '"') {
                    value.pop_back();
                }
                m_attributeNames.push_back(m_upperCaseNames ? UpperCase(name) : name);
                m_attributeValues.push_back(std::move(value));
            }
            found = true;
            // In "<br/>" the word is "br/", so the trailing '/' is removed from the name; in "<br
            // />" the lone "/" has no '=' and is skipped.
            if (text[close - 1] == '/') {
                // An empty element.
                text.erase(open, tagLength);
                if (!m_name.empty() && m_name.back() == '/') {
                    m_name.pop_back();
                }
            } else {
                // The start tag is cut first, so `from` is where the content begins.
                text.erase(open, tagLength);
                const std::size_t from = open;
                const std::string upperName = UpperCase(m_name);
                const std::string endTag = "</" + m_name + ">";
                const std::string startTag = "<" + m_name + ">";
                // startTag carries no attributes, so a nested "<a x=1>" is not seen here; nesting
                // is counted only when a bare same-name start tag comes before the first end tag.
                const std::size_t endAt = FindNoCase(text, endTag, from);
                const std::size_t nestedAt = FindNoCase(text, startTag, from);
                std::string content;
                if (nestedAt != std::string::npos && endAt != std::string::npos && nestedAt < endAt) {
                    // Nested in itself: count the tags of this name to find the matching end.
                    int level = 1;
                    std::size_t lastOpen = std::string::npos;
                    std::size_t closingOpen = std::string::npos;
                    std::size_t closingEnd = std::string::npos;
                    // Tags are compared on their first word in upper case. For "<a>x</a></a>" the
                    // level goes 2, 1, 0, so the second "</a>" closes the element.
                    for (std::size_t i = from; i < text.size() && level > 0; ++i) {
                        if (text[i] == '<') {
                            lastOpen = i;
                        } else if (text[i] == '>' && lastOpen != std::string::npos) {
                            std::string tag = text.substr(lastOpen + 1, i - lastOpen - 1);
                            tag = UpperCase(tag.substr(0, tag.find(' ')));
                            if (tag == upperName) {
                                ++level;
                            } else if (tag == "/" + upperName) {
                                --level;
                                if (level == 0) {
                                    closingOpen = lastOpen;
                                    closingEnd = i;
                                }
                            }
                        }
                    }
                    if (closingOpen != std::string::npos) {
                        content = text.substr(from, closingOpen - from);
                        text.erase(from, closingEnd + 1 - from);
                    } else {
                        content = text.substr(from);
                        text.erase(from);
                    }
                } else if (endAt != std::string::npos) {
                    content = text.substr(from, endAt - from);
                    text.erase(from, endAt + endTag.size() - from);
                } else {
                    content = text.substr(from);
                    text.erase(from);
                }
                // Each child cuts its own element out of the content.
                while (depth < kMaxDepth && content.find('<') != std::string::npos) {
                    auto child = std::make_unique<TXMLThing>(m_upperCaseNames);
                    // Children do not restore their input and are not trimmed, so `content`
                    // shrinks with each child.
                    if (!child->ParseAt(content, false, false, keepLineBreaks, depth + 1)) {
                        break;
                    }
                    // These are set after ParseAt because ParseAt clears them.
                    child->m_parent = this;
                    child->m_index = static_cast<int>(m_children.size());
                    m_children.push_back(std::move(child));
                }
                m_text = trimText ? TrimText(content) : content;
                DecodeEntities(m_text);
            }
        }
    }
    if (keepText) {
        text = std::move(saved);
    }
    return found;
}

TXMLThing* TXMLThing::FindNode(std::string_view name, int& index, bool recursive) {
    std::lock_guard lock(m_lock);
    // Both sides are compared in upper case, so m_upperCaseNames does not affect lookups.
    return FindNodeUnlocked(UpperCase(name), index, recursive);
}

TXMLThing* TXMLThing::FindNodeUnlocked(const std::string& upperName, int& index, bool recursive) {
    // A recursive search is pre-order and includes this node. `index` is shared by reference
    // across subtrees, so index 1 returns the second match in document order.
    if (recursive) {
        if (UpperCase(m_name) == upperName) {
            if (index == 0) {
                return this;
            }
            --index;
        }
        for (const auto& child : m_children) {
            if (TXMLThing* found = child->FindNodeUnlocked(upperName, index, true)) {
                return found;
            }
        }
        return nullptr;
    }
    // A non-recursive search looks only at direct children and returns the index-th match.
    int seen = 0;
    for (const auto& child : m_children) {
        if (UpperCase(child->m_name) == upperName) {
            if (seen == index) {
                return child.get();
            }
            ++seen;
        }
    }
    return nullptr;
}

TXMLThing* TXMLThing::Find(std::string_view name, int index, bool recursive) {
    // `index` is a copy, so the caller's value is not changed.
    return FindNode(name, index, recursive);
}

std::string TXMLThing::GetText(std::string_view name, bool recursive) {
    const TXMLThing* found = Find(name, 0, recursive);
    // A missing node yields "", the same as a node with empty text.
    return found ? found->m_text : std::string();
}

int TXMLThing::CountNodes(std::string_view name, bool recursive) {
    std::lock_guard lock(m_lock);
    return CountNodesUnlocked(UpperCase(name), recursive);
}

// Only descendants are counted, never this node, unlike a recursive Find.
int TXMLThing::CountNodesUnlocked(const std::string& upperName, bool recursive) const {
    int count = 0;
    for (const auto& child : m_children) {
        if (UpperCase(child->m_name) == upperName) {
            ++count;
        }
        if (recursive) {
            count += child->CountNodesUnlocked(upperName, true);
        }
    }
    return count;
}

std::string TXMLThing::Attribute(std::string_view name) const {
    const std::string wanted = UpperCase(name);
    // Names and values are paired by position; the first match wins, and "" is returned when there
    // is none.
    for (std::size_t i = 0; i < m_attributeNames.size() && i < m_attributeValues.size(); ++i) {
        if (UpperCase(m_attributeNames[i]) == wanted) {
            return m_attributeValues[i];
        }
    }
    return {};
}


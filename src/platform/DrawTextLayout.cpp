/*
 * Lays out text in the manner of the DrawText format flags, using a caller's measure function for
 * every width. Unless DT_SINGLELINE is given, the text is split into paragraphs. "&" prefixes are
 * taken out unless DT_NOPREFIX is given, and each paragraph is broken at blanks when DT_WORDBREAK
 * is given. A line too wide with DT_END_ELLIPSIS is cut to fit with "...". Only after every line
 * is built are the lines given their x by alignment and their y by line height.
 */
#include "platform/DrawTextLayout.h"

#include <algorithm>

namespace plat {
namespace {

constexpr std::string_view kEllipsis = "...";

// The text with its prefixes taken out; mnemonic is a byte offset into it, npos when there is
// none, and mnemonicLength is the byte length of that character.
struct Paragraph {
    std::string text;
    std::size_t mnemonic = std::string::npos;
    std::size_t mnemonicLength = 0;
};

// Counts the byte at `at` plus the continuation bytes after it, stopping at the end; "é" at 0
// gives 2.
std::size_t CodePointLength(std::string_view text, std::size_t at) {
    std::size_t length = 1;
    while (at + length < text.size() && (static_cast<unsigned char>(text[at + length]) & 0xC0) == 0x80) {
        ++length;
    }
    return length;
}

// Takes the "&" prefixes out; the first "&x" marks the mnemonic.
Paragraph TakePrefixes(std::string_view text) {
    Paragraph paragraph;
    paragraph.text.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '&') {
            paragraph.text += text[i];
            continue;
        }
        // "&&" gives a literal "&", and "&File" gives "File" with mnemonic 0.
        if (i + 1 == text.size()) {
            break;  // a lone "&" at the end shows nothing
        }
        ++i;
        // A doubled "&" never marks a mnemonic, and only the first marker is kept.
        if (text[i] != '&' && paragraph.mnemonic == std::string::npos) {
            paragraph.mnemonic = paragraph.text.size();
            paragraph.mnemonicLength = CodePointLength(text, i);
        }
        paragraph.text += text[i];
    }
    return paragraph;
}

// "\r\n" is one break, and a trailing break leaves an empty last paragraph: "a\r\nb\n" gives "a",
// "b" and "". Empty text gives one empty paragraph.
std::vector<std::string_view> SplitParagraphs(std::string_view text) {
    std::vector<std::string_view> paragraphs;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\r' && text[i] != '\n') {
            continue;
        }
        paragraphs.push_back(text.substr(start, i - start));
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            ++i;
        }
        start = i + 1;
    }
    paragraphs.push_back(text.substr(start));
    return paragraphs;
}

// The byte ranges of the lines a paragraph breaks into at blanks.
std::vector<std::pair<std::size_t, std::size_t>> BreakWords(
    std::string_view text, int maxWidth, const std::function<int(std::string_view)>& measure) {
    std::vector<std::pair<std::size_t, std::size_t>> ranges;
    std::size_t start = 0;
    // Each pass builds one line from start, taking words while the text from start to the word's
    // end still fits. The do-while gives an empty paragraph one (0, 0) line.
    do {
        std::size_t end = std::string::npos;
        std::size_t at = start;
        while (true) {
            std::size_t wordStart = at;
            while (wordStart < text.size() && text[wordStart] == ' ') {
                ++wordStart;
            }
            if (wordStart == text.size()) {
                break;
            }
            std::size_t wordEnd = wordStart;
            while (wordEnd < text.size() && text[wordEnd] != ' ') {
                ++wordEnd;
            }
            // The whole prefix from the line's start is measured, not the sum of its words, so the
            // blanks between words are counted as the measure sees them.
            const bool fits = measure(text.substr(start, wordEnd - start)) <= maxWidth;
            if (fits || end == std::string::npos) {
                end = wordEnd;  // the first word of a line is taken even when too wide
                at = wordEnd;
            }
            if (!fits) {
                break;
            }
        }
        if (end == std::string::npos) {
            end = text.size();  // nothing but blanks
        }
        ranges.emplace_back(start, end);
        start = end;
        // Blanks after a line's last word are skipped, so the next line starts at a word.
        while (start < text.size() && text[start] == ' ') {
            ++start;
        }
    } while (start < text.size());
    return ranges;
}

// The longest prefix (cut at a character boundary) that fits with "...".
std::size_t EllipsisCut(std::string_view text, int maxWidth,
                        const std::function<int(std::string_view)>& measure) {
    // Boundaries lists every character boundary, 0 included. A binary search then finds the
    // largest one whose prefix plus "..." fits; this assumes a longer prefix never measures
    // narrower. When not even "..." fits, the answer is 0.
    std::vector<std::size_t> boundaries{0};
    for (std::size_t i = 0; i < text.size(); i += CodePointLength(text, i)) {
        boundaries.push_back(i + CodePointLength(text, i));
    }
    std::size_t low = 0;  // index of a boundary known to fit (0 always "fits")
    std::size_t high = boundaries.size() - 1;
    std::string candidate;
    while (low < high) {
        // Rounding the middle up makes low = middle always move forward, so the loop ends. For
        // "abcd", boundaries 0 to 4, the first candidate is "ab...".
        const std::size_t middle = (low + high + 1) / 2;
        candidate.assign(text.substr(0, boundaries[middle]));
        candidate += kEllipsis;
        if (measure(candidate) <= maxWidth) {
            low = middle;
        } else {
            high = middle - 1;
        }
    }
    return boundaries[low];
}

}  // namespace

DrawTextLayout LayoutDrawText(std::string_view text, const RECT& rect, UINT format, int lineHeight,
                              const std::function<int(std::string_view)>& measure) {
    const bool singleLine = (format & DT_SINGLELINE) != 0;
    const int maxWidth = rect.right - rect.left;

    std::vector<std::string_view> sources;
    if (singleLine) {
        sources.push_back(text);
    } else {
        sources = SplitParagraphs(text);
    }

    DrawTextLayout layout;
    for (std::string_view source : sources) {
        // With DT_NOPREFIX every "&" stays in the text and there is no mnemonic.
        Paragraph paragraph = (format & DT_NOPREFIX) ? Paragraph{std::string(source)} : TakePrefixes(source);
        std::vector<std::pair<std::size_t, std::size_t>> ranges;
        if (!singleLine && (format & DT_WORDBREAK)) {
            ranges = BreakWords(paragraph.text, maxWidth, measure);
        } else {
            ranges.emplace_back(0, paragraph.text.size());
        }
        for (const auto& [begin, end] : ranges) {
            DrawTextLine line;
            line.text = paragraph.text.substr(begin, end - begin);
            // Only the line holding the mnemonic gets it, with an offset relative to that line.
            if (paragraph.mnemonic >= begin && paragraph.mnemonic < end) {
                line.mnemonic = paragraph.mnemonic - begin;
                line.mnemonicLength = paragraph.mnemonicLength;
            }
            line.width = measure(line.text);
            if ((format & DT_END_ELLIPSIS) && line.width > maxWidth) {
                const std::size_t cut = EllipsisCut(line.text, maxWidth, measure);
                line.text.resize(cut);
                line.text += kEllipsis;
                // A mnemonic that falls in the cut-away part is dropped.
                if (line.mnemonic != std::string::npos && line.mnemonic >= cut) {
                    line.mnemonic = std::string::npos;
                    line.mnemonicLength = 0;
                }
                line.width = measure(line.text);
            }
            layout.lines.push_back(std::move(line));
        }
    }

    int top = rect.top;
    // Vertical centering and bottom alignment apply only to a single line; several lines always
    // start at rect.top.
    if (singleLine && (format & DT_VCENTER)) {
        top = rect.top + (rect.bottom - rect.top - lineHeight) / 2;
    } else if (singleLine && (format & DT_BOTTOM)) {
        top = rect.bottom - lineHeight;
    }
    int widest = 0;
    for (std::size_t i = 0; i < layout.lines.size(); ++i) {
        DrawTextLine& line = layout.lines[i];
        line.y = top + static_cast<int>(i) * lineHeight;
        if (format & DT_CENTER) {
            // A line wider than the rect gets an x left of rect.left: a width of 100 and a line of
            // 120 give left - 10.
            line.x = rect.left + (maxWidth - line.width) / 2;
        } else if (format & DT_RIGHT) {
            line.x = rect.right - line.width;
        } else {
            line.x = rect.left;
        }
        widest = std::max(widest, line.width);
    }
    const int blockHeight = static_cast<int>(layout.lines.size()) * lineHeight;
    // Bounds start at rect.left and rect.top whatever the alignment or vertical offset, and are as
    // wide as the widest line.
    layout.bounds = RECT{rect.left, rect.top, rect.left + widest, rect.top + blockHeight};
    // Height includes the vertical offset. A single centered line of 10 in a rect from 0 to 30
    // starts at 10, so the height is 20.
    layout.height = top + blockHeight - rect.top;
    return layout;
}

}  // namespace plat

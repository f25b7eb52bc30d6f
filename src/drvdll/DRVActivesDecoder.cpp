/*
 * Decodes one most-active list message. DecodeActives walks the body as field bytes, each followed
 * by a length-prefixed block. Field 0 names the list, field 1 passes its block to ReadListData,
 * and 255 ends the walk. ReadListData splits the block by ';' and ':' and stores the entries in
 * the record's blocks. Any failure returns at once with deliver false, mostly with a log line.
 */
#include "DRVActivesDecoder.h"

#include <optional>

#include "DRVNumberText.h"
#include "DRVRecordFields.h"
#include "DRVTextHelpers.h"

namespace drv {

namespace {

// Block of group k (1-based) of G groups: the last two go to blocks 5 and 4, the first four to
// blocks 0 to 3; none for the groups in between.
std::optional<int> BlockOfGroup(std::size_t k, std::size_t groups) {
    // The checks run in this order so that the last-two rule wins. With 6 groups, group 6 goes to
    // block 5, group 5 to block 4, and groups 1 to 4 to blocks 0 to 3; with 8 groups, groups 5 and
    // 6 get no block.
    if (k == groups) {
        return 5;
    }
    if (k + 1 == groups) {
        return 4;
    }
    if (k <= 4) {
        return static_cast<int>(k) - 1;
    }
    return std::nullopt;
}

// Fills the record from the list data; false (with a log line) when the message is to end
// without delivery.
bool ReadListData(std::string_view data, std::string_view listName, ActivesMessage& message) {
    std::vector<std::string> items;
    SplitFields(data, items, ";", "");
    if (items.size() < 4) {
        message.log.push_back("EXCEPTION in TDRVAPI.ProcessActives list data too short");
        return false;
    }
    const auto header = ParseWholeNumber(items[0]);
    const auto groupCount = ParseWholeNumber(items[3]);
    if (!header || !groupCount) {
        message.log.push_back("EXCEPTION in TDRVAPI.ProcessActives '" + (header ? items[3] : items[0]) +
                              "' is not an integer value");
        return false;
    }
    // Fewer than two groups ends the message without a log line, still undelivered.
    if (*groupCount < 2) {
        return false;
    }
    const auto groups = static_cast<std::size_t>(*groupCount);
    if (items.size() < 4 + groups) {
        message.log.push_back("EXCEPTION in TDRVAPI.ProcessActives fewer groups than announced");
        return false;
    }
    TAPIActives& record = message.record;
    record.headerValue = static_cast<int32_t>(*header);
    CopyFieldUnterminated(record.headerText2, sizeof record.headerText2, items[1]);
    CopyFieldUnterminated(record.headerText3, sizeof record.headerText3, items[2]);
    for (std::size_t k = 1; k <= groups; ++k) {
        const std::string& group = items[3 + k];
        std::vector<std::string> parts;
        SplitFields(group, parts, ":", "");
        // Part 0 is the entry count, and from part 2 on each entry is a symbol, a whole number and
        // a real number. So entry i reads parts 3i-1 to 3i+1, and the check below asks for at
        // least 3n+3 parts, which is 9 for two entries.
        const auto entryCount = parts.empty() ? std::nullopt : ParseWholeNumber(parts[0]);
        if (!entryCount) {
            message.log.push_back("EXCEPTION in TDRVAPI.ProcessActives '" + group + "' has no entry count");
            return false;
        }
        if (*entryCount < 0 ||
            static_cast<uint64_t>(parts.size()) < 3 * static_cast<uint64_t>(*entryCount) + 3) {
            message.log.push_back("ACT ERROR W.Count=" + std::to_string(parts.size()) + " " + group);
            return false;
        }
        CopyFieldUnterminated(record.listName, sizeof record.listName, listName);
        const std::optional<int> block = BlockOfGroup(k, groups);
        for (std::size_t i = 1; i <= static_cast<std::size_t>(*entryCount); ++i) {
            const std::string& symbol = parts[3 * i - 1];
            if (symbol.empty()) {
                message.log.push_back("ACT ERROR A Empty");
                return false;
            }
            const auto intValue = ParseWholeNumber(parts[3 * i]);
            const auto realValue = ParseRealNumber(parts[3 * i + 1]);
            if (!intValue || !realValue) {
                message.log.push_back("ACT ERROR '" + parts[intValue ? 3 * i + 1 : 3 * i] +
                                      "' is not a number");
                return false;
            }
            // A block holds ten entries; longer groups keep their first ten.
            if (!block || i > DRV_ACTIVES_BLOCK_ENTRIES) {
                // Skipped entries were still checked above, so a bad value in a group without a
                // block, or past the tenth entry, still fails the message.
                continue;
            }
            // Entry i of block b lands at b times the block size plus i-1; with ten per block,
            // entry 3 of block 4 goes to index 42.
            TAPIActivesEntry& entry = record.entries[*block * DRV_ACTIVES_BLOCK_ENTRIES + (i - 1)];
            CopyFieldUnterminated(entry.symbol, sizeof entry.symbol, symbol);
            entry.intValue = *intValue;
            entry.realValue = *realValue;
        }
    }
    return true;
}

}  // namespace

ActivesMessage DecodeActives(std::string_view body) {
    ActivesMessage message;
    std::size_t position = 0;
    const auto take = [&](std::size_t n) -> std::optional<std::string_view> {
        // This cannot underflow, since position only moves forward through take or past a byte the
        // loop has checked exists.
        if (body.size() - position < n) {
            return std::nullopt;
        }
        const std::string_view out = body.substr(position, n);
        position += n;
        return out;
    };
    const auto takeBlock = [&]() -> std::optional<std::string_view> {
        const auto length = take(2);
        if (!length) {
            return std::nullopt;
        }
        // The length is two bytes, high byte first: 0x01 0x02 asks for 258 bytes.
        return take((static_cast<uint8_t>((*length)[0]) << 8) | static_cast<uint8_t>((*length)[1]));
    };
    bool named = false;
    while (position < body.size()) {
        const auto field = static_cast<uint8_t>(body[position++]);
        if (field == 255) {
            break;
        }
        if (field != 0 && field != 1) {
            message.log.push_back("ACT ERROR bad field");
            return message;
        }
        const auto block = takeBlock();
        if (!block) {
            message.log.push_back("ACT ERROR field runs past the end of the message");
            return message;
        }
        if (field == 0) {
            message.listName = std::string(*block);
            // An empty name clears named, so list data after it fails with 'ACT ERROR Sym' until a
            // nonempty name comes.
            named = !message.listName.empty();
            continue;
        }
        if (!named) {
            message.log.push_back("ACT ERROR Sym");
            return message;
        }
        if (!ReadListData(*block, message.listName, message)) {
            return message;
        }
    }
    // Reached at the end of the body or at field 255; a named message with no list block is
    // delivered with an empty record.
    message.deliver = named;
    return message;
}

}  // namespace drv

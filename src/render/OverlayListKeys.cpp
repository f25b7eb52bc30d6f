#include "render/OverlayListKeys.h"

#include <algorithm>
#include <vector>

#include "gl/DisplayList.h"

namespace render {
namespace {

struct Entry {
    std::weak_ptr<GL::DisplayList> list;
    OverlayListKey key;
};

// The key of each list an overlay compiled. A list is known by its owner
// block, not its address, so a new list made where a freed one lay is not
// taken for it.
std::vector<Entry>& Entries() {
    static std::vector<Entry> entries;
    return entries;
}

bool SameList(const std::weak_ptr<GL::DisplayList>& a, const std::shared_ptr<GL::DisplayList>& b) {
    return !a.owner_before(b) && !b.owner_before(a);
}

}  // namespace

void SettingsFingerprint::Add(long long value) {
    auto bits = static_cast<unsigned long long>(value);
    for (int i = 0; i < 8; ++i) {
        m_hash ^= bits & 0xFFU;
        m_hash *= 1099511628211ULL;
        bits >>= 8;
    }
}

void SettingsFingerprint::Add(const LOGPEN& pen) {
    Add(pen.lopnStyle);
    Add(pen.lopnWidth.x);
    Add(pen.lopnWidth.y);
    Add(pen.lopnColor);
}

void SettingsFingerprint::Add(std::string_view text) {
    Add(static_cast<long long>(text.size()));
    for (const char c : text) {
        Add(c);
    }
}

bool IsOverlayListBuiltFor(const std::shared_ptr<GL::DisplayList>& list, const OverlayListKey& key) {
    if (!list) {
        return false;
    }
    for (const Entry& entry : Entries()) {
        if (SameList(entry.list, list)) {
            return entry.key == key;
        }
    }
    return false;
}

void RecordOverlayListKey(const std::shared_ptr<GL::DisplayList>& list, const OverlayListKey& key) {
    std::vector<Entry>& entries = Entries();
    std::erase_if(entries, [](const Entry& entry) { return entry.list.expired(); });
    if (!list) {
        return;
    }
    for (Entry& entry : entries) {
        if (SameList(entry.list, list)) {
            entry.key = key;
            return;
        }
    }
    entries.push_back(Entry{list, key});
}

}  // namespace render

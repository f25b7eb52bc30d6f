#pragma once

// What an OpenGL overlay list was compiled for. A list holds the older
// segments of its lines for one bar count, one last drawn bar, one set of the
// overlay's settings, one time frame and one price scale kind; when any of
// these changes, the list no longer shows the chart and is compiled again,
// whether or not the chart has cleared its valid flag.

#include <cstdint>
#include <memory>
#include <string_view>

#include "platform/WinTypes.h"

namespace GL {
class DisplayList;
}  // namespace GL

namespace render {

// A fingerprint of the settings a list was drawn with (FNV-1a over the
// values added).
class SettingsFingerprint {
public:
    void Add(long long value);
    void Add(const LOGPEN& pen);
    void Add(std::string_view text);
    std::uint64_t Value() const { return m_hash; }

private:
    std::uint64_t m_hash = 14695981039346656037ULL;
};

struct OverlayListKey {
    int barCount = 0;
    int lastBar = 0;
    std::uint64_t settings = 0;
    int timeFrameMode = 0;
    int timeFrameMinutes = 0;
    bool logScale = false;
    friend bool operator==(const OverlayListKey&, const OverlayListKey&) = default;
};

// Whether the list was last compiled for this key. False for a list never
// recorded.
bool IsOverlayListBuiltFor(const std::shared_ptr<GL::DisplayList>& list, const OverlayListKey& key);

// Notes the key a list has just been compiled for. Lists that have been
// freed are forgotten on the way. GUI thread only, as the lists.
void RecordOverlayListKey(const std::shared_ptr<GL::DisplayList>& list, const OverlayListKey& key);

}  // namespace render

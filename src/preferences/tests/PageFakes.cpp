/*
 * Implements the test fakes. FakeSurface keeps each control's state in maps keyed by control id.
 * Once attached, it reports text edits and trackbar moves back into the PageSequence as the dialog
 * layer would, so a setter can re-enter the sequence before it returns. FakeWorld holds
 * FakeTargets keyed by chart, type, pane, slot and drawing, and Open hands out a FakeStore over
 * one of them. Every store write and most world services append a line to the world's log, which
 * tests compare whole, and a store's lines begin with KeyText of its target.
 */
#include "preferences/tests/PageFakes.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

namespace prefs_test {

using prefs::PageTarget;

// Every stored text is reported as an EditChange, including text the sequence itself puts in while
// loading or correcting a value, so such calls re-enter the sequence.
void FakeSurface::SetText(int id, std::string_view text) {
    m_texts[id] = std::string(text);
    if (m_sequence) {
        m_sequence->OnNotify(id, plat::Notify::EditChange);
    }
}

// Clears the edit, then reports each prefix in turn: "abc" gives "", "a", "ab", "abc", four
// notifications. Empty text gives only the clearing one.
void FakeSurface::Type(int id, std::string_view text) {
    SetText(id, "");
    for (std::size_t length = 1; length <= text.size(); ++length) {
        SetText(id, text.substr(0, length));
    }
}

// Reports the end of entry without changing the stored text.
void FakeSurface::Finish(int id) {
    if (m_sequence) {
        m_sequence->OnNotify(id, plat::Notify::EditFinished);
    }
}

void FakeSurface::SetTrackPos(int id, int position) {
    // The position is clamped between the smaller and the larger bound, so a reversed range still
    // meets std::clamp's rule that lo <= hi: range (100, 0) with position 150 gives 100. Without a
    // set range, the default 0..100 applies.
    const auto [lower, upper] = TrackRange(id);
    m_trackPos[id] = std::clamp(position, std::min(lower, upper), std::max(lower, upper));
}

void FakeSurface::SetTrackRange(int id, int lower, int upper) {
    m_trackRange[id] = {lower, upper};
    // Re-clamps the current position into the new range without notifying: position 80 with a new
    // range of 0..50 becomes 50.
    SetTrackPos(id, GetTrackPos(id));
}

// Each position is clamped before its report. The release pair is sent even for an empty list, and
// the last clamped position is the one left standing.
void FakeSurface::Drag(int id, std::initializer_list<int> positions) {
    for (const int position : positions) {
        SetTrackPos(id, position);
        if (m_sequence) {
            m_sequence->OnScroll(id, TB_THUMBTRACK);
        }
    }
    if (m_sequence) {
        m_sequence->OnScroll(id, TB_THUMBPOSITION);
        m_sequence->OnScroll(id, TB_ENDTRACK);
    }
}

// Always reports TB_LINEDOWN, whether the new position lies above or below the old one.
void FakeSurface::Step(int id, int position) {
    SetTrackPos(id, position);
    if (m_sequence) {
        m_sequence->OnScroll(id, TB_LINEDOWN);
        m_sequence->OnScroll(id, TB_ENDTRACK);
    }
}

std::string FakeSurface::GetSelectedText(int id) const {
    const auto items = m_items.find(id);
    const int selected = GetCurSel(id);
    // Returns empty for a control without items, with no selection (GetCurSel defaults to -1), or
    // with an index past the list's end.
    if (items == m_items.end() || selected < 0 || selected >= static_cast<int>(items->second.size())) {
        return {};
    }
    return items->second[static_cast<std::size_t>(selected)];
}

void FakeSurface::SelectText(int id, std::string_view text) {
    const auto lower = [](std::string_view value) {
        std::string out(value);
        for (char& c : out) {
            // The cast to unsigned char keeps std::tolower defined for bytes above 127.
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        }
        return out;
    };
    const auto items = m_items.find(id);
    if (items == m_items.end()) {
        return;
    }
    // The first entry that is equal when letter case is ignored is selected. With no match, the
    // earlier selection stays rather than becoming -1.
    for (std::size_t i = 0; i < items->second.size(); ++i) {
        if (lower(items->second[i]) == lower(text)) {
            m_selections[id] = static_cast<int>(i);
            return;
        }
    }
}

// Drawing is left out, so targets that differ only in it share a name. PageTarget{1, 21, 1, 0, 0}
// gives "1/21/1/0", the prefix of that store's log lines.
std::string KeyText(const PageTarget& key) {
    return std::to_string(key.chartId) + "/" + std::to_string(key.type) + "/" + std::to_string(key.pane) +
           "/" + std::to_string(key.slot);
}

namespace {

std::string Number(double value) {
    char text[64];
    // %g keeps at most six significant digits and drops trailing zeros: -12.5 gives "-12.5" and 0
    // gives "0".
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

// Getters read the target's maps with operator[], so reading an unset id inserts a zero value and
// returns it. A test that finds a map empty therefore also learns the store never read from it.
class FakeStore : public prefs::PageStore {
public:
    FakeStore(FakeWorld& world, FakeTarget& target, const PageTarget& key)
        : m_world(world), m_target(target), m_key(key), m_name(KeyText(key)) {}

    std::uint32_t ChartId() const override { return m_key.chartId; }
    int GetInt(int id) override { return m_target.ints[id]; }
    void SetInt(int id, int value) override {
        m_target.ints[id] = value;
        Log("int " + std::to_string(id) + " = " + std::to_string(value));
    }
    bool GetBool(int id) override { return m_target.bools[id]; }
    void SetBool(int id, bool value) override {
        m_target.bools[id] = value;
        Log("bool " + std::to_string(id) + " = " + (value ? "1" : "0"));
    }
    double GetDouble(int id) override { return m_target.doubles[id]; }
    void SetDouble(int id, double value) override {
        m_target.doubles[id] = value;
        Log("double " + std::to_string(id) + " = " + Number(value));
    }
    LOGPEN GetPen(int id) override { return m_target.pens[id]; }
    void SetPen(int id, const LOGPEN& pen) override {
        m_target.pens[id] = pen;
        Log("pen " + std::to_string(id) + " = " + std::to_string(pen.lopnStyle) + "," +
            std::to_string(pen.lopnWidth.x) + "," + std::to_string(pen.lopnWidth.y) + "," +
            std::to_string(pen.lopnColor));
    }
    COLORREF GetColor(int id) override { return m_target.colors[id]; }
    void SetColor(int id, COLORREF color) override {
        m_target.colors[id] = color;
        Log("color " + std::to_string(id) + " = " + std::to_string(color));
    }
    LOGFONT GetFont(int id) override { return m_target.fonts[id]; }
    void SetFont(int id, const LOGFONT& font) override {
        m_target.fonts[id] = font;
        Log("font " + std::to_string(id));
    }
    void Recalc() override { Log("recalc"); }
    // Keeps the layers in order on the target and logs only their count, as in "list x1".
    void InvalidateLists(std::span<const ChartLayer> layers) override {
        m_target.staleLists.insert(m_target.staleLists.end(), layers.begin(), layers.end());
        Log("list x" + std::to_string(layers.size()));
    }
    void SaveDefaults() override { Log("save defaults"); }
    void RestoreUserDefaults() override { Log("restore user"); }
    void RestoreFactoryDefaults() override { Log("restore factory"); }
    std::optional<prefs::StrategySystems> Strategy() const override { return m_target.strategy; }
    bool IsAutoTraded() const override { return m_target.autoTraded; }
    void SwitchAutoTradingOff() override {
        m_target.autoTraded = false;
        Log("auto-trading off");
    }
    void InvalidateResults() override { Log("results"); }

private:
    void Log(const std::string& line) { m_world.log.push_back(m_name + " " + line); }

    FakeWorld& m_world;
    // Refers to the world's map entry, so a store is only usable while its key stays in the world.
    FakeTarget& m_target;
    PageTarget m_key;
    std::string m_name;
};

}  // namespace

// The kind is ignored. A key that is not in the world gives null, which is how a removed target
// appears to the sequence. Each call builds a new store over the same FakeTarget.
std::unique_ptr<prefs::PageStore> FakeWorld::Open(prefs::TargetKind /*kind*/, const PageTarget& target) {
    const auto found = m_targets.find(Key(target));
    if (found == m_targets.end()) {
        return nullptr;
    }
    return std::make_unique<FakeStore>(*this, found->second, target);
}

std::vector<PageTarget> FakeWorld::OtherTargets(prefs::TargetKind /*kind*/, const PageTarget& source) {
    std::vector<PageTarget> targets;
    // Map order sorts by chart, type, pane, slot and drawing, so results come in that order. Every
    // target on the source's chart is excluded, other panes included. From source {1, 21, ...},
    // only the type-21 targets on other charts are returned.
    for (const auto& [key, target] : m_targets) {
        const auto& [chartId, type, pane, slot, drawing] = key;
        if (chartId != source.chartId && type == source.type) {
            targets.push_back(PageTarget{chartId, type, pane, slot, drawing});
        }
    }
    return targets;
}

std::vector<std::uint32_t> FakeWorld::ChartIds() const {
    // A set makes the ids unique and ascending: targets on charts 2, 3, 2 and 1 give 1, 2, 3.
    std::set<std::uint32_t> ids;
    for (const auto& [key, target] : m_targets) {
        ids.insert(std::get<0>(key));
    }
    return {ids.begin(), ids.end()};
}

void FakeWorld::InvalidateLists(std::uint32_t chartId, std::span<const ChartLayer> layers) {
    // Only logs; a target's staleLists are filled through the stores.
    log.push_back("lists of " + std::to_string(chartId) + " x" + std::to_string(layers.size()));
}

}  // namespace prefs_test

#pragma once

// Fakes the engine runs against in tests: a control surface that re-enters
// the sequence as a built page's edits do, and a world of targets whose
// stores and services record every step.

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "preferences/ControlSurface.h"
#include "preferences/PageSequence.h"
#include "preferences/PageServices.h"
#include "testing/ScriptedPrompter.h"

namespace prefs_test {

class FakeSurface : public prefs::ControlSurface {
public:
    // The sequence told of edit changes, as the dialog layer reports them.
    void Attach(prefs::PageSequence* sequence) { m_sequence = sequence; }

    std::string GetText(int id) const override { return Get(m_texts, id, std::string()); }
    void SetText(int id, std::string_view text) override;
    bool GetCheck(int id) const override { return Get(m_checks, id, false); }
    void SetCheck(int id, bool checked) override { m_checks[id] = checked; }
    int GetCurSel(int id) const override { return Get(m_selections, id, -1); }
    void SetCurSel(int id, int index) override { m_selections[id] = index; }
    COLORREF GetColor(int id) const override { return Get(m_colors, id, COLORREF{0}); }
    void SelectColor(int id, COLORREF color) override { m_colors[id] = color; }
    int GetLineStyle(int id) const override { return Get(m_styles, id, 0); }
    void SelectLineStyle(int id, int style) override { m_styles[id] = style; }
    int GetLineWidth(int id) const override { return Get(m_widths, id, 0); }
    void SelectLineWidth(int id, int width) override { m_widths[id] = width; }
    void Enable(int id, bool enable) override { m_enabled[id] = enable; }
    void Repaint() override { ++repaints; }
    std::string GetSelectedText(int id) const override;
    void SelectText(int id, std::string_view text) override;
    void Show(int id, bool visible) override { m_visible[id] = visible; }
    void SetSpinPos(int id, int pos) override { m_spins[id] = pos; }
    int GetTrackPos(int id) const override { return Get(m_trackPos, id, 0); }
    void SetTrackPos(int id, int position) override;
    void SetTrackRange(int id, int lower, int upper) override;

    // A list's entries, for GetSelectedText and SelectText.
    void SetItems(int id, std::vector<std::string> items) { m_items[id] = std::move(items); }

    bool IsEnabled(int id) const { return Get(m_enabled, id, true); }
    bool IsVisible(int id) const { return Get(m_visible, id, true); }
    int SpinPos(int id) const { return Get(m_spins, id, 0); }
    std::pair<int, int> TrackRange(int id) const {
        return Get(m_trackRange, id, std::pair<int, int>{0, 100});
    }
    // The user drags a trackbar: each position reported as thumb tracking,
    // then the release (as the dialog layer reports a drag).
    void Drag(int id, std::initializer_list<int> positions);
    // The user steps a trackbar with a key to the position.
    void Step(int id, int position);
    // The user types the text into an edit, each keystroke reported, and
    // ends the entry (Enter, or the focus leaves).
    void Type(int id, std::string_view text);
    void Finish(int id);
    int repaints = 0;

private:
    template <typename Map, typename Value>
    static Value Get(const Map& map, int id, Value fallback) {
        const auto found = map.find(id);
        return found == map.end() ? fallback : found->second;
    }

    prefs::PageSequence* m_sequence = nullptr;
    std::map<int, std::string> m_texts;
    std::map<int, bool> m_checks;
    std::map<int, int> m_selections;
    std::map<int, COLORREF> m_colors;
    std::map<int, int> m_styles;
    std::map<int, int> m_widths;
    std::map<int, bool> m_enabled;
    std::map<int, bool> m_visible;
    std::map<int, int> m_trackPos;
    std::map<int, std::pair<int, int>> m_trackRange;
    std::map<int, std::vector<std::string>> m_items;
    std::map<int, int> m_spins;
};

// The values of one target and of its series' Auto Pilot.
struct FakeTarget {
    std::map<int, int> ints;
    std::map<int, bool> bools;
    std::map<int, double> doubles;
    std::map<int, LOGPEN> pens;
    std::map<int, COLORREF> colors;
    std::map<int, LOGFONT> fonts;
    std::optional<prefs::StrategySystems> strategy;
    bool autoTraded = false;
    // The display lists marked stale through this target, in order.
    std::vector<ChartLayer> staleLists;
};

// The document: targets by key, the charts, and the log of every step.
class FakeWorld : public prefs::PageServices {
public:
    FakeTarget& Add(const prefs::PageTarget& key) { return m_targets[Key(key)]; }
    FakeTarget& At(const prefs::PageTarget& key) { return m_targets.at(Key(key)); }
    void Remove(const prefs::PageTarget& key) { m_targets.erase(Key(key)); }

    bool HasDocument() const override { return document; }
    std::unique_ptr<prefs::PageStore> Open(prefs::TargetKind kind, const prefs::PageTarget& target) override;
    std::vector<prefs::PageTarget> OtherTargets(prefs::TargetKind kind,
                                                const prefs::PageTarget& source) override;
    std::vector<std::uint32_t> ChartIds() const override;
    bool ShowsAllCharts() const override { return tiled; }
    void InvalidateLists(std::uint32_t chartId, std::span<const ChartLayer> layers) override;
    void Redraw(std::uint32_t chartId) override { log.push_back("redraw " + std::to_string(chartId)); }
    void PostRefreshAutoPilot(bool notAutoTraded) override {
        log.push_back(std::string("post ") + (notAutoTraded ? "1" : "0"));
    }
    plat::Prompter& Prompter() override { return prompter; }

    // The log lines since the last call.
    std::vector<std::string> TakeLog() { return std::exchange(log, {}); }

    bool document = true;
    bool tiled = true;
    std::vector<std::string> log;
    testing_support::ScriptedPrompter prompter;

    using TargetKey = std::tuple<std::uint32_t, int, int, int, std::uintptr_t>;
    static TargetKey Key(const prefs::PageTarget& target) {
        return {target.chartId, target.type, target.pane, target.slot, target.drawing};
    }

private:
    std::map<TargetKey, FakeTarget> m_targets;
};

std::string KeyText(const prefs::PageTarget& key);

}  // namespace prefs_test

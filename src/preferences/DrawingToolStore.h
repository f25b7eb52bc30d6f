#pragma once

#include <memory>
#include <vector>

#include "preferences/PageStore.h"

class CChart;
class DrawingTool;
class KOVDoc;

namespace prefs {

// Ids of a drawing's settings as the tool pages address them.
namespace ToolParam {
inline constexpr int kLinePen = 0;    // pen
inline constexpr int kFillPen = 1;    // pen: its colour fills the background
inline constexpr int kTextColor = 0;  // colour
inline constexpr int kFont = 0;       // font
inline constexpr int kFlags = 0;      // int: the option bits
inline constexpr int kOption1 = 1;    // int 1 to 4: option1 .. option4
// What a kind holds beyond the settings record.
inline constexpr int kOption2Color = 2;    // colour: option2 read as a colour (the pitchfork's Schiff colour)
inline constexpr int kRiskColor = 3;       // colour: a risk/reward calculator's risk label colour
inline constexpr int kRewardColor = 4;     // colour: its reward label colour
inline constexpr int kLineDistance0 = 10;  // int 10 to 17: a line's parallel distances
inline constexpr int kForkExtensions = 20;  // int: a pitchfork's extension lines, bits 0 to 7
}  // namespace ToolParam

// One drawing of a chart, or the document's drawing in progress, found by
// its identity among the drawings that exist now; the tool pages' store.
class DrawingToolStore : public PageStore {
public:
    DrawingToolStore(std::shared_ptr<CChart> chart, DrawingTool& tool);

    // The drawing itself, for a page's rules of its kind.
    DrawingTool& Tool() { return m_tool; }
    // The chart of the target's id; null when the document has none of it.
    const std::shared_ptr<CChart>& Chart() const { return m_chart; }

    std::uint32_t ChartId() const override;
    int GetInt(int id) override;
    void SetInt(int id, int value) override;
    bool GetBool(int id) override { return GetInt(id) != 0; }
    void SetBool(int id, bool value) override { SetInt(id, value ? 1 : 0); }
    double GetDouble(int id) override { return GetInt(id); }
    void SetDouble(int id, double value) override { SetInt(id, static_cast<int>(value)); }
    LOGPEN GetPen(int id) override;
    void SetPen(int id, const LOGPEN& pen) override;
    COLORREF GetColor(int id) override;
    void SetColor(int id, COLORREF color) override;
    LOGFONT GetFont(int id) override;
    void SetFont(int id, const LOGFONT& font) override;
    // A drawing keeps nothing computed and no display list of its own.
    void Recalc() override {}
    void InvalidateLists(std::span<const ChartLayer> /*layers*/) override {}
    void SaveDefaults() override;
    void RestoreUserDefaults() override;
    void RestoreFactoryDefaults() override;
    // No Auto Pilot system trades on a drawing.
    std::optional<StrategySystems> Strategy() const override { return std::nullopt; }
    bool IsAutoTraded() const override { return false; }
    void SwitchAutoTradingOff() override {}
    void InvalidateResults() override {}

    // The drawing of the target's identity and type on its chart (its
    // drawings, the one being made) or in the document (the drawing in
    // progress); null when it has gone.
    static std::unique_ptr<PageStore> Open(KOVDoc& document, const PageTarget& target);
    // Every drawing of the source's type on the document's other charts.
    static std::vector<PageTarget> OtherTargets(KOVDoc& document, const PageTarget& source);
    // What a tool page shows and edits on the active chart: the first
    // selected drawing of the type, else the chart's selected drawing, else
    // the drawing the chart is making, else the document's template for the
    // next drawing, each only when of the type.
    static std::optional<PageTarget> FindForPage(KOVDoc& document, int type);

private:
    // The ids from kLineDistance0 on: what the kind holds beyond its record.
    int GetKindInt(int id);
    void SetKindInt(int id, int value);

    std::shared_ptr<CChart> m_chart;
    DrawingTool& m_tool;
};

}  // namespace prefs

/*
 * Provides the T-Zones preference page, which edits the time-zone appearance kept in a chart's
 * ChartPreferences rather than a drawing tool's settings. TimeZoneStore adapts those fields to
 * PageStore: it maps each binding's id to a colour or bool of one zone, to the labels' fields, or
 * to the one shared T-Zone font. TZonePage registers that store for TargetKind::TimeZones when it
 * is built. It loads the store with the active chart as target and the zone picked in the zone box
 * as slot, and reloads when another zone is picked. kTZoneCopy lists fields by ids that address
 * each zone directly instead of through the slot.
 */
#include <array>

#include "chart/CChart.h"
#include "chart/ChartPreferences.h"
#include "platform/gui/ComboBoxControl.h"
#include "preferences/DocumentPageServices.h"
#include "preferences/ToolPage.h"
#include "preferences/ToolPageDefinitions.h"
#include "ui/PickerControls.h"
#include "workspace/KOVDoc.h"

namespace prefs {

namespace {

using chart::ChartPreferences;
using plat::Control;
using plat::CustomControl;
using plat::Style;

// Id of the zone drop-down; OnZone takes its selection index as the zone slot the page edits.
constexpr int kZoneBox = 1661;
// The zone count as an int, so it can size arrays and bound loops and slot checks without casts.
constexpr int kZoneCount = static_cast<int>(ChartPreferences::kZoneCount);

// Ids of the T-Zone store. Colour 0 and bool 0 are the labels' (all zones);
// ids 1 to 5 (colours) and 1 to 4 (bools) are fields of the target's zone;
// from kAllZones on, field f of zone z is kAllZones + 4 f + z, so Apply To
// All carries every zone.
namespace ZoneParam {
// Colour ids and bool ids share numbers but are separate spaces. For example, 1 means kColor to
// GetColor but kShade to GetBool, and which one applies depends only on the accessor called.
constexpr int kLabels = 0;
constexpr int kColor = 1;
constexpr int kShadeColor = 2;
constexpr int kOverlapColor = 3;
constexpr int kOpenColor = 4;
constexpr int kCloseColor = 5;
// Bool fields restart at 1, so their all-zone ids equal those of the first four colour fields; the
// Field of each copy entry keeps them apart.
constexpr int kShade = 1;
constexpr int kOverlap = 2;
constexpr int kOpenLines = 3;
constexpr int kCloseLines = 4;
// Ids from 100 on are split into field and zone. Colour ids 6 to 99 and bool ids 5 to 99 match no
// field and read as 0 or false.
constexpr int kAllZones = 100;
}  // namespace ZoneParam

// The T-Zone fields of a chart's preferences, one zone at a time (the
// target's slot).
class TimeZoneStore final : public PageStore {
public:
    // Holds the chart by shared_ptr so its preferences stay reachable while the store lives. The
    // zone is the slot used for ids below kAllZones and must lie in 0 to kZoneCount-1, which Open
    // checks.
    TimeZoneStore(std::shared_ptr<CChart> chart, int zone) : m_chart(std::move(chart)), m_zone(zone) {}

    static std::unique_ptr<PageStore> Open(KOVDoc& document, const PageTarget& target) {
        // Refuses a chart id too large for an int, since GetChart takes an int. Also refuses a
        // slot outside 0 to kZoneCount-1, since the slot indexes the per-zone arrays.
        if (target.chartId > static_cast<std::uint32_t>(INT32_MAX) || target.slot < 0 ||
            target.slot >= kZoneCount) {
            return nullptr;
        }
        std::shared_ptr<CChart> chart = document.GetChart(static_cast<int>(target.chartId));
        // A chart id with no chart yields no store, just as a failed check above does.
        return chart ? std::make_unique<TimeZoneStore>(std::move(chart), target.slot) : nullptr;
    }
    // Every other chart of the document.
    static std::vector<PageTarget> OtherTargets(KOVDoc& document, const PageTarget& source) {
        std::vector<PageTarget> targets;
        for (const std::shared_ptr<CChart>& chart : document.GetCharts()) {
            const auto chartId = static_cast<std::uint32_t>(chart->GetChartId());
            // Skips the source's own chart. Each target keeps the source's type and slot, with its
            // other entries set to zero.
            if (chartId != source.chartId) {
                targets.push_back(PageTarget{chartId, source.type, 0, source.slot, 0});
            }
        }
        return targets;
    }

    // Reads the id from the chart on each call rather than keeping a copy.
    std::uint32_t ChartId() const override { return static_cast<std::uint32_t>(m_chart->GetChartId()); }
    // No T-Zone binding uses Int, Double or pen fields, so these reads give zero and the writes
    // are dropped.
    int GetInt(int /*id*/) override { return 0; }
    void SetInt(int /*id*/, int /*value*/) override {}
    // An id with no field reads as false.
    bool GetBool(int id) override {
        bool* field = BoolOf(id);
        return field && *field;
    }
    // Writes go straight into the chart's preferences through the field pointer; an id with no
    // field is ignored.
    void SetBool(int id, bool value) override {
        if (bool* field = BoolOf(id)) {
            *field = value;
        }
    }
    double GetDouble(int /*id*/) override { return 0.0; }
    void SetDouble(int /*id*/, double /*value*/) override {}
    LOGPEN GetPen(int /*id*/) override { return {}; }
    void SetPen(int /*id*/, const LOGPEN& /*pen*/) override {}
    // An id with no colour field reads as 0.
    COLORREF GetColor(int id) override {
        COLORREF* field = ColorOf(id);
        return field ? *field : 0;
    }
    void SetColor(int id, COLORREF color) override {
        if (COLORREF* field = ColorOf(id)) {
            *field = color;
        }
    }
    // The id is ignored, so every font binding reads and writes the single FONT_T_ZONE, and face,
    // size, bold and italic all share one LOGFONT.
    LOGFONT GetFont(int /*id*/) override { return Prefs().FONT_T_ZONE; }
    void SetFont(int /*id*/, const LOGFONT& font) override { Prefs().FONT_T_ZONE = font; }
    // The zones are drawn from the preferences at each drawing.
    void Recalc() override {}
    // The store holds only the chart and the zone, so it has no per-layer lists to invalidate.
    void InvalidateLists(std::span<const ChartLayer> /*layers*/) override {}
    // The chart's whole appearance as the user's default, the overlay flags
    // left out; the restores touch the T-Zones alone, whether they show
    // included.
    void SaveDefaults() override { static_cast<void>(Prefs().SaveUserDefaults(true)); }
    void RestoreUserDefaults() override { Prefs().LoadUserDefaults(ChartPreferences::kTimeZonesGroup, true); }
    void RestoreFactoryDefaults() override {
        Prefs().SetFactoryDefaults(ChartPreferences::kTimeZonesGroup, true);
    }
    // T-Zones have no strategy and no auto trading, so these report none, and the switch-off and
    // the result invalidation do nothing.
    std::optional<StrategySystems> Strategy() const override { return std::nullopt; }
    bool IsAutoTraded() const override { return false; }
    void SwitchAutoTradingOff() override {}
    void InvalidateResults() override {}

private:
    // Every access goes back through the chart, so the store never holds its own copy of the
    // preferences.
    ChartPreferences& Prefs() { return m_chart->GetPreferences(); }

    // The zone and field of an id: the target's zone for 1 to 5, the
    // addressed one from kAllZones on.
    std::pair<int, int> FieldAndZone(int id) const {
        // For an all-zone id, rest / kZoneCount is the field and rest % kZoneCount the zone. With
        // more than two zones, id 100 + 3*kZoneCount + 2 gives field 3 (overlap colour, or open
        // lines) and zone 2. Since rest is never negative here, the zone is always in range, and a
        // field that is out of range falls to the callers' default case.
        if (id >= ZoneParam::kAllZones) {
            const int rest = id - ZoneParam::kAllZones;
            return {rest / kZoneCount, rest % kZoneCount};
        }
        // Below kAllZones the id is the field itself, and the zone is the store's own slot.
        return {id, m_zone};
    }

    COLORREF* ColorOf(int id) {
        ChartPreferences& p = Prefs();
        // Colour id 0 is the labels' text colour, one value for all zones, so it is checked before
        // any zone decoding.
        if (id == ZoneParam::kLabels) {
            return &p.FONT_COLOR_T_ZONE;
        }
        const auto [field, zone] = FieldAndZone(id);
        const auto z = static_cast<std::size_t>(zone);
        // Any field outside 1 to 5, negative ids included, gives nullptr, which the callers turn
        // into 0 or a dropped write.
        switch (field) {
            case ZoneParam::kColor:
                return &p.COLOR_T_ZONE[z];
            case ZoneParam::kShadeColor:
                return &p.COLOR_SHADE_T_ZONE[z];
            case ZoneParam::kOverlapColor:
                return &p.COLOR_OVERLAP_T_ZONE[z];
            case ZoneParam::kOpenColor:
                return &p.COLOR_OPEN_T_ZONE[z];
            case ZoneParam::kCloseColor:
                return &p.COLOR_CLOSE_T_ZONE[z];
            default:
                return nullptr;
        }
    }

    bool* BoolOf(int id) {
        ChartPreferences& p = Prefs();
        // Bool id 0 is whether zone text is shown at all, again one value for every zone.
        if (id == ZoneParam::kLabels) {
            return &p.showZoneText;
        }
        const auto [field, zone] = FieldAndZone(id);
        const auto z = static_cast<std::size_t>(zone);
        // Only fields 1 to 4 are handled here, so bool id 5 reaches nothing even though colour id
        // 5 does.
        switch (field) {
            case ZoneParam::kShade:
                return &p.VAL_USE_SHADE_T_ZONE[z];
            case ZoneParam::kOverlap:
                return &p.VAL_USE_OVERLAP_T_ZONE[z];
            case ZoneParam::kOpenLines:
                return &p.VAL_SHOW_OPEN_T_ZONE[z];
            case ZoneParam::kCloseLines:
                return &p.VAL_SHOW_CLOSE_T_ZONE[z];
            default:
                return nullptr;
        }
    }

    std::shared_ptr<CChart> m_chart;
    int m_zone;
};

// The T-Zones page: ControlTabPrefsTZone.
constexpr plat::DialogItem kTZoneItems[] = {
    {ToolPage::kHelpButton, Control::PushButton, "Help", {5, 0, 50, 12}},
    {-1, Control::Static, "Time Zones", {7, 16, 39, 8}, Style::NoPrefix},
    {-1, Control::Frame, "", {48, 20, 95, 2}, Style::Sunken},
    {-1, Control::GroupBox, "", {7, 38, 136, 128}},
    {kZoneBox,
     Control::ComboBox,
     "",
     {10, 35, 95, 87},
     Style::DropDown | Style::Sorted | Style::VScroll,
     "London\nNew York\nSydney\nTokyo"},
    {-1, Control::Static, "Color", {14, 55, 20, 8}, Style::NoPrefix},
    {1217, CustomControl(kColorPickerControl), "", {40, 52, 95, 75}, Style::VScroll},
    {1895, Control::AutoCheckBox, "Shade", {14, 71, 36, 10}},
    {1219, CustomControl(kColorPickerControl), "", {25, 83, 110, 75}, Style::VScroll},
    {1896, Control::AutoCheckBox, "Overlap", {14, 101, 41, 10}},
    {1221, CustomControl(kColorPickerControl), "", {25, 113, 110, 75}, Style::VScroll},
    {1897, Control::AutoCheckBox, "Open Lines", {14, 134, 51, 10}},
    {1893, CustomControl(kColorPickerControl), "", {67, 131, 68, 75}, Style::VScroll},
    {1898, Control::AutoCheckBox, "Close Lines", {14, 150, 51, 10}},
    {1894, CustomControl(kColorPickerControl), "", {67, 148, 68, 75}, Style::VScroll},
    {-1, Control::Static, "Font", {7, 173, 16, 8}, Style::NoPrefix},
    {-1, Control::Frame, "", {25, 178, 118, 2}, Style::Sunken},
    {ToolPage::kFontSize,
     Control::ComboBox,
     "",
     {23, 189, 29, 83},
     Style::DropDown | Style::Sorted | Style::VScroll,
     ToolPage::kFontSizes},
    {ToolPage::kFontFace, CustomControl(kFontPreviewControl), "", {53, 189, 90, 82}, Style::VScroll},
    {ToolPage::kTextColor, CustomControl(kColorPickerControl), "", {23, 203, 120, 75}, Style::VScroll},
    {1432, Control::AutoCheckBox, "Show Text", {23, 218, 50, 10}},
    {ToolPage::kFontBold, Control::AutoCheckBox, "Bold", {115, 218, 14, 12}, Style::PushLike},
    {ToolPage::kFontItalic, Control::AutoCheckBox, "Italic", {129, 218, 14, 12}, Style::PushLike},
};
// The zone box in kTZoneItems lists four names with Style::Sorted. They are already in
// alphabetical order, so sorting keeps each name at the index OnZone takes as its zone.
constexpr plat::DialogTemplate kTZoneTemplate{1587,       "", {150, 245}, {}, plat::DialogStyle::Child,
                                              kTZoneItems};

// Colour pickers use colour ids 1 to 5 and check boxes use bool ids 1 to 4, both for the target's
// zone, so picking another zone changes which array slot they edit. Text colour and Show Text use
// id 0 in their own spaces, and the font rows pass 0, which GetFont ignores.
constexpr Binding kTZoneBindings[] = {
    {1217, Role::Color, {Field::Color, ZoneParam::kColor}, kRedraw},
    {1219, Role::Color, {Field::Color, ZoneParam::kShadeColor}, kRedraw},
    {1221, Role::Color, {Field::Color, ZoneParam::kOverlapColor}, kRedraw},
    {1893, Role::Color, {Field::Color, ZoneParam::kOpenColor}, kRedraw},
    {1894, Role::Color, {Field::Color, ZoneParam::kCloseColor}, kRedraw},
    {1897, Role::Check, {Field::Bool, ZoneParam::kOpenLines}, kRedraw},
    {1898, Role::Check, {Field::Bool, ZoneParam::kCloseLines}, kRedraw},
    {1895, Role::Check, {Field::Bool, ZoneParam::kShade}, kRedraw},
    {1896, Role::Check, {Field::Bool, ZoneParam::kOverlap}, kRedraw},
    {ToolPage::kFontFace, Role::FontFace, {Field::FontFace, 0}, kRedraw},
    {ToolPage::kFontSize, Role::FontSize, {Field::FontSize, 0}, kRedraw},
    {ToolPage::kTextColor, Role::Color, {Field::Color, ZoneParam::kLabels}, kRedraw},
    {ToolPage::kFontBold, Role::Check, {Field::FontBold, 0}, kRedraw},
    {ToolPage::kFontItalic, Role::Check, {Field::FontItalic, 0}, kRedraw},
    {1432, Role::Check, {Field::Bool, ZoneParam::kLabels}, kRedraw},
};

// Every zone's fields, the labels' colour and font; each chart keeps whether
// it writes the labels and whether it shows its zones.
constexpr std::array<Param, 2 + 5 * kZoneCount + 4 * kZoneCount> TZoneCopyList() {
    // Holds 2 label entries plus 5 colour and 4 bool fields per zone, 2 + 9*kZoneCount in all. The
    // loops below fill exactly that many, so adding a field needs the bound changed as well.
    std::array<Param, 2 + 5 * kZoneCount + 4 * kZoneCount> list{};
    std::size_t i = 0;
    // Label colour and font face come first, both by id 0.
    list[i++] = {Field::Color, ZoneParam::kLabels};
    list[i++] = {Field::FontFace, 0};
    for (int field = ZoneParam::kColor; field <= ZoneParam::kCloseColor; ++field) {
        for (int zone = 0; zone < kZoneCount; ++zone) {
            // The entry for colour field f and zone z is 100 + f*kZoneCount + z; for example, the
            // close colour of zone 0 is 100 + 5*kZoneCount.
            list[i++] = {Field::Color, ZoneParam::kAllZones + field * kZoneCount + zone};
        }
    }
    // These bool entries use the same numbers as the first four colour fields' entries and differ
    // only in Field::Bool.
    for (int field = ZoneParam::kShade; field <= ZoneParam::kCloseLines; ++field) {
        for (int zone = 0; zone < kZoneCount; ++zone) {
            list[i++] = {Field::Bool, ZoneParam::kAllZones + field * kZoneCount + zone};
        }
    }
    return list;
}
// Evaluated at compile time, so an index past the array's end is rejected as a constant-evaluation
// error rather than at run time.
constexpr auto kTZoneCopy = TZoneCopyList();

// The zones of the active chart, one zone at a time: the target is the chart
// with the zone chosen in the zone box as its slot.
class TZonePage final : public ToolPage {
public:
    // Registers the T-Zone store with the services while the page is built, then routes selection
    // changes of the zone box to OnZone.
    explicit TZonePage(DocumentPageServices& services) : ToolPage(kTZoneSettingsPage, services) {
        services.RegisterStore(TargetKind::TimeZones, TimeZoneStore::Open, TimeZoneStore::OtherTargets);
        AddMessageMap<TZonePage>({
            {kZoneBox, CBN_SELCHANGE, &TZonePage::OnZone},
        });
    }

    // The argument is not used; the page always loads from the active chart.
    void LoadPage(int /*argument*/) override { LoadFromChart(); }

    void LoadFromChart() {
        KOVDoc* document = Services().ActiveDocument();
        // With no document, no active chart id, or no active chart, the page loads with no target.
        if (!document || document->GetActiveChartId() < 0 || !document->GetActiveChart()) {
            Sequence().Load(std::nullopt);
            return;
        }
        const auto chartId = static_cast<std::uint32_t>(document->GetActiveChart()->GetChartId());
        // The target carries the chart, kTZoneType and m_zone as its slot, which Open turns into
        // the store's zone.
        Sequence().Load(PageTarget{chartId, kTZoneType, 0, m_zone, 0});
    }

    // Also serves as the page definition's tool number, so the page definition and the targets the
    // page loads carry the same type.
    static constexpr int kTZoneType = -2;

protected:
    bool OnInitDialog() override {
        ToolPage::OnInitDialog();
        // After the base set-up, the box shows the zone the page holds, which is 0 at first.
        Combo(kZoneBox).SetCurSel(m_zone);
        return true;
    }

private:
    // The zone changes with or without a chart; typing in the box is no choice.
    void OnZone() {
        // A selection of -1 (none) or one at or beyond kZoneCount is ignored, and the current zone
        // is kept.
        const int zone = Combo(kZoneBox).GetCurSel();
        if (zone < 0 || zone >= kZoneCount) {
            return;
        }
        m_zone = zone;
        // Reloads so the bindings now read the new zone's slot.
        LoadFromChart();
    }

    int m_zone = 0;
};

}  // namespace

// Targets TargetKind::TimeZones, the kind TZonePage registers TimeZoneStore for, and uses the
// all-zone copy list kTZoneCopy.
const PageDefinition kTZoneSettingsPage{&kTZoneTemplate,
                                        "T-Zone",
                                        TargetKind::TimeZones,
                                        TZonePage::kTZoneType,
                                        kTZoneBindings,
                                        kTZoneCopy,
                                        {},
                                        {},
                                        {},
                                        "",
                                        "",
                                        false,
                                        "Time Zone Dialog",
                                        "Update All T-Zones"};

// Building the page through this factory is what registers the T-Zone store with the services.
std::unique_ptr<PrefsPage> MakeTZonePage(DocumentPageServices& services) {
    return std::make_unique<TZonePage>(services);
}

}  // namespace prefs

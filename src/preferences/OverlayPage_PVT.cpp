/*
 * Defines the pivot points overlay page: a layout of seven line rows, each with a check box,
 * color, style and thickness, plus a calculation list and five show boxes, bound to overlay
 * parameters through kPVTBindings and registered as kPVTPage. The four time-frame boxes have no
 * binding. PivotPointsHooks handles them itself, and reaches the chart's own switches through a
 * PivotFrames, which here is a DocumentPivotFrames built by MakeDocumentPivotFrames. On load the
 * boxes copy the chart's switches and are enabled by its time-frame mode. On a click the box's
 * state goes to both the chart switch and the overlay bool of the same index, then the overlay is
 * recalculated.
 */
#include "chart/CChart.h"
#include "preferences/DocumentPageServices.h"
#include "preferences/IndicatorPageDefinitions.h"
#include "preferences/OverlayPageHooks.h"
#include "ui/PickerControls.h"

namespace prefs {

namespace {

using plat::Control;
using plat::CustomControl;
using plat::Style;

// Named apart from the other ids because AfterLoad enables this box by the same rule as the daily,
// weekly and monthly boxes. Its state is also bound to the overlay's Bool 4.
constexpr int IDC_PVT_HISTORICAL = 1288;
// The time-frame boxes, intraday to monthly; each box's frame is the
// overlay's bool of the same index.
constexpr int kFrameBoxes[PivotFrames::kFrames] = {1292, 1289, 1290, 1291};

// The pivot points page: ControlTabPrefsOverlay_PVT.
constexpr plat::DialogItem kPVTItems[] = {
    {1296, Control::AutoCheckBox, "Third Resistance Line", {2, 2, 100, 10}, 0},
    {-1, Control::Frame, "", {104, 7, 38, 2}, Style::Sunken},
    {-1, Control::Static, "Line", {2, 16, 24, 8}, Style::NoPrefix},
    {1297, CustomControl(kColorPickerControl), "", {30, 14, 56, 75}, Style::VScroll},
    {1298, CustomControl(kLineStyleControl), "", {88, 14, 30, 58}, Style::VScroll},
    {1331, CustomControl(kLineThickControl), "", {118, 14, 24, 58}, Style::VScroll},
    {1273, Control::AutoCheckBox, "Second Resistance Line", {2, 30, 100, 10}, 0},
    {-1, Control::Frame, "", {104, 35, 38, 2}, Style::Sunken},
    {-1, Control::Static, "Line", {2, 44, 24, 8}, Style::NoPrefix},
    {1274, CustomControl(kColorPickerControl), "", {30, 42, 56, 75}, Style::VScroll},
    {1275, CustomControl(kLineStyleControl), "", {88, 42, 30, 58}, Style::VScroll},
    {1325, CustomControl(kLineThickControl), "", {118, 42, 24, 58}, Style::VScroll},
    {1276, Control::AutoCheckBox, "First Resistance Line", {2, 58, 100, 10}, 0},
    {-1, Control::Frame, "", {104, 63, 38, 2}, Style::Sunken},
    {-1, Control::Static, "Line", {2, 72, 24, 8}, Style::NoPrefix},
    {1278, CustomControl(kColorPickerControl), "", {30, 70, 56, 75}, Style::VScroll},
    {1277, CustomControl(kLineStyleControl), "", {88, 70, 30, 58}, Style::VScroll},
    {1178, CustomControl(kLineThickControl), "", {118, 70, 24, 58}, Style::VScroll},
    {1279, Control::AutoCheckBox, "Pivot Point Line", {2, 86, 100, 10}, 0},
    {-1, Control::Frame, "", {104, 91, 38, 2}, Style::Sunken},
    {-1, Control::Static, "Line", {2, 100, 24, 8}, Style::NoPrefix},
    {1281, CustomControl(kColorPickerControl), "", {30, 98, 56, 75}, Style::VScroll},
    {1280, CustomControl(kLineStyleControl), "", {88, 98, 30, 58}, Style::VScroll},
    {1179, CustomControl(kLineThickControl), "", {118, 98, 24, 58}, Style::VScroll},
    {1282, Control::AutoCheckBox, "First Support Line", {2, 114, 100, 10}, 0},
    {-1, Control::Frame, "", {104, 119, 38, 2}, Style::Sunken},
    {-1, Control::Static, "Line", {2, 128, 24, 8}, Style::NoPrefix},
    {1284, CustomControl(kColorPickerControl), "", {30, 126, 56, 75}, Style::VScroll},
    {1283, CustomControl(kLineStyleControl), "", {88, 126, 30, 58}, Style::VScroll},
    {1328, CustomControl(kLineThickControl), "", {118, 126, 24, 58}, Style::VScroll},
    {1285, Control::AutoCheckBox, "Second Support Line", {2, 142, 100, 10}, 0},
    {-1, Control::Frame, "", {104, 147, 38, 2}, Style::Sunken},
    {-1, Control::Static, "Line", {2, 156, 24, 8}, Style::NoPrefix},
    {1287, CustomControl(kColorPickerControl), "", {30, 154, 56, 75}, Style::VScroll},
    {1286, CustomControl(kLineStyleControl), "", {88, 154, 30, 58}, Style::VScroll},
    {1329, CustomControl(kLineThickControl), "", {118, 154, 24, 58}, Style::VScroll},
    {1293, Control::AutoCheckBox, "Third Support Line", {2, 170, 100, 10}, 0},
    {-1, Control::Frame, "", {104, 175, 38, 2}, Style::Sunken},
    {-1, Control::Static, "Line", {2, 184, 24, 8}, Style::NoPrefix},
    {1294, CustomControl(kColorPickerControl), "", {30, 182, 56, 75}, Style::VScroll},
    {1295, CustomControl(kLineStyleControl), "", {88, 182, 30, 58}, Style::VScroll},
    {1330, CustomControl(kLineThickControl), "", {118, 182, 24, 58}, Style::VScroll},
    {-1, Control::Static, "Calculation", {2, 202, 44, 8}, Style::NoPrefix},
    {1008,
     Control::ComboBox,
     "",
     {48, 200, 94, 60},
     Style::DropDown | Style::VScroll,
     "Traditional\nVariation 1\nVariation 2"},
    {IDC_PVT_HISTORICAL, Control::AutoCheckBox, "Show Historical", {2, 218, 140, 10}, 0},
    {1292, Control::AutoCheckBox, "Show Intra Day", {2, 232, 140, 10}, 0},
    {1289, Control::AutoCheckBox, "Show Daily", {2, 246, 140, 10}, 0},
    {1290, Control::AutoCheckBox, "Show Weekly", {2, 260, 140, 10}, 0},
    {1291, Control::AutoCheckBox, "Show Monthly", {2, 274, 140, 10}, 0},
};
// A child dialog built from kPVTItems; kPVTPage points at it.
constexpr plat::DialogTemplate kPVTTemplate{1216, "", {144, 344}, {}, plat::DialogStyle::Child, kPVTItems};

// The line rows are numbered out of screen order. Second resistance through second support are
// pens 0 to 4 and bools 5 to 9, third support is pen 5 and bool 10, and third resistance is pen 6
// and bool 11. Bools 0 to 3 are the time-frame flags, written by OnNotify rather than by a
// binding. Bool 4 is the historical box. The calculation list takes kRecalc | kList | kRedraw;
// every other binding takes kDraw.
constexpr Binding kPVTBindings[] = {
    {1273, Role::Check, {Field::Bool, 5}, kDraw},
    {1276, Role::Check, {Field::Bool, 6}, kDraw},
    {1279, Role::Check, {Field::Bool, 7}, kDraw},
    {1282, Role::Check, {Field::Bool, 8}, kDraw},
    {1285, Role::Check, {Field::Bool, 9}, kDraw},
    {1296, Role::Check, {Field::Bool, 11}, kDraw},
    {1293, Role::Check, {Field::Bool, 10}, kDraw},
    {IDC_PVT_HISTORICAL, Role::Check, {Field::Bool, 4}, kDraw},
    {1008, Role::List, {Field::Int, 0}, kRecalc | kList | kRedraw},
    {1274, Role::Color, {Field::PenColor, 0}, kDraw},
    {1278, Role::Color, {Field::PenColor, 1}, kDraw},
    {1281, Role::Color, {Field::PenColor, 2}, kDraw},
    {1284, Role::Color, {Field::PenColor, 3}, kDraw},
    {1287, Role::Color, {Field::PenColor, 4}, kDraw},
    {1297, Role::Color, {Field::PenColor, 6}, kDraw},
    {1294, Role::Color, {Field::PenColor, 5}, kDraw},
    {1275, Role::Style, {Field::PenStyle, 0}, kDraw},
    {1277, Role::Style, {Field::PenStyle, 1}, kDraw},
    {1280, Role::Style, {Field::PenStyle, 2}, kDraw},
    {1283, Role::Style, {Field::PenStyle, 3}, kDraw},
    {1286, Role::Style, {Field::PenStyle, 4}, kDraw},
    {1298, Role::Style, {Field::PenStyle, 6}, kDraw},
    {1295, Role::Style, {Field::PenStyle, 5}, kDraw},
    {1325, Role::Width, {Field::PenWidthXY, 0}, kDraw},
    {1178, Role::Width, {Field::PenWidthXY, 1}, kDraw},
    {1179, Role::Width, {Field::PenWidthXY, 2}, kDraw},
    {1328, Role::Width, {Field::PenWidthXY, 3}, kDraw},
    {1329, Role::Width, {Field::PenWidthXY, 4}, kDraw},
    {1331, Role::Width, {Field::PenWidthXY, 6}, kDraw},
    {1330, Role::Width, {Field::PenWidthXY, 5}, kDraw},
};
// The charts' own time-frame switches stay theirs.
constexpr Param kPVTCopy[] = {
    {Field::Int, 0},      {Field::Bool, 5},     {Field::Bool, 6},     {Field::Bool, 7},
    {Field::Bool, 8},     {Field::Bool, 9},     {Field::Bool, 11},    {Field::Bool, 10},
    {Field::Bool, 4},     {Field::Bool, 0},     {Field::Bool, 1},     {Field::Bool, 2},
    {Field::Bool, 3},     {Field::PenColor, 0}, {Field::PenColor, 1}, {Field::PenColor, 2},
    {Field::PenColor, 3}, {Field::PenColor, 4}, {Field::PenColor, 6}, {Field::PenColor, 5},
};
// The page's settings go to the PVT layer alone.
constexpr ChartLayer kPVTLists[] = {ChartLayer::PVT};

// Reads and writes the four per-chart pivot switches of the chart with a given id in the active
// document. The chart is looked up afresh on each call. When no chart has that id, Shown gives no
// value, SetShown does nothing and TimeFrameMode gives 0.
class DocumentPivotFrames : public PivotFrames {
public:
    // Only a reference is kept, so the services object must outlive this one.
    explicit DocumentPivotFrames(const DocumentPageServices& services) : m_services(services) {}

    // The array runs intraday, daily, weekly, monthly, the same order as kFrameBoxes, so index n
    // fills box n.
    std::optional<std::array<bool, kFrames>> Shown(std::uint32_t chartId) override {
        const std::shared_ptr<CChart> chart = FindChart(m_services.ActiveDocument(), chartId);
        // No value lets AfterLoad leave the frame boxes as they stand instead of clearing them.
        if (!chart) {
            return std::nullopt;
        }
        const chart::ChartPreferences& prefs = chart->GetPreferences();
        return std::array<bool, kFrames>{prefs.showIntradayPivots, prefs.BOOL_OVERLAY_SHOW_PVT_DAILY,
                                         prefs.BOOL_OVERLAY_SHOW_PVT_WEEKLY,
                                         prefs.BOOL_OVERLAY_SHOW_PVT_MONTHLY};
    }
    void SetShown(std::uint32_t chartId, int frame, bool shown) override {
        const std::shared_ptr<CChart> chart = FindChart(m_services.ActiveDocument(), chartId);
        if (!chart) {
            return;
        }
        // GetPreferences hands back a modifiable reference here, so the writes below land in the
        // chart itself.
        chart::ChartPreferences& prefs = chart->GetPreferences();
        // Same order as in Shown, so a frame index picks the same switch for reading and writing.
        bool* const flags[kFrames] = {&prefs.showIntradayPivots, &prefs.BOOL_OVERLAY_SHOW_PVT_DAILY,
                                      &prefs.BOOL_OVERLAY_SHOW_PVT_WEEKLY,
                                      &prefs.BOOL_OVERLAY_SHOW_PVT_MONTHLY};
        // A frame outside 0 to kFrames - 1 is ignored rather than used as an index.
        if (frame >= 0 && frame < kFrames) {
            *flags[frame] = shown;
        }
    }
    // A missing chart reads as mode 0.
    int TimeFrameMode(std::uint32_t chartId) override {
        const std::shared_ptr<CChart> chart = FindChart(m_services.ActiveDocument(), chartId);
        return chart ? chart->GetTimeFrameMode() : 0;
    }

private:
    const DocumentPageServices& m_services;
};

}  // namespace

// Unlike the TRV and Zig Zag pages, this page leaves empty the two texts where those pages put
// their restore-defaults questions. It also has no enable rules.
const PageDefinition kPVTPage{&kPVTTemplate,
                              "PVT",
                              TargetKind::Overlay,
                              33,
                              kPVTBindings,
                              kPVTCopy,
                              kPVTLists,
                              {},
                              {},
                              "",
                              "",
                              false,
                              "Pivot Points Settings Dialog",
                              "Update All PVTs"};

// The returned object refers to services and must not outlive it.
std::unique_ptr<PivotFrames> MakeDocumentPivotFrames(const DocumentPageServices& services) {
    return std::make_unique<DocumentPivotFrames>(services);
}

// The hooks own the PivotFrames from here on.
PivotPointsHooks::PivotPointsHooks(std::unique_ptr<PivotFrames> frames) : m_frames(std::move(frames)) {}

// Fills and enables the frame boxes, which no binding touches. The checks come from the chart's
// switches, not from the overlay's bools 0 to 3.
void PivotPointsHooks::AfterLoad(PageSequence& sequence, PageStore& store) {
    ControlSurface& surface = sequence.Surface();
    // With no chart found, the boxes keep their current checks.
    if (const auto shown = m_frames->Shown(store.ChartId())) {
        for (int frame = 0; frame < PivotFrames::kFrames; ++frame) {
            surface.SetCheck(kFrameBoxes[frame], (*shown)[frame]);
        }
    }
    // Intraday pivots need an intraday chart; none of the frames fits a
    // chart above daily.
    const int mode = m_frames->TimeFrameMode(store.ChartId());
    // Intraday needs a mode strictly below daily. For example, a mode one below kDailyMode enables
    // all five boxes, kDailyMode disables only intraday, and any mode above it disables all five.
    surface.Enable(kFrameBoxes[0], mode < CChart::kDailyMode);
    // The historical box shares the rule of the daily and longer frames.
    for (const int id : {IDC_PVT_HISTORICAL, kFrameBoxes[1], kFrameBoxes[2], kFrameBoxes[3]}) {
        surface.Enable(id, mode <= CChart::kDailyMode);
    }
}

// Claims each notification from the four frame boxes and returns false for any other id. A
// notification that is not a click is swallowed without effect.
bool PivotPointsHooks::OnNotify(PageSequence& sequence, int id, plat::Notify code) {
    for (int frame = 0; frame < PivotFrames::kFrames; ++frame) {
        if (id != kFrameBoxes[frame]) {
            continue;
        }
        if (code != plat::Notify::Clicked) {
            return true;
        }
        // Without a target to write to, the click is consumed and nothing is stored.
        std::unique_ptr<PageStore> store = sequence.OpenTarget();
        if (!store) {
            return true;
        }
        // The chart's switch and the overlay's flag both take the box's state.
        const bool shown = sequence.Surface().GetCheck(id);
        // The chart switch is written first, then the overlay's bool with the same index as the
        // box, 0 intraday to 3 monthly.
        m_frames->SetShown(store->ChartId(), frame, shown);
        store->SetBool(frame, shown);
        // The same follow-up the calculation list asks for, since a frame changes which pivots are
        // computed.
        sequence.FollowUp(*store, kRecalc | kList | kRedraw);
        return true;
    }
    return false;
}

}  // namespace prefs

#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "chart/tools/ToolChart.h"
#include "platform/OleDate.h"
#include "platform/WinTypes.h"

namespace plat {
class ArchiveReader;
class ArchiveWriter;
}  // namespace plat

class CChart;

// The kinds of drawing tool; the numbers are stored in workspace files.
enum AnalysisToolCode : std::int32_t {
    kToolCrosshair = 0,
    kToolLine = 1,
    kToolMultiLine = 2,
    kToolOneTwoThree = 3,
    kToolHeadShoulders = 4,
    kToolHorizontalChannel = 5,
    kToolPercentRuler = 6,
    kToolTrendChannel = 7,
    kToolWedge = 8,
    kToolTrendFan = 9,
    kToolElliottWave = 10,
    kToolDart = 11,
    kToolGannFan = 12,
    kToolPitchFork = 13,
    kToolFibRuler = 14,
    kToolFibArc = 15,
    kToolFibTimeZone = 16,
    kToolDayCalculator = 17,
    kToolArc = 18,
    kToolArrow = 19,
    kToolFlag = 20,
    kToolText = 21,
    kToolRectangle = 22,
    kToolCircle = 23,
    kToolDollarCalculator = 24,
    kToolRiskReward = 25,
    kToolZoom = 26,
};
inline constexpr int kAnalysisToolCount = 27;

// Bits of DrawingTool's flags that code tests (the preference pages and the
// renderers read the others).
namespace ToolFlag {
inline constexpr std::uint32_t kLabels = 0x1;
inline constexpr std::uint32_t kArcs = 0x2;
inline constexpr std::uint32_t kPriceDifference = 0x10;
inline constexpr std::uint32_t kLevelsBC = 0x20;
inline constexpr std::uint32_t kLevelsCD = 0x40;
// Crosshair and line: extended; pitchfork: sliding extension one shown.
inline constexpr std::uint32_t kExtend = 0x80;
inline constexpr std::uint32_t kProjections = 0x100;
inline constexpr std::uint32_t kTimeZones = 0x200;
inline constexpr std::uint32_t kVerticalLine = 0x800;
inline constexpr std::uint32_t kHorizontalLine = 0x1000;
inline constexpr std::uint32_t kFlagPicture = 0x10000;
inline constexpr std::uint32_t kAlwaysShowLines = 0x20000;
// Line: parallels locked to equal spacing; pitchfork: sliding extension two shown.
inline constexpr std::uint32_t kLockParallels = 0x40000;
inline constexpr std::uint32_t kSnap = 0x80000;
// Set by the chart while Ctrl is held during an edit.
inline constexpr std::uint32_t kControlHeld = 0x100000;
// The chart neither moves nor drags the tool.
inline constexpr std::uint32_t kLocked = 0x200000;
inline constexpr std::uint32_t kDivision = 0x800000;
inline constexpr std::uint32_t kFibonacciLevels = 0x2000000;
}  // namespace ToolFlag

// One point of a tool in chart coordinates; stored in workspace files as a
// 48-byte record: offset (8), edit time (8 + 4 status), 4 zero bytes, price
// (8), bar date (8 + 4 status), valid (1), 3 zero bytes.
struct DrawingToolPoint {
    static constexpr std::size_t kRecordBytes = 48;

    // From the centre of the point's bar, in half bar spacings.
    double offset = 0.0;
    plat::OleDate editTime;
    // In an indicator pane, the indicator value.
    double price = 0.0;
    plat::OleDate barDate;
    bool valid = false;

    void Set(const plat::OleDate& edit, const plat::OleDate& bar, double atPrice, double atOffset);

    void Write(plat::ArchiveWriter& out) const;
    static DrawingToolPoint Read(plat::ArchiveReader& in);
};

// The members of a tool that its preference pages edit and that "My
// Default" keeps (the 132-byte settings record, in this order).
struct DrawingToolSettings {
    LOGPEN linePen{};
    // Carried with the record only.
    std::array<BYTE, 16> reservedPen{};
    // Its colour fills the tool's background.
    LOGPEN fillPen{};
    // Height in tenths of a point.
    LOGFONT font{};
    COLORREF textColor = 0;
    std::uint32_t flags = 0;
    std::int32_t option1 = 0;
    std::int32_t option2 = 0;
    std::int32_t option3 = 0;
    std::int32_t option4 = 0;
};

// One user-drawn analysis object of a chart. Its points are in chart
// coordinates; the renderer rebuilds the screen points (handles and derived
// points, in the order each kind documents) every time it draws the tool,
// and the hit tests and drag rules read them. GUI thread only.
class DrawingTool {
public:
    // Bounds of what a tool holds, so a workspace file cannot make a tool
    // allocate without end.
    static constexpr int kMaxPoints = 1024;
    static constexpr std::size_t kMaxTextBytes = 64 * 1024;

    DrawingTool(const DrawingTool&) = delete;
    DrawingTool& operator=(const DrawingTool&) = delete;

    virtual ~DrawingTool();
    virtual int GetType() const = 0;
    // Non-zero when the pixel point hits the tool's body.
    virtual int HitTest(int x, int y) const;
    // The index of the screen point whose handle is under the pixel point,
    // -1 when none.
    virtual int HitTestHandle(int x, int y) const;
    // Moves the whole tool by the pointer's movement, without snapping.
    virtual void UpdateGeometry(int x, int y, int previousX, int previousY, const plat::OleDate& editTime);
    virtual int GetPointCount2() const;
    virtual int GetPointCount() const;
    // The kind's extra settings as text; empty for most kinds.
    virtual std::string WriteXml(std::string_view request);
    // The whole tool block: tag, kind, fields, the kind's extras and the
    // closing tag.
    virtual void Serialize(plat::ArchiveWriter& out, std::uint8_t fileVersion) const;
    // The fields after the tag and the kind, which the reader has taken.
    // Throws plat::ArchiveError on a block that runs past its end or holds a
    // count or length beyond its bound.
    virtual void Serialize(plat::ArchiveReader& in, std::uint8_t fileVersion);
    // Sets a point from a pixel position: point `handle`, or the next point
    // to place when handle is negative; add counts it as placed.
    virtual void OnDrag(int handle, int x, int y, const plat::OleDate& editTime, bool add);
    virtual void SetType(int kind);

    const std::vector<DrawingToolPoint>& Points() const { return m_points; }
    // The renderer refills these at each drawing.
    std::vector<POINT>& ScreenPoints() { return m_screenPoints; }
    const std::vector<POINT>& ScreenPoints() const { return m_screenPoints; }

    bool IsSelected() const { return m_selected; }
    void SetSelected(bool selected) {
        m_selected = selected;
        Changed();
    }
    int GetPlacedCount() const { return m_placedCount; }

    DrawingToolSettings& Settings() { return m_settings; }
    const DrawingToolSettings& Settings() const { return m_settings; }
    bool HasFlag(std::uint32_t bit) const { return (m_settings.flags & bit) != 0; }
    void SetFlag(std::uint32_t bit, bool on);
    // Fibonacci ruler: the "Division (76.4%)" level instead of "Squaring (78.6%)".
    bool HasFlag800000() const { return HasFlag(ToolFlag::kDivision); }

    POINT GetGrabPoint() const { return m_grabPoint; }
    void SetGrabPoint(int x, int y) { m_grabPoint = POINT{x, y}; }

    // The chart whose geometry converts the points.
    void SetChart(std::unique_ptr<ToolChart> chart) { m_chart = std::move(chart); }

    // 0: the price area; else ('A' + pane index) x 4 + indicator position.
    int SetPlace(int paneByte, int position);
    int GetPlaceCode() const { return m_placeCode; }
    // The signed pane byte ('A' + pane index).
    std::int8_t GetPlacePane() const { return static_cast<std::int8_t>(m_placeCode >> 2); }
    std::int16_t GetPlacePosition() const {
        return static_cast<std::int16_t>(m_placeCode - 4 * GetPlacePane());
    }

    // Drawn on a daily, weekly or monthly chart rather than an intraday one.
    void SetDailyTool(bool daily) {
        m_daily = daily;
        Changed();
    }
    bool IsDailyTool() const { return m_daily; }

    // Whether (x, y) lies within t pixels of the segment (x1, y1)-(x2, y2);
    // boxes include their left and top edges.
    static bool HitTestSegment(int x1, int y1, int x2, int y2, int x, int y, int t);

    // A number taken afresh on every change of what the tool's drawing is
    // built from in the tool itself: the kind, points, selection and place,
    // and what the kind's class adds (parallels, levels, text, picture); the
    // settings record, which the preference pages write in place through
    // Settings(), excepted. Drawn from one count for all tools, so that a
    // tool made where a deleted one lay never shows the deleted one's number.
    std::uint64_t DrawnVersion() const { return m_drawnVersion; }

protected:
    // Takes a new DrawnVersion; every change of what the drawing is built
    // from, bar the settings record, calls it.
    void Changed();

    DrawingTool(std::unique_ptr<ToolChart> chart, int kind);

    // Factory defaults, then the user's "My Default"; every kind's
    // constructor starts with them.
    void ApplyDefaults();
    const ToolChart& Chart() const { return *m_chart; }
    // The pixel position of point i, none when the tool has no such point.
    std::optional<POINT> PointPixel(std::size_t i) const;
    // Base placement of a point at a pixel position (see OnDrag).
    void PlacePoint(int handle, int x, int y, const plat::OleDate& editTime, bool add);
    // Base placement with snapping off.
    void PlacePointUnsnapped(int handle, int x, int y, const plat::OleDate& editTime, bool add);
    void WriteClosingTag(plat::ArchiveWriter& out) const;
    static void ReadClosingTag(plat::ArchiveReader& in);
    // 1 when the pointer lies in the box spanned by screen point 0 and
    // screen point `corner` (drawn either way round), grown by `grow`
    // pixels on every side; 0 also when the tool is not drawn yet.
    int HitTestBox(int x, int y, std::size_t corner, int grow = 0) const;
    // Screen point i, none when the renderer has not produced it.
    std::optional<POINT> Screen(std::size_t i) const;

    std::vector<DrawingToolPoint> m_points;
    std::vector<POINT> m_screenPoints;
    bool m_selected = false;
    int m_placedCount = 0;
    int m_kind;
    DrawingToolSettings m_settings;
    POINT m_grabPoint{0, 0};
    std::unique_ptr<ToolChart> m_chart;
    int m_placeCode = 0;
    bool m_daily = true;

private:
    std::uint64_t m_drawnVersion = 0;

    void Place(int handle, int x, int y, const plat::OleDate& editTime, bool add, bool snap);
    // Kinds whose class writes extras before the closing tag.
    bool ClassWritesClosingTag() const;
};

// The tag of a kind ("<TOOL_Line>"); "TOOL_UNKNOWN" for any other code.
std::string DrawingToolXmlTag(int kind);
std::string DrawingToolXmlTag(const DrawingTool& tool);
// The closing tag: the tag with "/" after its first character.
std::string DrawingToolClosingTag(int kind);

// A new tool of the kind's class with its factory defaults and the user's
// "My Default"; null for a code no class serves.
std::unique_ptr<DrawingTool> CreateDrawingTool(int kind, std::unique_ptr<ToolChart> chart);
std::unique_ptr<DrawingTool> CreateDrawingTool(int kind, CChart& chart);

// Reads one tool block of a chart block: the tag, the kind, then the tool's
// own fields. Throws plat::ArchiveError on a kind no tool reads (negative or
// above 25, the zoom box included) and on a block that runs past the end or
// holds a count or length beyond its bound, so the reader stops cleanly.
std::unique_ptr<DrawingTool> ReadDrawingTool(plat::ArchiveReader& in, std::uint8_t fileVersion,
                                             std::unique_ptr<ToolChart> chart);
std::unique_ptr<DrawingTool> ReadDrawingTool(plat::ArchiveReader& in, std::uint8_t fileVersion,
                                             CChart& chart);

// The most tools a chart block may hold.
inline constexpr std::uint32_t kMaxChartDrawingTools = 10000;

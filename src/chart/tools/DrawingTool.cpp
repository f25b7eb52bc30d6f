/*
 * Implements the base of every drawing tool: point storage in chart coordinates, placement from
 * pixels with optional snapping, whole-tool moves, hit tests and the workspace block. A point
 * holds a bar date, an offset in half bar spacings and a price, or an indicator value when the
 * place code names a pane. Pixels are worked out again through the ToolChart adapter each time
 * they are used. Handle and box tests read the screen points that the renderer last filled. Each
 * change ends in Changed(), which gives the tool a new process-wide number.
 */
#include "chart/tools/DrawingTool.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <string>
#include <utility>

#include "chart/tools/BoxHandles.h"
#include "chart/tools/ToolBlockText.h"
#include "chart/tools/ToolDefaults.h"
#include "chart/tools/ToolPixels.h"
#include "platform/Archive.h"

namespace {

// Handles and the base body test take a box of 8 pixels around the pointer.
constexpr int kHandleReach = 4;
// A snapped price must lie less than this many pixels from the pointer.
constexpr int kSnapReach = 9;
// Tool blocks of files after this version carry the place code.
constexpr std::uint8_t kLastVersionWithoutPlace = 11;

// Indexed by kind code, so the order must follow AnalysisToolCode; these strings open every tool
// block that is written.
constexpr const char* kTags[kAnalysisToolCount] = {
    "<TOOL_CrossHair>",    "<TOOL_Line>",       "<TOOL_MultiLine>",    "<TOOL_OneTwoThree>",
    "<TOOL_HeadShoulder>", "<TOOL_Channel>",    "<TOOL_PercentRuler>", "<TOOL_TrendChannel>",
    "<TOOL_Wedge>",        "<TOOL_MultiFan>",   "<TOOL_ElliotWave>",   "<TOOL_Dart>",
    "<TOOL_GannFan>",      "<TOOL_PitchFork>",  "<TOOL_FibRuler>",     "<TOOL_FibArc>",
    "<TOOL_FibTimeZone>",  "<TOOL_DayCalc>",    "<TOOL_Arc>",          "<TOOL_Arrow>",
    "<TOOL_Flag>",         "<TOOL_Text>",       "<TOOL_Rectangle>",    "<TOOL_Circle>",
    "<TOOL_DollarCalc>",   "<TOOL_RiskReward>", "<TOOL_Zoom>",
};

// Twelve bytes: the day count as a double, then the status as a 32-bit integer.
void WriteDate(plat::ArchiveWriter& out, const plat::OleDate& date) {
    out.WriteDouble(date.Raw());
    out.WriteInt32(static_cast<std::int32_t>(date.GetStatus()));
}

// A status outside 0 to Null becomes Invalid rather than being cast into an out-of-range
// enumerator.
plat::OleDate ReadDate(plat::ArchiveReader& in) {
    const double days = in.ReadDouble();
    const std::int32_t status = in.ReadInt32();
    const bool known = status >= 0 && status <= static_cast<std::int32_t>(plat::OleStatus::Null);
    return plat::OleDate(days, known ? static_cast<plat::OleStatus>(status) : plat::OleStatus::Invalid);
}

}  // namespace

// Both placement and whole-tool moves go through here, so every point they set is marked valid.
void DrawingToolPoint::Set(const plat::OleDate& edit, const plat::OleDate& bar, double atPrice,
                           double atOffset) {
    editTime = edit;
    barDate = bar;
    price = atPrice;
    offset = atOffset;
    valid = true;
}

// The zero writes pad the record to kRecordBytes; Read skips 4 and 3 bytes at the same places.
void DrawingToolPoint::Write(plat::ArchiveWriter& out) const {
    out.WriteDouble(offset);
    WriteDate(out, editTime);
    out.WriteUInt32(0);
    out.WriteDouble(price);
    WriteDate(out, barDate);
    out.WriteUInt8(valid ? 1 : 0);
    out.WriteUInt8(0);
    out.WriteUInt16(0);
}

DrawingToolPoint DrawingToolPoint::Read(plat::ArchiveReader& in) {
    DrawingToolPoint point;
    point.offset = in.ReadDouble();
    point.editTime = ReadDate(in);
    in.Skip(4);
    point.price = in.ReadDouble();
    point.barDate = ReadDate(in);
    point.valid = in.ReadUInt8() != 0;
    in.Skip(3);
    return point;
}

// Takes a number at once; the counter starts at 0 and hands out value + 1, so a new tool never
// reports 0.
DrawingTool::DrawingTool(std::unique_ptr<ToolChart> chart, int kind)
    : m_kind(kind), m_chart(std::move(chart)) {
    Changed();
}

DrawingTool::~DrawingTool() = default;

// Base body test: any stored point within kHandleReach pixels of its bar centre and price row is a
// hit, so a tool with no points is never hit. The offset within the bar is not added here.
int DrawingTool::HitTest(int x, int y) const {
    const bool hit = std::any_of(m_points.begin(), m_points.end(), [&](const DrawingToolPoint& point) {
        return InReach(x, y, Chart().TimeToX(point.barDate), Chart().PriceToY(point.price), kHandleReach);
    });
    return hit ? 1 : 0;
}

// Scans in index order, so where handles overlap the lowest index wins. Before the first drawing
// the list is empty and the result is -1.
int DrawingTool::HitTestHandle(int x, int y) const {
    for (std::size_t i = 0; i < m_screenPoints.size(); ++i) {
        if (InReach(x, y, m_screenPoints[i].x, m_screenPoints[i].y, kHandleReach)) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// Every point moves by the same pixel delta and is converted back, without snapping, so each point
// may land on a new bar. Example: with bar spacing 10, half is 5, and a point 3 pixels right of
// its new bar's centre gets offset 0.6.
void DrawingTool::UpdateGeometry(int x, int y, int previousX, int previousY, const plat::OleDate& editTime) {
    const int dx = x - previousX;
    const int dy = y - previousY;
    const int half = Chart().GetBarSpacingValue() / 2;
    const auto offsetAt = [&](int px, const plat::OleDate& bar) {
        return half != 0 ? static_cast<double>(px - Chart().TimeToX(bar)) / half : 0.0;
    };
    // A pane tool reads the scale once, for its own pane and position; the price area needs no
    // scale.
    const ToolPaneScale scale =
        m_placeCode != 0 ? Chart().GetPaneScale(GetPlacePane() - 'A', GetPlacePosition()) : ToolPaneScale{};
    for (DrawingToolPoint& point : m_points) {
        // The pixel x is rebuilt from the bar centre plus the offset before dx is added, so a
        // position within a bar survives the move.
        const int px = Chart().TimeToX(point.barDate) + ToPixel(point.offset * half) + dx;
        const plat::OleDate bar = Chart().XToBar(px);
        if (m_placeCode == 0) {
            const int py = Chart().PriceToY(point.price) + dy;
            point.Set(editTime, bar, Chart().YToPrice(px, py), offsetAt(px, bar));
            continue;
        }
        const int py = PaneRow(scale, point.price) + dy;
        point.Set(editTime, bar, PaneValue(scale, py), offsetAt(px, bar));
    }
    // Called once after all points have moved, so a single drag step gives one new number.
    Changed();
}

// Counts screen points, which the renderer may extend with derived points, so this can differ from
// GetPointCount.
int DrawingTool::GetPointCount2() const {
    return static_cast<int>(m_screenPoints.size());
}

int DrawingTool::GetPointCount() const {
    return static_cast<int>(m_points.size());
}

std::string DrawingTool::WriteXml(std::string_view /*request*/) {
    return {};
}

// The fields follow the tag and kind in the order the reading overload expects them. The place
// code is written whatever fileVersion is, and reservedPen is not part of the block.
void DrawingTool::Serialize(plat::ArchiveWriter& out, std::uint8_t /*fileVersion*/) const {
    WriteToolText(out, DrawingToolXmlTag(GetType()));
    out.WriteInt32(m_kind);
    out.WriteInt32(m_placedCount);
    out.WriteUInt32(static_cast<std::uint32_t>(m_points.size()));
    for (const DrawingToolPoint& point : m_points) {
        point.Write(out);
    }
    out.WritePod(m_settings.linePen);
    out.WritePod(m_settings.fillPen);
    out.WritePod(m_settings.font);
    out.WriteUInt32(m_settings.textColor);
    out.WriteUInt32(m_settings.flags);
    out.WriteInt32(m_settings.option1);
    out.WriteInt32(m_settings.option2);
    out.WriteInt32(m_settings.option3);
    out.WriteInt32(m_settings.option4);
    out.WriteUInt8(m_daily ? 1 : 0);
    out.WriteInt32(m_placeCode);
    // For the other kinds the base block ends here with the closing tag.
    if (!ClassWritesClosingTag()) {
        WriteClosingTag(out);
    }
}

// Everything is read into locals and assigned only after the last read, so a throw partway through
// leaves the tool unchanged.
void DrawingTool::Serialize(plat::ArchiveReader& in, std::uint8_t fileVersion) {
    const std::int32_t placed = in.ReadInt32();
    if (placed < 0 || placed > kMaxPoints) {
        throw plat::ArchiveError("a drawing tool claims " + std::to_string(placed) + " placed points");
    }
    const std::uint32_t count = in.ReadUInt32();
    // The count is rejected before anything is reserved: at 48 bytes a point, a block cannot claim
    // more points than its remaining bytes hold. Because count is at most 1024 when the product is
    // taken, the product is at most 49152 and does not overflow.
    if (count > static_cast<std::uint32_t>(kMaxPoints) ||
        count * DrawingToolPoint::kRecordBytes > in.Remaining()) {
        throw plat::ArchiveError("a drawing tool claims " + std::to_string(count) + " points");
    }
    std::vector<DrawingToolPoint> points;
    points.reserve(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        points.push_back(DrawingToolPoint::Read(in));
    }
    // Starts from the current settings so that reservedPen, which the block does not carry, keeps
    // its value.
    DrawingToolSettings settings = m_settings;
    settings.linePen = in.ReadPod<LOGPEN>();
    settings.fillPen = in.ReadPod<LOGPEN>();
    settings.font = in.ReadPod<LOGFONT>();
    settings.textColor = in.ReadUInt32();
    settings.flags = in.ReadUInt32();
    settings.option1 = in.ReadInt32();
    settings.option2 = in.ReadInt32();
    settings.option3 = in.ReadInt32();
    settings.option4 = in.ReadInt32();
    const bool daily = in.ReadUInt8() != 0;
    // Files up to version 11 carry no place code; their tools go to the price area (code 0).
    const std::int32_t placeCode = fileVersion > kLastVersionWithoutPlace ? in.ReadInt32() : 0;
    if (!ClassWritesClosingTag()) {
        ReadClosingTag(in);
    }
    m_placedCount = placed;
    m_points = std::move(points);
    m_settings = settings;
    m_daily = daily;
    m_placeCode = placeCode;
    Changed();
}

// Base drag: places the point and snaps it only when the tool has kSnap set.
void DrawingTool::OnDrag(int handle, int x, int y, const plat::OleDate& editTime, bool add) {
    PlacePoint(handle, x, y, editTime, add);
}

void DrawingTool::SetType(int kind) {
    m_kind = kind;
    Changed();
}

void DrawingTool::SetFlag(std::uint32_t bit, bool on) {
    m_settings.flags = on ? (m_settings.flags | bit) : (m_settings.flags & ~bit);
    Changed();
}

// Relaxed order is enough here, since callers need only a distinct, rising number and not ordering
// with other memory.
void DrawingTool::Changed() {
    // Tools are read on the loading threads as well as made on the GUI thread.
    static std::atomic<std::uint64_t> versions{0};
    m_drawnVersion = versions.fetch_add(1, std::memory_order_relaxed) + 1;
}

// Packs the signed pane byte with the position. Example: pane byte 66 at position 2 gives 66 x 4 +
// 2 = 266; 266 >> 2 gives back 66, and 266 - 264 gives back 2.
int DrawingTool::SetPlace(int paneByte, int position) {
    m_placeCode = static_cast<std::int8_t>(paneByte) * 4 + static_cast<std::int16_t>(position);
    Changed();
    return m_placeCode;
}

// A segment with a run or rise of less than t pixels is tested against a box widened by t across
// it. Any other segment needs the pointer within its x span, and then the distance to the
// perpendicular foot decides. Example: segment (0,0)-(10,10), t 2, pointer (5,3): m is 1, q is -1,
// footX is (3 + 5) / 2 = 4, footY is 4, and the distance √2 ≤ 2 gives a hit.
bool DrawingTool::HitTestSegment(int x1, int y1, int x2, int y2, int x, int y, int t) {
    if (std::abs(x1 - x2) < t) {
        return InRect(x, y, std::min(x1, x2) - t, std::min(y1, y2), std::max(x1, x2) + t, std::max(y1, y2));
    }
    if (std::abs(y1 - y2) < t) {
        return InRect(x, y, std::min(x1, x2), std::min(y1, y2) - t, std::max(x1, x2), std::max(y1, y2) + t);
    }
    if (x < std::min(x1, x2) || x > std::max(x1, x2)) {
        return false;
    }
    float m = static_cast<float>(y2 - y1) / static_cast<float>(x2 - x1);
    // Keeps q finite. With a positive t a flat segment has already returned above, so this is
    // reached only when t is not positive.
    if (m == 0.0f) {
        m = 1.0f;
    }
    const float q = -1.0f / m;
    // Where the line meets its perpendicular through the pointer.
    const float footX = (static_cast<float>(y - y1) + x1 * m - x * q) / (m - q);
    const float footY = y1 + (footX - x1) * m;
    return std::hypot(footX - static_cast<float>(x), footY - static_cast<float>(y)) <= static_cast<float>(t);
}

// The pixel comes from the bar centre and the price row or pane row, without the offset; pane
// points use the scale asked with position -1, the same call Place makes.
std::optional<POINT> DrawingTool::PointPixel(std::size_t i) const {
    if (i >= m_points.size()) {
        return std::nullopt;
    }
    const DrawingToolPoint& point = m_points[i];
    if (m_placeCode == 0) {
        return POINT{Chart().TimeToX(point.barDate), Chart().PriceToY(point.price)};
    }
    const ToolPaneScale scale = Chart().GetPaneScale(GetPlacePane() - 'A', -1);
    return POINT{Chart().TimeToX(point.barDate), PaneRow(scale, point.price)};
}

// Runs in this order so that the user's defaults override the factory values.
void DrawingTool::ApplyDefaults() {
    ToolFactoryDefaults(*this);
    LoadToolDefaults(*this);
}

int DrawingTool::HitTestBox(int x, int y, std::size_t corner, int grow) const {
    const std::optional<POINT> first = Screen(0);
    const std::optional<POINT> second = Screen(corner);
    return first && second && InBox(x, y, *first, *second, grow) ? 1 : 0;
}

std::optional<POINT> DrawingTool::Screen(std::size_t i) const {
    if (i >= m_screenPoints.size()) {
        return std::nullopt;
    }
    return m_screenPoints[i];
}

void DrawingTool::PlacePoint(int handle, int x, int y, const plat::OleDate& editTime, bool add) {
    Place(handle, x, y, editTime, add, HasFlag(ToolFlag::kSnap));
}

void DrawingTool::PlacePointUnsnapped(int handle, int x, int y, const plat::OleDate& editTime, bool add) {
    Place(handle, x, y, editTime, add, false);
}

// The target index is the handle, or the next unplaced slot when the handle is negative. An index
// at or past kMaxPoints is ignored, so dragging cannot grow a tool without bound.
void DrawingTool::Place(int handle, int x, int y, const plat::OleDate& editTime, bool add, bool snap) {
    const int index = handle < 0 ? m_placedCount : handle;
    if (index >= kMaxPoints) {
        return;
    }
    DrawingToolPoint point;
    // A pane point takes its value straight from the pane scale, with offset 0 and no snapping.
    if (m_placeCode != 0) {
        const ToolPaneScale scale = Chart().GetPaneScale(GetPlacePane() - 'A', -1);
        point.Set(editTime, Chart().XToBar(x), PaneValue(scale, y), 0.0);
    } else {
        const plat::OleDate bar = Chart().XToBar(x);
        const int half = Chart().GetBarSpacingValue() / 2;
        double offset = half != 0 ? static_cast<double>(x - Chart().TimeToX(bar)) / half : 0.0;
        const ToolSnapBar snapBar = snap ? Chart().GetSnapBar(bar) : ToolSnapBar{};
        // A snap bar in range pins the point to the bar centre (offset 0) even when no price lies
        // close enough.
        if (snapBar.inRange) {
            offset = 0.0;
        }
        if (snapBar.inRange && snapBar.prices) {
            // The first listed price whose row is at most 8 pixels away moves the pointer to the
            // bar centre and that row. Example: with y at 100, a price on row 108 snaps and one on
            // row 109 does not.
            for (const double price : *snapBar.prices) {
                const int row = Chart().PriceToY(price);
                if (std::abs(row - y) < kSnapReach) {
                    x = Chart().TimeToX(bar);
                    y = row;
                    break;
                }
            }
        }
        point.Set(editTime, bar, Chart().YToPrice(x, y), offset);
    }
    // Placing past the end grows the list, and any gap is filled with default points whose valid
    // flag is false.
    if (static_cast<std::size_t>(index) >= m_points.size()) {
        m_points.resize(static_cast<std::size_t>(index) + 1);
    }
    m_points[static_cast<std::size_t>(index)] = point;
    // Only add counts the point as placed; it stores the possibly snapped pixel as screen point
    // m_placedCount, so a drag without add only moves the point.
    if (add) {
        const auto placed = static_cast<std::size_t>(m_placedCount);
        if (placed >= m_screenPoints.size()) {
            m_screenPoints.resize(placed + 1);
        }
        m_screenPoints[placed] = POINT{x, y};
        ++m_placedCount;
    }
    Changed();
}

void DrawingTool::WriteClosingTag(plat::ArchiveWriter& out) const {
    WriteToolText(out, DrawingToolClosingTag(GetType()));
}

// Reads tag text of at most kMaxToolTagBytes and discards it.
void DrawingTool::ReadClosingTag(plat::ArchiveReader& in) {
    ReadToolText(in, kMaxToolTagBytes);
}

bool DrawingTool::ClassWritesClosingTag() const {
    const int kind = GetType();
    return kind == kToolLine || kind == kToolPitchFork || kind == kToolFlag || kind == kToolText;
}

std::string DrawingToolXmlTag(int kind) {
    // Any code outside 0 to 26 falls outside kTags.
    return kind >= 0 && kind < kAnalysisToolCount ? kTags[kind] : "TOOL_UNKNOWN";
}

std::string DrawingToolXmlTag(const DrawingTool& tool) {
    return DrawingToolXmlTag(tool.GetType());
}

std::string DrawingToolClosingTag(int kind) {
    // Example: "<TOOL_Line>" becomes "</TOOL_Line>".
    std::string tag = DrawingToolXmlTag(kind);
    tag.insert(1, "/");
    return tag;
}

// The opening tag is read and discarded, and the kind chooses the class. The kind is checked
// before any tool is built, and then the new tool reads its own fields over the defaults it was
// created with.
std::unique_ptr<DrawingTool> ReadDrawingTool(plat::ArchiveReader& in, std::uint8_t fileVersion,
                                             std::unique_ptr<ToolChart> chart) {
    ReadToolText(in, kMaxToolTagBytes);
    const std::int32_t kind = in.ReadInt32();
    // The zoom box lives only while it is dragged; no file holds one.
    if (kind < 0 || kind >= kToolZoom) {
        throw plat::ArchiveError("a drawing tool block of unknown kind " + std::to_string(kind));
    }
    std::unique_ptr<DrawingTool> tool = CreateDrawingTool(kind, std::move(chart));
    tool->Serialize(in, fileVersion);
    return tool;
}

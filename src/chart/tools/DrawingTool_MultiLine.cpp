/*
 * Implements the multi-point tools: hit testing by kind, the 1-2-3's four level lists, and drags
 * that keep derived points in step. OnDrag places points freely until a kind has enough of them,
 * then hands off to a kind-specific routine. The 1-2-3 rebuilds point D from A, B and C. The head
 * and shoulders keeps neck ends 5 and 6 on the line through troughs 1 and 3. The trend channel
 * keeps centre points 4 and 5 midway along its sides. Level lists are saved only for the 1-2-3,
 * cut to kMaxLevelListBytes when set and read with that limit.
 */
#include "chart/tools/DrawingTool_MultiLine.h"

#include <array>
#include <cmath>
#include <utility>

#include "chart/tools/ToolBlockText.h"
#include "chart/tools/ToolPixels.h"
#include "platform/Archive.h"

namespace {

// Level lists are kept in the settings store, which holds at most this much.

// Even-odd rule, as the alternate fill of a polygon.
template <std::size_t N>
bool InPolygon(int x, int y, const std::array<POINT, N>& corners) {
    bool inside = false;
    // j trails i by one and starts at the last corner, so each edge, including the closing one, is
    // visited once.
    for (std::size_t i = 0, j = N - 1; i < N; j = i++) {
        const POINT a = corners[i];
        const POINT b = corners[j];
        // The edge must straddle row y, which also makes b.y differ from a.y before the division.
        // The crossing then counts if x lies left of where the edge meets that row. Square
        // (0,0),(10,0),(10,10),(0,10) with point (5,5) crosses one edge, so the point is inside.
        if ((a.y > y) != (b.y > y) &&
            x < static_cast<double>(b.x - a.x) * (y - a.y) / static_cast<double>(b.y - a.y) + a.x) {
            inside = !inside;
        }
    }
    return inside;
}

POINT Middle(POINT a, POINT b) {
    // Integer halves, rounded toward zero.
    return POINT{(a.x + b.x) / 2, (a.y + b.y) / 2};
}

}  // namespace

DrawingTool_MultiLine::DrawingTool_MultiLine(std::unique_ptr<ToolChart> chart, int kind)
    : DrawingTool(std::move(chart), kind) {
    // A 1-2-3's level lists come with its "My Default" (ToolDefaults.cpp).
    ApplyDefaults();
}

// Lists 0 to 3 are AB, BC, CD and CD2; any other number gives null.
std::string* DrawingTool_MultiLine::LevelsOf(int list) {
    switch (list) {
        case 0:
            return &m_levelsAB;
        case 1:
            return &m_levelsBC;
        case 2:
            return &m_levelsCD;
        case 3:
            return &m_levelsCD2;
        default:
            return nullptr;
    }
}

std::string DrawingTool_MultiLine::GetUserLevels(int list) const {
    // const_cast is only there to reuse the lookup, and nothing is written through it. An unknown
    // list reads as empty.
    const std::string* levels = const_cast<DrawingTool_MultiLine*>(this)->LevelsOf(list);
    return levels ? *levels : std::string();
}

void DrawingTool_MultiLine::SetUserLevels(int list, std::string levels) {
    // Changed is called even when the list number is unknown and nothing is stored.
    Changed();
    std::string* stored = LevelsOf(list);
    if (!stored) {
        return;
    }
    if (levels.size() > kMaxLevelListBytes) {
        // A list that is too long is cut after its last comma inside the limit, keeping whole
        // entries. With a limit of 8, 1,2.5,3.75 becomes 1,2.5, and a long list with no comma
        // there becomes empty.
        const std::size_t comma = levels.rfind(',', kMaxLevelListBytes - 1);
        levels.resize(comma == std::string::npos ? 0 : comma + 1);
    }
    *stored = std::move(levels);
}

bool DrawingTool_MultiLine::ServesKind(int kind) {
    switch (kind) {
        case kToolMultiLine:
        case kToolOneTwoThree:
        case kToolHeadShoulders:
        case kToolTrendChannel:
        case kToolWedge:
        case kToolTrendFan:
        case kToolElliottWave:
        case kToolDart:
            return true;
        default:
            return false;
    }
}

bool DrawingTool_MultiLine::NearAnySegment(int x, int y, bool fromFirst) const {
    // With fromFirst every segment starts at point 0, as a fan; otherwise the points are joined in
    // order. Fewer than two points hit nothing.
    const auto& s = m_screenPoints;
    for (std::size_t i = 1; i < s.size(); ++i) {
        const POINT a = fromFirst ? s[0] : s[i - 1];
        if (HitTestSegment(a.x, a.y, s[i].x, s[i].y, x, y, kLineReach)) {
            return true;
        }
    }
    return false;
}

int DrawingTool_MultiLine::HitTest(int x, int y) const {
    const auto& s = m_screenPoints;
    switch (m_kind) {
        case kToolTrendChannel:
            // Channel and wedge are hit anywhere inside their outline by the even-odd rule, the
            // 1-2-3 only on its legs A-B and B-C. Too few screen points give no hit.
            return s.size() >= 4 && InPolygon(x, y, std::array<POINT, 4>{s[0], s[1], s[2], s[3]}) ? 1 : 0;
        case kToolWedge:
            return s.size() >= 3 && InPolygon(x, y, std::array<POINT, 3>{s[0], s[1], s[2]}) ? 1 : 0;
        case kToolOneTwoThree:
            return s.size() >= 3 && (HitTestSegment(s[0].x, s[0].y, s[1].x, s[1].y, x, y, kLineReach) ||
                                     HitTestSegment(s[1].x, s[1].y, s[2].x, s[2].y, x, y, kLineReach))
                       ? 1
                       : 0;
        case kToolTrendFan:
            return NearAnySegment(x, y, true) ? 1 : 0;
        default:
            return NearAnySegment(x, y, false) ? 1 : 0;
    }
}

void DrawingTool_MultiLine::Serialize(plat::ArchiveWriter& out, std::uint8_t fileVersion) const {
    DrawingTool::Serialize(out, fileVersion);
    if (m_kind == kToolOneTwoThree) {
        // The four lists are written in the order AB, BC, CD, CD2, then a closing tag; the reader
        // takes them in the same order.
        for (const std::string* levels : {&m_levelsAB, &m_levelsBC, &m_levelsCD, &m_levelsCD2}) {
            WriteToolText(out, *levels);
        }
        WriteClosingTag(out);
    }
}

void DrawingTool_MultiLine::Serialize(plat::ArchiveReader& in, std::uint8_t fileVersion) {
    Changed();
    DrawingTool::Serialize(in, fileVersion);
    if (m_kind == kToolOneTwoThree) {
        // The lists are read into locals and assigned to the members only after the closing tag
        // has been read.
        std::array<std::string, 4> levels;
        for (std::string& list : levels) {
            list = ReadToolText(in, kMaxLevelListBytes);
        }
        ReadClosingTag(in);
        m_levelsAB = std::move(levels[0]);
        m_levelsBC = std::move(levels[1]);
        m_levelsCD = std::move(levels[2]);
        m_levelsCD2 = std::move(levels[3]);
    }
}

void DrawingTool_MultiLine::OnDrag(int handle, int x, int y, const plat::OleDate& editTime, bool add) {
    Changed();
    // Kind-specific drags start only once enough points exist: two for the 1-2-3, four for head
    // and shoulders, three for the channel. Before that, every handle places freely.
    if (m_kind == kToolOneTwoThree && m_placedCount >= 2) {
        DragOneTwoThree(handle, x, y, editTime, add);
    } else if (m_kind == kToolHeadShoulders && m_placedCount >= 4) {
        DragHeadShoulders(handle, x, y, editTime, add);
    } else if (m_kind == kToolTrendChannel && m_placedCount >= 3) {
        DragTrendChannel(handle, x, y, editTime, add);
    } else {
        PlacePoint(handle, x, y, editTime, add);
    }
}

void DrawingTool_MultiLine::DragOneTwoThree(int handle, int x, int y, const plat::OleDate& editTime,
                                            bool add) {
    // C is being placed when exactly two points exist, and its position is then taken from the
    // cursor rather than read back.
    const bool placingC = m_placedCount == 2;
    PlacePoint(handle, x, y, editTime, add);
    const std::optional<POINT> a = Screen(0);
    const std::optional<POINT> b = Screen(1);
    const std::optional<POINT> c = placingC ? std::optional<POINT>(POINT{x, y}) : Screen(2);
    // D is C plus the leg A-B, so A (0,100), B (50,60) and C (80,90) put D at (130,50). D moves
    // whenever A, B or C does.
    if (a && b && c) {
        // D repeats the leg A-B from C.
        PlacePoint(3, c->x + (b->x - a->x), c->y + (b->y - a->y), editTime, add);
    }
}

void DrawingTool_MultiLine::DragHeadShoulders(int handle, int x, int y, const plat::OleDate& editTime,
                                              bool add) {
    PlacePoint(handle, x, y, editTime, add);
    const std::optional<POINT> s1 = Screen(1);
    const std::optional<POINT> s3 = Screen(3);
    // Troughs in one column give the neckline no slope: its ends stay.
    if (!s1 || !s3 || s1->x == s3->x) {
        return;
    }
    // The neckline is y = kx + c through troughs 1 and 3. Troughs at (100,200) and (200,220) give
    // k 0.2 and c 180, so column 150 lies at row 210.
    const double k = static_cast<double>(s3->y - s1->y) / (s3->x - s1->x);
    const double c = s3->y - s3->x * k;
    const auto onNeck = [&](int column) { return POINT{column, ToPixel(column * k + c)}; };
    // Neck ends are placed unsnapped so they stay exactly on the line; an end not on screen is
    // left alone.
    const auto place = [&](int point, std::optional<POINT> at) {
        if (at) {
            PlacePointUnsnapped(point, at->x, at->y, editTime, add);
        }
    };
    const std::optional<POINT> s5 = Screen(5);
    const std::optional<POINT> s6 = Screen(6);
    // Dragging a neck end slides it along the neckline to the cursor column. Moving a trough
    // re-projects both ends at their own columns. Other handles re-place the ends where they
    // stand.
    switch (handle) {
        case 5:
            place(5, onNeck(x));
            place(6, s6);
            break;
        case 6:
            place(5, s5);
            place(6, onNeck(x));
            break;
        case 1:
        case 3:
            place(5, s5 ? std::optional<POINT>(onNeck(s5->x)) : std::nullopt);
            place(6, s6 ? std::optional<POINT>(onNeck(s6->x)) : std::nullopt);
            break;
        case -1: {
            const std::optional<POINT> s0 = Screen(0);
            // A new point (-1) puts the left end under point 0 and the right end one
            // trough-to-trough length beyond point 3's column.
            const int length = ToPixel(std::hypot(s3->x - s1->x, s3->y - s1->y));
            place(5, s0 ? std::optional<POINT>(onNeck(s0->x)) : std::nullopt);
            place(6, onNeck(s3->x + length));
            break;
        }
        default:
            place(5, s5);
            place(6, s6);
            break;
    }
}

void DrawingTool_MultiLine::DragTrendChannel(int handle, int x, int y, const plat::OleDate& editTime,
                                             bool add) {
    // Once more than three points are placed, new points are ignored.
    if (handle < 0 && m_placedCount > 3) {
        return;
    }
    const auto place = [&](int point, POINT at) { PlacePoint(point, at.x, at.y, editTime, add); };
    const auto placeUnsnapped = [&](int point, POINT at) {
        PlacePointUnsnapped(point, at.x, at.y, editTime, add);
    };
    const std::array<std::optional<POINT>, 6> s{Screen(0), Screen(1), Screen(2),
                                                Screen(3), Screen(4), Screen(5)};
    if (handle < 0) {
        // The fourth corner follows the cursor. Centre 4 sits midway between corner 0 and the
        // cursor, and centre 5 midway between corners 1 and 2.
        place(-1, POINT{x, y});
        if (s[0]) {
            place(4, Middle(*s[0], POINT{x, y}));
        }
        if (s[1] && s[2]) {
            place(5, Middle(*s[1], *s[2]));
        }
        return;
    }
    if (handle == 4 || handle == 5) {
        // The centre line carries its side of the channel with it.
        const int first = handle == 4 ? 0 : 1;
        const int second = handle == 4 ? 3 : 2;
        if (!s[first] || !s[second] || !s[handle]) {
            return;
        }
        const int dy = y - s[handle]->y;
        const POINT a{s[first]->x, s[first]->y + dy};
        const POINT b{s[second]->x, s[second]->y + dy};
        placeUnsnapped(first, a);
        placeUnsnapped(second, b);
        placeUnsnapped(handle, Middle(a, b));
        return;
    }
    // A corner drag moves only that corner; both centres are then recomputed from the positions
    // read on entry.
    place(handle, POINT{x, y});
    if (s[0] && s[3]) {
        place(4, Middle(*s[0], *s[3]));
    }
    if (s[1] && s[2]) {
        place(5, Middle(*s[1], *s[2]));
    }
}

/*
 * Places and drags the points of a pitchfork. OnDrag routes each handle. Until three points are
 * placed, handles 0 to 2 just place the pivot and anchors. After that, moving them also re-places
 * the Schiff markers. Handle 3 or a negative handle moves the median end through DragMedianEnd,
 * which derives the tine ends and both extension lines from one offset. Handles 5 and 6 slide an
 * extension start along the base through SlideExtension, which sets that extension's moved flag
 * and then re-runs DragMedianEnd. The cached tine ends and the two moved flags are cleared
 * whenever a workspace is read.
 */
#include "chart/tools/DrawingTool_PitchFork.h"

#include <utility>

#include "chart/tools/ToolBlockText.h"
#include "chart/tools/ToolPixels.h"
#include "platform/Archive.h"

namespace {

// The markers are hit in a 4 x 4 box around their screen point.
constexpr int kMarkerReach = 2;
// Until this many points are placed, handles 0 to 2 only place points.
constexpr int kPlacedForFork = 3;

// Slope of the line from a to b, a zero run counted as 1.
float Slope(POINT a, POINT b) {
    // A vertical pair such as (0,0) and (0,5) gives 5 / 1 = 5 rather than a division by zero.
    const int run = b.x - a.x;
    return static_cast<float>(b.y - a.y) / static_cast<float>(run != 0 ? run : 1);
}

POINT Plus(POINT a, POINT d) {
    return POINT{a.x + d.x, a.y + d.y};
}

}  // namespace

DrawingTool_PitchFork::DrawingTool_PitchFork(std::unique_ptr<ToolChart> chart, int kind)
    : DrawingTool(std::move(chart), kind) {
    // The extension mask comes with its "My Default" (ToolDefaults.cpp).
    ApplyDefaults();
}

std::array<POINT, 2> DrawingTool_PitchFork::TineEnds() const {
    // The cache is set by DragMedianEnd; a missing screen point falls back to (0,0).
    if (m_tineEnds) {
        return *m_tineEnds;
    }
    // A fork read from a workspace has not been dragged yet.
    return {Screen(4).value_or(POINT{}), Screen(5).value_or(POINT{})};
}

int DrawingTool_PitchFork::HitTest(int x, int y) const {
    // Indices 0 to 7 are read below without further checks.
    if (m_screenPoints.size() < 8) {
        return 0;
    }
    const auto& s = m_screenPoints;
    const auto near = [&](POINT a, POINT b) { return HitTestSegment(a.x, a.y, b.x, b.y, x, y, kLineReach); };
    const std::array<POINT, 2> tines = TineEnds();
    // The fork lines are pivot to median end, each anchor to its tine end, and the base between
    // the anchors. They are tested before the markers, so a marker lying on a line reports
    // kHitFork.
    if (near(s[0], s[3]) || near(s[1], tines[0]) || near(s[2], tines[1]) || near(s[1], s[2])) {
        return kHitFork;
    }
    const auto onMarker = [&](POINT m) {
        return InRect(x, y, m.x - kMarkerReach, m.y - kMarkerReach, m.x + kMarkerReach, m.y + kMarkerReach);
    };
    if (onMarker(s[6])) {
        return kHitMarkerOne;
    }
    if (onMarker(s[7])) {
        return kHitMarkerTwo;
    }
    // Each extension is hit only when its flag is set and both of its screen points exist.
    if (HasFlag(ToolFlag::kExtend) && s.size() >= 10 && near(s[8], s[9])) {
        return kHitExtensionOne;
    }
    if (HasFlag(ToolFlag::kLockParallels) && s.size() >= 12 && near(s[10], s[11])) {
        return kHitExtensionTwo;
    }
    return 0;
}

void DrawingTool_PitchFork::Serialize(plat::ArchiveWriter& out, std::uint8_t fileVersion) const {
    DrawingTool::Serialize(out, fileVersion);
    // The mask goes between the base data and the closing tag, the same order the reader uses.
    out.WriteInt32(m_extensionMask);
    WriteClosingTag(out);
}

void DrawingTool_PitchFork::Serialize(plat::ArchiveReader& in, std::uint8_t fileVersion) {
    Changed();
    DrawingTool::Serialize(in, fileVersion);
    m_extensionMask = in.ReadInt32();
    ReadClosingTag(in);
    // After a read the extensions count as not slid, so the next median drag puts their starts
    // back a quarter along the base. TineEnds falls back to screen points 4 and 5.
    m_extOneMoved = false;
    m_extTwoMoved = false;
    m_tineEnds.reset();
}

bool DrawingTool_PitchFork::IsExtensionOn(int n) const {
    // Out-of-range n is off. For example, mask 0x05 has n = 0 and n = 2 on.
    return n >= 0 && n < 8 && (m_extensionMask & (1 << n)) != 0;
}

void DrawingTool_PitchFork::ToggleExtension(int n) {
    Changed();
    // An out-of-range n still marks the tool changed but leaves the mask as it was.
    if (n >= 0 && n < 8) {
        m_extensionMask ^= 1 << n;
    }
}

void DrawingTool_PitchFork::OnDrag(int handle, int x, int y, const plat::OleDate& editTime, bool add) {
    Changed();
    if (handle <= 2 && m_placedCount < kPlacedForFork) {
        PlacePoint(handle, x, y, editTime, add);
        return;
    }
    // The median end follows x. The markers follow; a negative handle is neither 1 nor 2, so both
    // markers are placed.
    if (handle < 0) {
        DragMedianEnd(x, editTime, add);
        PlaceMarkers(handle, editTime, add);
        return;
    }
    if (handle <= 2) {
        // The extension starts keep their places on the moved base.
        if (const std::optional<POINT> s8 = Screen(8)) {
            SlideExtension(5, s8->x, s8->y, editTime, false);
        }
        if (const std::optional<POINT> s10 = Screen(10)) {
            SlideExtension(6, s10->x, s10->y, editTime, false);
        }
        PlacePoint(handle, x, y, editTime, add);
        PlaceMarkers(handle, editTime, add);
        return;
    }
    if (handle == 3) {
        DragMedianEnd(x, editTime, add);
    } else if (handle == 5 || handle == 6) {
        SlideExtension(handle, x, y, editTime, add);
    }
}

void DrawingTool_PitchFork::PlaceMarkers(int handle, const plat::OleDate& editTime, bool add) {
    const std::optional<POINT> s0 = Screen(0);
    const std::optional<POINT> s1 = Screen(1);
    const std::optional<POINT> s2 = Screen(2);
    if (!s0 || !s1 || !s2) {
        return;
    }
    if (handle != 2) {
        // The midpoint uses truncated halves. For example, pivot (10,10) and anchor (30,50) give
        // (10+10, 10+20) = (20,30). Handle 2 moves only anchor 2, so marker 6 is left alone, and
        // handle 1 likewise skips marker 7.
        PlacePoint(6, s0->x - (s0->x - s1->x) / 2, s0->y - (s0->y - s1->y) / 2, editTime, add);
    }
    if (handle != 1) {
        PlacePoint(7, s0->x - (s0->x - s2->x) / 2, s0->y - (s0->y - s2->y) / 2, editTime, add);
    }
}

void DrawingTool_PitchFork::DragMedianEnd(int x, const plat::OleDate& editTime, bool add) {
    const std::optional<POINT> s0 = Screen(0);
    const std::optional<POINT> s1 = Screen(1);
    const std::optional<POINT> s2 = Screen(2);
    if (!s0 || !s1 || !s2) {
        return;
    }
    const POINT middle{s1->x + (s2->x - s1->x) / 2, s1->y + (s2->y - s1->y) / 2};
    // The row at column x on the line through the base's middle and the pivot. For example, pivot
    // (0,0) with anchors (100,40) and (100,80) gives middle (100,60) and slope 0.6; x = 200 then
    // gives y3 = 120, and d below is (100,60).
    const int y3 = ToPixel((x - s0->x) * static_cast<double>(Slope(middle, *s0)) + s0->y);
    const POINT d{x - middle.x, y3 - middle.y};
    const float baseSlope = Slope(*s1, *s2);
    const auto baseRow = [&](int column) {
        return ToPixel(s1->y + (column - s1->x) * static_cast<double>(baseSlope));
    };
    const auto place = [&](int point, POINT at) { PlacePointUnsnapped(point, at.x, at.y, editTime, add); };

    place(3, POINT{x, y3});
    place(4, Plus(*s1, d));
    place(5, Plus(*s2, d));
    // With that example the tine ends are (200,100) and (200,140). They are cached for HitTest.
    m_tineEnds = std::array<POINT, 2>{Plus(*s1, d), Plus(*s2, d)};
    // An extension line starts a quarter along the base from its anchor
    // unless the user slid its start, and runs parallel to the median.
    const auto extend = [&](bool moved, int start, POINT anchor, POINT other) {
        if (!moved) {
            // With anchors at columns 100 and 140, extension one starts at column 110 and
            // extension two at column 130.
            const int column = anchor.x + (other.x - anchor.x) / 4;
            const POINT at{column, baseRow(column)};
            place(start, at);
            place(start + 1, Plus(at, d));
        } else if (const std::optional<POINT> drawn = Screen(static_cast<std::size_t>(start))) {
            place(start + 1, Plus(*drawn, d));
        }
    };
    extend(m_extOneMoved, 8, *s1, *s2);
    extend(m_extTwoMoved, 10, *s2, *s1);
}

void DrawingTool_PitchFork::SlideExtension(int handle, int x, int y, const plat::OleDate& editTime,
                                           bool add) {
    // Points 0 to 3 are read below.
    if (m_screenPoints.size() < 4) {
        return;
    }
    // Copies: placing with add may grow the screen points.
    const POINT s0 = m_screenPoints[0];
    const POINT s1 = m_screenPoints[1];
    const POINT s2 = m_screenPoints[2];
    const POINT s3 = m_screenPoints[3];
    const float m1 = Slope(s1, s2);
    const float m2 = Slope(s3, s0);
    // A median parallel to the base never meets it.
    if (m1 == m2) {
        return;
    }
    // c1 is the base line through anchor 2. c2 is the line through the pointer parallel to the
    // median.
    const double c1 = s2.y - s2.x * static_cast<double>(m1);
    const double c2 = y - x * static_cast<double>(m2);
    // The start is where these lines cross. For example, a base with slope 1 and c1 = -60, a
    // horizontal median, and pointer (150,70) give c2 = 70 and start (130,70).
    const int startX = ToPixel((c2 - c1) / (m1 - m2));
    const int startY = ToPixel(startX * static_cast<double>(m2) + c2);
    if (handle == 5) {
        PlacePointUnsnapped(8, startX, startY, editTime, add);
        m_extOneMoved = true;
    } else {
        PlacePointUnsnapped(10, startX, startY, editTime, add);
        m_extTwoMoved = true;
    }
    // Rebuilds the ends at the median end's current column, so the slid line's end follows its new
    // start.
    DragMedianEnd(s3.x, editTime, false);
}

/*
 * Implements the two-point tools: hit testing, dragging, saving and the XML exchange. OnDrag picks
 * a path by kind: the line snaps its ends or sets parallel distances, the calculators hold points
 * to their rows and record level prices, and other kinds just place points. Parallel distances
 * live in m_parallels and are counted by option1, which AddParallels and RemoveParallels keep
 * within 0 to kMaxParallels. GetParallelPair turns a distance into two offset segments for both
 * hit tests. Level prices follow the latest drag until TypePointPrice stores a typed price;
 * calculator drags reset that mark in most paths, and a load always does.
 */
#include "chart/tools/DrawingTool_Line.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "chart/tools/ClipLineToRect.h"
#include "chart/tools/ToolBlockText.h"
#include "chart/tools/ToolPixels.h"
#include "chart/tools/ToolSettings.h"
#include "platform/Archive.h"

namespace {

// These tags wrap the comma-separated parallel distances in both the XML answer and the request.
constexpr const char* kLineExtElement = "<TOOL_LINE_EXT>";
constexpr const char* kLineExtEnd = "</TOOL_LINE_EXT>";
// A new parallel without a first distance to repeat lies this far out.
constexpr int kParallelStep = 5;

// The text between an element's opening and closing tags; none when either
// is missing.
std::optional<std::string_view> ElementText(std::string_view text, std::string_view open,
                                            std::string_view close) {
    const std::size_t start = text.find(open);
    if (start == std::string_view::npos) {
        return std::nullopt;
    }
    const std::size_t begin = start + open.size();
    // The close is searched only after the opening tag, so a closing tag placed before it is
    // ignored.
    const std::size_t end = text.find(close, begin);
    if (end == std::string_view::npos) {
        return std::nullopt;
    }
    return text.substr(begin, end - begin);
}

// The leading decimal integer of a field; 0 when there is none.
std::int32_t LeadingInt(std::string_view field) {
    // strtol needs a terminated string, hence the copy. It yields 0 when no digits lead, and the
    // clamp keeps a long outside the 32-bit range from wrapping in the cast.
    const std::string copy(field);
    const long value = std::strtol(copy.c_str(), nullptr, 10);
    return static_cast<std::int32_t>(std::clamp<long>(value, INT32_MIN, INT32_MAX));
}

}  // namespace

DrawingTool_Line::DrawingTool_Line(std::unique_ptr<ToolChart> chart, int kind)
    : DrawingTool(std::move(chart), kind),
      m_riskColor(kRiskColorSetting.Default()),
      m_rewardColor(kRewardColorSetting.Default()) {
    // A line's distances come with its "My Default" (ToolDefaults.cpp).
    ApplyDefaults();
    // Only the risk/reward reads its colours over the defaults set above; other kinds keep the
    // setting defaults.
    if (kind == kToolRiskReward) {
        kRiskColorSetting.ReadOver(m_riskColor);
        kRewardColorSetting.ReadOver(m_rewardColor);
    }
}

int DrawingTool_Line::GetParallelCount() const {
    // Only the plain line has parallels. Clamping option1 to 0 to 8 keeps a stored count out of
    // range from indexing past m_parallels.
    return m_kind == kToolLine ? std::clamp(m_settings.option1, 0, kMaxParallels) : 0;
}

std::pair<std::pair<POINT, POINT>, std::pair<POINT, POINT>> DrawingTool_Line::GetParallelPair(
    int i, POINT s0, POINT s1) const {
    const double d = m_parallels[static_cast<std::size_t>(i)];
    // This is the slope of the screen line. A vertical line (equal x) also gets 0 here, and the
    // next test tells it apart from a horizontal one by its y values.
    const double m = s0.x == s1.x ? 0.0 : static_cast<double>(s1.y - s0.y) / (s1.x - s0.x);
    int ox = 0;
    int oy = 0;
    // For a horizontal line the offset is purely vertical.
    if (m == 0.0 && s0.y == s1.y) {
        oy = ToPixel(-d);
    } else {
        // q is the slope at right angles to the line, and dividing by the norm makes (ox, oy) a
        // length-d step along it. A vertical line gets q 0, so its step is horizontal. For slope 1
        // and d 10, q is -1 and the step is about (-7.07, 7.07) before ToPixel.
        const double q = m == 0.0 ? 0.0 : -1.0 / m;
        const double norm = std::sqrt(q * q + 1.0);
        ox = ToPixel(-d / norm);
        oy = ToPixel(-d * q / norm);
    }
    const auto shifted = [](POINT p, int dx, int dy) { return POINT{p.x + dx, p.y + dy}; };
    // The first pair is shifted by minus the step and the second by plus, so one distance draws a
    // segment on each side of the line.
    return {{shifted(s0, -ox, -oy), shifted(s1, -ox, -oy)}, {shifted(s0, ox, oy), shifted(s1, ox, oy)}};
}

bool DrawingTool_Line::SegmentHit(POINT a, POINT b, int x, int y) const {
    // An extended line is tested along its whole run across the price area, not just between its
    // points.
    if (HasFlag(ToolFlag::kExtend)) {
        std::tie(a, b) = ClipLineToRect(a.x, a.y, b.x, b.y, Chart().GetPriceArea());
    }
    return HitTestSegment(a.x, a.y, b.x, b.y, x, y, kLineReach);
}

int DrawingTool_Line::HitTest(int x, int y) const {
    // A risk/reward is hit only on the segment joining points 2 and 3.
    if (m_kind == kToolRiskReward) {
        const std::optional<POINT> s2 = Screen(2);
        const std::optional<POINT> s3 = Screen(3);
        return s2 && s3 && HitTestSegment(s2->x, s2->y, s3->x, s3->y, x, y, kLineReach) ? 1 : 0;
    }
    const std::optional<POINT> s0 = Screen(0);
    const std::optional<POINT> s1 = Screen(1);
    if (!s0 || !s1) {
        return 0;
    }
    // Parallels are tested before the line itself, and through SegmentHit they too follow the
    // extend flag.
    for (int i = 0; i < GetParallelCount(); ++i) {
        const auto [above, below] = GetParallelPair(i, *s0, *s1);
        if (SegmentHit(above.first, above.second, x, y) || SegmentHit(below.first, below.second, x, y)) {
            return 1;
        }
    }
    return SegmentHit(*s0, *s1, x, y) ? 1 : 0;
}

int DrawingTool_Line::HitTestHandle(int x, int y) const {
    // Other kinds use the base handles. A line answers 0 or 1 for its ends, 2 + i for parallel i,
    // or -1 for nothing.
    if (m_kind != kToolLine) {
        return DrawingTool::HitTestHandle(x, y);
    }
    const std::optional<POINT> s0 = Screen(0);
    const std::optional<POINT> s1 = Screen(1);
    if (!s0 || !s1) {
        return -1;
    }
    const int end = DrawingTool::HitTestHandle(x, y);
    // End handles win over a parallel that passes near them.
    if (end == 0 || end == 1) {
        return end;
    }
    for (int i = 0; i < GetParallelCount(); ++i) {
        const auto [above, below] = GetParallelPair(i, *s0, *s1);
        // Unlike in HitTest, parallels here are tested only between their end points, without
        // extension.
        if (HitTestSegment(above.first.x, above.first.y, above.second.x, above.second.y, x, y, kLineReach) ||
            HitTestSegment(below.first.x, below.first.y, below.second.x, below.second.y, x, y, kLineReach)) {
            return i + 2;
        }
    }
    return -1;
}

std::string DrawingTool_Line::WriteXml(std::string_view request) {
    std::string result = DrawingTool::WriteXml(request);
    if (m_kind != kToolLine) {
        return result;
    }
    // m_parallels has eight entries, so the list is never empty and pop_back drops only the
    // trailing comma. A first distance of 5 with the rest 0 gives 5,0,0,0,0,0,0,0.
    if (request == "<GET>") {
        std::string list;
        for (const std::int32_t distance : m_parallels) {
            list += std::to_string(distance) + ",";
        }
        list.pop_back();
        // The element and the kind's closing tag are appended after the base answer.
        result += std::string(kLineExtElement) + list + kLineExtEnd + "\r\n" + DrawingToolClosingTag(m_kind) +
                  "\r\n";
        return result;
    }
    // Any other request sets the distances only when it carries the element.
    const std::optional<std::string_view> list = ElementText(request, kLineExtElement, kLineExtEnd);
    if (!list) {
        return result;
    }
    Changed();
    std::string_view rest = *list;
    // Fields fill the slots in order. 5,10 sets the first two to 5 and 10 and the rest to 0, since
    // an empty field reads as 0; fields past the eighth are ignored.
    for (std::int32_t& distance : m_parallels) {
        const std::size_t comma = rest.find(',');
        distance = LeadingInt(rest.substr(0, comma));
        rest = comma == std::string_view::npos ? std::string_view{} : rest.substr(comma + 1);
    }
    return result;
}

void DrawingTool_Line::Serialize(plat::ArchiveWriter& out, std::uint8_t fileVersion) const {
    DrawingTool::Serialize(out, fileVersion);
    // For the plain line only, eight 32-bit distances follow the base data, then a closing tag.
    // The reader below takes them in the same order.
    if (m_kind == kToolLine) {
        for (const std::int32_t distance : m_parallels) {
            out.WriteInt32(distance);
        }
        WriteClosingTag(out);
    }
}

void DrawingTool_Line::Serialize(plat::ArchiveReader& in, std::uint8_t fileVersion) {
    Changed();
    DrawingTool::Serialize(in, fileVersion);
    if (m_kind == kToolLine) {
        for (std::int32_t& distance : m_parallels) {
            distance = in.ReadInt32();
        }
        ReadClosingTag(in);
    }
    // Level prices loaded from a file count as not typed.
    m_pricesTyped = false;
}

void DrawingTool_Line::OnDrag(int handle, int x, int y, const plat::OleDate& editTime, bool add) {
    Changed();
    switch (m_kind) {
        case kToolLine:
            if (handle >= 2) {
                DragParallel(handle - 2, x, y);
            } else {
                DragLineEnd(handle, x, y, editTime, add);
            }
            return;
        case kToolDayCalculator: {
            const std::optional<POINT> s0 = Screen(0);
            // Once point 0 is on screen, every handle keeps point 0's row, so the calculator stays
            // horizontal. A new point (negative handle) follows the cursor.
            PlacePoint(handle, x, handle >= 0 && s0 ? s0->y : y, editTime, add);
            return;
        }
        case kToolDollarCalculator: {
            const double price = Chart().YToPrice(x, y);
            // The first level belongs to handle 0, or to a new point placed while none is. Handle
            // 1 and any later new point set the second level, and handles above 1 record no price.
            const bool first = handle == 0 || (handle < 0 && m_placedCount == 0);
            if (handle <= 1) {
                m_levelPrices[first ? 0 : 1] = price;
            }
            m_pricesTyped = false;
            PlacePoint(handle, x, y, editTime, add);
            return;
        }
        case kToolRiskReward:
            DragRiskReward(handle, x, y, editTime, add);
            return;
        default:
            PlacePoint(handle, x, y, editTime, add);
            return;
    }
}

void DrawingTool_Line::DragLineEnd(int handle, int x, int y, const plat::OleDate& editTime, bool add) {
    // The anchor is the other end of the line.
    const std::optional<POINT> anchor = Screen(handle == 0 ? 1 : 0);
    if (HasFlag(ToolFlag::kControlHeld) && anchor && anchor->x != x && anchor->y != y) {
        // Held to horizontal, vertical or 45 degrees, whichever is nearest.
        const float k = static_cast<float>(anchor->y - y) / static_cast<float>(anchor->x - x);
        if (k > -0.5f && k <= 0.5f) {
            y = anchor->y;
        } else if (k > 0.5f && k <= 2.0f) {
            y = anchor->y + (x - anchor->x);
        } else if (k > -2.0f && k <= -0.5f) {
            y = anchor->y - (x - anchor->x);
        } else {
            x = anchor->x;
        }
    }
    PlacePoint(handle, x, y, editTime, add);
}

void DrawingTool_Line::DragParallel(int index, int x, int y) {
    const std::optional<POINT> s0 = Screen(0);
    const std::optional<POINT> s1 = Screen(1);
    // The index comes from handle - 2, so this test also drops handles past the last slot.
    if (!s0 || !s1 || index >= kMaxParallels) {
        return;
    }
    const double dx = s1->x - s0->x;
    const double dy = s1->y - s0->y;
    const double length = std::sqrt(dx * dx + dy * dy);
    // A line of no length has no direction to measure from.
    if (length == 0.0) {
        return;
    }
    // The cursor's distance from the line through the ends is the cross product over the length.
    // Ends (0,0) and (10,0) with the cursor at (5,7) give 70/10 = 7.
    const int d = ToPixel(std::abs(dx * (s0->y - y) - (s0->x - x) * dy) / length);
    // Unlocked, only the dragged parallel changes.
    if (!HasFlag(ToolFlag::kLockParallels)) {
        m_parallels[static_cast<std::size_t>(index)] = d;
        return;
    }
    // Locked parallels are spaced evenly, whichever one was dragged: the first takes the new
    // distance and parallel i takes (i+1) times it.
    m_parallels[0] = d;
    for (int i = 1; i < GetParallelCount(); ++i) {
        m_parallels[static_cast<std::size_t>(i)] = (i + 1) * d;
    }
}

void DrawingTool_Line::AddParallels(int n) {
    Changed();
    // The count is first brought within range, so adding starts from what is drawn.
    m_settings.option1 = GetParallelCount();
    for (int added = 0; added < n && m_settings.option1 < kMaxParallels; ++added) {
        const int count = m_settings.option1;
        // Each new parallel lies one step beyond the last: 5 apart unlocked, or the first distance
        // apart when locked. From [5], two additions give 10 and 15.
        const int step = HasFlag(ToolFlag::kLockParallels) ? m_parallels[0] : kParallelStep;
        m_parallels[static_cast<std::size_t>(count)] =
            count == 0 ? kParallelStep : m_parallels[static_cast<std::size_t>(count) - 1] + step;
        ++m_settings.option1;
    }
}

bool DrawingTool_Line::TypePointPrice(int point, double price, const plat::OleDate& editTime) {
    Changed();
    // For a risk/reward, point k (1-based) maps to anchor kRiskAnchorOfPoint[k-1]; the dollar
    // calculator uses anchor k-1.
    constexpr std::array<std::size_t, 4> kRiskAnchorOfPoint = {2, 0, 1, 3};
    const int points = m_kind == kToolRiskReward ? 4 : (m_kind == kToolDollarCalculator ? 2 : 0);
    if (point < 1 || point > points || !std::isfinite(price)) {
        return false;
    }
    const auto index = static_cast<std::size_t>(point - 1);
    const std::size_t anchor = m_kind == kToolRiskReward ? kRiskAnchorOfPoint[index] : index;
    // The anchor must already be placed, because its bar date gives the column.
    if (anchor >= m_points.size() || !m_points[anchor].valid) {
        return false;
    }
    const int x = Chart().TimeToX(m_points[anchor].barDate);
    const int y = Chart().PriceToY(price);
    // OnDrag applies the kind's rules and sets the level from the row. The typed price then
    // overwrites that level at index point - 1. The mark is set after OnDrag because OnDrag clears
    // it.
    OnDrag(static_cast<int>(anchor), x, y, editTime, false);
    m_pricesTyped = true;
    m_levelPrices[index] = price;
    return true;
}

void DrawingTool_Line::RemoveParallels(int n) {
    Changed();
    m_settings.option1 = GetParallelCount();
    // Removed slots are zeroed, so a later addition or save sees no old distance.
    for (int removed = 0; removed < n && m_settings.option1 > 0; ++removed) {
        --m_settings.option1;
        m_parallels[static_cast<std::size_t>(m_settings.option1)] = 0;
    }
}

void DrawingTool_Line::DragRiskReward(int handle, int x, int y, const plat::OleDate& editTime, bool add) {
    // Placing the first point sets level 1.
    if (m_placedCount == 0) {
        m_levelPrices[1] = Chart().YToPrice(x, y);
        m_pricesTyped = false;
        PlacePoint(handle, x, y, editTime, add);
        return;
    }
    const std::optional<POINT> s0 = Screen(0);
    if (m_placedCount == 1) {
        m_levelPrices[2] = Chart().YToPrice(x, y);
        PlacePoint(handle, x, y, editTime, add);
        if (!s0) {
            return;
        }
        // Risk and reward mirror each other about the two placed points.
        const int y2 = 2 * s0->y - y;
        // With point 0 at row 100 and the cursor at 80, point 2 goes to 120 and point 3 to 60.
        // Each mirrors one placed point across the other.
        const int y3 = 2 * y - s0->y;
        m_levelPrices[0] = Chart().YToPrice(s0->x, y2);
        m_levelPrices[3] = Chart().YToPrice(s0->x, y3);
        m_pricesTyped = false;
        PlacePoint(2, s0->x, y2, editTime, add);
        PlacePoint(3, s0->x, y3, editTime, add);
        return;
    }
    m_pricesTyped = false;
    const std::optional<POINT> s1 = Screen(1);
    const std::optional<POINT> s2 = Screen(2);
    const std::optional<POINT> s3 = Screen(3);
    // Without all four points on screen, only the dragged point moves, onto the column of point 0.
    if (!s0 || !s1 || !s2 || !s3) {
        if (s0) {
            PlacePoint(handle, s0->x, y, editTime, add);
        }
        return;
    }
    const int x0 = s0->x;
    const int y0 = s0->y;
    const int y1 = s1->y;
    const int y2 = s2->y;
    const int y3 = s3->y;
    // Point i to a row on the vertical through point 0, with its level price.
    const auto moveTo = [&](int point, int row) {
        constexpr int kLevelOfPoint[4] = {1, 2, 0, 3};
        m_levelPrices[static_cast<std::size_t>(kLevelOfPoint[point])] = Chart().YToPrice(x0, row);
        PlacePoint(point, x0, row, editTime, add);
    };
    // up is true when point 2 lies above point 3 on screen (smaller y).
    const bool up = y2 < y3;
    switch (handle) {
        case 0:
            // Dragging point 0 past point 2 pushes point 2 along. Point 0 stops at point 1's row
            // rather than cross it.
            if (up ? y < y2 : y2 < y) {
                moveTo(2, y);
            }
            moveTo(0, (up ? y1 < y : y < y1) ? y1 : y);
            break;
        case 1:
            // Point 1 likewise pushes point 3 along and stops at point 0's row.
            if (up ? y3 < y : y < y3) {
                moveTo(3, y);
            }
            moveTo(1, (up ? y < y0 : y0 < y) ? y0 : y);
            break;
        case 2:
            // Points 2 and 3 move freely on their own side but stop at the rows of point 0 and
            // point 1 respectively.
            moveTo(2, (y0 < y1 ? y0 < y : y < y0) ? y0 : y);
            break;
        case 3:
            moveTo(3, (y0 < y1 ? y < y1 : y1 < y) ? y1 : y);
            break;
        default:
            // Any other handle lands on the column of point 0.
            PlacePoint(handle, x0, y, editTime, add);
            break;
    }
}

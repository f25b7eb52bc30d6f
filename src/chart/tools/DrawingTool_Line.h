#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "chart/tools/DrawingTool.h"

// Two-point tools: the line with its parallels (kind 1), the Fibonacci arc
// (15), the day calculator (17), the arrow (19), the dollar calculator (24)
// and the risk/reward calculator (25, whose points 2 and 3 derive from 0 and
// 1 on the vertical through point 0). Screen points 0 and 1 are the ends
// (0 to 3 the four points of the risk/reward).
class DrawingTool_Line final : public DrawingTool {
public:
    static constexpr int kMaxParallels = 8;

    DrawingTool_Line(std::unique_ptr<ToolChart> chart, int kind);

    int GetType() const override { return m_kind; }
    int HitTest(int x, int y) const override;
    int HitTestHandle(int x, int y) const override;
    // "<GET>" answers the line's parallel distances as "<TOOL_LINE_EXT>";
    // another request carrying that element sets them.
    std::string WriteXml(std::string_view request) override;
    void Serialize(plat::ArchiveWriter& out, std::uint8_t fileVersion) const override;
    void Serialize(plat::ArchiveReader& in, std::uint8_t fileVersion) override;
    void OnDrag(int handle, int x, int y, const plat::OleDate& editTime, bool add) override;

    // Change the number of parallel lines (option1), within 0 to 8.
    void AddParallels(int n);
    void RemoveParallels(int n);
    // Option1 held to what the distances can serve.
    int GetParallelCount() const;
    // Distances in pixels of the parallels on both sides of the line.
    const std::array<std::int32_t, kMaxParallels>& GetParallels() const { return m_parallels; }
    void SetParallels(const std::array<std::int32_t, kMaxParallels>& distances) {
        m_parallels = distances;
        Changed();
    }
    // The two segments of parallel i from the line's screen ends.
    std::pair<std::pair<POINT, POINT>, std::pair<POINT, POINT>> GetParallelPair(int i, POINT s0,
                                                                                POINT s1) const;

    COLORREF GetRiskColor() const { return m_riskColor; }
    COLORREF GetRewardColor() const { return m_rewardColor; }
    void SetRiskColor(COLORREF color) {
        m_riskColor = color;
        Changed();
    }
    void SetRewardColor(COLORREF color) {
        m_rewardColor = color;
        Changed();
    }
    // Prices of the calculator levels: dollar calculator [0] point 0, [1]
    // point 1; risk/reward [1] point 0, [2] point 1, [0] point 2, [3] point 3.
    const std::array<double, 4>& GetLevelPrices() const { return m_levelPrices; }
    bool ArePricesTyped() const { return m_pricesTyped; }
    // A calculator's price of point k as typed: risk/reward points 1 to 4
    // (anchors 2, 0, 1 and 3), dollar calculator points 1 and 2 (anchors 0
    // and 1). The anchor moves to it on its own bar, as far as the anchors'
    // rules allow, and the price is kept as the point's. False, nothing
    // changed, for another kind, another point or an anchor not placed yet.
    bool TypePointPrice(int point, double price, const plat::OleDate& editTime);

private:
    bool SegmentHit(POINT a, POINT b, int x, int y) const;
    void DragLineEnd(int handle, int x, int y, const plat::OleDate& editTime, bool add);
    void DragParallel(int index, int x, int y);
    void DragRiskReward(int handle, int x, int y, const plat::OleDate& editTime, bool add);

    std::array<std::int32_t, kMaxParallels> m_parallels{};
    COLORREF m_riskColor;
    COLORREF m_rewardColor;
    bool m_pricesTyped = false;
    std::array<double, 4> m_levelPrices{};
};

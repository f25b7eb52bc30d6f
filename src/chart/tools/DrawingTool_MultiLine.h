#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "chart/tools/DrawingTool.h"

// Multi-point patterns: multi-line (2), 1-2-3 (3: A, B, C placed, D derived),
// head and shoulders (4: five placed, 5 and 6 the neckline's ends), trend
// channel (7: corners 0 to 3, 4 and 5 the centre line's ends), wedge (8),
// trend fan (9: lines from point 0), Elliott wave (10) and dart (11). Each
// point's screen point has its index.
class DrawingTool_MultiLine final : public DrawingTool {
public:
    DrawingTool_MultiLine(std::unique_ptr<ToolChart> chart, int kind);

    // Whether the kind is one of the patterns this class serves.
    static bool ServesKind(int kind);

    int GetType() const override { return m_kind; }
    int HitTest(int x, int y) const override;
    void Serialize(plat::ArchiveWriter& out, std::uint8_t fileVersion) const override;
    void Serialize(plat::ArchiveReader& in, std::uint8_t fileVersion) override;
    void OnDrag(int handle, int x, int y, const plat::OleDate& editTime, bool add) override;

    // The 1-2-3 level groups shown: legs A-B, B-C, C-D and the projections.
    bool HasFlag80() const { return HasFlag(ToolFlag::kExtend); }
    bool HasFlag20() const { return HasFlag(ToolFlag::kLevelsBC); }
    bool HasFlag40() const { return HasFlag(ToolFlag::kLevelsCD); }
    bool HasFlag100() const { return HasFlag(ToolFlag::kProjections); }
    void ToggleFlag80() {
        m_settings.flags ^= ToolFlag::kExtend;
        Changed();
    }
    void ToggleFlag20() {
        m_settings.flags ^= ToolFlag::kLevelsBC;
        Changed();
    }
    void ToggleFlag40() {
        m_settings.flags ^= ToolFlag::kLevelsCD;
        Changed();
    }
    void ToggleFlag100() {
        m_settings.flags ^= ToolFlag::kProjections;
        Changed();
    }

    // The 1-2-3 user level lists (comma-separated numbers), by index: 0 A-B,
    // 1 B-C, 2 C-D, 3 the projections. A list holds at most
    // kMaxLevelListBytes, as a workspace block takes: a longer one is cut
    // after its last whole entry that fits.
    static constexpr int kLevelLists = 4;
    static constexpr std::size_t kMaxLevelListBytes = 767;
    std::string GetUserLevels(int list) const;
    void SetUserLevels(int list, std::string levels);
    std::string GetUserLevelsAB() const { return m_levelsAB; }
    std::string GetUserLevelsBC() const { return m_levelsBC; }
    std::string GetUserLevelsCD() const { return m_levelsCD; }
    std::string GetUserLevelsCD2() const { return m_levelsCD2; }

private:
    std::string* LevelsOf(int list);
    bool NearAnySegment(int x, int y, bool fromFirst) const;
    void DragOneTwoThree(int handle, int x, int y, const plat::OleDate& editTime, bool add);
    void DragHeadShoulders(int handle, int x, int y, const plat::OleDate& editTime, bool add);
    void DragTrendChannel(int handle, int x, int y, const plat::OleDate& editTime, bool add);

    std::string m_levelsAB;
    std::string m_levelsBC;
    std::string m_levelsCD;
    std::string m_levelsCD2;
};

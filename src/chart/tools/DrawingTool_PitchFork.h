#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "chart/tools/DrawingTool.h"

// A pitchfork (kind 13) with twelve points, each with the screen point of
// its index: 0 pivot; 1 and 2 anchors of the outer tines; 3 end of the
// median; 4 and 5 ends of the outer tines; 6 and 7 the Schiff markers
// midway between the pivot and each anchor; 8 to 11 start and end of the
// two sliding extension lines.
class DrawingTool_PitchFork final : public DrawingTool {
public:
    // Body hit parts.
    static constexpr int kHitFork = 1;
    static constexpr int kHitMarkerOne = 2;
    static constexpr int kHitMarkerTwo = 3;
    static constexpr int kHitExtensionOne = 5;
    static constexpr int kHitExtensionTwo = 6;

    explicit DrawingTool_PitchFork(std::unique_ptr<ToolChart> chart, int kind = kToolPitchFork);

    int GetType() const override { return kToolPitchFork; }
    // The part hit: the fork's lines, a marker or an extension line; 0 none.
    int HitTest(int x, int y) const override;
    void Serialize(plat::ArchiveWriter& out, std::uint8_t fileVersion) const override;
    void Serialize(plat::ArchiveReader& in, std::uint8_t fileVersion) override;
    void OnDrag(int handle, int x, int y, const plat::OleDate& editTime, bool add) override;

    // Extension line n + 1 (n 0 to 7).
    bool IsExtensionOn(int n) const;
    void ToggleExtension(int n);
    int GetExtensionMask() const { return m_extensionMask; }
    // Bits 0 to 7 only: there are eight extension lines.
    void SetExtensionMask(int mask) {
        m_extensionMask = mask & 0xFF;
        Changed();
    }
    std::string GetUserLevels() const { return m_userLevels; }
    void SetUserLevels(std::string levels) {
        m_userLevels = std::move(levels);
        Changed();
    }

private:
    // The outer tines' ends as the last drag left them, else as drawn.
    std::array<POINT, 2> TineEnds() const;
    // The median end at column x, on the line through the pivot and the
    // base's middle, and the tines and extension ends with it.
    void DragMedianEnd(int x, const plat::OleDate& editTime, bool add);
    void SlideExtension(int handle, int x, int y, const plat::OleDate& editTime, bool add);
    void PlaceMarkers(int handle, const plat::OleDate& editTime, bool add);

    std::optional<std::array<POINT, 2>> m_tineEnds;
    std::int32_t m_extensionMask = 0;
    std::string m_userLevels;
    bool m_extOneMoved = false;
    bool m_extTwoMoved = false;
};

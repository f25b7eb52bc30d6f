#pragma once

// The value-scale texts the pane drawers leave for the pane legend: one
// (top, bottom) pair per kind of pane indicator, kept by each renderer.

#include <array>
#include <cstddef>
#include <string>
#include <utility>

namespace render {

class ScaleLabelTable {
public:
    static constexpr int kKinds = 29;

    // The pair of the kind (0 .. kKinds - 1); out-of-range kinds share an
    // empty pair, emptied again on every such call.
    std::pair<std::string, std::string>& At(int kind) {
        if (kind < 0 || kind >= kKinds) {
            m_none = {};
            return m_none;
        }
        return m_pairs[static_cast<std::size_t>(kind)];
    }

private:
    std::array<std::pair<std::string, std::string>, kKinds> m_pairs{};
    std::pair<std::string, std::string> m_none;
};

}  // namespace render

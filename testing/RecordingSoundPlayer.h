#pragma once

#include <filesystem>
#include <vector>

#include "platform/SoundPlayer.h"

namespace testing_support {

// Records what would play and answers a set result (true unless told).
// Use from one thread at a time.
class RecordingSoundPlayer : public plat::SoundPlayer {
public:
    struct Played {
        std::filesystem::path file{};
        DWORD flags = 0;
    };

    bool Play(const std::filesystem::path& file, DWORD flags) override;
    void Stop() override { ++m_stops; }

    void SetResult(bool result) { m_result = result; }
    const std::vector<Played>& Plays() const { return m_plays; }
    int Stops() const { return m_stops; }

private:
    bool m_result = true;
    std::vector<Played> m_plays;
    int m_stops = 0;
};

}  // namespace testing_support

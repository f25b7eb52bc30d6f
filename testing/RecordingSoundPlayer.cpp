/*
 * Logs each Play's file and flags, counts Stop calls, and answers Play with the set result.
 */
#include "testing/RecordingSoundPlayer.h"

namespace testing_support {

bool RecordingSoundPlayer::Play(const std::filesystem::path& file, DWORD flags) {
    m_plays.push_back(Played{file, flags});
    return m_result;
}

}  // namespace testing_support

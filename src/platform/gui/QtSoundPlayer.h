#pragma once

#include <memory>

#include "platform/SoundPlayer.h"

class QSoundEffect;

namespace plat {

// Wave files through QSoundEffect on the desktop's default audio output. With
// no output there is nothing to hear: Play answers false. Off the GUI thread
// Play answers false too.
class QtSoundPlayer final : public SoundPlayer {
public:
    QtSoundPlayer();
    ~QtSoundPlayer() override;
    QtSoundPlayer(const QtSoundPlayer&) = delete;
    QtSoundPlayer& operator=(const QtSoundPlayer&) = delete;

    // A synchronous play waits in a nested event loop that takes no user input
    // (the sound is played by Qt's loop), for at most half a minute.
    bool Play(const std::filesystem::path& file, DWORD flags) override;
    void Stop() override;

private:
    bool IsPlaying() const;
    bool WaitUntilEnded();

    std::unique_ptr<QSoundEffect> m_effect;  // the sound playing or last played
};

}  // namespace plat

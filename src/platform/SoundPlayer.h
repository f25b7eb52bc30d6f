#pragma once

#include <filesystem>

#include "platform/WinTypes.h"

// PlaySound flags with Windows' values; the system stores them with its sound events.
inline constexpr DWORD SND_SYNC = 0x0;
inline constexpr DWORD SND_ASYNC = 0x1;
inline constexpr DWORD SND_NODEFAULT = 0x2;
inline constexpr DWORD SND_LOOP = 0x8;
inline constexpr DWORD SND_NOSTOP = 0x10;
inline constexpr DWORD SND_NOWAIT = 0x2000;
inline constexpr DWORD SND_FILENAME = 0x20000;

namespace plat {

// Plays wave files, as PlaySound with a file name did. Called on the GUI thread.
class SoundPlayer {
public:
    virtual ~SoundPlayer() = default;

    // Starts the file, stopping what plays, and answers true when it started.
    // SND_ASYNC returns at once (else when the sound ends); SND_LOOP repeats
    // until Stop (with SND_ASYNC); SND_NOSTOP answers false, playing nothing,
    // while a sound plays. A missing or unreadable file plays nothing and
    // answers false. Other flags are accepted and have no effect.
    virtual bool Play(const std::filesystem::path& file, DWORD flags) = 0;
    virtual void Stop() = 0;
};

}  // namespace plat

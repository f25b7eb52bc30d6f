#pragma once

#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/Registry.h"
#include "platform/WinTypes.h"

// The choice the sound dialog shows for an event without a wave file; picking
// it gives the event an empty wave file.
inline constexpr char kNoSoundChoice[] = "(None)";

// Where default sounds are looked for: the system's sound folder.
inline constexpr char kSystemSoundFolder[] = "/usr/share/sounds";

// The program's own default sounds, for the events whose usual files the
// system's sound folder lacks (as a Linux desktop does).
std::filesystem::path ProgramSoundFolder();

// One sound event: its number (its position), registry key, label, wave file
// (a file name or a full path; empty is silent) and play flags.
struct SoundEvent {
    int id = 0;
    std::string key;
    std::string label;
    std::string waveFile;
    DWORD flags = 0;
};

// The six sound events of the program (0 market updated, 1 new price bar, 2
// buy signal, 3 sell signal, 4 order filled, 5 best-fit search done), their
// wave files and the sound scheme "KOVQX_2.0" of the user's registry that
// keeps the choices. Events 0 and 1 never cut off a sound that is playing
// (SND_NOSTOP); the others do. Used on the GUI thread only.
//
// Registry layout, under the current user, each value the key's default value:
//   AppEvents\EventLabels\<key>                      the label
//   AppEvents\Schemes\Apps\KOVQX_2.0                 "Kovalis Live"
//   AppEvents\Schemes\Apps\KOVQX_2.0\<key>\.current  the wave file
// A registry that cannot be read or written leaves the events as they are.
class SoundEvents {
public:
    static constexpr int kCount = 6;

    // Wave files start empty. The registry is the one the environment names now.
    explicit SoundEvents(std::filesystem::path soundFolder = kSystemSoundFolder,
                         std::filesystem::path ownSoundFolder = ProgramSoundFolder());

    // Writes the labels and the scheme name, stores the default sound of every
    // event that has no ".current" value yet (event 0 an empty one, as market
    // updates come too often to sound; the others the usual file of the sound
    // folder, else the program's own one, when it exists), and loads every
    // event's wave file from the registry. A default stored now is loaded only
    // by the next call. A stored value, the user's choice, is never replaced.
    void SetDefaultSounds();

    // Plays the event's wave file with its flags through the program's sound
    // player; a bare file name that is not found as written is looked for in
    // the sound folder. False, playing nothing, for an index outside 0 .. 5,
    // an event without a wave file, or when the player did not start it.
    bool Play(int index) const;

    // Event i's wave file becomes files[i]. Throws std::invalid_argument when
    // the list has fewer than six entries.
    void SetWaveFiles(const std::vector<std::string>& files);

    // Writes the labels, the scheme name and each event's wave file, as held,
    // when it is empty or names a file or folder that exists as written or in
    // the sound folder; an unusable choice leaves the stored value alone.
    void RegisterScheme();

    const std::array<SoundEvent, kCount>& Events() const { return m_events; }
    const std::filesystem::path& SoundFolder() const { return m_soundFolder; }

    // The event's default sound: the usual file of the sound folder, else the
    // program's own one; empty when neither exists. Events 1 .. 5 only.
    std::string DefaultWaveFile(int id) const;

private:
    void WriteLabelsAndScheme() const;

    std::array<SoundEvent, kCount> m_events;
    std::filesystem::path m_soundFolder;
    std::filesystem::path m_ownSoundFolder;
    plat::Registry m_registry;
};

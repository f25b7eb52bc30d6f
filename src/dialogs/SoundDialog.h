#pragma once

#include <string>
#include <vector>

#include "platform/gui/Dialog.h"

class SoundEvents;

inline constexpr int IDD_SOUND_EVENTS = 1527;
inline constexpr int IDC_SOUND_EVENTS = 1743;
inline constexpr int IDC_SOUND_DEFAULTS = 1763;
inline constexpr int IDC_SOUND_FILE = 1661;
inline constexpr int IDC_SOUND_PLAY = 1741;
inline constexpr int IDC_SOUND_BROWSE = 1683;

// Gives each of the program's sound events a wave file, plays it for a try, or
// puts the program's default sounds back. The choices are edited apart from
// the application's table until OK, which hands them to the table and has it
// store them in the user's sound scheme.
class SoundDialog : public plat::Dialog {
public:
    explicit SoundDialog(SoundEvents& events, QWidget* parent = nullptr);

    const std::vector<std::string>& WorkingFiles() const { return m_files; }

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    void RefreshEventList();
    void RefillSoundFiles();
    void EnableFileControls(bool enable);
    void SelectFile(const std::string& file);
    int SelectedEvent() const;

    void OnEventClicked(plat::Notification& notification);
    void OnFileChosen();
    void OnPlay();
    void OnBrowse();
    void OnDefaults();
    void ApplyChanges();

    SoundEvents& m_events;
    std::vector<std::string> m_files;
    bool m_dirty = false;
};

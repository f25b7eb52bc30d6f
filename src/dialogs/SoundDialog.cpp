/*
 * Lets the user give each sound event a wave file, try it, and put the default sounds back.
 * OnInitDialog copies every event's file into m_files, a working copy shared by the event list,
 * the file combo and the handlers; a list row's index is its index into m_files. Clicking a row
 * shows its file in the combo and enables the file controls. Choosing or browsing a file writes it
 * into m_files and marks the dialog dirty. Only OK with changes hands m_files to the event table
 * and registers the scheme.
 */
#include "dialogs/SoundDialog.h"

#include <QApplication>
#include <QHeaderView>
#include <QPushButton>
#include <QStyle>
#include <QTreeWidget>
#include <algorithm>
#include <cctype>
#include <exception>
#include <filesystem>

#include "foundation/DebugTrace.h"
#include "foundation/SoundEvents.h"
#include "platform/FileChooser.h"
#include "platform/Services.h"
#include "platform/SoundPlayer.h"
#include "platform/gui/ComboBoxControl.h"

namespace {

using plat::Control;
using plat::Style;

// The combo is sorted, so the no-sound entry and every path land in alphabetical place, and
// AddString returns that sorted index. The play button has no caption; OnInitDialog gives it an
// icon.
constexpr plat::DialogItem kSoundEventsItems[] = {
    {IDC_SOUND_EVENTS, Control::ListView, "", {7, 7, 216, 84}, Style::SingleSel | Style::Group},
    {IDOK, Control::DefPushButton, "OK", {228, 7, 50, 14}, Style::Group},
    {IDCANCEL, Control::PushButton, "Cancel", {228, 23, 50, 14}},
    {IDC_SOUND_DEFAULTS, Control::PushButton, "Defaults", {228, 77, 50, 14}},
    {-1, Control::Static, "Sounds:", {7, 94, 27, 8}},
    {IDC_SOUND_FILE,
     Control::ComboBox,
     "",
     {7, 102, 194, 36},
     Style::DropDown | Style::Sorted | Style::Group},
    {IDC_SOUND_PLAY, Control::PushButton, "", {205, 102, 18, 13}, Style::Group},
    {IDC_SOUND_BROWSE, Control::PushButton, "Browse...", {228, 102, 50, 13}},
};
constexpr plat::DialogTemplate kSoundEventsTemplate{IDD_SOUND_EVENTS, "Sound Events", {285, 122}, {}, 0,
                                                    kSoundEventsItems};

constexpr int kFileControls[] = {IDC_SOUND_FILE, IDC_SOUND_PLAY, IDC_SOUND_BROWSE};

// An empty name is never a full path, and absoluteness follows the platform's rules, so a bare
// file name gets no combo entry of its own from the event table.
bool IsFullPath(const std::string& file) {
    return !file.empty() && std::filesystem::path(file).is_absolute();
}

// Takes the name by value and lowercases that copy, so "CHIME.WAV" matches. The cast to unsigned
// char keeps tolower defined for bytes above 127.
bool IsWaveName(std::string name) {
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
    return name.size() >= 4 && name.compare(name.size() - 4, 4, ".wav") == 0;
}

}  // namespace

SoundDialog::SoundDialog(SoundEvents& events, QWidget* parent)
    : Dialog(kSoundEventsTemplate, parent), m_events(events) {
    AddMessageMap<SoundDialog>({
        {IDC_SOUND_EVENTS, NM_CLICK, &SoundDialog::OnEventClicked},
        {IDC_SOUND_FILE, CBN_SELCHANGE, &SoundDialog::OnFileChosen},
        {IDC_SOUND_PLAY, BN_CLICKED, &SoundDialog::OnPlay},
        {IDC_SOUND_BROWSE, BN_CLICKED, &SoundDialog::OnBrowse},
        {IDC_SOUND_DEFAULTS, BN_CLICKED, &SoundDialog::OnDefaults},
    });
}

bool SoundDialog::OnInitDialog() {
    Dialog::OnInitDialog();
    Item<QPushButton>(IDC_SOUND_PLAY).setIcon(style()->standardIcon(QStyle::SP_MediaPlay));
    m_events.SetDefaultSounds();

    auto& list = Item<QTreeWidget>(IDC_SOUND_EVENTS);
    list.setColumnCount(2);
    list.setHeaderLabels({QString(), QStringLiteral("Event")});
    list.setColumnWidth(0, 20);
    list.setColumnWidth(1, 300);

    // m_files must be filled before RefreshEventList, which makes one row per entry. No row is
    // selected yet, so the combo starts on the no-sound entry and the file controls start
    // disabled.
    m_files.clear();
    for (const SoundEvent& event : m_events.Events()) {
        m_files.push_back(event.waveFile);
    }
    m_dirty = false;
    RefreshEventList();
    RefillSoundFiles();
    EnableFileControls(false);
    return true;
}

// A current item that is not selected counts as no selection. A row beyond m_files also gives -1,
// so callers may index m_files with any result of 0 or more.
int SoundDialog::SelectedEvent() const {
    const auto& list = Item<QTreeWidget>(IDC_SOUND_EVENTS);
    QTreeWidgetItem* current = list.currentItem();
    const int row = current && current->isSelected() ? list.indexOfTopLevelItem(current) : -1;
    return row >= 0 && row < static_cast<int>(m_files.size()) ? row : -1;
}

void SoundDialog::RefreshEventList() {
    auto& list = Item<QTreeWidget>(IDC_SOUND_EVENTS);
    // Read before clear, which drops the selection. The rows come back in the same order and
    // count, so the same index picks the same event.
    const int selected = SelectedEvent();
    list.clear();
    const QIcon withFile = style()->standardIcon(QStyle::SP_MediaVolume);
    const QIcon withoutFile = style()->standardIcon(QStyle::SP_MediaVolumeMuted);
    for (std::size_t i = 0; i < m_files.size(); ++i) {
        auto* row = new QTreeWidgetItem(&list);
        row->setIcon(0, m_files[i].empty() ? withoutFile : withFile);
        row->setText(1, QString::fromStdString(m_events.Events()[i].label));
        row->setData(0, Qt::UserRole, static_cast<int>(m_files[i].size()));
    }
    if (selected >= 0) {
        list.setCurrentItem(list.topLevelItem(selected));
    }
}

void SoundDialog::RefillSoundFiles() {
    plat::ComboBoxControl& combo = Combo(IDC_SOUND_FILE);
    combo.ResetContent();
    combo.AddString(kNoSoundChoice);
    // Adds a text only if no entry matches it exactly, so a path used by several events, or also
    // found in the folder, appears once.
    const auto addOnce = [&combo](const std::string& text) {
        if (combo.FindStringExact(-1, text) == CB_ERR) {
            combo.AddString(text);
        }
    };
    for (const SoundEvent& event : m_events.Events()) {
        if (IsFullPath(event.waveFile)) {
            addOnce(event.waveFile);
        }
    }
    // The error_code overload does not throw. A missing or unreadable sound folder just ends the
    // scan, leaving only the no-sound entry and the events' full paths.
    std::error_code error;
    for (std::filesystem::directory_iterator it(m_events.SoundFolder(), error), end; !error && it != end;
         it.increment(error)) {
        if (IsWaveName(it->path().filename().string())) {
            addOnce(it->path().string());
        }
    }
    // The combo follows the selected row's file as stored in m_events, not the working copy.
    const int selected = SelectedEvent();
    SelectFile(selected >= 0 ? m_events.Events()[static_cast<std::size_t>(selected)].waveFile
                             : std::string());
}

void SoundDialog::SelectFile(const std::string& file) {
    plat::ComboBoxControl& combo = Combo(IDC_SOUND_FILE);
    // An empty name, or one with no exact entry (such as a bare file name), shows as the no-sound
    // entry.
    const int index = file.empty() ? CB_ERR : combo.FindStringExact(-1, file);
    combo.SetCurSel(index != CB_ERR ? index : combo.FindStringExact(-1, kNoSoundChoice));
}

void SoundDialog::EnableFileControls(bool enable) {
    for (const int id : kFileControls) {
        EnableWindow(id, enable);
    }
}

void SoundDialog::OnEventClicked(plat::Notification& notification) {
    const bool hit = notification.item >= 0 && notification.item < static_cast<int>(m_files.size());
    if (hit) {
        SelectFile(m_files[static_cast<std::size_t>(notification.item)]);
    }
    EnableFileControls(hit);
}

void SoundDialog::OnFileChosen() {
    const int event = SelectedEvent();
    const int chosen = Combo(IDC_SOUND_FILE).GetCurSel();
    if (event < 0 || chosen == CB_ERR) {
        return;
    }
    const std::string text = Combo(IDC_SOUND_FILE).GetLBText(chosen);
    // The no-sound entry is stored as an empty string, which RefreshEventList then shows with the
    // muted icon.
    m_files[static_cast<std::size_t>(event)] = text == kNoSoundChoice ? std::string() : text;
    m_dirty = true;
    RefreshEventList();
    EnableFileControls(SelectedEvent() >= 0);
}

void SoundDialog::OnPlay() {
    const plat::ComboBoxControl& combo = Combo(IDC_SOUND_FILE);
    const int chosen = combo.GetCurSel();
    const std::string file = chosen == CB_ERR ? std::string() : combo.GetLBText(chosen);
    // Nothing plays for the no-sound entry or when the combo has no selection. SND_NODEFAULT keeps
    // the system default sound from playing when the file cannot be played.
    if (file.empty() || file == kNoSoundChoice) {
        return;
    }
    // Played to its end, as a try of the sound should be.
    plat::Services::GetSoundPlayer().Play(file, SND_FILENAME | SND_NODEFAULT | SND_SYNC);
}

void SoundDialog::OnBrowse() {
    plat::FileDialogOptions options;
    options.title = "Open";
    options.initialFolder = m_events.SoundFolder();
    options.filters = {plat::FileFilter{"Wave File(.wav)", {"*.wav"}}};
    options.defaultExtension = "wav";
    const auto chosen = plat::Services::GetFileChooser().Open(options);
    // A cancelled chooser, or one returning no files, changes nothing. Of several chosen files
    // only the first is used.
    if (!chosen || chosen->empty()) {
        return;
    }
    const std::string path = chosen->front().string();
    plat::ComboBoxControl& combo = Combo(IDC_SOUND_FILE);
    int index = combo.FindStringExact(-1, path);
    if (index == CB_ERR) {
        index = combo.AddString(path);
    }
    combo.SetCurSel(index);
    // Handled as if the user had picked the path, so it is stored for the selected row. With no
    // row selected, the path stays in the combo but is stored nowhere.
    OnFileChosen();
}

void SoundDialog::OnDefaults() {
    for (std::size_t i = 0; i < m_files.size(); ++i) {
        // The first event (market updates come too often to sound) has none.
        m_files[i] = i == 0 ? std::string() : m_events.DefaultWaveFile(static_cast<int>(i));
    }
    // Defaults change only the working copy; the event table is written at OK like any other
    // choice. The combo is not refilled, so a default file missing from it shows as no sound.
    m_dirty = true;
    RefreshEventList();
    if (const int event = SelectedEvent(); event >= 0) {
        SelectFile(m_files[static_cast<std::size_t>(event)]);
    }
}

void SoundDialog::ApplyChanges() {
    try {
        // If SetWaveFiles throws, m_dirty stays set; if RegisterScheme throws, the files were
        // already handed over. Either way the error is only traced, and OnOK still closes with
        // IDOK.
        m_events.SetWaveFiles(m_files);
        m_dirty = false;
        EnableFileControls(SelectedEvent() >= 0);
        m_events.RegisterScheme();
    } catch (const std::exception& error) {
        DebugTrace("sound events not applied: %s", error.what());
    }
}

void SoundDialog::OnOK() {
    if (m_dirty) {
        ApplyChanges();
    }
    EndDialog(IDOK);
}

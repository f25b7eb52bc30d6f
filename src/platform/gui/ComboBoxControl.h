#pragma once

#include <QComboBox>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "platform/gui/Notifications.h"

namespace plat {

// A combo box with the calls and notifications of a Windows combo box.
// Entries are UTF-8 texts with a number of data each. The program's calls are
// silent; the user's acts report SelChange (choosing an entry, also by keys),
// ComboEditChange (typing in the edit field), DropDown (before the list
// drops, so it can still be filled) and CloseUp. Owner-drawn combos of our
// own derive from it.
class ComboBoxControl : public QComboBox {
public:
    // An entry and its data, for lists filled whole.
    struct Entry {
        std::string_view text;
        std::uintptr_t data = 0;
    };

    // sorted: AddString inserts at the entry's place (case ignored).
    // editable: an edit field (drop-down) rather than a drop-down list.
    ComboBoxControl(bool sorted, bool editable, QWidget* parent = nullptr);

    // The index of the new entry.
    int AddString(std::string_view text);
    // As AddString and SetItemData for each entry in turn, in one insertion
    // where the list is not sorted: a list filled whole then costs one
    // change of the list, not one per entry.
    void AddEntries(std::span<const Entry> entries);
    // At index, or at the end for -1, whether sorted or not; CB_ERR beyond the end.
    int InsertString(int index, std::string_view text);
    // The number of entries left, or CB_ERR for no such entry.
    int DeleteString(int index);
    // Removes every entry and empties the edit field.
    void ResetContent();
    int GetCount() const;

    // The selected entry, or CB_ERR for none.
    int GetCurSel() const;
    // Selects the entry (-1 selects none) and answers its index; CB_ERR, with
    // nothing selected, for -1 or an index beyond the entries.
    int SetCurSel(int index);
    // The entry's text, "" for no such entry.
    std::string GetLBText(int index) const;

    // CB_ERR for no such entry.
    int SetItemData(int index, std::uintptr_t data);
    // 0 until set; CB_ERR (as an unsigned number) for no such entry.
    std::uintptr_t GetItemData(int index) const;

    // The first entry after startAfter whose whole text equals text, case
    // ignored, going round to the start; -1 searches from the first. CB_ERR
    // when there is none.
    int FindStringExact(int startAfter, std::string_view text) const;

    // The height of sizeHint, worked out without measuring every entry's
    // text as sizeHint does for its width: a dialog places its combo boxes
    // by this height alone.
    int FieldHeight() const;

    // Where the user's acts are reported; the dialog builder sets it.
    void SetNotifyHook(std::function<void(Notification&)> hook);

    void showPopup() override;
    void hidePopup() override;

protected:
    // A user's pick of an entry, after the owner heard of it.
    virtual void OnUserPick() {}
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Insert(int index, const QStringList& entries);
    void Report(Notify code);

    bool m_sorted;
    bool m_dropped = false;
    bool m_enterTyped = false;  // the key being handled is Enter in the edit field
    std::function<void(Notification&)> m_hook;
};

}  // namespace plat

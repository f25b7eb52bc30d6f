#pragma once

#include <QListWidget>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/gui/Notifications.h"

namespace plat {

// A single-selection list box with the calls and notifications of a Windows
// list box. The program's calls are silent; the user's choice of another
// entry reports SelChange, a double click on an entry ListDoubleClick.
class ListBoxControl : public QListWidget {
public:
    // sorted: AddString inserts at the entry's place (case ignored).
    explicit ListBoxControl(bool sorted, QWidget* parent = nullptr);

    int AddString(std::string_view text);
    // At index, or at the end for -1; LB_ERR beyond the end.
    int InsertString(int index, std::string_view text);
    // The number of entries left, or LB_ERR for no such entry.
    int DeleteString(int index);
    void ResetContent();
    int GetCount() const;

    // The selected entry, or LB_ERR for none.
    int GetCurSel() const;
    // Selects the entry (-1 selects none); LB_ERR, with nothing selected, for
    // -1 or an index beyond the entries.
    int SetCurSel(int index);
    std::string GetText(int index) const;

    int SetItemData(int index, std::uintptr_t data);
    std::uintptr_t GetItemData(int index) const;
    int FindStringExact(int startAfter, std::string_view text) const;

    // Where the user's acts are reported; the dialog builder sets it.
    void SetNotifyHook(std::function<void(Notification&)> hook);

private:
    void Report(Notify code, int item);

    bool m_sorted;
    bool m_quiet = false;  // set while the program changes the selection
    std::function<void(Notification&)> m_hook;
};

}  // namespace plat

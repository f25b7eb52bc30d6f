#pragma once

#include "updates/UpdateAnnouncement.h"
#include "platform/gui/Dialog.h"

namespace app {

inline constexpr int IDD_UPDATE = 1501;
inline constexpr int IDC_UPDATE_VERSION = 1481;
inline constexpr int IDC_UPDATE_DESCRIPTION = 1651;
inline constexpr int IDC_UPDATE_QUESTION = 1652;
inline constexpr int IDC_UPDATE_SIZE = 1653;

// The question on an announced program update: Yes ends with IDOK, No (also
// Escape and the close box) with IDCANCEL, except that a mandatory update
// has one centred "OK" button and every way out accepts.
class UpdateDlg : public plat::Dialog {
public:
    explicit UpdateDlg(const UpdateAnnouncement& announcement, QWidget* owner = nullptr);

    // Runs the dialog without an owner: true for Yes.
    static bool Ask(const UpdateAnnouncement& announcement);

protected:
    bool OnInitDialog() override;
    void OnCancel() override;

private:
    std::string m_version;
    std::string m_size;
    std::string m_description;
    bool m_mandatory;
};

}  // namespace app

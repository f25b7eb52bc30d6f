#pragma once

#include <string>

#include "platform/gui/Dialog.h"

inline constexpr int IDD_TECH_SUPPORT = 1454;
inline constexpr int IDC_MEETING_ID = 1869;
inline constexpr int IDD_HOWTO = 1596;
inline constexpr int IDB_HOWTO_BANNER = 1598;
inline constexpr int IDC_HOWTO_BROWSER = 1926;
inline constexpr int IDC_DONT_SHOW_AGAIN = 1796;
inline constexpr int IDD_DISCLAIMER = 1548;
inline constexpr int IDC_DISCLAIMER_TEXT = 1826;
inline constexpr int IDC_DISCLAIMER_ACCEPT = 1827;

// "Live Technical Support: Enter ID": the meeting ID the support staff gave
// on the telephone; OK opens the remote-support service's join page for it
// in the web browser. An ID is digits only: anything else is refused with a
// notice and the dialog stays open; an empty ID opens the join page alone.
class DLG_TechSupport : public plat::Dialog {
public:
    explicit DLG_TechSupport(QWidget* owner = nullptr);

    // The join address of a meeting ID.
    static std::string JoinUrl(const std::string& meetingId);

protected:
    void OnOK() override;

private:
    std::string m_meetingId;
};

// "How To Video Links": the getting-started videos in a web page, shown
// modeless; "Close" and the close box remember "Don't Show Again" in
// "SHOW_AGAIN_HOWTOS" and the window deletes itself.
class DLG_HowTo : public plat::Dialog {
public:
    DLG_HowTo();

    // The page the videos are on.
    static std::string StartUrl();
    const std::string& Address() const { return m_address; }

protected:
    bool OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

private:
    void Close(int result);

    std::string m_address;
};

// "Disclaimer": a text the user must accept before orders go out without a
// question. With the Auto Pilot's kind the user may also turn it off for the
// future ("BOOL_SHOW_AP_DISCLAIMER"); the order disclaimer never offers that.
// IDOK means accepted.
class Dlg_Disclaimer : public plat::Dialog {
public:
    // autoPilot: the Auto Pilot's disclaimer, else the orders' one.
    explicit Dlg_Disclaimer(bool autoPilot, QWidget* owner = nullptr);

    // The texts, as HTML.
    static std::string DisclaimerHtml(bool autoPilot);

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    void OnAccept();

    bool m_autoPilot;
};

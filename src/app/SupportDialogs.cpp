/*
 * Three dialogs built from constant templates. The support dialog checks a meeting ID and opens
 * its join address in the browser. The how-to dialog is modeless; it shows a web page, writes its
 * setting when it closes and deletes itself. The disclaimer shows one of two HTML texts, and its
 * OK button is enabled only while the accept box is ticked. Controls are found by their template
 * ids. The disclaimer's text is a custom control whose factory is registered by name.
 */
#include "app/SupportDialogs.h"

#include <QTextBrowser>
#include <algorithm>
#include <cctype>
#include <memory>

#include "workspace/WorkspaceSettings.h"
#include "apwindows/LowerPaneSettings.h"
#include "platform/Prompter.h"
#include "platform/Services.h"
#include "platform/UrlOpener.h"
#include "platform/gui/CustomControls.h"
#include "ui/HowToBrowser.h"
#include "ui/WebBrowser.h"

namespace {

using plat::Control;
using plat::Style;

// JoinUrl appends the meeting ID as it is, which is why OnOK accepts digits only.
constexpr const char* kJoinUrl = "https://remote.talvosoftware.com/join/";
constexpr const char* kGettingStartedUrl = "https://www.talvosoftware.com/getstarted/live";

// --- Technical support.

constexpr plat::DialogItem kTechSupportItems[] = {
    {-1,
     Control::Static,
     "Please call Talvo Software technical support at (555) 010-0150 during support hours, 9:00am to "
     "5:00pm Mountain time, Monday to Friday. The tech support staff will give you a meeting ID.",
     {7, 7, 172, 45}},
    {-1, Control::Static, "Please enter your meeting ID here:", {7, 55, 114, 8}},
    {IDC_MEETING_ID, Control::Edit, "", {123, 53, 56, 12}, Style::Number},
    {IDOK, Control::DefPushButton, "OK", {75, 73, 50, 14}, Style::Group},
    {IDCANCEL, Control::PushButton, "Cancel", {129, 73, 50, 14}},
};
constexpr plat::DialogTemplate kTechSupportTemplate{
    IDD_TECH_SUPPORT, "Live Technical Support: Enter ID", {186, 91}, {}, 0, kTechSupportItems};

// An empty text passes, because all_of over nothing is true. Each char is cast to unsigned char,
// since isdigit on a negative char value is undefined.
bool IsDigits(const std::string& text) {
    return std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c) != 0; });
}

// --- How-to videos.

constexpr plat::DialogItem kHowToItems[] = {
    {-1, plat::BitmapControl(IDB_HOWTO_BANNER), "", {0, 0, 413, 43}},
    {IDC_HOWTO_BROWSER, plat::CustomControl(kHowToBrowserControl), "", {0, 43, 411, 196}},
    {IDC_DONT_SHOW_AGAIN,
     Control::AutoCheckBox,
     "Don't Show Again (Also available through the help menu.)",
     {10, 248, 200, 10}},
    {IDOK, Control::DefPushButton, "Close", {351, 244, 50, 14}},
};
constexpr plat::DialogTemplate kHowToTemplate{IDD_HOWTO,
                                              "How To Video Links",
                                              {411, 265},
                                              {},
                                              plat::DialogStyle::Visible | plat::DialogStyle::MinimizeBox,
                                              kHowToItems};

// --- Disclaimers.

constexpr std::string_view kDisclaimerTextControl = "DisclaimerText";

// The text area is multi-line, read-only and scrolls vertically. The factory that
// RegisterDisclaimerTextControl registers creates it.
constexpr plat::DialogItem kDisclaimerItems[] = {
    {IDC_DISCLAIMER_TEXT,
     plat::CustomControl(kDisclaimerTextControl),
     "",
     {7, 7, 414, 203},
     Style::MultiLine | Style::ReadOnly | Style::VScroll},
    {IDC_DISCLAIMER_ACCEPT,
     Control::AutoCheckBox,
     "I Accept the terms of this agreement.",
     {7, 213, 137, 10}},
    {IDC_DONT_SHOW_AGAIN, Control::AutoCheckBox, "Don't Show Again", {7, 223, 72, 10}},
    {IDOK, Control::DefPushButton, "OK", {317, 219, 50, 14}, Style::Group},
    {IDCANCEL, Control::PushButton, "Cancel", {371, 219, 50, 14}},
};
constexpr plat::DialogTemplate kDisclaimerTemplate{IDD_DISCLAIMER,  "Disclaimer", {428, 240}, {}, 0,
                                                   kDisclaimerItems};

// Raw string literals keep the HTML exactly as written; setHtml renders it.
constexpr const char* kOrderDisclaimer = R"(<h3>Orders Without Confirmation</h3>
<p>With this option the depth-of-market ladder sends your orders to your broker <b>the moment you click</b>,
without showing them to you for confirmation first.</p>
<ul>
<li>A click on a price sends an order at once. A mistaken click, a double click or a click on the wrong
row sends an order you did not mean to place.</li>
<li>Orders sent this way are live orders at your broker. Talvo Software, Inc. cannot recall, change or
cancel them for you.</li>
<li>Prices on the ladder may be delayed or incomplete; the price you are filled at may differ from the
price you clicked.</li>
</ul>
<p>You alone are responsible for every order sent from your account, and for any loss that results.
Talvo Software, Inc. is not liable for orders sent without confirmation.</p>)";

constexpr const char* kAutoPilotDisclaimer = R"(<h3>Automated Trading with the Auto Pilot</h3>
<p>The Auto Pilot places, changes and closes orders at your broker <b>by itself</b>, following the
signals of the strategy you chose, without asking you before each order.</p>
<ul>
<li>Signals are computed from the prices the program receives. Delayed, missing or wrong prices, a lost
connection or a stopped computer can lead to orders you would not have placed, or to orders that are not
placed or not closed.</li>
<li>Past results of a strategy, simulated or real, do not promise future results. Automated trading can
lose more than you expect, quickly.</li>
<li>Watch the Auto Pilot while it trades and keep the means to close your positions at your broker.</li>
</ul>
<p>You alone are responsible for every order the Auto Pilot sends from your account, and for any loss
that results. Talvo Software, Inc. gives no trading advice and is not liable for losses from automated
trading.</p>)";

void RegisterDisclaimerTextControl() {
    // Registers, under the custom control's name, a factory that creates a QTextBrowser as a child
    // of the dialog. OnInitDialog then uses that control as a QTextBrowser.
    plat::CustomControls::Register(std::string(kDisclaimerTextControl),
                                   [](const plat::DialogItem&, QWidget& parent) {
                                       auto text = std::make_unique<QTextBrowser>(&parent);
                                       // The texts are the program's own; nothing in them leaves the dialog.
                                       text->setOpenLinks(false);
                                       return text;
                                   });
}

}  // namespace

// --- DLG_TechSupport

DLG_TechSupport::DLG_TechSupport(QWidget* owner) : Dialog(kTechSupportTemplate, owner) {}

// No separator is added: "123" gives the join address with 123 at its end.
std::string DLG_TechSupport::JoinUrl(const std::string& meetingId) {
    return kJoinUrl + meetingId;
}

void DLG_TechSupport::OnOK() {
    const std::string id = GetDlgItemText(IDC_MEETING_ID);
    // The ID becomes part of an address: digits only, as the support staff give it.
    if (!IsDigits(id)) {
        plat::Services::GetPrompter().MessageBox(
            "A meeting ID is made of digits only. Please enter the meeting ID the tech support staff gave "
            "you.",
            "Live Technical Support: Enter ID", MB_OK | MB_ICONWARNING);
        // Focus goes back to the field, and because EndDialog is not reached the dialog stays
        // open.
        GotoDlgCtrl(IDC_MEETING_ID);
        return;
    }
    // The ID is kept only once it has passed the check, and the page opens before the dialog ends.
    m_meetingId = id;
    plat::Services::GetUrlOpener().Open(JoinUrl(m_meetingId));
    EndDialog(IDOK);
}

// --- DLG_HowTo

DLG_HowTo::DLG_HowTo() : Dialog(kHowToTemplate) {
    // A window beside the main window, not one the program lives for: closing
    // the main window still ends the program.
    setAttribute(Qt::WA_QuitOnClose, false);
}

std::string DLG_HowTo::StartUrl() {
    return kGettingStartedUrl;
}

bool DLG_HowTo::OnInitDialog() {
    // The base runs first, so the template's controls exist before Item looks them up.
    Dialog::OnInitDialog();
    m_address = StartUrl();
    HowToBrowser& page = Item<HowToBrowser>(IDC_HOWTO_BROWSER);
    WebBrowser* browser = page.GetWebBrowser();
    if (!browser) {
        // Without a web browser, the note gives the reason and the address for the user to open
        // themselves.
        page.ShowNote(WebPageView::MissingReason() + " The video tutorials are on this page:", m_address);
        return true;
    }
    // A page that cannot be had leaves no blank window: the note says so.
    browser->SetOwner({{},
                       [&page, address = m_address](const std::string&, std::int64_t) {
                           page.ShowNote(
                               "The video tutorials could not be loaded. Check the Internet "
                               "connection, or open them in your web browser:",
                               address);
                       },
                       {}});
    // Navigation starts after SetOwner, so a failure while loading reaches the handler.
    browser->Navigate(m_address);
    return true;
}

void DLG_HowTo::OnOK() {
    // OK and Cancel both go through Close, so the setting is written however the dialog is closed.
    Close(IDOK);
}

void DLG_HowTo::OnCancel() {
    Close(IDCANCEL);
}

void DLG_HowTo::Close(int result) {
    // The setting is stored as "show again": a ticked box writes false.
    kShowHowTosSetting.Write(IsDlgButtonChecked(IDC_DONT_SHOW_AGAIN) != BST_CHECKED);
    EndDialog(result);
    // deleteLater rather than delete, so the object outlives the handler that is running now.
    deleteLater();
}

// --- Dlg_Disclaimer

Dlg_Disclaimer::Dlg_Disclaimer(bool autoPilot, QWidget* owner)
    : Dialog(kDisclaimerTemplate, owner), m_autoPilot(autoPilot) {
    // The factory must be registered before the dialog's text control is looked up in
    // OnInitDialog.
    RegisterDisclaimerTextControl();
    // Clicks on the accept box go to OnAccept.
    AddMessageMap<Dlg_Disclaimer>({
        {IDC_DISCLAIMER_ACCEPT, BN_CLICKED, &Dlg_Disclaimer::OnAccept},
    });
}

std::string Dlg_Disclaimer::DisclaimerHtml(bool autoPilot) {
    return autoPilot ? kAutoPilotDisclaimer : kOrderDisclaimer;
}

bool Dlg_Disclaimer::OnInitDialog() {
    Dialog::OnInitDialog();
    Item<QTextBrowser>(IDC_DISCLAIMER_TEXT).setHtml(QString::fromStdString(DisclaimerHtml(m_autoPilot)));
    // OK starts disabled, and only OnAccept enables it. Cancel is always available.
    EnableWindow(IDOK, false);
    if (m_autoPilot) {
        // For the Auto Pilot the box is visible but greyed out until the terms are accepted. For
        // orders it is hidden, and nothing is written.
        EnableWindow(IDC_DONT_SHOW_AGAIN, false);
    } else {
        ShowWindow(IDC_DONT_SHOW_AGAIN, SW_HIDE);
    }
    return true;
}

void Dlg_Disclaimer::OnAccept() {
    const bool accepted = IsDlgButtonChecked(IDC_DISCLAIMER_ACCEPT) == BST_CHECKED;
    // Unticking the box disables OK again, and for the Auto Pilot it also disables "Don't Show
    // Again".
    EnableWindow(IDOK, accepted);
    if (m_autoPilot) {
        EnableWindow(IDC_DONT_SHOW_AGAIN, accepted);
    }
}

void Dlg_Disclaimer::OnOK() {
    if (m_autoPilot) {
        // The value is inverted: a ticked box writes false. The order disclaimer writes no
        // setting.
        kShowAutoPilotDisclaimerSetting.Write(IsDlgButtonChecked(IDC_DONT_SHOW_AGAIN) != BST_CHECKED);
    }
    EndDialog(IDOK);
}

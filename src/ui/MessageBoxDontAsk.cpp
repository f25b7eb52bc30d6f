/*
 * Shows a message box laid out like the system's, optionally with a "Don't ask me again" check
 * box, and keeps a checked answer in the settings store. MessageBoxDontAsk checks the answer key
 * and any remembered answer first. CXDialogTemplate then measures the text in pixels, places the
 * icon, text, buttons and check box, and converts all of it to dialog units. MessageBoxDialog is
 * built from that template and runs modally, reading the style, options and default id back from
 * it, so the template must stay alive while the dialog runs. RememberedAnswer reads a stored
 * answer back on later calls.
 */
#include "ui/MessageBoxDontAsk.h"

#include <QApplication>
#include <QFontMetrics>
#include <QScreen>
#include <algorithm>
#include <charconv>
#include <deque>
#include <optional>
#include <stdexcept>
#include <vector>

#include "foundation/Setting.h"
#include "platform/Services.h"
#include "platform/StrFormat.h"
#include "platform/gui/Dialog.h"
#include "platform/gui/DialogUnits.h"
#include "platform/gui/Resources.h"

namespace {

using plat::Control;
using plat::Style;

constexpr int kIconSize = 32;  // the system's icon metric
constexpr int kButtonWidth = 90;
constexpr int kButtonHeight = 26;
constexpr int kButtonGap = 6;
// Cap on dialog items. This constructor adds at most seven: icon, text, three buttons plus Help,
// and the check box.
constexpr int kMaxItems = 20;

// Where a box keeps its checked answer: "STRINGS", "%08X".
foundation::Setting<std::string> AnswerSetting(const std::string& key) {
    // The empty default means a key never written reads as empty, which RememberedAnswer rejects.
    return {key, std::string()};
}

// A function-local static, so there is one handler for the whole program, empty until
// SetMessageBoxHelpHandler sets it.
std::function<void(int)>& HelpHandler() {
    static std::function<void(int)> handler;
    return handler;
}

// The box laid out in pixels as a message box lays itself out, then turned
// into a dialog template of the program's dialog layer. The template's texts
// live here, so it must outlive the dialog built from it.
class CXDialogTemplate {
public:
    CXDialogTemplate(std::string_view text, std::string_view caption, UINT style,
                     const MessageBoxOptions& options);

    const plat::DialogTemplate& Template() const { return m_template; }
    UINT StyleWord() const { return m_style; }
    const MessageBoxOptions& Options() const { return m_options; }
    bool HasCancel() const { return m_hasCancel; }
    bool OkAlone() const { return m_okAlone; }
    int DefaultId() const { return m_defaultId; }

private:
    void LoadButtonTexts();
    void AddItem(plat::ControlClass kind, int id, const QRect& pixels, std::string_view text,
                 plat::Styles styles = 0);
    void AddButton(int id, int& left, int top, const std::string& text);
    plat::DlgRect ToDialogUnits(const QRect& pixels) const;

    UINT m_style;
    MessageBoxOptions m_options;
    std::string m_caption;
    std::string m_okText = "OK", m_cancelText = "Cancel", m_yesText = "&Yes", m_noText = "&No",
                m_helpText = "&Help", m_dontAskText = "Don't ask me again";
    std::deque<std::string> m_texts;  // stable storage for the items' views
    std::vector<plat::DialogItem> m_items;
    plat::DialogBaseUnits m_units;
    // Empty until the very end of the constructor, where it is filled from m_items and the box
    // size.
    plat::DialogTemplate m_template{0, "", {}, {}, 0, {}};
    bool m_hasCancel = false;
    bool m_okAlone = false;
    int m_buttons = 0;
    // The 1-based position of the default button in the order AddButton is called, with Help
    // counted last.
    int m_defaultNumber = 1;
    int m_defaultId = IDOK;
};

int SystemIconOf(UINT style) {
    switch (style & MB_ICONMASK) {
        case MB_ICONHAND:
            return IDI_ERROR;
        case MB_ICONQUESTION:
            return IDI_QUESTION;
        case MB_ICONASTERISK:
            return IDI_INFORMATION;
        default:
            return IDI_WARNING;
    }
}

CXDialogTemplate::CXDialogTemplate(std::string_view text, std::string_view caption, UINT style,
                                   const MessageBoxOptions& options)
    : m_style(style), m_options(options), m_caption(caption) {
    LoadButtonTexts();
    const QFont font = plat::DialogFontOf(plat::DialogFont{});
    const QFontMetrics metrics(font);
    m_units = plat::BaseUnitsOf(font);

    // Without a primary screen, a width of 1024 is assumed.
    const QScreen* screen = QGuiApplication::primaryScreen();
    const int screenWidth = screen ? screen->geometry().width() : 1024;
    // Wrap width is half the screen plus 100, less room for an icon. For example, 1920 gives 1060,
    // or 1012 with an icon.
    int wrap = screenWidth / 2 + 100;
    if (style & MB_ICONMASK) {
        wrap -= kIconSize + 16;
    }
    const QString message = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    const QRect measured = metrics.boundingRect(QRect(0, 0, wrap, wrap), Qt::TextWordWrap, message);
    // Gives a rect 12 pixels wider and 5 taller than the measured text, starting at (16,16). For
    // example, text measured at 200x30 spans (16,16) to (227,50), and boxRight becomes 228.
    QRect textRect(QPoint(16, 16), QPoint(measured.width() + 28 - 1, measured.height() + 21 - 1));
    int boxRight = measured.width() + 28;

    int iconId = 0;
    // A resource icon is used only if it actually loads; otherwise the style's system icon, if
    // any, is used.
    if (options.iconId != 0 && !plat::Resources::LoadIcon(options.iconId & 0xFFFF).isNull()) {
        iconId = options.iconId & 0xFFFF;
    } else if (style & MB_ICONMASK) {
        iconId = SystemIconOf(style);
    }
    int iconBottom = 0;
    if (iconId != 0) {
        // Makes room for the icon by shifting the text 40 pixels right. The box edge follows the
        // shifted text plus 8, so 228 becomes 276 in the example above.
        textRect.translate(kIconSize + 8, 0);
        boxRight = textRect.right() + 1 + 8;
        const QRect iconRect(QPoint(8, 8), QPoint(kIconSize + 10 - 1, kIconSize + 10 - 1));
        AddItem(plat::IconControl(iconId), IDC_MSGBOX_ICON, iconRect, "");
        iconBottom = iconRect.bottom() + 1;
    }
    AddItem(Control::Static, IDC_MSGBOX_TEXT, textRect, text, Style::NoPrefix);

    const UINT set = style & MB_TYPEMASK;
    // Buttons in the row: three for Yes/No/Cancel, two for OK/Cancel or Yes/No, otherwise one,
    // plus one for Help.
    int count = set == MB_YESNOCANCEL ? 3 : (set == MB_OKCANCEL || set == MB_YESNO) ? 2 : 1;
    if (style & MB_HELP) {
        ++count;
    }
    // MB_DEFBUTTONn sits in bits 8 and up, so MB_DEFBUTTON2 (0x100) gives 2. A number beyond the
    // button count falls back to the first button.
    m_defaultNumber = static_cast<int>((style & MB_DEFMASK) >> 8) + 1;
    if (m_defaultNumber > count) {
        m_defaultNumber = 1;
    }
    // m_hasCancel lets Escape end the box with IDCANCEL. m_okAlone covers every other set, so
    // Escape then answers IDOK. Yes/No boxes have neither flag.
    m_hasCancel = set == MB_OKCANCEL || set == MB_YESNOCANCEL;
    m_okAlone = set != MB_OKCANCEL && set != MB_YESNOCANCEL && set != MB_YESNO;

    // Buttons start 10 pixels below whichever is lower, icon or text. The box must be at least 32
    // pixels wider than the button row.
    const int top = std::max(iconBottom, textRect.bottom() + 1) + 10;
    const int rowWidth = (kButtonWidth + kButtonGap) * count - kButtonGap;
    int boxBottom = top + kButtonHeight + 12;
    boxRight = std::max(boxRight, rowWidth + 32);
    // With three buttons the row is 282 wide, so boxRight is at least 314. Centred, the row starts
    // at (314-282)/2 = 16. Right-aligned, it starts at 314-6-288 = 20.
    int left = (options.flags & MessageBoxOptions::kRightAlignButtons)
                   ? boxRight - kButtonGap - (kButtonWidth + kButtonGap) * count
                   : (boxRight - rowWidth) / 2;
    if (set == MB_OKCANCEL) {
        AddButton(IDOK, left, top, m_okText);
        AddButton(IDCANCEL, left, top, m_cancelText);
    } else if (set == MB_YESNOCANCEL || set == MB_YESNO) {
        AddButton(IDYES, left, top, m_yesText);
        AddButton(IDNO, left, top, m_noText);
        if (set == MB_YESNOCANCEL) {
            AddButton(IDCANCEL, left, top, m_cancelText);
        }
    } else {
        AddButton(IDOK, left, top, m_okText);
    }
    if (style & MB_HELP) {
        AddButton(IDC_MSGBOX_HELP, left, top, m_helpText);
    }

    // The check box is widened by a third of its measured label width to leave room for the box
    // glyph. It sits 38 pixels below the button tops, and the box then ends 62 pixels below them.
    if (style & MB_DONTASKAGAIN) {
        const int measuredCheck = metrics.horizontalAdvance(QString::fromStdString(m_dontAskText));
        const int width = measuredCheck + measuredCheck / 3;
        AddItem(Control::AutoCheckBox, IDC_MSGBOX_DONTASK, QRect(17, top + 38, width, 16), m_dontAskText);
        boxBottom = top + 62;
        boxRight = std::max(boxRight, 17 + width);
    }

    // Only the box's width and height are used from the conversion; its origin is 0,0.
    const plat::DlgRect box = ToDialogUnits(QRect(0, 0, boxRight, boxBottom));
    m_template = plat::DialogTemplate{0, m_caption, {box.cx, box.cy}, {}, 0, m_items};
}

// With MB_NORESOURCE the English defaults stay. Otherwise each text is replaced only by a
// non-empty string from the table.
void CXDialogTemplate::LoadButtonTexts() {
    if (m_style & MB_NORESOURCE) {
        return;
    }
    const auto load = [](int id, std::string& text) {
        std::string loaded = plat::Resources::LoadString(id);
        if (!loaded.empty()) {
            text = std::move(loaded);
        }
    };
    load(IDS_MSGBOX_OK, m_okText);
    load(IDS_MSGBOX_CANCEL, m_cancelText);
    load(IDS_MSGBOX_HELP, m_helpText);
    load(IDS_MSGBOX_YES, m_yesText);
    load(IDS_MSGBOX_NO, m_noText);
    load(IDS_MSGBOX_DONTASK, m_dontAskText);
}

void CXDialogTemplate::AddItem(plat::ControlClass kind, int id, const QRect& pixels, std::string_view text,
                               plat::Styles styles) {
    // Items past kMaxItems are dropped silently.
    if (static_cast<int>(m_items.size()) >= kMaxItems) {
        return;
    }
    // Emplacing into a deque keeps earlier elements in place, so the references held by earlier
    // items stay valid as more texts are added.
    const std::string& kept = m_texts.emplace_back(text);
    m_items.push_back(plat::DialogItem{id, kind, kept, ToDialogUnits(pixels), styles});
}

void CXDialogTemplate::AddButton(int id, int& left, int top, const std::string& text) {
    ++m_buttons;
    // Marks the button whose position matches m_defaultNumber as the default push button and
    // records its id for the focus and Enter handling.
    const bool isDefault = m_buttons == m_defaultNumber;
    if (isDefault) {
        m_defaultId = id;
    }
    AddItem(isDefault ? Control::DefPushButton : Control::PushButton, id,
            QRect(left, top, kButtonWidth, kButtonHeight), text);
    left += kButtonWidth + kButtonGap;
}

plat::DlgRect CXDialogTemplate::ToDialogUnits(const QRect& pixels) const {
    // Dialog units are 4 per horizontal base unit and 8 per vertical one. With a base width of 8,
    // a 90-pixel button is 45 units wide.
    return {pixels.x() * 4 / m_units.cx, pixels.y() * 8 / m_units.cy, pixels.width() * 4 / m_units.cx,
            pixels.height() * 8 / m_units.cy};
}

// The modal box built from a CXDialogTemplate. It holds a reference to the template, not a copy.
class MessageBoxDialog : public plat::Dialog {
public:
    MessageBoxDialog(const CXDialogTemplate& layout, QWidget* owner)
        : Dialog(layout.Template(), owner), m_layout(layout) {
        // The first entry routes every id from IDOK through IDNO, which includes IDCANCEL and
        // IDYES, to OnButton.
        AddMessageMap<MessageBoxDialog>({
            {IDOK, IDNO, BN_CLICKED, &MessageBoxDialog::OnButton},
            {IDC_MSGBOX_HELP, BN_CLICKED, &MessageBoxDialog::OnHelp},
        });
    }

protected:
    bool OnInitDialog() override {
        Dialog::OnInitDialog();
        // A Yes/No box has no Cancel meaning, so its close button is removed.
        if (!m_layout.HasCancel() && !m_layout.OkAlone()) {
            setWindowFlag(Qt::WindowCloseButtonHint, false);
        }
        const UINT style = m_layout.StyleWord();
        if (style & MB_TOPMOST) {
            setWindowFlag(Qt::WindowStaysOnTopHint, true);
        }
        const MessageBoxOptions& options = m_layout.Options();
        // Explicit coordinates win. Otherwise the box is centred on the owner's top-level window
        // frame. Without an owner, the position is left to the dialog layer.
        if (options.x != 0 || options.y != 0) {
            move(options.x, options.y);
        } else if (QWidget* owner = parentWidget()) {
            const QRect area = owner->window()->frameGeometry();
            move(area.center().x() - width() / 2, area.center().y() - height() / 2);
        }
        // Focus goes to the default button here, and the method returns false after placing focus
        // itself.
        GotoDlgCtrl(m_layout.DefaultId());
        if (style & MB_SETFOREGROUND) {
            activateWindow();
        }
        return false;
    }

private:
    void OnButton(plat::Notification& notification) {
        const MessageBoxOptions& options = m_layout.Options();
        // In a Yes/No box, Cancel (such as Escape) does nothing, so the box stays open.
        if (notification.id == IDCANCEL) {
            // Cancel is never remembered; a box without Cancel ends only by its buttons.
            if (m_layout.HasCancel()) {
                EndDialog(IDCANCEL);
            } else if (m_layout.OkAlone()) {
                EndDialog(IDOK);
            }
            return;
        }
        // The result keeps the button id in the low bits and adds MB_DONTASKAGAIN when the check
        // box was shown and checked.
        int result = notification.id;
        const bool checked =
            (m_layout.StyleWord() & MB_DONTASKAGAIN) && IsDlgButtonChecked(IDC_MSGBOX_DONTASK) == BST_CHECKED;
        if (checked) {
            result |= static_cast<int>(MB_DONTASKAGAIN);
        }
        // A No answer without rememberNo still returns the check bit but is not written.
        if (notification.id == IDNO && !options.rememberNo) {
            EndDialog(result);
            return;
        }
        // Stored as eight hex digits. For example, Yes (6) with the check bit becomes "01000006".
        if (checked && !options.answerKey.empty()) {
            AnswerSetting(options.answerKey).Write(plat::StrFormat("%08X", static_cast<unsigned>(result)));
        }
        EndDialog(result);
    }

    void OnHelp() {
        if (const auto& handler = HelpHandler()) {
            handler(m_layout.Options().helpId);
        }
    }

    const CXDialogTemplate& m_layout;
};

// A stored answer counts only when it is all hexadecimal and carries the
// check box's bit.
std::optional<int> RememberedAnswer(const std::string& key) {
    const std::string stored = AnswerSetting(key).Read();
    unsigned value = 0;
    const char* end = stored.data() + stored.size();
    const auto [stop, error] = std::from_chars(stored.data(), end, value, 16);
    // Any non-hex character, trailing text, or a value without the check bit makes the stored text
    // count as no answer. For example, "6" is ignored but "01000006" is returned as is.
    if (stored.empty() || error != std::errc() || stop != end || !(value & MB_DONTASKAGAIN)) {
        return std::nullopt;
    }
    return static_cast<int>(value);
}

}  // namespace

bool IsStorableAnswerKey(std::string_view key) {
    // An empty key passes; it only means nothing is stored or read.
    if (key.size() >= 260 || (!key.empty() && (key.front() == ' ' || key.back() == ' '))) {
        return false;
    }
    return std::none_of(key.begin(), key.end(), [](char c) {
        return static_cast<unsigned char>(c) < 0x20 || c == 0x7F || c == '=' || c == '[' || c == ']';
    });
}

int MessageBoxDontAsk(QWidget* owner, std::string_view text, std::string_view caption, UINT style,
                      const MessageBoxOptions* options) {
    // A modal widget is preferred over the active window, so the box stacks above an open dialog.
    if (!owner) {
        owner = QApplication::activeModalWidget() ? QApplication::activeModalWidget()
                                                  : QApplication::activeWindow();
    }
    // This path returns before the answer key is checked, so it never throws and never remembers
    // anything.
    if ((style & MB_ICONHAND) && (style & MB_SYSTEMMODAL)) {
        return plat::Services::GetPrompter().MessageBox(std::string(text), std::string(caption), style);
    }
    if (caption.empty()) {
        caption = "Error";
    }
    MessageBoxOptions local;
    if (options) {
        local = *options;
    }
    // The key is checked on every call, even when MB_DONTASKAGAIN is absent.
    if (!IsStorableAnswerKey(local.answerKey)) {
        throw std::invalid_argument("the answer key \"" + local.answerKey +
                                    "\" holds characters a settings key cannot hold");
    }
    if ((style & MB_DONTASKAGAIN) && !local.answerKey.empty()) {
        // A remembered answer returns before any layout, beep or window.
        if (const std::optional<int> remembered = RememberedAnswer(local.answerKey)) {
            return *remembered;
        }
    }
    // Declared before the dialog so it is destroyed after it, keeping the template's texts alive
    // while the dialog runs.
    const CXDialogTemplate layout(text, caption, style, local);
    if (!(style & MB_NOSOUND)) {
        plat::Services::GetPrompter().Beep(style & MB_ICONMASK);
    }
    MessageBoxDialog dialog(layout, owner);
    return dialog.DoModal();
}

int MessageBoxDontAsk(QWidget* owner, int textId, std::string_view caption, UINT style,
                      const MessageBoxOptions* options) {
    // The loaded string is a temporary that lives until the call returns, which covers the whole
    // modal run.
    return MessageBoxDontAsk(owner, plat::Resources::LoadString(textId), caption, style, options);
}

void SetMessageBoxHelpHandler(std::function<void(int helpId)> handler) {
    HelpHandler() = std::move(handler);
}

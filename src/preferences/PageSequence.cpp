/*
 * Runs a preference page from its PageDefinition table. Load opens the target through PageServices
 * as a PageStore and shows each binding on the ControlSurface, then applies the enable rules.
 * OnNotify routes a control's change to WriteFromControl or the font writers, and each of these
 * reads the control, asks the Auto Pilot question if the binding is guarded, writes the value and
 * then runs FollowUp. The flags m_loading and m_puttingBack are shared by every path: they mute
 * the notifications that the page's own control updates fire. Restore, Save As My Default and
 * Apply To All work on the same store and steps, and PageHooks are called after each stage.
 */
#include "preferences/PageSequence.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/Prompter.h"

namespace prefs {

namespace {

std::string FormatInt(int value) {
    return std::to_string(value);
}

// A font height in tenths of a point as points: "8" or "8.5".
std::string FormatPoints(int tenths) {
    // Shows whole points without a decimal: 80 gives "8", 85 gives "8.5" and -85 gives "-8.5".
    char text[32];
    if (tenths % 10 == 0) {
        std::snprintf(text, sizeof text, "%d", tenths / 10);
    } else {
        std::snprintf(text, sizeof text, "%.1f", tenths / 10.0);
    }
    return text;
}

std::string FormatPlaces(double value, int places) {
    char text[64];
    // The place count is cut to the range 0 to 9, so decimals 12 prints 9 places and -1 prints
    // none, for example "3".
    std::snprintf(text, sizeof text, "%.*f", std::clamp(places, 0, 9), value);
    return text;
}

std::string FormatLevel(double value) {
    char text[64];
    std::snprintf(text, sizeof text, "%0.2f", value);
    return text;
}

bool IsPenField(Field field) {
    return field == Field::PenColor || field == Field::PenStyle || field == Field::PenWidth ||
           field == Field::PenWidthXY;
}

bool IsFontField(Field field) {
    // Relies on the enum order: every field from FontFace onward counts as a font field, so a
    // field added after FontStrikeOut becomes a font field too.
    return field >= Field::FontFace;
}

// The value of a param as a whole number: what combos, radios and check
// boxes show.
int ReadNumber(PageStore& store, const Param& param) {
    switch (param.field) {
        case Field::Int:
            return store.GetInt(param.id);
        case Field::Bool:
            return store.GetBool(param.id) ? 1 : 0;
        case Field::Double:
            // Truncates toward zero: 2.7 reads as 2 and -2.7 as -2.
            return static_cast<int>(store.GetDouble(param.id));
        case Field::PenStyle:
            return store.GetPen(param.id).lopnStyle;
        case Field::PenWidth:
        case Field::PenWidthXY:
            return store.GetPen(param.id).lopnWidth.x;
        case Field::IntBits:
            // Reads 1 only when every bit of the mask is set: with mask 0x6, an int of 0x4 reads
            // as 0 and an int of 0x7 reads as 1.
            return (static_cast<std::uint32_t>(store.GetInt(param.id)) & param.mask) == param.mask ? 1 : 0;
        case Field::FontSize:
            return store.GetFont(param.id).lfHeight;
        case Field::FontBold:
            // Only a weight of exactly 700 counts as bold, so 600 reads as 0.
            return store.GetFont(param.id).lfWeight == 700 ? 1 : 0;
        case Field::FontItalic:
            return store.GetFont(param.id).lfItalic ? 1 : 0;
        case Field::FontUnderline:
            return store.GetFont(param.id).lfUnderline ? 1 : 0;
        case Field::FontStrikeOut:
            return store.GetFont(param.id).lfStrikeOut ? 1 : 0;
        case Field::PenColor:
            return static_cast<int>(store.GetPen(param.id).lopnColor);
        case Field::Color:
            return static_cast<int>(store.GetColor(param.id));
        case Field::FontFace:
            // A face is text, which Show reads through GetFont instead of this path.
            return 0;
    }
    return 0;
}

COLORREF ReadColor(PageStore& store, const Param& param) {
    // A PenColor param reads its pen's colour; every other field reads colour `id`.
    return param.field == Field::PenColor ? store.GetPen(param.id).lopnColor : store.GetColor(param.id);
}

// Writes a whole number into the param; pens and fonts are read, changed in
// the one field and written back whole.
void WriteNumber(PageStore& store, const Param& param, int value) {
    if (IsPenField(param.field)) {
        // The pen is read first so that its other fields keep their stored values.
        LOGPEN pen = store.GetPen(param.id);
        switch (param.field) {
            case Field::PenColor:
                pen.lopnColor = static_cast<COLORREF>(value);
                break;
            case Field::PenStyle:
                pen.lopnStyle = static_cast<UINT>(value);
                break;
            case Field::PenWidth:
                pen.lopnWidth.x = value;
                break;
            default:
                // Reached by PenWidthXY, which sets both widths to the value.
                pen.lopnWidth.x = value;
                pen.lopnWidth.y = value;
                break;
        }
        store.SetPen(param.id, pen);
        return;
    }
    if (IsFontField(param.field)) {
        LOGFONT font = store.GetFont(param.id);
        switch (param.field) {
            case Field::FontSize:
                font.lfHeight = value;
                break;
            case Field::FontBold:
                font.lfWeight = value ? 700 : 400;
                break;
            case Field::FontItalic:
                font.lfItalic = value ? 1 : 0;
                break;
            case Field::FontUnderline:
                font.lfUnderline = value ? 1 : 0;
                break;
            case Field::FontStrikeOut:
                font.lfStrikeOut = value ? 1 : 0;
                break;
            // FontFace is not written here, so the font is written back unchanged; faces are
            // written by WriteFont.
            default:
                break;
        }
        store.SetFont(param.id, font);
        return;
    }
    switch (param.field) {
        case Field::Int:
            store.SetInt(param.id, value);
            break;
        case Field::Bool:
            store.SetBool(param.id, value != 0);
            break;
        case Field::Double:
            store.SetDouble(param.id, value);
            break;
        case Field::Color:
            store.SetColor(param.id, static_cast<COLORREF>(value));
            break;
        case Field::IntBits: {
            auto bits = static_cast<std::uint32_t>(store.GetInt(param.id));
            // Sets or clears only the masked bits: a stored 0x1 with mask 0x6 becomes 0x7 for a
            // nonzero value and stays 0x1 for 0.
            bits = value ? (bits | param.mask) : (bits & ~param.mask);
            store.SetInt(param.id, static_cast<int>(bits));
            break;
        }
        // Pen and font fields never reach this point because they returned above.
        default:
            break;
    }
}

// Copies one param from the source to the target, whole (a pen field
// copies its pen, a font field its font).
void CopyParam(PageStore& source, PageStore& target, const Param& param) {
    switch (param.field) {
        case Field::Int:
        case Field::IntBits:
            // An IntBits param copies the whole int, including the bits outside its mask.
            target.SetInt(param.id, source.GetInt(param.id));
            break;
        case Field::Bool:
            target.SetBool(param.id, source.GetBool(param.id));
            break;
        case Field::Double:
            target.SetDouble(param.id, source.GetDouble(param.id));
            break;
        case Field::Color:
            target.SetColor(param.id, source.GetColor(param.id));
            break;
        default:
            // Any field that is not a pen field reaches the font branch, so font fields copy the
            // whole font.
            if (IsPenField(param.field)) {
                target.SetPen(param.id, source.GetPen(param.id));
            } else {
                target.SetFont(param.id, source.GetFont(param.id));
            }
            break;
    }
}

// The one question before Apply To All changes targets that are auto-traded
// on the page's system.
std::string ApplyToAllQuestion(std::string_view name) {
    return "You can not Apply To All Charts that would\nchange settings for the " + std::string(name) +
           " system you are auto trading.\n\nWould you like to turn Autopilot off?\n";
}

}  // namespace

int LeadingInt(std::string_view text) {
    const std::string copy(text);
    // The copy gives strtol the terminated string it needs. Leading blanks and a sign are taken:
    // "12abc" gives 12, and "" or "abc" gives 0.
    const long value = std::strtol(copy.c_str(), nullptr, 10);
    // Cut to the int range because long may be wider than int.
    return static_cast<int>(std::clamp<long>(value, INT32_MIN, INT32_MAX));
}

// Parses a size in points as tenths: "8.5" gives 85, " -12" gives -120, ".5" gives 5 and "8."
// gives 80.
int LeadingTenths(std::string_view text) {
    std::size_t at = 0;
    while (at < text.size() && (text[at] == ' ' || text[at] == '\t')) {
        ++at;
    }
    int sign = 1;
    if (at < text.size() && (text[at] == '-' || text[at] == '+')) {
        sign = text[at] == '-' ? -1 : 1;
        ++at;
    }
    long whole = 0;
    // Stops taking digits once the whole part is no longer below INT32_MAX / 10, so any later
    // digits are ignored.
    while (at < text.size() && text[at] >= '0' && text[at] <= '9' && whole < INT32_MAX / 10) {
        whole = whole * 10 + (text[at] - '0');
        ++at;
    }
    long tenths = whole * 10;
    // Only the first decimal digit counts, without rounding: "8.59" gives 85.
    if (at + 1 < text.size() && text[at] == '.' && text[at + 1] >= '0' && text[at + 1] <= '9') {
        tenths += text[at + 1] - '0';
    }
    return static_cast<int>(std::clamp<long>(sign * tenths, INT32_MIN, INT32_MAX));
}

double LeadingDouble(std::string_view text) {
    const std::string copy(text);
    // strtod also accepts forms such as "1e3" (1000.0) and "inf" or "nan", which the Positive role
    // then rejects as not finite. "" gives 0.0.
    return std::strtod(copy.c_str(), nullptr);
}

PageSequence::PageSequence(const PageDefinition& definition, ControlSurface& surface, PageServices& services,
                           PageHooks* hooks)
    : m_definition(definition),
      m_surface(surface),
      m_services(services),
      m_hooks(hooks ? hooks : definition.hooks) {}

// Each call opens a fresh store that the caller owns. The result is null when there is no target
// or when the services can no longer open it.
std::unique_ptr<PageStore> PageSequence::OpenTarget() {
    if (!m_target) {
        return nullptr;
    }
    return m_services.Open(m_definition.target, *m_target);
}

// A linear search in which the first binding with the control wins, so a later duplicate of the
// control never receives a notification.
const Binding* PageSequence::BindingOf(int control) const {
    for (const Binding& binding : m_definition.bindings) {
        if (binding.control == control) {
            return &binding;
        }
    }
    return nullptr;
}

void PageSequence::Load(std::optional<PageTarget> target) {
    // Raised so that every notification fired by the Show calls below is ignored in OnNotify
    // instead of being written back.
    m_loading = true;
    m_target = target;
    std::unique_ptr<PageStore> store = OpenTarget();
    if (!store) {
        // A target that has gone is no target: the page ignores its controls.
        m_target.reset();
        m_loading = false;
        return;
    }
    // Runs in table order, so a Spin bound before its edit is placed before the edit's text is
    // set.
    for (const Binding& binding : m_definition.bindings) {
        Show(*store, binding);
    }
    ApplyEnableRules(*store);
    if (m_hooks) {
        m_hooks->AfterLoad(*this, *store);
    }
    m_loading = false;
}

// Reads the current target again; if the target has gone, Load clears it.
void PageSequence::Reload() {
    Load(m_target);
}

void PageSequence::Show(PageStore& store, const Binding& binding) {
    const int id = binding.control;
    switch (binding.role) {
        case Role::Check:
            m_surface.SetCheck(id, ReadNumber(store, binding.param) != 0);
            break;
        case Role::Radio:
            // Ticks only the radio whose value matches, so the other radios of a group are
            // unticked on the same pass.
            m_surface.SetCheck(id, ReadNumber(store, binding.param) == binding.value);
            break;
        case Role::Period:
        case Role::Number:
            m_surface.SetText(id, FormatInt(ReadNumber(store, binding.param)));
            break;
        case Role::Level:
            m_surface.SetText(
                id, FormatLevel(binding.param.field == Field::Double ? store.GetDouble(binding.param.id)
                                                                     : ReadNumber(store, binding.param)));
            break;
        case Role::List:
            // The item index is the stored value minus the first item's value: a stored 5 with
            // value 3 selects item 2.
            m_surface.SetCurSel(id, ReadNumber(store, binding.param) - binding.value);
            break;
        case Role::Kind:
            m_surface.SetCurSel(id, ReadNumber(store, binding.param) != 0 ? 1 : 0);
            break;
        case Role::Color:
            m_surface.SelectColor(id, ReadColor(store, binding.param));
            break;
        case Role::Style:
            m_surface.SelectLineStyle(id, ReadNumber(store, binding.param));
            break;
        case Role::Width:
            m_surface.SelectLineWidth(id, ReadNumber(store, binding.param));
            break;
        case Role::FontFace:
            m_surface.SelectText(id, store.GetFont(binding.param.id).lfFaceName);
            break;
        case Role::FontSize:
            m_surface.SetText(id, FormatPoints(store.GetFont(binding.param.id).lfHeight));
            break;
        case Role::Positive:
            m_surface.SetText(
                id, FormatPlaces(binding.param.field == Field::Double ? store.GetDouble(binding.param.id)
                                                                      : ReadNumber(store, binding.param),
                                 binding.decimals));
            break;
        case Role::Spin:
            m_surface.SetSpinPos(id, ReadNumber(store, binding.param));
            break;
    }
}

// A control is enabled when the watched value is set XOR whenClear: a clear bool with whenClear
// enables its controls. A control listed in several rules keeps the state of the last rule.
void PageSequence::ApplyEnableRules(PageStore& store) {
    for (const EnableRule& rule : m_definition.enableRules) {
        const bool on = (ReadNumber(store, rule.param) != 0) != rule.whenClear;
        for (const int control : rule.controls) {
            m_surface.Enable(control, on);
        }
    }
}

void PageSequence::OnNotify(int id, plat::Notify code) {
    // Drops the notifications caused by the page's own loading or put-back, and every notification
    // while no target is loaded.
    if (m_loading || m_puttingBack || !m_target) {
        return;
    }
    const Binding* binding = BindingOf(id);
    if (!binding) {
        // Controls that no binding covers belong to the hooks.
        if (m_hooks) {
            m_hooks->OnNotify(*this, id, code);
        }
        return;
    }
    const bool edit = binding->role == Role::Period || binding->role == Role::Number ||
                      binding->role == Role::Level || binding->role == Role::Positive;
    const bool button = binding->role == Role::Check || binding->role == Role::Radio;
    // Edits write on EditChange, check boxes and radios on Clicked, and every other role on
    // SelChange.
    const plat::Notify expected =
        edit ? plat::Notify::EditChange : (button ? plat::Notify::Clicked : plat::Notify::SelChange);
    // A font size box also writes while it is typed into, through ComboEditChange.
    const bool typedSize = binding->role == Role::FontSize && code == plat::Notify::ComboEditChange;
    // A Spin never writes; the edit beside it, bound separately, carries the value.
    if ((code != expected && !typedSize) || binding->role == Role::Spin) {
        return;
    }
    if (binding->role == Role::FontSize) {
        WriteFontSize(*binding, typedSize);
        return;
    }
    WriteFromControl(*binding);
}

void PageSequence::OnScroll(int id, int scrollCode) {
    // Scroll messages go only to the hooks, since no role in the table handles them.
    if (m_loading || m_puttingBack || !m_target || !m_hooks) {
        return;
    }
    m_hooks->OnScroll(*this, id, scrollCode);
}

// The text set here notifies at once, and the raised flag makes OnNotify drop that notification.
// The previous value is restored so that a call inside another put-back keeps the outer flag
// raised.
void PageSequence::SetTextSilently(int id, std::string_view text) {
    const bool was = m_puttingBack;
    m_puttingBack = true;
    m_surface.SetText(id, text);
    m_puttingBack = was;
}

// With a page system of 3, a strategy whose system is 5 but whose condition is on with condition
// system 3 uses it. A condition system only counts while the condition is on.
bool PageSequence::UsesSystem(const PageStore& store) const {
    const std::optional<StrategySystems> strategy = store.Strategy();
    if (!strategy) {
        return false;
    }
    const AutoPilotUse& use = m_definition.autoPilot;
    if (use.system >= 0 && (strategy->system == use.system ||
                            (strategy->useCondition && strategy->conditionSystem == use.system))) {
        return true;
    }
    // The trailing kind can match only when the page's trailingKind is above 0.
    return use.trailingKind > 0 && strategy->trailingKind == use.trailingKind;
}

// Returns true to go ahead when there is no question, when the target is not auto-traded or when
// its strategy does not use the page's system. Yes switches auto trading off and goes ahead; any
// other answer returns false and writes nothing.
bool PageSequence::AskAutoPilot(PageStore& store, std::string_view text) {
    if (text.empty() || !store.IsAutoTraded() || !UsesSystem(store)) {
        return true;
    }
    const int answer =
        m_services.Prompter().MessageBox(std::string(text), std::string(kAutoTradeErrorCaption), MB_YESNO);
    if (answer != IDYES) {
        return false;
    }
    store.SwitchAutoTradingOff();
    return true;
}

bool PageSequence::WriteFromControl(const Binding& binding) {
    std::unique_ptr<PageStore> store = OpenTarget();
    if (!store) {
        return false;
    }
    const int id = binding.control;
    // The value the control asks for, before any question.
    int number = 0;
    double level = 0.0;
    switch (binding.role) {
        case Role::Check:
            number = m_surface.GetCheck(id) ? 1 : 0;
            break;
        case Role::Radio:
            // Only the button that ends up ticked writes; the notification of a button left
            // unticked is ignored.
            if (!m_surface.GetCheck(id)) {
                return false;
            }
            number = binding.value;
            break;
        case Role::Period: {
            // "0" becomes "1" and "20000" becomes "10000". The SetText below notifies again while
            // m_puttingBack is clear, so that second run writes the corrected value.
            number = LeadingInt(m_surface.GetText(id));
            const int corrected = std::clamp(number, 1, kMaxPeriod);
            if (corrected != number) {
                // The corrected text notifies at once and that run writes it;
                // the beep follows the write.
                m_surface.SetText(id, FormatInt(corrected));
                m_services.Prompter().Beep(MB_ICONINFORMATION);
                return false;
            }
            break;
        }
        case Role::Number:
            // No range rule applies: "abc" writes 0.
            number = LeadingInt(m_surface.GetText(id));
            break;
        case Role::Level:
            level = LeadingDouble(m_surface.GetText(id));
            break;
        case Role::Positive:
            level = LeadingDouble(m_surface.GetText(id));
            // NaN fails the test "above 0" and infinity fails isfinite, so both are replaced by
            // "1".
            if (!(level > 0.0) || !std::isfinite(level)) {
                // As the period rule: the corrected text writes itself.
                m_surface.SetText(id, "1");
                m_services.Prompter().Beep(MB_ICONINFORMATION);
                return false;
            }
            break;
        case Role::List:
        case Role::Kind:
            // -1 means nothing is selected, and nothing is written.
            number = m_surface.GetCurSel(id);
            if (number < 0) {
                return false;
            }
            if (binding.role == Role::List) {
                number += binding.value;
            }
            break;
        case Role::Color:
            number = static_cast<int>(m_surface.GetColor(id));
            break;
        case Role::Style:
            number = m_surface.GetLineStyle(id);
            break;
        case Role::Width:
            number = m_surface.GetLineWidth(id);
            break;
        case Role::FontFace:
        case Role::FontSize:
            // Font roles leave here before the question; WriteFont asks it against the same
            // binding.
            return WriteFont(*store, binding, m_surface.GetSelectedText(id));
        case Role::Spin:
            return false;
    }
    if (!AskAutoPilot(*store, binding.guard)) {
        // Refused: the control shows the stored value again; nothing is written.
        m_puttingBack = true;
        Show(*store, binding);
        m_puttingBack = false;
        m_surface.Repaint();
        return false;
    }
    const bool decimal = binding.role == Role::Level || binding.role == Role::Positive;
    // A Level or Positive bound to a Double param stores the decimal; bound to any other field it
    // is truncated, so 2.75 writes 2.
    if (decimal && binding.param.field == Field::Double) {
        store->SetDouble(binding.param.id, level);
    } else if (decimal) {
        WriteNumber(*store, binding.param, static_cast<int>(level));
    } else {
        WriteNumber(*store, binding.param, number);
    }
    for (const EnableRule& rule : m_definition.enableRules) {
        // Rules are matched on field and id only, not on the mask, so any IntBits write to the
        // same int refreshes them.
        if (rule.param.field == binding.param.field && rule.param.id == binding.param.id) {
            ApplyEnableRules(*store);
            break;
        }
    }
    // The steps run before the hook, so AfterWrite sees the recalculated and redrawn target.
    FollowUp(*store, binding.steps, binding.recalcType, binding.lists);
    if (m_hooks) {
        m_hooks->AfterWrite(*this, *store, binding);
    }
    return true;
}

void PageSequence::WriteFontSize(const Binding& binding, bool typed) {
    std::unique_ptr<PageStore> store = OpenTarget();
    if (!store) {
        return;
    }
    // Typing reads the edit text; a choice reads the selected entry's text.
    WriteFont(*store, binding,
              typed ? m_surface.GetText(binding.control) : m_surface.GetSelectedText(binding.control), typed);
}

bool PageSequence::WriteFont(PageStore& store, const Binding& binding, const std::string& text, bool typed) {
    // A choice needs a chosen entry; typing writes whatever the box holds.
    if (text.empty() && !typed) {
        return false;
    }
    if (!AskAutoPilot(store, binding.guard)) {
        m_puttingBack = true;
        Show(store, binding);
        m_puttingBack = false;
        m_surface.Repaint();
        return false;
    }
    LOGFONT font = store.GetFont(binding.param.id);
    if (binding.role == Role::FontFace) {
        // At most 31 bytes and the terminator, cut at a character boundary.
        std::size_t length = std::min(text.size(), sizeof font.lfFaceName - 1);
        // Steps back over UTF-8 continuation bytes (10xxxxxx), so a character cut by the limit is
        // dropped whole instead of being split.
        while (length > 0 && length < text.size() &&
               (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80) {
            --length;
        }
        // Zero-filled first so that no bytes of a longer previous name remain after the shorter
        // copy.
        std::fill(std::begin(font.lfFaceName), std::end(font.lfFaceName), '\0');
        std::copy_n(text.data(), length, font.lfFaceName);
    } else {
        // A typed "10.5" stores 105; typed text that is empty stores 0.
        font.lfHeight = LeadingTenths(text);
    }
    store.SetFont(binding.param.id, font);
    // Passing recalcType 0 means a font write always recalculates the target itself.
    FollowUp(store, binding.steps, 0, binding.lists);
    if (m_hooks) {
        m_hooks->AfterWrite(*this, store, binding);
    }
    return true;
}

void PageSequence::FollowUp(PageStore& store, Steps steps, int recalcType,
                            std::span<const ChartLayer> lists) {
    // A recalcType that differs from the target's type recalculates the line with the same key but
    // that type (for example type 97 on a target of type 31) instead of the target. If that line
    // cannot be opened, nothing is recalculated.
    if ((steps & kRecalc) && recalcType != 0 && m_target && recalcType != m_target->type) {
        PageTarget part = *m_target;
        part.type = recalcType;
        if (std::unique_ptr<PageStore> line = m_services.Open(m_definition.target, part)) {
            line->Recalc();
        }
    } else if (steps & kRecalc) {
        store.Recalc();
    }
    if (steps & kList) {
        // A binding's own lists replace the page's lists; they are not added to them.
        store.InvalidateLists(lists.empty() ? m_definition.lists : lists);
    }
    // Without a document, the recalculation and list marks still happen, but the redraw and the
    // results step are skipped.
    if (!m_services.HasDocument()) {
        return;
    }
    if (steps & kRedraw) {
        m_services.Redraw(store.ChartId());
    }
    if (steps & kResults) {
        ResultsStep(store);
    }
}

// Acts only for a target on the page's system. PostRefreshAutoPilot receives true when the target
// is no longer auto-traded.
void PageSequence::ResultsStep(PageStore& store) {
    if (!UsesSystem(store)) {
        return;
    }
    store.InvalidateResults();
    m_services.PostRefreshAutoPilot(!store.IsAutoTraded());
}

void PageSequence::SaveAsMyDefault() {
    if (m_loading || !m_services.HasDocument()) {
        return;
    }
    if (std::unique_ptr<PageStore> store = OpenTarget()) {
        // A hook that returns true has saved the defaults itself, so the store's own save is
        // skipped. AfterSaveDefaults then runs in both cases.
        if (!m_hooks || !m_hooks->SaveDefaults(*this, *store)) {
            store->SaveDefaults();
        }
        if (m_hooks) {
            m_hooks->AfterSaveDefaults(*this);
        }
    }
}

void PageSequence::RestoreMyDefault() {
    Restore(false);
}

void PageSequence::RestoreFactoryDefault() {
    Restore(true);
}

void PageSequence::Restore(bool factory) {
    if (m_loading || !m_services.HasDocument()) {
        return;
    }
    std::unique_ptr<PageStore> store = OpenTarget();
    if (!store) {
        return;
    }
    // Yes switches auto trading off before the restore; No stops the restore before anything
    // changes.
    if (!AskAutoPilot(*store, factory ? m_definition.restoreFactoryText : m_definition.restoreUserText)) {
        return;
    }
    if (factory) {
        store->RestoreFactoryDefaults();
    } else {
        store->RestoreUserDefaults();
    }
    // resultsLast decides whether the results step runs before the reload and redraw or after
    // them.
    if (!m_definition.resultsLast) {
        ResultsStep(*store);
    }
    // Reload opens a store of its own and shows the restored values; the store held here is still
    // used for the lists and redraw that follow.
    Reload();
    store->InvalidateLists(m_definition.lists);
    m_services.Redraw(store->ChartId());
    if (m_definition.resultsLast) {
        ResultsStep(*store);
    }
    if (m_hooks) {
        m_hooks->AfterRestore(*this, factory);
    }
}

void PageSequence::ApplyToAllCharts() {
    if (m_loading || !m_services.HasDocument()) {
        return;
    }
    std::unique_ptr<PageStore> source = OpenTarget();
    if (!source) {
        return;
    }
    std::vector<std::unique_ptr<PageStore>> targets;
    bool anyTraded = false;
    // source is non-null only when m_target is set, so the dereference here always has a target.
    for (const PageTarget& key : m_services.OtherTargets(m_definition.target, *m_target)) {
        if (std::unique_ptr<PageStore> target = m_services.Open(m_definition.target, key)) {
            anyTraded = anyTraded || (target->IsAutoTraded() && UsesSystem(*target));
            targets.push_back(std::move(target));
        }
    }
    // One question for every target traded on the page's system: Yes
    // switches them off and changes them, No leaves them as they are.
    bool changeTraded = true;
    // Every target is opened before any is changed, so a single question covers all the traded
    // targets.
    if (anyTraded) {
        changeTraded =
            m_services.Prompter().MessageBox(ApplyToAllQuestion(m_definition.name),
                                             std::string(kAutoTradeErrorCaption), MB_YESNO) == IDYES;
    }
    for (std::unique_ptr<PageStore>& target : targets) {
        if (target->IsAutoTraded() && UsesSystem(*target)) {
            // After a No, traded targets are skipped whole, while targets that are not traded are
            // still changed.
            if (!changeTraded) {
                continue;
            }
            target->SwitchAutoTradingOff();
        }
        for (const Param& param : m_definition.copyList) {
            CopyParam(*source, *target, param);
        }
        // Each changed target recalculates, marks its lists and takes the results step, whatever
        // steps its bindings name.
        target->Recalc();
        target->InvalidateLists(m_definition.lists);
        ResultsStep(*target);
    }
    // When all charts are shown, every chart's lists are marked and redrawn; otherwise only the
    // source chart is redrawn.
    if (m_services.ShowsAllCharts()) {
        for (const std::uint32_t chartId : m_services.ChartIds()) {
            m_services.InvalidateLists(chartId, m_definition.lists);
            m_services.Redraw(chartId);
        }
    } else {
        m_services.Redraw(source->ChartId());
    }
    if (m_hooks) {
        m_hooks->AfterApplyToAll(*this);
    }
}

}  // namespace prefs

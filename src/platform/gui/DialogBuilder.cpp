/*
 * Builds a dialog template's controls on a surface widget and wires them to report notifications.
 * Build makes one Qt widget per template item, places it from dialog units, fills its entries and
 * text, applies its hidden, disabled and tab-stop styles, and records it in a DialogControls table
 * with a radio group number. Once every control exists, it widens check-box and radio labels that
 * do not fit, links static mnemonics, and turns each control's Qt signals or filtered events into
 * Notifications. Every report passes through one shared Reporter, which the table's destructor
 * marks dead so that signals arriving later are dropped.
 */
#include "platform/gui/DialogBuilder.h"

#include <QAbstractButton>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QCoreApplication>
#include <QEvent>
#include <QFocusEvent>
#include <QGroupBox>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTreeWidget>
#include <QValidator>
#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>

#include "platform/gui/ComboBoxControl.h"
#include "platform/gui/CustomControls.h"
#include "platform/gui/DateTimePickerControl.h"
#include "platform/gui/ListBoxControl.h"
#include "platform/gui/Resources.h"
#include "platform/gui/SliderControl.h"
#include "platform/gui/TabControl.h"
#include "platform/gui/UpDownControl.h"
#include "platform/gui/WindowText.h"

namespace plat {

// Carries reports to the sink while the controls' table lives.
struct DialogControls::Reporter {
    // The function Build was given; a report reaches it only while alive is set and the sink is
    // non-empty.
    DialogBuilder::Sink sink;
    // Cleared by ~DialogControls. The report closures hold the Reporter by shared pointer, so they
    // can outlive the table and must check this first.
    bool alive = true;
};

namespace {

using Report = std::function<void(Notification&)>;

// What a click does to a button's state, by its Windows style; the program
// sets the state of the others.
enum class ButtonRule { Push, Check, AutoCheck, ThreeState, AutoThreeState, Radio, AutoRadio };

// A Qt button whose click advances its state by a ButtonRule rather than by Qt's default, so a
// non-auto check box or radio button keeps its state on click and only the program changes it.
template <typename QtButton>
class DialogButton final : public QtButton {
public:
    DialogButton(ButtonRule rule, QWidget* parent) : QtButton(parent), m_rule(rule) {
        // Every rule except Push is checkable, so the program can set the state of non-auto kinds
        // with setChecked.
        this->setCheckable(rule != ButtonRule::Push);
        // Radio groups follow the template's group marks, not Qt parents.
        this->setAutoExclusive(false);
        // Only a check box can show a third state; ThreeState and AutoThreeState turn it on.
        if constexpr (std::is_base_of_v<QCheckBox, QtButton>) {
            this->setTristate(rule == ButtonRule::ThreeState || rule == ButtonRule::AutoThreeState);
        }
    }

protected:
    // Qt calls this when a click toggles the button. Check, ThreeState and Radio leave the state
    // alone, as does Push.
    void nextCheckState() override {
        switch (m_rule) {
            case ButtonRule::AutoCheck:
                this->setChecked(!this->isChecked());
                break;
            case ButtonRule::AutoThreeState:
                // Windows' order: unchecked, checked, indeterminate.
                if constexpr (std::is_base_of_v<QCheckBox, QtButton>) {
                    const Qt::CheckState state = this->checkState();
                    this->setCheckState(state == Qt::Unchecked ? Qt::Checked
                                        : state == Qt::Checked ? Qt::PartiallyChecked
                                                               : Qt::Unchecked);
                } else {
                    // A push-like three-state button is a QPushButton, which has only two states,
                    // so it just toggles.
                    this->setChecked(!this->isChecked());
                }
                break;
            case ButtonRule::AutoRadio:
                // An auto radio only checks itself, and a second click leaves it checked;
                // unchecking its group mates happens in the clicked handler Build connects.
                this->setChecked(true);
                break;
            case ButtonRule::Push:
            case ButtonRule::Check:
            case ButtonRule::ThreeState:
            case ButtonRule::Radio:
                break;
        }
    }

private:
    const ButtonRule m_rule;
};

// Typing rules of Windows edits: digits only, upper case.
class EditFilter final : public QValidator {
public:
    EditFilter(bool digitsOnly, bool uppercase, QObject* parent)
        : QValidator(parent), m_digitsOnly(digitsOnly), m_uppercase(uppercase) {}

    // The input is upper-cased in place, so the edit shows the changed text. With digitsOnly, one
    // non-digit makes the whole input Invalid, so pasting "12a" is refused entirely. Any character
    // that QChar::isDigit accepts passes, and empty input is Acceptable.
    State validate(QString& input, int& /*position*/) const override {
        if (m_uppercase) {
            input = input.toUpper();
        }
        if (m_digitsOnly && std::any_of(input.begin(), input.end(), [](QChar c) { return !c.isDigit(); })) {
            return Invalid;
        }
        return Acceptable;
    }

private:
    const bool m_digitsOnly;
    const bool m_uppercase;
};

// Focus changes of edits, combo boxes and list boxes, and mouse clicks on
// the rows of list views and trees.
class ControlEvents final : public QObject {
public:
    // Parented to the surface, so it is destroyed with the controls it watches.
    explicit ControlEvents(QObject* parent) : QObject(parent) {}

    // Holds one report per control; watching the same control again replaces its report.
    void WatchFocus(QWidget& control, Report report) {
        control.installEventFilter(this);
        m_focus[&control] = std::move(report);
    }

    void WatchClicks(QAbstractItemView& view, Report report) {
        // Mouse events go to a view's viewport, not the view, so the filter sits on the viewport
        // and the map is keyed by it.
        view.viewport()->installEventFilter(this);
        m_views[view.viewport()] = View{&view, std::move(report), false};
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        const QEvent::Type type = event->type();
        // Focus events are only observed: the filter falls through to the base, so the control
        // still gets them.
        if (type == QEvent::FocusIn || type == QEvent::FocusOut) {
            // A popup (a combo's list, a menu) takes no focus on Windows.
            const auto found = m_focus.find(watched);
            if (found != m_focus.end() &&
                static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason) {
                Notification notification;
                notification.code = type == QEvent::FocusIn ? Notify::SetFocus : Notify::KillFocus;
                found->second(notification);
                // Only a single-line edit adds EditFinished after KillFocus; a plain-text edit
                // reports KillFocus alone.
                if (type == QEvent::FocusOut && qobject_cast<QLineEdit*>(watched)) {
                    // Leaving a single-line edit finishes its entry.
                    Notification finished;
                    finished.code = Notify::EditFinished;
                    found->second(finished);
                }
            }
        } else if ((type == QEvent::MouseButtonRelease || type == QEvent::MouseButtonDblClick) &&
                   !m_forwarding && m_views.count(watched)) {
            // The view acts on the button first (a click off the rows deselects
            // them), and then the click is reported, as a list view does.
            const QPointer<QObject> viewport(watched);
            // The event is sent again with m_forwarding set, so this filter's condition fails and
            // the viewport handles it. Returning true afterwards keeps it from being delivered a
            // second time.
            m_forwarding = true;
            QCoreApplication::sendEvent(watched, event);
            m_forwarding = false;
            // The QPointer notices a viewport destroyed while it handled the click, for instance
            // by a handler, and then the report is skipped.
            if (viewport) {
                OnMouse(m_views.at(watched), *static_cast<QMouseEvent*>(event));
            }
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    // One watched view: the view itself, its report, and whether the next release follows a double
    // click.
    struct View {
        QAbstractItemView* view;
        Report report;
        bool afterDoubleClick;  // the release that ends a double click is no click of its own
    };

    // Qt delivers a left double click as press, release, double click, release. The first release
    // reports Click, the double-click event reports DoubleClick and sets afterDoubleClick, and the
    // last release is swallowed. A double click therefore reports Click and then DoubleClick. A
    // right double click sets no flag, so its final release reports RightClick. The middle button
    // reports nothing.
    static void OnMouse(View& view, const QMouseEvent& mouse) {
        std::optional<Notify> code;
        if (mouse.type() == QEvent::MouseButtonDblClick) {
            if (mouse.button() == Qt::LeftButton) {
                code = Notify::DoubleClick;
                view.afterDoubleClick = true;
            }
        } else if (std::exchange(view.afterDoubleClick, false)) {
            return;
        } else if (mouse.button() == Qt::LeftButton) {
            code = Notify::Click;
        } else if (mouse.button() == Qt::RightButton) {
            code = Notify::RightClick;
        }
        if (!code) {
            return;
        }
        // The position is in viewport coordinates.
        const QPoint inViewport = mouse.position().toPoint();
        const QModelIndex index = view.view->indexAt(inViewport);
        const QPoint inControl = view.view->viewport()->mapTo(view.view, inViewport);
        Notification notification;
        notification.code = *code;
        // Off the rows, item and subItem are -1 and the notification is still sent.
        notification.item = index.isValid() ? index.row() : -1;
        notification.subItem = index.isValid() ? index.column() : -1;
        // Reported in the view's own coordinates, which include its frame and header: with the
        // viewport at (1,21) inside the view, a click at (10,5) reports (11,26).
        notification.point = POINT{inControl.x(), inControl.y()};
        view.report(notification);
    }

    std::map<QObject*, Report> m_focus;
    std::map<QObject*, View> m_views;
    bool m_forwarding = false;
};

// Right wins over Center; with neither, the text is left-aligned.
Qt::Alignment TextAlignment(Styles styles) {
    return (styles & Style::Right)    ? Qt::AlignRight
           : (styles & Style::Center) ? Qt::AlignHCenter
                                      : Qt::AlignLeft;
}

template <typename QtButton>
QAbstractButton* MakeButton(ButtonRule rule, QWidget& surface) {
    return new DialogButton<QtButton>(rule, &surface);
}

// PushLike gives a QPushButton that still follows the check or radio rule. Because it is no
// QCheckBox or QRadioButton, FitButtonLabels skips it.
QAbstractButton* MakeCheckOrRadio(ButtonRule rule, Styles styles, bool radio, QWidget& surface) {
    if (styles & Style::PushLike) {
        return MakeButton<QPushButton>(rule, surface);
    }
    return radio ? MakeButton<QRadioButton>(rule, surface) : MakeButton<QCheckBox>(rule, surface);
}

QWidget* MakeEdit(const DialogItem& item, QWidget& surface) {
    // A multi-line edit ignores Password, Number, Uppercase and alignment. Tab moves the focus
    // instead of inserting a tab character.
    if (item.styles & Style::MultiLine) {
        auto* edit = new QPlainTextEdit(&surface);
        edit->setReadOnly((item.styles & Style::ReadOnly) != 0);
        edit->setVerticalScrollBarPolicy((item.styles & Style::VScroll) ? Qt::ScrollBarAsNeeded
                                                                        : Qt::ScrollBarAlwaysOff);
        edit->setTabChangesFocus(true);
        return edit;
    }
    auto* edit = new QLineEdit(&surface);
    edit->setReadOnly((item.styles & Style::ReadOnly) != 0);
    edit->setAlignment(TextAlignment(item.styles) | Qt::AlignVCenter);
    if (item.styles & Style::Password) {
        edit->setEchoMode(QLineEdit::Password);
    }
    // A validator is made only when Number or Uppercase is set; it is parented to the edit, so it
    // goes with the edit.
    if (item.styles & (Style::Number | Style::Uppercase)) {
        edit->setValidator(
            new EditFilter((item.styles & Style::Number) != 0, (item.styles & Style::Uppercase) != 0, edit));
    }
    return edit;
}

QWidget* MakeListView(const DialogItem& item, QWidget& surface) {
    // List and tree views are both QTreeWidgets; only a tree draws root decorations.
    auto* list = new QTreeWidget(&surface);
    list->setRootIsDecorated(item.kind.kind == Control::TreeView);
    list->setUniformRowHeights(true);
    // Gives the widget a single header column with empty text.
    list->setHeaderLabel(QString());
    if (item.kind.kind == Control::TreeView) {
        // A tree keeps the default selection mode and shows no header.
        list->setHeaderHidden(true);
        return list;
    }
    list->setAllColumnsShowFocus(true);
    list->setSelectionMode((item.styles & Style::SingleSel) ? QAbstractItemView::SingleSelection
                                                            : QAbstractItemView::ExtendedSelection);
    list->setHeaderHidden((item.styles & Style::NoHeader) != 0);
    if (item.styles & Style::Sorted) {
        // Kept in order of the first column's text, with no sort control in the header.
        list->setSortingEnabled(true);
        list->sortByColumn(0, Qt::AscendingOrder);
        list->header()->setSortIndicatorShown(false);
        list->header()->setSectionsClickable(false);
    }
    return list;
}

QWidget* MakeFrame(const DialogItem& item, QWidget& surface) {
    auto* frame = new QFrame(&surface);
    const bool sunken = (item.styles & Style::Sunken) != 0;
    // item.rect is in dialog units. Height is tested first, so a 2-by-2 frame becomes a horizontal
    // rule.
    if (item.rect.cy <= 2) {
        frame->setFrameStyle(QFrame::HLine | QFrame::Sunken);
    } else if (item.rect.cx <= 2) {
        frame->setFrameStyle(QFrame::VLine | QFrame::Sunken);
    } else {
        // Sunken only chooses Panel over Box; every frame gets the sunken shadow.
        frame->setFrameStyle((sunken ? QFrame::Panel : QFrame::Box) | QFrame::Sunken);
    }
    return frame;
}

QLabel* MakePicture(const QPixmap& picture, const DialogItem& item, const char* what, QWidget& surface) {
    // A resource that is missing or failed to load makes the build throw, naming the control and
    // the resource number, instead of showing an empty label.
    if (picture.isNull()) {
        throw std::invalid_argument("control " + std::to_string(item.id) + ": no " + what + " resource " +
                                    std::to_string(item.kind.image));
    }
    auto* label = new QLabel(&surface);
    label->setPixmap(picture);
    return label;
}

// Each control is created as a child of the surface, so it is destroyed with the surface. A Custom
// kind comes from CustomControls::Make, which answers a reference.
QWidget* MakeControl(const DialogItem& item, QWidget& surface) {
    const Styles styles = item.styles;
    switch (item.kind.kind) {
        case Control::Static: {
            auto* label = new QLabel(&surface);
            label->setTextFormat(Qt::PlainText);
            label->setWordWrap(!(styles & Style::NoWrap));
            label->setAlignment(TextAlignment(styles) | Qt::AlignTop);
            if (styles & Style::Sunken) {
                label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
            }
            return label;
        }
        case Control::GroupBox:
            return new QGroupBox(&surface);
        case Control::PushButton:
            return MakeButton<QPushButton>(ButtonRule::Push, surface);
        case Control::DefPushButton: {
            auto* button = new DialogButton<QPushButton>(ButtonRule::Push, &surface);
            button->setDefault(true);
            return button;
        }
        case Control::CheckBox:
            return MakeCheckOrRadio(ButtonRule::Check, styles, false, surface);
        case Control::AutoCheckBox:
            return MakeCheckOrRadio(ButtonRule::AutoCheck, styles, false, surface);
        case Control::ThreeState:
            return MakeCheckOrRadio(ButtonRule::ThreeState, styles, false, surface);
        case Control::AutoThreeState:
            return MakeCheckOrRadio(ButtonRule::AutoThreeState, styles, false, surface);
        case Control::RadioButton:
            return MakeCheckOrRadio(ButtonRule::Radio, styles, true, surface);
        case Control::AutoRadioButton:
            return MakeCheckOrRadio(ButtonRule::AutoRadio, styles, true, surface);
        case Control::Edit:
            return MakeEdit(item, surface);
        case Control::ComboBox:
            return new ComboBoxControl((styles & Style::Sorted) != 0, (styles & Style::DropDown) != 0,
                                       &surface);
        case Control::ListBox:
            return new ListBoxControl((styles & Style::Sorted) != 0, &surface);
        case Control::ListView:
        case Control::TreeView:
            return MakeListView(item, surface);
        case Control::UpDown:
            return new UpDownControl(styles, &surface);
        case Control::Slider: {
            auto* slider =
                new SliderControl((styles & Style::Vertical) ? Qt::Vertical : Qt::Horizontal, &surface);
            // A slider starts at 0 to 100, whatever the template says.
            slider->setRange(0, 100);  // Windows' default range
            if (styles & Style::AutoTicks) {
                slider->setTickPosition(QSlider::TicksBelow);
                // One tick per step, so the 0 to 100 range shows 101 marks.
                slider->setTickInterval(1);
            }
            return slider;
        }
        case Control::Progress: {
            auto* progress = new QProgressBar(&surface);
            // The bar shows no percentage text.
            progress->setTextVisible(false);
            return progress;
        }
        case Control::DateTimePicker:
            return new DateTimePickerControl((styles & Style::TimeFormat) != 0, &surface);
        case Control::MonthCalendar: {
            auto* calendar = new QCalendarWidget(&surface);
            calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
            return calendar;
        }
        case Control::Bitmap:
            return MakePicture(Resources::LoadBitmap(item.kind.image), item, "bitmap", surface);
        case Control::Icon: {
            const QIcon icon = Resources::LoadIcon(item.kind.image);
            // The icon is drawn at 32 by 32 pixels. A null icon becomes a null pixmap, so
            // MakePicture throws.
            return MakePicture(icon.isNull() ? QPixmap() : icon.pixmap(32, 32), item, "icon", surface);
        }
        case Control::Frame:
            return MakeFrame(item, surface);
        case Control::Tab:
            return new TabControl(&surface);
        case Control::Custom:
            return &CustomControls::Make(item.kind.customName, item, surface);
    }
    // Reached only with a Control value that no case covers.
    throw std::invalid_argument("control " + std::to_string(item.id) + ": unknown kind");
}

// The template's height applies only to kinds not named here. A ComboBoxControl is tested first
// and takes its FieldHeight. A Tab control or other QComboBox takes its size hint's height. A
// picture takes its pixmap's size; the static_cast holds because MakePicture makes QLabels.
void Place(QWidget& control, const DialogItem& item, DialogBaseUnits units) {
    QRect place = DialogRectToPixels(item.rect, units);
    const Control kind = item.kind.kind;
    if (const auto* combo = dynamic_cast<const ComboBoxControl*>(&control)) {
        place.setHeight(combo->FieldHeight());
    } else if (kind == Control::Tab || qobject_cast<QComboBox*>(&control)) {
        place.setHeight(control.sizeHint().height());
    } else if (kind == Control::Bitmap || kind == Control::Icon) {
        place.setSize(static_cast<QLabel&>(control).pixmap().deviceIndependentSize().toSize());
    }
    control.setGeometry(place);
}

// Runs before Build wires any reports, so the entries and text set here send no notifications.
void Fill(QWidget& control, const DialogItem& item) {
    const std::vector<std::string_view> entries = ItemTexts(item);
    if (auto* combo = dynamic_cast<ComboBoxControl*>(&control)) {
        std::vector<ComboBoxControl::Entry> texts;
        texts.reserve(entries.size());
        for (std::string_view entry : entries) {
            texts.push_back({entry});
        }
        combo->AddEntries(texts);
    } else if (auto* list = dynamic_cast<ListBoxControl*>(&control)) {
        for (std::string_view entry : entries) {
            list->AddString(entry);
        }
    } else if (auto* tabs = dynamic_cast<TabControl*>(&control)) {
        for (std::string_view entry : entries) {
            // Index -1 appends, so tabs keep the template's order.
            tabs->InsertItem(-1, entry);
        }
    }
    // Empty text leaves whatever text the control was made with.
    if (!item.text.empty()) {
        SetWindowText(control, item.text);
    }
}

void ApplyStyles(QWidget& control, Styles styles) {
    if (styles & Style::Hidden) {
        control.hide();
    }
    if (styles & Style::Disabled) {
        control.setEnabled(false);
    }
    // Only a control that takes Tab focus is lowered to ClickFocus, so it can still get focus from
    // a click.
    if ((styles & Style::NoTabStop) && (control.focusPolicy() & Qt::TabFocus)) {
        control.setFocusPolicy(Qt::ClickFocus);
    }
}

// How many pixels a check box's or radio button's label lacks beside its
// indicator, as this style draws it; 0 when it fits.
int LabelShortfall(const QAbstractButton& button) {
    QStyleOptionButton option;
    option.initFrom(&button);
    option.text = button.text();
    const bool radio = qobject_cast<const QRadioButton*>(&button) != nullptr;
    const QRect contents = button.style()->subElementRect(
        radio ? QStyle::SE_RadioButtonContents : QStyle::SE_CheckBoxContents, &option, &button);
    // TextShowMnemonic leaves the '&' out of the width. A label 80 pixels wide in a 70-pixel
    // contents rect lacks 10; in a 90-pixel rect it lacks 0.
    const int text = button.fontMetrics().size(Qt::TextShowMnemonic, button.text()).width();
    return std::max(0, text - contents.width());
}

// The pixels free to the right of a control: up to the next control beside
// it, the edge of the group box around it, or the surface's edge.
int RoomToTheRight(const BuiltControl& control, std::span<const BuiltControl> all, const QWidget& surface) {
    const QRect place = control.widget->geometry();
    int limit = surface.width();
    for (const BuiltControl& other : all) {
        if (&other == &control) {
            continue;
        }
        const QRect near = other.widget->geometry();
        // Controls that share no pixel row with this one do not limit it; hidden controls still
        // count.
        if (near.top() > place.bottom() || near.bottom() < place.top()) {
            continue;
        }
        if (other.kind == Control::GroupBox && near.contains(place.topLeft())) {
            // A group box only limits the room when it holds this control's top left corner.
            limit = std::min(limit, near.right() - 3);  // inside the box's frame
        } else if (near.left() > place.left()) {
            // Controls that start at or left of this one are ignored, even when they reach past
            // it.
            limit = std::min(limit, near.left() - 1);
        }
    }
    // With the right edge at 99 and the next control starting at 120, the limit is 119 and the
    // room 19 pixels, so one pixel stays free before the neighbour.
    return std::max(0, limit - place.right() - 1);
}

// The label of a check box or radio button is shown whole: the face the
// template's font maps to, and the indicator this style draws, can take more
// room than the template gave. The control grows into the free room beside
// it, and where that is not enough its label's font is made a little smaller.
void FitButtonLabels(std::span<const BuiltControl> all, const QWidget& surface) {
    constexpr int kSmallestFontStep = 2;  // pixels below the dialog's font, at most
    // Template order matters: a button already widened here narrows the room of those that come
    // later.
    for (const BuiltControl& control : all) {
        auto* button = qobject_cast<QAbstractButton*>(control.widget);
        const bool label = qobject_cast<QCheckBox*>(button) || qobject_cast<QRadioButton*>(button);
        if (!label || LabelShortfall(*button) == 0) {
            continue;
        }
        // The button grows by no more than its shortfall, and no more than the room beside it.
        const int grow = std::min(LabelShortfall(*button), RoomToTheRight(control, all, surface));
        button->resize(button->width() + grow, button->height());
        for (int step = 1; step <= kSmallestFontStep && LabelShortfall(*button) > 0; ++step) {
            QFont smaller = surface.font();
            // The label's font is one, then two pixels smaller than the surface's font, stopping
            // as soon as the label fits.
            smaller.setPixelSize(surface.font().pixelSize() - step);
            button->setFont(smaller);
        }
    }
}

// A static's mnemonic moves the focus to the next control that takes it.
void LinkMnemonic(std::span<const BuiltControl> controls, size_t index) {
    const BuiltControl& control = controls[index];
    auto* label = qobject_cast<QLabel*>(control.widget.data());
    // Picture labels have no text, so they never take a buddy.
    if (!label || (control.styles & Style::NoPrefix) || !label->text().contains(QLatin1Char('&'))) {
        return;
    }
    // The buddy is the next control in template order that takes Tab focus. A static with no such
    // control after it gets no buddy.
    for (size_t next = index + 1; next < controls.size(); ++next) {
        QWidget* candidate = controls[next].widget;
        if (candidate->focusPolicy() & Qt::TabFocus) {
            label->setBuddy(candidate);
            return;
        }
    }
}

// Row states are read from the selection model, at the top level of the model only.
UINT ItemState(const QAbstractItemView& view, int row) {
    const QItemSelectionModel* selection = view.selectionModel();
    return (selection->isRowSelected(row, QModelIndex()) ? LVIS_SELECTED : 0u) |
           (selection->currentIndex().isValid() && selection->currentIndex().row() == row ? LVIS_FOCUSED
                                                                                          : 0u);
}

void ReportItemChange(const Report& report, int row, UINT oldState, UINT newState) {
    Notification notification;
    notification.code = Notify::ItemChanged;
    notification.item = row;
    notification.oldState = oldState;
    notification.newState = newState;
    report(notification);
}

// The connections use the view as context, so they end when the view is destroyed, and its
// reference in the lambdas is not used afterwards.
void WireItemChanges(QAbstractItemView& view, const Report& report) {
    QItemSelectionModel* selection = view.selectionModel();
    QObject::connect(selection, &QItemSelectionModel::selectionChanged, &view,
                     [&view, report](const QItemSelection& selected, const QItemSelection& deselected) {
                         // selected and deselected hold one index per column, so a set reports
                         // each row once, in ascending order.
                         std::set<int> rows;
                         for (const QModelIndex& index : selected.indexes()) {
                             rows.insert(index.row());
                         }
                         for (const QModelIndex& index : deselected.indexes()) {
                             rows.insert(index.row());
                         }
                         for (int row : rows) {
                             const UINT state = ItemState(view, row);
                             // Each of these rows changed its selection, so its old state is the
                             // new one with the selected bit flipped. A row newly selected that is
                             // also current reports old FOCUSED and new SELECTED|FOCUSED.
                             ReportItemChange(report, row, state ^ LVIS_SELECTED, state);
                         }
                     });
    QObject::connect(selection, &QItemSelectionModel::currentChanged, &view,
                     [&view, report](const QModelIndex& current, const QModelIndex& previous) {
                         if (previous.isValid()) {
                             const UINT state = ItemState(view, previous.row());
                             // The row that lost the focus had it before; the row that gained it
                             // did not.
                             ReportItemChange(report, previous.row(), state | LVIS_FOCUSED, state);
                         }
                         if (current.isValid()) {
                             const UINT state = ItemState(view, current.row());
                             ReportItemChange(report, current.row(), state & ~LVIS_FOCUSED, state);
                         }
                     });
}

void UncheckGroupMates(const DialogControls& controls, const BuiltControl& clicked) {
    // Only radio kinds in the clicked control's group are unchecked; check boxes in that group are
    // left alone.
    for (const BuiltControl* mate : controls.GroupOf(clicked.id)) {
        if (mate->widget != clicked.widget &&
            (mate->kind == Control::RadioButton || mate->kind == Control::AutoRadioButton)) {
            if (auto* button = qobject_cast<QAbstractButton*>(mate->widget.data())) {
                // setChecked emits no clicked signal, so unchecked mates send no Clicked
                // notification.
                button->setChecked(false);
            }
        }
    }
}

}  // namespace

// The Reporter starts with no sink; Build sets it.
DialogControls::DialogControls(DialogBaseUnits units)
    : m_units(units), m_reporter(std::make_shared<Reporter>()) {}

DialogControls::~DialogControls() {
    // Widgets can still emit signals while the surface is torn down after the table is gone; their
    // reports now stop here.
    m_reporter->alive = false;
}

QWidget* DialogControls::Find(int id) const {
    const BuiltControl* entry = Entry(id);
    // nullptr for an unknown id, and for a widget that was already destroyed, since the entry
    // holds it through a QPointer.
    return entry ? entry->widget.data() : nullptr;
}

const BuiltControl* DialogControls::Entry(int id) const {
    // A linear search in template order; with duplicate ids the first entry wins.
    const auto found = std::find_if(m_controls.begin(), m_controls.end(),
                                    [id](const BuiltControl& c) { return c.id == id; });
    return found == m_controls.end() ? nullptr : &*found;
}

// The result includes the control itself; an unknown id gives an empty group.
std::vector<const BuiltControl*> DialogControls::GroupOf(int id) const {
    std::vector<const BuiltControl*> group;
    const BuiltControl* member = Entry(id);
    if (!member) {
        return group;
    }
    for (const BuiltControl& control : m_controls) {
        if (control.group == member->group) {
            group.push_back(&control);
        }
    }
    return group;
}

std::unique_ptr<DialogControls> DialogBuilder::Build(const DialogTemplate& dialogTemplate, QWidget& surface,
                                                     Sink sink) {
    const QFont font = DialogFontOf(dialogTemplate.font);
    surface.setFont(font);
    const DialogBaseUnits units = BaseUnitsOf(font);
    // The surface gets the template's size in pixels and cannot be resized.
    surface.setFixedSize(DialogSizeToPixels(dialogTemplate.size, units));

    auto controls = std::make_unique<DialogControls>(units);
    controls->m_reporter->sink = std::move(sink);
    const std::span<const DialogItem> items = dialogTemplate.items;
    int group = 0;
    for (size_t i = 0; i < items.size(); ++i) {
        const DialogItem& item = items[i];
        // A Group mark starts a new group except on the first item, which is already in group 0.
        // Items A(Group), B, C(Group), D get groups 0, 0, 1, 1.
        if (i > 0 && (item.styles & Style::Group)) {
            ++group;
        }
        // Each item is made, placed, filled and styled before the next. If one throws, the widgets
        // made so far stay as children of the surface while the table is freed.
        QWidget* control = MakeControl(item, surface);
        Place(*control, item, units);
        Fill(*control, item);
        ApplyStyles(*control, item.styles);
        controls->m_controls.push_back(BuiltControl{item.id, item.kind.kind, item.styles, group, control});
    }

    // Runs after every control is placed, so RoomToTheRight sees all the neighbours.
    FitButtonLabels(controls->m_controls, surface);

    auto* events = new ControlEvents(&surface);
    // Nothing is added to the table after this point. The clicked handler keeps a pointer to the
    // table and an index into it, and both stay valid.
    const std::span<const BuiltControl> built = controls->m_controls;
    for (size_t i = 0; i < built.size(); ++i) {
        const BuiltControl& control = built[i];
        QWidget* widget = control.widget;
        LinkMnemonic(built, i);

        // Stamps each notification with the control's id and widget before passing it to the sink.
        const Report report = [reporter = controls->m_reporter, id = control.id, widget](Notification& n) {
            if (reporter->alive && reporter->sink) {
                n.id = id;
                n.control = widget;
                reporter->sink(n);
            }
        };
        // The specific control classes are tested first; the first matching test alone wires the
        // control. A control that matches none of them sends no notifications.
        if (auto* upDown = dynamic_cast<UpDownControl*>(widget)) {
            if (control.styles & Style::AutoBuddy) {
                if (i == 0) {
                    throw std::invalid_argument("up-down " + std::to_string(control.id) +
                                                " has no control before it to be its buddy");
                }
                // The control just before the up-down in template order becomes its buddy.
                upDown->SetBuddy(built[i - 1].widget);
            }
            upDown->SetNotifyHook(report);
        } else if (auto* combo = dynamic_cast<ComboBoxControl*>(widget)) {
            combo->SetNotifyHook(report);
            events->WatchFocus(*combo, report);
        } else if (auto* list = dynamic_cast<ListBoxControl*>(widget)) {
            list->SetNotifyHook(report);
            events->WatchFocus(*list, report);
        } else if (auto* slider = dynamic_cast<SliderControl*>(widget)) {
            slider->SetNotifyHook(report);
        } else if (auto* tabs = dynamic_cast<TabControl*>(widget)) {
            tabs->SetNotifyHook(report);
        } else if (auto* picker = dynamic_cast<DateTimePickerControl*>(widget)) {
            picker->SetNotifyHook(report);
        } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
            const bool autoRadio = control.kind == Control::AutoRadioButton;
            // This covers push buttons as well as check boxes and radio buttons. clicked fires on
            // a user's click, after nextCheckState, but not on setChecked, so CheckDlgButton stays
            // silent. By the time it fires, an auto radio is already checked.
            QObject::connect(button, &QAbstractButton::clicked, button,
                             [table = controls.get(), reporter = controls->m_reporter, autoRadio, i, report] {
                                 // The table is held by a raw pointer, so it is used only while
                                 // the Reporter is alive.
                                 if (autoRadio && reporter->alive) {
                                     UncheckGroupMates(*table, table->All()[i]);
                                 }
                                 Notification notification;
                                 notification.code = Notify::Clicked;
                                 report(notification);
                             });
        } else if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
            // textChanged also fires when the program sets the text, so each set reports
            // EditChange.
            QObject::connect(edit, &QLineEdit::textChanged, edit, [report] {
                Notification notification;
                notification.code = Notify::EditChange;
                report(notification);
            });
            // Return reports EditFinished, and leaving the edit reports it again through
            // WatchFocus, so both can arrive.
            QObject::connect(edit, &QLineEdit::returnPressed, edit, [report] {
                Notification notification;
                notification.code = Notify::EditFinished;
                report(notification);
            });
            events->WatchFocus(*edit, report);
        } else if (auto* text = qobject_cast<QPlainTextEdit*>(widget)) {
            QObject::connect(text, &QPlainTextEdit::textChanged, text, [report] {
                Notification notification;
                notification.code = Notify::EditChange;
                report(notification);
            });
            events->WatchFocus(*text, report);
        } else if (auto* view = qobject_cast<QAbstractItemView*>(widget)) {
            events->WatchClicks(*view, report);
            // Clicks are reported for lists and trees, but item changes only for list views.
            if (control.kind != Control::TreeView) {
                WireItemChanges(*view, report);
            }
        }
    }
    return controls;
}

}  // namespace plat

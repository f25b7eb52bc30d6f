#pragma once

#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>
#include <span>
#include <vector>

#include "platform/gui/DialogTemplate.h"
#include "platform/gui/DialogUnits.h"
#include "platform/gui/Notifications.h"

namespace plat {

// One control the builder made.
struct BuiltControl {
    int id;
    Control kind;
    Styles styles;
    int group;  // the ordinal of its Style::Group run
    QPointer<QWidget> widget;
};

// The controls of one built template, in template order. Their widgets
// belong to the surface they were built on; this table stops their reports
// when it goes, so it must go no later than the owner of the sink.
class DialogControls {
public:
    explicit DialogControls(DialogBaseUnits units);
    ~DialogControls();
    DialogControls(const DialogControls&) = delete;
    DialogControls& operator=(const DialogControls&) = delete;

    // The first control with the id, or nullptr.
    QWidget* Find(int id) const;
    const BuiltControl* Entry(int id) const;
    // The controls of the Group run that holds the control, in template order;
    // empty when there is no such control.
    std::vector<const BuiltControl*> GroupOf(int id) const;
    std::span<const BuiltControl> All() const { return m_controls; }
    DialogBaseUnits BaseUnits() const { return m_units; }

private:
    friend class DialogBuilder;
    struct Reporter;

    DialogBaseUnits m_units;
    std::vector<BuiltControl> m_controls;
    std::shared_ptr<Reporter> m_reporter;
};

// Makes a template's controls on a surface: a widget that gets the
// template's font and size (fixed, so a scroll area or other container shows
// it whole or scrolls it) and holds every control at its place in dialog
// units of that font. Combo boxes keep their natural height (the template's
// is that of the dropped list); pictures take their image's size.
//
// Notifications, reported to the sink with the control's id, follow Windows'
// rules: nothing is reported while building; an edit reports EditChange for
// the user's typing and for every SetWindowText (see WindowText); buttons
// report Clicked for the user's clicks, after an automatic button has taken
// its new state (an auto radio button also unchecks the other radio buttons
// of its Group run, whatever their Qt parents); the wrappers (ComboBoxControl,
// ListBoxControl, UpDownControl, SliderControl, TabControl,
// DateTimePickerControl) report as they document; edits, combo boxes and
// list boxes report SetFocus and KillFocus; a single-line edit reports
// EditFinished after its KillFocus and when Enter is pressed in it; list views and trees report
// Click, DoubleClick and RightClick (item -1 off the rows) and list views
// ItemChanged for each row whose selected or focused state changes, also by
// the program.
class DialogBuilder {
public:
    using Sink = std::function<void(Notification&)>;

    // Throws std::invalid_argument for a template it cannot build: an unknown
    // custom control or image, or an auto-buddy up-down first in the table.
    static std::unique_ptr<DialogControls> Build(const DialogTemplate& dialogTemplate, QWidget& surface,
                                                 Sink sink);
};

}  // namespace plat

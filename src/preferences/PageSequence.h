#pragma once

#include <optional>
#include <string_view>

#include "platform/gui/Notifications.h"
#include "preferences/ControlSurface.h"
#include "preferences/PageDefinition.h"
#include "preferences/PageServices.h"
#include "preferences/PageStore.h"

namespace prefs {

class PageSequence;

// A page's own rules beside its table. Every hook has a default that does
// nothing, so a page overrides only what it needs.
class PageHooks {
public:
    virtual ~PageHooks() = default;
    // After the table filled the controls (still loading).
    virtual void AfterLoad(PageSequence& /*sequence*/, PageStore& /*store*/) {}
    // A notification of a control no binding holds, EditFinished among them;
    // true when handled.
    virtual bool OnNotify(PageSequence& /*sequence*/, int /*id*/, plat::Notify /*code*/) { return false; }
    // After a binding's value was written and its steps ran.
    virtual void AfterWrite(PageSequence& /*sequence*/, PageStore& /*store*/, const Binding& /*binding*/) {}
    // A trackbar moved by the user (a TB_ code); only hooks handle trackbars.
    virtual void OnScroll(PageSequence& /*sequence*/, int /*id*/, int /*scrollCode*/) {}
    // Save As My Default for a page whose target holds more than the page's
    // own settings; true when the hook saved, false to save the target whole.
    virtual bool SaveDefaults(PageSequence& /*sequence*/, PageStore& /*store*/) { return false; }
    // After each of the page's actions did its work on the page's target.
    virtual void AfterSaveDefaults(PageSequence& /*sequence*/) {}
    virtual void AfterRestore(PageSequence& /*sequence*/, bool /*factory*/) {}
    virtual void AfterApplyToAll(PageSequence& /*sequence*/) {}
};

// The one sequence every preference page runs: load, write through with the
// Auto Pilot question, follow-up steps, the three default actions and Apply
// To All, against a control surface and the page's services.
//
// A page keeps its target by value and opens it at each use. Loading only
// reads. A refused Auto Pilot question puts the stored value back and writes
// nothing. A check box writes its new state.
class PageSequence {
public:
    // Without hooks the page definition's own hooks, if any, run.
    PageSequence(const PageDefinition& definition, ControlSurface& surface, PageServices& services,
                 PageHooks* hooks = nullptr);

    const PageDefinition& Definition() const { return m_definition; }
    ControlSurface& Surface() { return m_surface; }
    PageServices& Services() { return m_services; }
    const std::optional<PageTarget>& Target() const { return m_target; }
    bool IsLoading() const { return m_loading; }

    // Takes the target and fills every control from it. A target that cannot
    // be opened leaves the page without one: it then ignores every control
    // and action until a load finds one. nullopt: no target.
    void Load(std::optional<PageTarget> target);
    // Fills the controls again from the held target.
    void Reload();
    // A control's notification: edits report EditChange while typed into and
    // EditFinished when an entry ends (Enter, or the focus leaves), combos
    // and pickers SelChange, buttons Clicked. A binding takes its own kind;
    // a control no binding holds goes to the hooks with any kind, so a rule
    // of a page's own can wait for the finished entry.
    void OnNotify(int id, plat::Notify code);
    // A trackbar's move, for the hooks; ignored as OnNotify ignores.
    void OnScroll(int id, int scrollCode);

    void SaveAsMyDefault();
    void RestoreMyDefault();
    void RestoreFactoryDefault();
    void ApplyToAllCharts();

    // For hooks: the binding of a control, or nullptr.
    const Binding* BindingOf(int control) const;
    // The value the control shows written with the binding's steps, the
    // question first when it is guarded. False when nothing was written.
    bool WriteFromControl(const Binding& binding);
    // The Auto Pilot question on the held target with the text: true to go
    // on (not asked, or answered Yes, which switched auto-trading off).
    bool AskAutoPilot(PageStore& store, std::string_view text);
    // The steps after a write, on the held target; recalcType and lists as Binding's.
    void FollowUp(PageStore& store, Steps steps, int recalcType = 0, std::span<const ChartLayer> lists = {});
    // Whether the target's strategy uses the page's system.
    bool UsesSystem(const PageStore& store) const;
    // Opens the held target; null without one or when it has gone.
    std::unique_ptr<PageStore> OpenTarget();
    // Puts a text into an edit without its change notification reaching the page.
    void SetTextSilently(int id, std::string_view text);

private:
    void Show(PageStore& store, const Binding& binding);
    void ApplyEnableRules(PageStore& store);
    void ResultsStep(PageStore& store);
    void Restore(bool factory);
    void WriteFontSize(const Binding& binding, bool typed);
    bool WriteFont(PageStore& store, const Binding& binding, const std::string& text, bool typed = false);

    const PageDefinition& m_definition;
    ControlSurface& m_surface;
    PageServices& m_services;
    PageHooks* m_hooks;
    std::optional<PageTarget> m_target;
    bool m_loading = false;
    bool m_puttingBack = false;
};

// Reading typed numbers as the C library does: leading blanks, a sign, the
// leading digits; 0 when there is no number.
int LeadingInt(std::string_view text);
double LeadingDouble(std::string_view text);
// A typed point size in tenths, read from the decimal digits themselves
// ("8.5" 85, "12.75" 127, no number 0), so no binary rounding loses a tenth.
int LeadingTenths(std::string_view text);

}  // namespace prefs

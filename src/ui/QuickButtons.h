#pragma once

#include <QPoint>
#include <QPushButton>
#include <functional>

class OcoPresetHost;
class QMouseEvent;

// A push-like radio button of the account tab that carries a family of named
// OCO presets (see OcoPresets.h). A left click is an ordinary click for its
// owner, which checks the button itself; the right-click menu adds a preset
// or edits one. A name that cannot be stored is refused with a message and
// the dialog asked again.
class QuickButtons : public QPushButton {
public:
    static constexpr int kContextMenus = 1130;  // the program's right-click menus
    static constexpr int kOcoMenu = 6;          // ... the OCO one among them
    static constexpr int ID_ADD_OCO_SETTINGS = 34195;
    static constexpr int ID_EDIT_OCO_FIRST = 32897;  // + slot
    // A slot's command stays below the Add command. A stored count above this
    // is not one the program wrote, and is read as this.
    static constexpr int kMaxSlots = ID_ADD_OCO_SETTINGS - ID_EDIT_OCO_FIRST;

    explicit QuickButtons(QWidget* parent = nullptr);

    // Null: the menu's commands do nothing. The host must outlive the button.
    void SetHost(OcoPresetHost* host) { m_host = host; }
    void SetFamily(int family) { m_family = family; }
    int Family() const { return m_family; }

    void OnRButtonDown(QPoint point);
    // Asks for a new preset and stores it in the first free slot; nothing when
    // every slot is taken.
    void OnAddOcoSettings();
    // Editing slot (id - ID_EDIT_OCO_FIRST); false, doing nothing, for another
    // command or a free slot.
    bool OnCmdMsg(int id);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    // A click leaves the check to the owner, as a radio button that is not automatic.
    void nextCheckState() override {}

private:
    OcoPresetHost* m_host = nullptr;
    int m_family = 1;
};

// A push button of the Auto Pilot tab standing for one strategy parameter
// (its kind; the fixed parameters have negative kinds). Its right-click menu
// opens the best-fit range settings of that parameter.
class QCalcBtn : public QPushButton {
public:
    static constexpr int kContextMenus = 1130;
    static constexpr int kQCalcMenu = 13;
    static constexpr int ID_RANGE_SETTINGS = 34241;

    explicit QCalcBtn(QWidget* parent = nullptr);

    void SetKind(int kind) { m_kind = kind; }
    int Kind() const { return m_kind; }
    // Runs the range settings dialog for a kind; unset, the command does nothing.
    void SetRangeSettings(std::function<void(int kind)> run) { m_rangeSettings = std::move(run); }

    void OnRButtonDown(QPoint point);
    void OnRangeSettings();

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    int m_kind = 1;
    std::function<void(int kind)> m_rangeSettings;
};

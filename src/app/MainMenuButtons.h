#pragma once

#include <QToolBar>
#include <functional>
#include <span>
#include <string_view>
#include <vector>

namespace plat {
class Registry;
}

// One of the main window's four customisable toolbars. It knows the whole
// catalogue of buttons, starts with the default set of its control id,
// lets the user add, remove and reorder buttons, and keeps its arrangement
// in the registry. Its buttons' commands go to the command sink.
class MainMenuButtons : public QToolBar {
public:
    struct Button {
        int image;    // picture index in the toolbar's strip
        int command;  // 0: a separator
    };
    using CommandSink = std::function<void(int command)>;

    static constexpr int kImageCount = 71;
    static constexpr int kAutofollowAltImage = 58;
    static constexpr int kWebChartAltImage = 66;

    static std::span<const Button> Catalogue();
    // The catalogue's picture of that index, drawn from the command's name.
    static QIcon ButtonIcon(int image);

    MainMenuButtons(int controlId, const QString& title, QWidget* parent = nullptr);

    void SetCommandSink(CommandSink sink) { m_sink = std::move(sink); }

    // Empties the toolbar and adds the default set of its control id; a
    // toolbar whose id is none of the four stays empty.
    void SetupButtons();
    // The buttons in order, 0 for a separator.
    std::vector<int> Commands() const;
    // Puts these buttons on the toolbar; a command outside the catalogue is dropped.
    void SetCommands(const std::vector<int>& commands);

    // The arrangement under HKEY_CURRENT_USER\Software\Talvo Software\KOV_LIVE.
    // Restoring a value that is missing or unreadable keeps the buttons.
    bool RestoreState(const plat::Registry& registry, std::string_view valueName);
    void SaveState(const plat::Registry& registry, std::string_view valueName) const;

    // The button of a command, or null.
    QAction* FindButton(int command) const;
    int ButtonImage(int command) const;
    void SetButtonImage(int command, int image);

    // The toolbar's own commands: Close Toolbar and Customize Toolbar.
    void OnToolbarCommand(int command);
    // The customisation dialog.
    void Customize();

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void AddButton(int command);

    int m_controlId;
    CommandSink m_sink;
};

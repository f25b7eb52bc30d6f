/*
 * Builds toolbar buttons from a fixed catalogue of image and command pairs, and draws each icon as
 * a short abbreviation of the command's name. SetCommands is the single path that replaces the
 * buttons; the default sets, the registry restore and the customise dialog all end in it. Only
 * actions carrying command data, plus separators, are treated as the toolbar's buttons. Commands
 * and SaveState read that same set back in order. The registry value stores the list as 4-byte
 * little-endian integers, with 0 for a separator.
 */
#include "app/MainMenuButtons.h"

#include <QContextMenuEvent>
#include <QDialog>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdint>
#include <string>

#include "app/AppResources.h"
#include "app/CommandIds.h"
#include "platform/Registry.h"
#include "platform/gui/MenuTemplate.h"
#include "platform/gui/Resources.h"

namespace {

// Registry key under the current user where each toolbar's arrangement is kept, one value per
// value name.
constexpr const char* kKey = "Software\\Talvo Software\\KOV_LIVE";

// Each entry pairs an image index with a command id. This order is the order of the dialog's list
// of available buttons.
constexpr MainMenuButtons::Button kCatalogue[] = {
    {0, 57600},  {1, 57601},  {2, 57603},  {3, 57607},  {4, 1303},   {67, 1538},  {5, 32833},  {6, 32834},
    {7, 32835},  {8, 32836},  {26, 32857}, {9, 32837},  {22, 32853}, {21, 32852}, {10, 32838}, {11, 32839},
    {18, 32846}, {15, 32843}, {16, 32844}, {14, 32842}, {12, 32840}, {13, 32841}, {27, 32858}, {28, 32859},
    {29, 32860}, {30, 32861}, {23, 32854}, {24, 32855}, {17, 32845}, {19, 32847}, {31, 32848}, {32, 32849},
    {33, 32850}, {20, 32851}, {25, 32856}, {59, 32881}, {48, 32875}, {35, 32876}, {36, 32877}, {37, 32878},
    {38, 32879}, {39, 32880}, {41, 32882}, {42, 32883}, {43, 32884}, {44, 32885}, {45, 32886}, {46, 32887},
    {47, 32888}, {49, 32894}, {50, 32895}, {51, 32896}, {52, 32889}, {53, 32890}, {54, 32891}, {55, 32892},
    {56, 32893}, {57, 34059}, {60, 1306},  {61, 1307},  {62, 1308},  {63, 1309},  {64, 1310},  {65, 1511},
};

// Zero stands for a separator in default sets, command lists and the stored registry value.
constexpr int kSeparator = 0;

// Default arrangements, one per toolbar control id. Each 0 becomes a separator.
constexpr int kDefault1818[] = {57600, 57601, 57603, 57607, 1303,  kSeparator, 1538,  kSeparator,
                                32833, 32834, 32835, 32836, 32837, 32853,      32852, 32838,
                                32839, 32846, 32843, 32844, 32842, 32840,      32841, 32857,
                                32858, 32859, 32860, 32861, 32854, 32855};
constexpr int kDefault1819[] = {32856, kSeparator, 32888, kSeparator, 32894, 32895, 32896,
                                32889, 32890,      32891, 32892,      32893, 34059};
constexpr int kDefault1822[] = {32845, 32847, 32848, 32849, 32850, 32851};
constexpr int kDefault1823[] = {1306, 1307, 1308, 1309, 1310, 1511};

std::span<const int> DefaultSet(int controlId) {
    switch (controlId) {
        case IDC_TOOLBAR_1:
            return kDefault1818;
        case IDC_TOOLBAR_2:
            return kDefault1819;
        case IDC_TOOLBAR_3:
            return kDefault1822;
        case IDC_TOOLBAR_4:
            return kDefault1823;
        default:
            return {};
    }
}

// Linear search by command. Null means the command is not in the catalogue, and AddButton then
// drops it.
const MainMenuButtons::Button* FindInCatalogue(int command) {
    const auto found =
        std::find_if(std::begin(kCatalogue), std::end(kCatalogue),
                     [command](const MainMenuButtons::Button& b) { return b.command == command; });
    return found == std::end(kCatalogue) ? nullptr : found;
}

// Up to three letters: a word's first three, or the initials of several.
QString Abbreviation(const std::string& name) {
    // SkipEmptyParts stops repeated spaces from making empty words, so front() below never sees an
    // empty word. An empty name has no words and gives an empty string.
    const QStringList words = QString::fromStdString(name).split(' ', Qt::SkipEmptyParts);
    // For example, one word "Zoom" gives "Zoo", while "Auto Pilot" gives "AP" and four words give
    // their first three initials.
    if (words.size() == 1) {
        return words.front().left(3);
    }
    QString letters;
    for (const QString& word : words) {
        letters += word.front();
    }
    return letters.left(3);
}

int CommandOf(const QAction& action) {
    return action.isSeparator() ? kSeparator : action.data().toInt();
}

}  // namespace

std::span<const MainMenuButtons::Button> MainMenuButtons::Catalogue() {
    return kCatalogue;
}

QIcon MainMenuButtons::ButtonIcon(int image) {
    int command = 0;
    bool alternate = false;
    // The two alternate images have no catalogue entry, so they borrow their command's name and
    // are drawn in red instead of blue.
    if (image == kAutofollowAltImage) {
        command = ID_AUTOFOLLOW;
        alternate = true;
    } else if (image == kWebChartAltImage) {
        command = ID_TOGGLE_WEB_CHART;
        alternate = true;
    } else {
        // If several entries share an image, the last one wins. An unknown image leaves command 0.
        for (const Button& button : kCatalogue) {
            if (button.image == image) {
                command = button.command;
            }
        }
    }
    QPixmap pixmap(24, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setPen(alternate ? QColor(160, 40, 40) : QColor(30, 60, 120));
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(9);
    font.setBold(true);
    painter.setFont(font);
    painter.drawText(pixmap.rect(), Qt::AlignCenter, Abbreviation(app::CommandName(command)));
    painter.end();
    return QIcon(pixmap);
}

MainMenuButtons::MainMenuButtons(int controlId, const QString& title, QWidget* parent)
    : QToolBar(title, parent), m_controlId(controlId) {
    // The object name is the control id as digits, which lets each toolbar be told apart by name.
    setObjectName(QString::number(controlId));
    setIconSize(QSize(24, 16));
}

void MainMenuButtons::SetupButtons() {
    const std::span<const int> set = DefaultSet(m_controlId);
    SetCommands(std::vector<int>(set.begin(), set.end()));
}

std::vector<int> MainMenuButtons::Commands() const {
    std::vector<int> commands;
    for (const QAction* action : actions()) {
        // Actions without command data that are not separators are skipped, so they are neither
        // reported nor saved.
        if (action->isSeparator() || action->data().isValid()) {
            commands.push_back(CommandOf(*action));
        }
    }
    return commands;
}

void MainMenuButtons::SetCommands(const std::vector<int>& commands) {
    // actions() returns a copy of the list, so removing and deleting while looping over it does
    // not disturb the loop.
    for (QAction* action : actions()) {
        if (action->isSeparator() || action->data().isValid()) {
            removeAction(action);
            delete action;
        }
    }
    for (const int command : commands) {
        AddButton(command);
    }
    // The parent relays out because the toolbar's size can change with its button count.
    if (QWidget* frame = parentWidget()) {
        frame->updateGeometry();
    }
}

void MainMenuButtons::AddButton(int command) {
    if (command == kSeparator) {
        addSeparator();
        return;
    }
    const Button* button = FindInCatalogue(command);
    if (!button) {
        return;
    }
    const QString name = QString::fromStdString(app::CommandName(command));
    QAction* action = addAction(ButtonIcon(button->image), name);
    action->setData(command);
    action->setToolTip(name);
    action->setProperty("image", button->image);
    // The command is captured by value, and the sink is looked up at click time, so a sink set
    // after the buttons are built still receives their clicks.
    connect(action, &QAction::triggered, this, [this, command] {
        if (m_sink) {
            m_sink(command);
        }
    });
}

bool MainMenuButtons::RestoreState(const plat::Registry& registry, std::string_view valueName) {
    std::optional<plat::RegistryValue> value;
    // A throwing query is treated like a missing value: false is returned and the current buttons
    // stay.
    try {
        value = registry.QueryValue(plat::RegistryRoot::CurrentUser, kKey, valueName);
    } catch (const std::exception&) {
        return false;
    }
    // The length must be a whole number of 4-byte words. An empty binary value passes this check
    // and leaves the toolbar empty.
    if (!value || value->type != plat::RegistryType::Binary || value->data.size() % 4 != 0) {
        return false;
    }
    std::vector<int> commands;
    for (std::size_t i = 0; i < value->data.size(); i += 4) {
        std::uint32_t word = 0;
        // Bytes are read from the fourth down to the first, so the first byte is the lowest: 00 E1
        // 00 00 gives 0xE100, which is 57600.
        for (int b = 3; b >= 0; --b) {
            word = (word << 8) | static_cast<unsigned char>(value->data[i + static_cast<std::size_t>(b)]);
        }
        commands.push_back(static_cast<int>(word));
    }
    SetCommands(commands);
    return true;
}

void MainMenuButtons::SaveState(const plat::Registry& registry, std::string_view valueName) const {
    std::string bytes;
    for (const int command : Commands()) {
        const auto word = static_cast<std::uint32_t>(command);
        // Lowest byte first, the mirror of RestoreState's decoding.
        for (int b = 0; b < 4; ++b) {
            bytes += static_cast<char>((word >> (8 * b)) & 0xFF);
        }
    }
    registry.SetBinary(plat::RegistryRoot::CurrentUser, kKey, valueName, bytes);
}

QAction* MainMenuButtons::FindButton(int command) const {
    for (QAction* action : actions()) {
        // Separators and actions without command data are never matched, so a command of 0 finds
        // nothing.
        if (!action->isSeparator() && action->data().isValid() && action->data().toInt() == command) {
            return action;
        }
    }
    return nullptr;
}

int MainMenuButtons::ButtonImage(int command) const {
    const QAction* action = FindButton(command);
    // -1 when the toolbar has no button for that command.
    return action ? action->property("image").toInt() : -1;
}

void MainMenuButtons::SetButtonImage(int command, int image) {
    if (QAction* action = FindButton(command)) {
        action->setProperty("image", image);
        // The new image is stored on the action and redrawn at once, so ButtonImage reports what
        // is shown.
        action->setIcon(ButtonIcon(image));
    }
}

void MainMenuButtons::OnToolbarCommand(int command) {
    if (command == ID_CLOSE_TOOLBAR) {
        hide();
    } else if (command == ID_CUSTOMIZE_TOOLBAR) {
        Customize();
    }
}

void MainMenuButtons::contextMenuEvent(QContextMenuEvent* event) {
    // The menu is loaded on every right-click. If the resource or its first submenu is missing,
    // nothing is shown.
    const std::unique_ptr<QMenu> menus = plat::Resources::LoadMenu(IDR_TOOLBAR_MENU);
    QMenu* menu = menus ? plat::GetSubMenu(*menus, 0) : nullptr;
    if (menu) {
        // The chosen id goes straight to OnToolbarCommand, which ignores anything but its two
        // commands, including a dismissed menu.
        OnToolbarCommand(plat::TrackPopupMenu(*menu, event->globalPos()));
    }
}

void MainMenuButtons::Customize() {
    QDialog dialog(this);
    dialog.setWindowTitle(QStringLiteral("Customize Toolbar"));
    auto* available = new QListWidget(&dialog);
    auto* current = new QListWidget(&dialog);
    const auto addRow = [](QListWidget& list, int command) {
        const QString name = command == kSeparator ? QStringLiteral("Separator")
                                                   : QString::fromStdString(app::CommandName(command));
        auto* item = new QListWidgetItem(name, &list);
        item->setData(Qt::UserRole, command);
        if (const Button* button = FindInCatalogue(command)) {
            item->setIcon(ButtonIcon(button->image));
        }
    };
    // The separator row heads the available list so that it can be added any number of times.
    addRow(*available, kSeparator);
    for (const Button& button : kCatalogue) {
        addRow(*available, button.command);
    }
    const auto fillCurrent = [&](const std::vector<int>& commands) {
        current->clear();
        for (const int command : commands) {
            addRow(*current, command);
        }
    };
    fillCurrent(Commands());

    auto* add = new QPushButton(QStringLiteral("Add ->"), &dialog);
    auto* remove = new QPushButton(QStringLiteral("<- Remove"), &dialog);
    auto* up = new QPushButton(QStringLiteral("Move Up"), &dialog);
    auto* down = new QPushButton(QStringLiteral("Move Down"), &dialog);
    auto* reset = new QPushButton(QStringLiteral("Reset"), &dialog);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, &dialog);
    connect(add, &QPushButton::clicked, &dialog, [&] {
        if (const QListWidgetItem* item = available->currentItem()) {
            // A new row goes just after the selected one, or at the end when nothing is selected.
            // With row 2 selected, it lands at row 3.
            const int row = current->currentRow() < 0 ? current->count() : current->currentRow() + 1;
            addRow(*current, item->data(Qt::UserRole).toInt());
            // addRow always appends, so the new item is taken back off the end and moved to the
            // chosen row.
            current->insertItem(row, current->takeItem(current->count() - 1));
            current->setCurrentRow(row);
        }
    });
    // With no selection, takeItem(-1) returns null and the delete does nothing.
    connect(remove, &QPushButton::clicked, &dialog, [&] { delete current->takeItem(current->currentRow()); });
    const auto move = [&](int step) {
        const int row = current->currentRow();
        // A move past either end of the list is ignored.
        if (row < 0 || row + step < 0 || row + step >= current->count()) {
            return;
        }
        current->insertItem(row + step, current->takeItem(row));
        current->setCurrentRow(row + step);
    };
    connect(up, &QPushButton::clicked, &dialog, [&] { move(-1); });
    connect(down, &QPushButton::clicked, &dialog, [&] { move(1); });
    // Reset only refills the dialog's list; the toolbar changes when the dialog closes.
    connect(reset, &QPushButton::clicked, &dialog, [&] {
        const std::span<const int> set = DefaultSet(m_controlId);
        fillCurrent(std::vector<int>(set.begin(), set.end()));
    });
    // The Close button emits rejected, which is routed to accept so that exec returns.
    connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::accept);

    auto* middle = new QVBoxLayout;
    for (QPushButton* button : {add, remove, up, down, reset}) {
        middle->addWidget(button);
    }
    middle->addStretch();
    auto* lists = new QHBoxLayout;
    lists->addWidget(available);
    lists->addLayout(middle);
    lists->addWidget(current);
    auto* layout = new QVBoxLayout(&dialog);
    layout->addLayout(lists);
    layout->addWidget(buttons);
    dialog.exec();

    // The list is applied however the dialog was closed, since exec's result is not checked.
    std::vector<int> commands;
    for (int row = 0; row < current->count(); ++row) {
        commands.push_back(current->item(row)->data(Qt::UserRole).toInt());
    }
    SetCommands(commands);
}

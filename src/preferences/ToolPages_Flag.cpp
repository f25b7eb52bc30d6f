/*
 * Runs the Flag drawing tool's preferences page, which lists the picture files of a Flags folder
 * under the data folder and lets the user give one to the target flag. A click on an item sets the
 * flag's picture path, loads the picture and asks for a redraw. Import copies a chosen file into
 * the folder, the list's right-click menu deletes one, and both refill the list afterwards.
 * m_currentPath holds the path FillFlagList looks for when choosing which item to select, and the
 * default commands read or write it through kFlagPictureSetting. Most actions open the target
 * through Sequence() and stop unless it holds a flag.
 */
#include <QStyle>
#include <algorithm>
#include <array>
#include <cctype>
#include <filesystem>
#include <system_error>
#include <vector>

#include "chart/tools/DrawingTool_Rectangle.h"
#include "chart/tools/ToolDefaults.h"
#include "chart/tools/ToolSettings.h"
#include "foundation/Folders.h"
#include "foundation/gui/PictureList.h"
#include "platform/FileChooser.h"
#include "platform/Prompter.h"
#include "platform/Services.h"
#include "platform/gui/CustomControls.h"
#include "platform/gui/MenuTemplate.h"
#include "platform/gui/Resources.h"
#include "preferences/DocumentPageServices.h"
#include "preferences/FlagToolPage.h"
#include "preferences/ToolPage.h"
#include "preferences/ToolPageDefinitions.h"

namespace prefs {

namespace {

using plat::Control;
using plat::CustomControl;
using plat::Style;

// The constructor registers the PictureList factory under this name, and the kFlagList item refers
// to the same name, so the two must agree.
constexpr std::string_view kPictureListControl = "PictureList";
constexpr int kFlagList = 1209;
constexpr int kImportButton = 1210;
// This page's Help id is routed to OnHelp in the constructor, instead of the shared
// ToolPage::kHelpButton id.
constexpr int kFlagHelpButton = 1212;
// The program's right-click menus; the flag list's is the popup at 5.
constexpr int kContextMenus = 1130;
// Passed to GetSubMenu to take the flag list's popup out of menu 1130.
constexpr int kFlagMenuPosition = 5;
// TrackPopupMenu returns this command id when Delete is chosen; any other result is ignored.
constexpr int kDeleteCommand = 34035;

// Captions of the message boxes shown while deleting and importing.
constexpr std::string_view kDeleteCaption = "Deleting File";
constexpr std::string_view kImportCaption = "Import Image";

// The Flag Tool page: ControlTabPrefsFlag. Help is 1212 here; 1210 imports.
constexpr plat::DialogItem kFlagItems[] = {
    {kFlagList, CustomControl(kPictureListControl), "", {5, 43, 138, 84}},
    {kImportButton, Control::PushButton, "Import Image...", {78, 26, 65, 13}},
    {kFlagHelpButton, Control::PushButton, "Help", {5, 0, 50, 12}},
    {-1, Control::Static, "Flag Tool", {5, 16, 31, 8}, Style::NoPrefix | Style::NoWrap},
    {-1, Control::Frame, "", {37, 20, 106, 2}, Style::Sunken},
};
// Template 1199 is 150 by 134. The list spans 5 to 143 across and 43 to 127 down, and OnSize
// stretches it past that.
constexpr plat::DialogTemplate kFlagTemplate{1199, "", {150, 134}, {}, plat::DialogStyle::Child, kFlagItems};

// Upper-cases letters so extensions compare without regard to case. Each char passes through
// unsigned char because std::toupper has undefined behaviour for negative values other than EOF.
std::string Upper(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return text;
}

// The file endings of the pictures a flag takes, compared whole.
constexpr std::array<std::string_view, 8> kPictureEndings = {".BMP", ".RLE",  ".DIB", ".GIF",
                                                             ".JPG", ".JPEG", ".WMF", ".EMF"};

// True for .wmf and .emf in any case; for example "logo.Emf" gives ".EMF". FillFlagList uses it to
// show a placeholder for these files.
bool IsMetafile(const std::filesystem::path& path) {
    const std::string ending = Upper(path.extension().string());
    return ending == ".WMF" || ending == ".EMF";
}

// Returns null when the store has no tool, when the tool's type is not kToolFlag, or when the
// dynamic_cast to DrawingTool_Rectangle fails. Callers test for null before using the result.
DrawingTool_Rectangle* FlagOf(PageStore& store) {
    DrawingTool* tool = ToolOf(store);
    return tool && tool->GetType() == kToolFlag ? dynamic_cast<DrawingTool_Rectangle*>(tool) : nullptr;
}

}  // namespace

// Registers the picture list factory so dialogs made from kFlagTemplate can build the list. Then
// routes the import, help, click and right-click notifications to this page's handlers.
FlagToolPage::FlagToolPage(DocumentPageServices& services) : ToolPage(kFlagToolPage, services) {
    plat::CustomControls::Register(
        std::string(kPictureListControl),
        [](const plat::DialogItem&, QWidget& parent) { return std::make_unique<PictureList>(&parent); });
    AddMessageMap<FlagToolPage>({
        {kImportButton, BN_CLICKED, &FlagToolPage::ImportImage},
        {kFlagHelpButton, BN_CLICKED, &FlagToolPage::OnHelp},
        {kFlagList, NM_CLICK, &FlagToolPage::OnListClick},
        {kFlagList, NM_RCLICK, &FlagToolPage::OnListRightClick},
    });
    // The stored default comes first. Without one, the first entry of the sorted FlagPictures is
    // used, so "a.bmp" wins over "b.gif". An empty or missing folder leaves the path empty.
    m_currentPath = kFlagPictureSetting.Read();
    if (m_currentPath.empty()) {
        const std::vector<std::filesystem::path> pictures = FlagPictures();
        m_currentPath = pictures.empty() ? std::string() : pictures.front().string();
    }
}

// Each showing reads the folder again, then shows the drawing's picture.
void FlagToolPage::LoadPage(int /*argument*/) {
    // A folder path matches no listed file, so FillFlagList selects nothing here and
    // SelectTargetPicture alone picks the item.
    m_currentPath = FlagFolder().string();
    FillFlagList();
    LoadFromTool();
    SelectTargetPicture();
}

void FlagToolPage::SaveAsMyDefault() {
    // Nothing is stored unless the target holds a flag. The list's selection, not the drawing's
    // current picture, becomes the default, and a failed write is reported.
    std::unique_ptr<PageStore> store = Sequence().OpenTarget();
    if (!store || !FlagOf(*store)) {
        return;
    }
    m_currentPath = List().GetSelectedFileName();
    if (!kFlagPictureSetting.Write(m_currentPath)) {
        Report("The default flag picture could not be saved in the settings file.", "Save As My Default");
    }
}

void FlagToolPage::RestoreMyDefault() {
    std::unique_ptr<PageStore> store = Sequence().OpenTarget();
    DrawingTool_Rectangle* flag = store ? FlagOf(*store) : nullptr;
    if (!flag) {
        return;
    }
    m_currentPath = kFlagPictureSetting.Read();
    // An empty setting leaves the flag's picture as it is.
    if (!m_currentPath.empty()) {
        GivePicture(*store, *flag, m_currentPath);
    }
}

void FlagToolPage::RestoreFactoryDefault() {
    std::unique_ptr<PageStore> store = Sequence().OpenTarget();
    DrawingTool_Rectangle* flag = store ? FlagOf(*store) : nullptr;
    if (!flag) {
        return;
    }
    // The tool is reset first, then its picture path and picture are set up again on the reset
    // tool. After that the page reloads, the list selects the result, and the redraw is requested
    // last.
    ToolFactoryDefaults(*flag);
    flag->InitPicturePath();
    flag->LoadPicture();
    Sequence().Reload();
    SelectTargetPicture();
    Sequence().FollowUp(*store, kRedraw);
}

// The record through the engine, and the source's picture into every
// flag it reaches.
void FlagToolPage::ApplyToAllCharts() {
    std::unique_ptr<PageStore> store = Sequence().OpenTarget();
    const DrawingTool_Rectangle* source = store ? FlagOf(*store) : nullptr;
    if (!source) {
        return;
    }
    // Drawings that open to no store, or that are not flags, are skipped. Each flag found gets the
    // source's path and loads its picture before the engine's own apply runs.
    for (const PageTarget& target : Services().OtherTargets(TargetKind::Drawing, *Sequence().Target())) {
        std::unique_ptr<PageStore> other = Services().Open(TargetKind::Drawing, target);
        if (DrawingTool_Rectangle* flag = other ? FlagOf(*other) : nullptr) {
            flag->SetPicturePath(source->GetPicturePath());
            flag->LoadPicture();
        }
    }
    Sequence().ApplyToAllCharts();
}

// The import button: a picture file chosen by the user copied into the
// flags folder, asking before a flag of that name is replaced.
void FlagToolPage::ImportImage() {
    plat::FileDialogOptions options;
    options.title = "Select graphics file to import";
    options.filters = {
        {"All Graphics Formats", {"*.BMP", "*.RLE", "*.DIB", "*.GIF", "*.JPG", "*.JPEG", "*.WMF", "*.EMF"}},
        {"Bitmap Files (*.BMP;*.RLE;*.DIB)", {"*.BMP", "*.RLE", "*.DIB"}},
        {"Graphics Interchange Format (*.GIF)", {"*.GIF"}},
        {"Joint Picture Experts Group (*.JPG;*.JPEG)", {"*.JPG", "*.JPEG"}},
        {"Windows Metafile (*.WMF;*.EMF)", {"*.WMF", "*.EMF"}},
    };
    // Only the first chosen file is imported. No result, or an empty one, ends here.
    const auto chosen = plat::Services::GetFileChooser().Open(options);
    if (!chosen || chosen->empty()) {
        return;
    }
    const std::filesystem::path& source = chosen->front();
    const std::string name = source.filename().string();
    // The ending is checked again here; for example "notes.txt" is reported and nothing is copied.
    if (!IsFlagPicture(source)) {
        Report("\"" + name + "\" is not a picture file a flag shows (BMP, RLE, DIB, GIF, JPEG, WMF or EMF).",
               kImportCaption);
        return;
    }
    const std::filesystem::path folder = FlagFolder();
    const std::filesystem::path destination = folder / source.filename();
    std::error_code error;
    // copy_file reports an error when copying a file onto itself, so a source already in the
    // folder ends the import quietly. equivalent may set error when the destination does not
    // exist.
    if (std::filesystem::equivalent(source, destination, error)) {
        return;  // already the folder's own
    }
    // An existing file of the same name is replaced only after the user answers Yes.
    if (std::filesystem::exists(destination, error)) {
        const int answer = Services().Prompter().MessageBox(
            "The flags folder already holds \"" + name + "\".\nDo you wish to replace it?\n",
            std::string(kImportCaption), MB_YESNO | MB_ICONQUESTION);
        if (answer != IDYES) {
            return;
        }
    }
    // The checks above may have left error set. It is cleared so that only the folder creation and
    // the copy decide whether to report.
    error.clear();
    // Creates the Flags folder when it is missing; an existing folder is not an error.
    std::filesystem::create_directories(folder, error);
    if (!error) {
        std::filesystem::copy_file(source, destination, std::filesystem::copy_options::overwrite_existing,
                                   error);
    }
    if (error) {
        Report("\"" + name + "\" could not be copied into the flags folder:\n" + error.message(),
               kImportCaption);
    }
    // The list is refilled even after a failed copy.
    FillFlagList();
}

// The list's "Delete": the selected flag file removed from the folder.
void FlagToolPage::DeleteSelectedFlag() {
    // Without an active document the delete does nothing, the same check OnListRightClick makes.
    if (!Services().ActiveDocument()) {
        return;
    }
    const std::string selected = List().GetSelectedFileName();
    // An empty name means no item is selected, so there is nothing to delete.
    if (selected.empty()) {
        return;
    }
    const int answer = Services().Prompter().MessageBox(
        "Warning! This will delete this flag file form the directory.\nDo you wish to continue?\n",
        std::string(kDeleteCaption), MB_YESNO | MB_ICONEXCLAMATION);
    if (answer != IDYES) {
        return;
    }
    std::error_code error;
    // remove returns false without an error when the file is already gone, which gives the "no
    // longer there" text. A set error_code gives its own message instead.
    if (!std::filesystem::remove(selected, error) || error) {
        Report("\"" + std::filesystem::path(selected).filename().string() + "\" could not be deleted" +
                   (error ? ":\n" + error.message() : std::string(": it is no longer there.")),
               kDeleteCaption);
    }
    FillFlagList();
}

// A picture file for this page: a file whose ending is one of the flags'.
bool FlagToolPage::IsFlagPicture(const std::filesystem::path& path) {
    // The whole ending must match one entry: "sky.jpeg" gives ".JPEG" and matches, while "sky.jp"
    // and a name with no ending do not.
    const std::string ending = Upper(path.extension().string());
    return std::find(kPictureEndings.begin(), kPictureEndings.end(), ending) != kPictureEndings.end();
}

std::filesystem::path FlagToolPage::FlagFolder() {
    return GetDataFolder(false) / "Flags";
}

// The picture files of the flags folder, by name.
std::vector<std::filesystem::path> FlagToolPage::FlagPictures() {
    std::vector<std::filesystem::path> pictures;
    std::error_code error;
    // The error_code overload gives an empty range for a missing or unreadable folder instead of
    // throwing. Only regular files with a flag ending are kept.
    for (const std::filesystem::directory_entry& entry :
         std::filesystem::directory_iterator(FlagFolder(), error)) {
        if (entry.is_regular_file(error) && IsFlagPicture(entry.path())) {
            pictures.push_back(entry.path());
        }
    }
    // All entries share the folder, so sorting whole paths sorts them by file name.
    std::sort(pictures.begin(), pictures.end());
    return pictures;
}

bool FlagToolPage::OnInitDialog() {
    // The list's parent is measured before ToolPage::OnInitDialog runs. OnSize keeps that size as
    // a floor and does nothing until it is valid.
    PictureList& list = List();
    if (const QWidget* surface = list.parentWidget()) {
        m_designedSize = surface->size();
    }
    ToolPage::OnInitDialog();
    // Single selection makes GetSelectedFileName refer to at most one file, and Adjust relays the
    // icons when the list resizes.
    list.setViewMode(QListView::IconMode);
    list.setSelectionMode(QAbstractItemView::SingleSelection);
    list.setResizeMode(QListView::Adjust);
    list.InitColumns();
    FillFlagList();
    list.setFocus();
    return true;
}

void FlagToolPage::OnSize(UINT sizeType, int cx, int cy) {
    ToolPage::OnSize(sizeType, cx, cy);
    QWidget* list = GetDlgItem(kFlagList);
    QWidget* import = GetDlgItem(kImportButton);
    if (!list || !import || !m_designedSize.isValid()) {
        return;  // not made yet
    }
    const QRect at = list->geometry();
    // Example: with cx 300, a list left of 5 and a scrollbar extent of 16, right is 279 and the
    // list is 274 wide. Import then spans 179 to 279. With cy 200 and a top of 43, the bottom is
    // max(195, 183) = 195.
    const int right = cx - at.left() - style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    const int bottom = std::max(cy - 5, at.top() + 140);
    list->setGeometry(at.left(), at.top(), std::max(1, right - at.left()), bottom - at.top());
    const int importLeft = std::max(at.left(), right - 100);
    import->setGeometry(importLeft, import->y(), std::max(1, right - importLeft), import->height());
    // The surface under the controls is fixed at the template's size: it
    // grows with them.
    if (QWidget* surface = list->parentWidget(); surface && surface != this) {
        surface->setFixedSize(std::max(m_designedSize.width(), right),
                              std::max(m_designedSize.height(), bottom));
    }
    // Relays the icons to fit the list's new size.
    List().doItemsLayout();
}

PictureList& FlagToolPage::List() const {
    // Assumes the kFlagList control exists; every method of the page reaches the list through
    // here.
    return Item<PictureList>(kFlagList);
}

void FlagToolPage::Report(const std::string& text, std::string_view caption) {
    Services().Prompter().MessageBox(text, std::string(caption), MB_OK | MB_ICONEXCLAMATION);
}

// The folder's pictures again, the current path's selected. A metafile
// shows the built-in picture, as metafiles are not drawn.
void FlagToolPage::FillFlagList() {
    PictureList& list = List();
    // Old pictures are freed before the folder is read again, so a deleted file drops out of the
    // list.
    list.FreePictures();
    // Appending an empty part makes the folder string end in a separator.
    list.SetFolder((FlagFolder() / "").string());
    int current = -1;
    for (const std::filesystem::path& path : FlagPictures()) {
        const int index = list.AddPicture(path.string());
        // A file the list could not add gets a negative index and is skipped.
        if (index < 0) {
            continue;
        }
        if (IsMetafile(path)) {
            PictureItem* record = list.ItemRecord(index);
            // A metafile gets the built-in placeholder and is marked loaded so the list keeps that
            // picture.
            record->picture.LoadBuiltIn(Picture::kPlaceholderId);
            record->loaded = true;
        }
        // The match is on the exact path string, so the same file spelled another way is not
        // selected.
        if (path.string() == m_currentPath) {
            current = index;
        }
    }
    if (current >= 0) {
        Select(current);
    }
    update();
}

void FlagToolPage::Select(int index) {
    PictureList& list = List();
    list.setCurrentRow(index);
    // index must be a valid row, because item(index) is used without a check; callers pass rows
    // they have just found or placed.
    list.item(index)->setSelected(true);
    list.scrollToItem(list.item(index));
}

// The item of the shown drawing's picture, when the folder holds it.
void FlagToolPage::SelectTargetPicture() {
    std::unique_ptr<PageStore> store = Sequence().OpenTarget();
    const DrawingTool_Rectangle* flag = store ? FlagOf(*store) : nullptr;
    if (!flag) {
        return;
    }
    const std::string path = flag->GetPicturePath().string();
    PictureList& list = List();
    // Compares each record's file name with the drawing's picture path. No match leaves the
    // selection unchanged.
    for (int index = 0; index < list.count(); ++index) {
        const PictureItem* record = list.ItemRecord(index);
        if (record && record->fileName == path) {
            Select(index);
            return;
        }
    }
}

// The path is set first, then the picture loads, then the list follows the drawing's new picture,
// and the redraw is requested last.
void FlagToolPage::GivePicture(PageStore& store, DrawingTool_Rectangle& flag, const std::string& path) {
    flag.SetPicturePath(path);
    flag.LoadPicture();
    SelectTargetPicture();
    Sequence().FollowUp(store, kRedraw);
}

void FlagToolPage::OnListClick() {
    std::unique_ptr<PageStore> store = Sequence().OpenTarget();
    DrawingTool_Rectangle* flag = store ? FlagOf(*store) : nullptr;
    if (!flag) {
        return;
    }
    m_currentPath = List().GetSelectedFileName();
    // A click that leaves nothing selected changes nothing.
    if (!m_currentPath.empty()) {
        GivePicture(*store, *flag, m_currentPath);
    }
}

void FlagToolPage::OnListRightClick(plat::Notification& notification) {
    if (!Services().ActiveDocument()) {
        return;
    }
    const std::unique_ptr<QMenu> menus = plat::Resources::LoadMenu(kContextMenus);
    QMenu* menu = menus ? plat::GetSubMenu(*menus, kFlagMenuPosition) : nullptr;
    if (!menu) {
        return;
    }
    PictureList& list = List();
    // The notification's point is in list coordinates, while the popup needs screen coordinates.
    const QPoint at = list.mapToGlobal(QPoint(notification.point.x, notification.point.y));
    if (plat::TrackPopupMenu(*menu, at) == kDeleteCommand) {
        DeleteSelectedFlag();
    }
}

// There is no binding table: every control on this page is handled by FlagToolPage's own handlers.
const PageDefinition kFlagToolPage{
    &kFlagTemplate, "Flag",        TargetKind::Drawing, kToolFlag, {}, kToolCopy, {}, {}, {}, "", "",
    false,          "Flag Dialog", "Update All Flags"};

}  // namespace prefs

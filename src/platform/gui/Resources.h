#pragma once

// Resources by id: the string table, menus, bitmaps, icons and cursors.
//
// Each module keeps its own ids in its own header, as typed constants named
// the Windows way, e.g. in prefs/Resource.h
//
//   inline constexpr int IDD_PREFS_VOL = 1135;     // dialog template
//   inline constexpr int IDC_VOL_PERIOD = 1128;    // control
//   inline constexpr int IDS_VOL_TITLE = 1512;     // string
//   inline constexpr int IDR_CHART_MENU = 1130;    // menu
//   inline constexpr int IDB_BANNER = 1541;        // bitmap
//
// and its tables in one source file, registered by one function the program
// calls at start-up (RegisterPrefsResources() -> Resources::AddStrings(...)).
// No header lists every id of the program. Strings, menus, bitmaps, icons
// and cursors are separate kinds, so the same number may name one of each.

#include <QCursor>
#include <QIcon>
#include <QMenu>
#include <QPixmap>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/WinTypes.h"
#include "platform/gui/MenuTemplate.h"

// The system's icons and cursors, always there.
inline constexpr int IDI_APPLICATION = 32512;
inline constexpr int IDI_ERROR = 32513;
inline constexpr int IDI_QUESTION = 32514;
inline constexpr int IDI_WARNING = 32515;
inline constexpr int IDI_INFORMATION = 32516;
inline constexpr int IDC_ARROW = 32512;
inline constexpr int IDC_IBEAM = 32513;
inline constexpr int IDC_WAIT = 32514;
inline constexpr int IDC_CROSS = 32515;
inline constexpr int IDC_UPARROW = 32516;
inline constexpr int IDC_SIZENWSE = 32642;
inline constexpr int IDC_SIZENESW = 32643;
inline constexpr int IDC_SIZEWE = 32644;
inline constexpr int IDC_SIZENS = 32645;
inline constexpr int IDC_SIZEALL = 32646;
inline constexpr int IDC_NO = 32648;
inline constexpr int IDC_HAND = 32649;
inline constexpr int IDC_APPSTARTING = 32650;

namespace plat {

struct StringResource {
    int id;
    std::string_view text;  // UTF-8
};

struct MenuResource {
    int id;
    std::span<const MenuItem> items;
};

enum class ImageKind { Bitmap, Icon, Cursor };

// An image: a file Qt reads (a ":/..." resource or a path), or, for art the
// program does not have, a generated placeholder showing the name. Width and
// height size a placeholder (0: 64 x 32 for a bitmap, 32 x 32 otherwise); a
// cursor's hot spot is its centre unless given.
struct ImageResource {
    int id;
    ImageKind kind;
    std::string_view name;
    std::string_view path{};
    int width = 0;
    int height = 0;
    POINT hotSpot{-1, -1};
};

// The registry. Tables are registered whole and must stay alive (static
// storage). Registering an id again with the same content does nothing; with
// other content it throws std::logic_error, as two modules claiming one id is
// a wiring fault. An image whose file Qt cannot read throws
// std::invalid_argument when registered. Used on the GUI thread.
class Resources {
public:
    static void AddStrings(std::span<const StringResource> strings);
    static void AddMenus(std::span<const MenuResource> menus);
    static void AddImages(std::span<const ImageResource> images);

    // LoadString: "" for an id the table does not hold.
    static std::string LoadString(int id);
    // LoadMenu: the menu built anew for each call; nullptr for an unknown id.
    static std::unique_ptr<QMenu> LoadMenu(int id);
    // Null for an unknown id.
    static QPixmap LoadBitmap(int id);
    static QIcon LoadIcon(int id);
    // nullopt for an unknown id, as Windows answers no cursor.
    static std::optional<QCursor> LoadCursor(int id);
};

}  // namespace plat

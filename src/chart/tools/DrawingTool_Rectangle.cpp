/*
 * Handles the tools drawn in a two-corner box. In OnDrag, corner handles go through Constrain,
 * which sizes a clicked flag or squares a Gann fan held with Control. The other edge and corner
 * handles move one or both corners through MoveBoxHandle, and handle 8 sets the rulers' level
 * percent. For the flag kind, the picture path is chosen from the setting or the first file of the
 * flags folder. It is written after the base data, and reading it reloads the picture bytes at
 * once. LoadPicture resets the decode state, so the next GetPictureBitmap decodes the new bytes
 * once, trying a ".bmp" sibling and then the placeholder.
 */
#include "chart/tools/DrawingTool_Rectangle.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <system_error>
#include <utility>

#include "chart/tools/BoxHandles.h"
#include "chart/tools/FlagBitmap.h"
#include "chart/tools/FlagPlaceholder.h"
#include "chart/tools/ToolBlockText.h"
#include "chart/tools/ToolSettings.h"
#include "foundation/Folders.h"
#include "platform/Archive.h"

namespace {

// A flag clicked without a drag gets a picture this many pixels wide and high.
constexpr int kClickedFlagSize = 20;
// A drag shorter than this each way counts as a click.
constexpr int kClickReach = 6;
// The longest picture path read back from a workspace.
constexpr std::size_t kMaxPathBytes = 4096;

// The first file of the flags folder, by name; empty when there is none.
std::filesystem::path FirstFlagFile() {
    std::error_code error;
    std::filesystem::path first;
    for (const std::filesystem::directory_entry& entry :
         std::filesystem::directory_iterator(GetDataFolder(false) / "Flags", error)) {
        // The smallest file name wins and folders are skipped. For example, "b.bmp" and "a.png"
        // give "a.png". A folder that cannot be opened yields no entries and so an empty path.
        if (!entry.is_directory(error) && (first.empty() || entry.path().filename() < first.filename())) {
            first = entry.path();
        }
    }
    return first;
}

// The bytes of a picture file; null unless it is a regular file (not a
// device or a pipe a workspace might name) of at most maxBytes.
std::shared_ptr<const std::string> ReadPictureFile(const std::filesystem::path& path,
                                                   std::uintmax_t maxBytes) {
    std::error_code error;
    if (path.empty() || !std::filesystem::is_regular_file(path, error)) {
        return nullptr;
    }
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    // A failed size query or a file over the cap gives null.
    if (error || size > maxBytes) {
        return nullptr;
    }
    std::ifstream file(path, std::ios::binary);
    auto bytes = std::make_shared<std::string>(static_cast<std::size_t>(size), '\0');
    // A file that yields fewer bytes than its stated size gives null.
    if (!file.read(bytes->data(), static_cast<std::streamsize>(size))) {
        return nullptr;
    }
    return bytes;
}

}  // namespace

DrawingTool_Rectangle::DrawingTool_Rectangle(std::unique_ptr<ToolChart> chart, int kind)
    : DrawingTool(std::move(chart), kind) {
    ApplyDefaults();
}

int DrawingTool_Rectangle::HitTest(int x, int y) const {
    return HitTestBox(x, y, 7);
}

void DrawingTool_Rectangle::Serialize(plat::ArchiveWriter& out, std::uint8_t fileVersion) const {
    DrawingTool::Serialize(out, fileVersion);
    // Only the flag kind writes a path and closing tag; the reader below matches this.
    if (m_kind == kToolFlag) {
        WriteToolText(out, m_picturePath.string());
        WriteClosingTag(out);
    }
}

void DrawingTool_Rectangle::Serialize(plat::ArchiveReader& in, std::uint8_t fileVersion) {
    Changed();
    DrawingTool::Serialize(in, fileVersion);
    if (m_kind == kToolFlag) {
        m_picturePath = ReadToolText(in, kMaxPathBytes);
        ReadClosingTag(in);
        LoadPicture();
    }
}

POINT DrawingTool_Rectangle::Constrain(int handle, int x, int y) const {
    // Before any point is placed, the pointer passes unchanged.
    if (m_placedCount < 1) {
        return POINT{x, y};
    }
    if (m_kind == kToolFlag) {
        // The anchor is the opposite corner: point 1 for handle 0, else point 0.
        const std::optional<POINT> anchor = Screen(handle == 0 ? 1 : 0);
        if (anchor && std::abs(anchor->x - x) < kClickReach && std::abs(anchor->y - y) < kClickReach) {
            // For example, anchor (100,100) and pointer (103,98) count as a click and give
            // (123,118).
            return POINT{x + kClickedFlagSize, y + kClickedFlagSize};
        }
    }
    if (m_kind == kToolGannFan && HasFlag(ToolFlag::kControlHeld)) {
        const std::optional<POINT> anchor = Screen(handle == 0 ? 7 : 0);
        if (anchor) {
            // A square of the larger extent.
            const int dx = std::abs(anchor->x - x);
            const int dy = std::abs(anchor->y - y);
            if (dx < dy) {
                // For example, anchor (0,0) and pointer (30,50) give dx 30 < dy 50, so the result
                // is (50,50).
                return POINT{x > anchor->x ? anchor->x + dy : anchor->x - dy, y};
            }
            return POINT{x, y > anchor->y ? anchor->y + dx : anchor->y - dx};
        }
    }
    return POINT{x, y};
}

void DrawingTool_Rectangle::OnDrag(int handle, int x, int y, const plat::OleDate& editTime, bool add) {
    Changed();
    // Handle 7 moves point 1; handles 0 and below move the point of their own index.
    if (handle <= 0 || handle == 7) {
        const POINT to = Constrain(handle, x, y);
        PlacePoint(handle == 7 ? 1 : handle, to.x, to.y, editTime, add);
        return;
    }
    if (handle == 8) {
        DragLevel(y);
        return;
    }
    // Both corners must exist before MoveBoxHandle can derive the moved corners.
    const std::optional<POINT> p0 = PointPixel(0);
    const std::optional<POINT> p1 = PointPixel(1);
    if (!p0 || !p1) {
        return;
    }
    const BoxHandleMove move = MoveBoxHandle(handle, *p0, *p1, x, y);
    for (const std::optional<BoxCornerMove>& corner : {move.first, move.second}) {
        if (corner) {
            PlacePoint(corner->point, corner->to.x, corner->to.y, editTime, add);
        }
    }
}

void DrawingTool_Rectangle::DragLevel(int y) {
    const std::optional<POINT> p0 = PointPixel(0);
    const std::optional<POINT> p1 = PointPixel(1);
    if (!p0 || !p1) {
        return;
    }
    const int y0 = p0->y;
    const int y1 = p1->y;
    // A pointer beyond point 0's side gives 100, and one beyond point 1's side gives 0. Equal rows
    // fall to the else branch with height 0 and give 0.
    if ((y0 < y1 && y < y0) || (y1 < y0 && y > y0)) {
        m_levelPercent = 100;
    } else if ((y0 < y1 && y > y1) || (y1 < y0 && y < y1)) {
        m_levelPercent = 0;
    } else {
        const int height = std::abs(y0 - y1);
        // Truncated integer percent from the upper row. For example, rows 100 and 200 with y = 125
        // give 25, which the Fibonacci ruler turns into 75.
        const int percent = height != 0 ? (y - std::min(y0, y1)) * 100 / height : 0;
        // The Fibonacci ruler measures its levels from point 1.
        m_levelPercent = m_kind == kToolFibRuler && y0 < y1 ? 100 - percent : percent;
    }
}

bool DrawingTool_Rectangle::InitPicturePath() {
    if (m_kind != kToolFlag) {
        return false;
    }
    const std::string path = kFlagPictureSetting.Read();
    // An empty setting falls back to the flags folder.
    m_picturePath = path.empty() ? FirstFlagFile() : std::filesystem::path(path);
    return !m_picturePath.empty();
}

bool DrawingTool_Rectangle::LoadPicture() {
    // Other kinds are marked changed too, but nothing else happens.
    Changed();
    if (m_kind != kToolFlag) {
        return false;
    }
    m_picture = ReadPictureFile(m_picturePath, kMaxPictureBytes);
    m_pictureFromFile = m_picture != nullptr;
    // Clearing the decode state makes the next GetPictureBitmap decode the bytes just read.
    m_bitmap.reset();
    m_bitmapRead = false;
    m_placeholderShown = false;
    return true;
}

std::shared_ptr<const plat::GdiBitmap> DrawingTool_Rectangle::GetPictureBitmap() const {
    // Non-flag kinds never set m_bitmap, so they get null.
    if (m_kind != kToolFlag || m_bitmapRead) {
        return m_bitmap;
    }
    // Set before decoding, so a failed decode is not retried until the next LoadPicture.
    m_bitmapRead = true;
    std::optional<plat::GdiBitmap> decoded;
    if (m_picture) {
        decoded = DecodeFlagBitmap(*m_picture);
        if (!decoded) {
            // Only the file name's extension changes, never a folder's name.
            std::filesystem::path sibling = m_picturePath;
            sibling.replace_extension(".bmp");
            if (const std::shared_ptr<const std::string> bytes = ReadPictureFile(sibling, kMaxPictureBytes)) {
                decoded = DecodeFlagBitmap(*bytes);
            }
        }
    }
    if (decoded) {
        m_bitmap = std::make_shared<const plat::GdiBitmap>(std::move(*decoded));
    } else {
        // A missing file, or one in a format this reader does not draw.
        m_bitmap = FlagPlaceholderPicture();
        m_placeholderShown = true;
    }
    return m_bitmap;
}

bool DrawingTool_Rectangle::ShowsPlaceholder() const {
    // Called for its side effect of deciding m_placeholderShown.
    GetPictureBitmap();
    return m_placeholderShown;
}

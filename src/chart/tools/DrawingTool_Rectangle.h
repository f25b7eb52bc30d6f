#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "chart/tools/DrawingTool.h"
#include "platform/GdiBitmap.h"

// Tools drawn in the box of two corner points: horizontal channel (5), N%
// ruler (6), Gann fan (12), Fibonacci ruler (14), Fibonacci time zone (16),
// flag picture (20), rectangle (22), circle (23) and the zoom box (26).
// Screen points 0 to 7 are the box handles (corners and edge middles, row by
// row); 8 is the level handle of the rulers.
class DrawingTool_Rectangle final : public DrawingTool {
public:
    // A flag picture file larger than this is not read.
    static constexpr std::uintmax_t kMaxPictureBytes = 16u << 20;

    DrawingTool_Rectangle(std::unique_ptr<ToolChart> chart, int kind);

    int GetType() const override { return m_kind; }
    int HitTest(int x, int y) const override;
    void Serialize(plat::ArchiveWriter& out, std::uint8_t fileVersion) const override;
    void Serialize(plat::ArchiveReader& in, std::uint8_t fileVersion) override;
    void OnDrag(int handle, int x, int y, const plat::OleDate& editTime, bool add) override;

    // The rulers' level in percent of the box height.
    double GetLevelPercent() const { return m_levelPercent; }
    void SetLevelPercent(double percent) {
        m_levelPercent = percent;
        Changed();
    }

    // Flag kind: the picture path from the "TOOL_PATH" setting, else the
    // first file of the data folder's "Flags" folder; whether there is one.
    bool InitPicturePath();
    // Flag kind: reads the picture file when it is a regular file within
    // kMaxPictureBytes; otherwise loads the built-in placeholder picture
    // (FlagPlaceholderPicture) in its place. True for the flag kind, whose
    // placeholder is always there; false for other kinds.
    bool LoadPicture();
    // The bytes of the picture file, shared; null while the flag shows the
    // placeholder.
    std::shared_ptr<const std::string> GetPicture() const { return m_picture; }
    // Whether the last load read the picture file.
    bool IsPictureFromFile() const { return m_pictureFromFile; }
    // Flag kind: the picture to draw, decoded once: the picture file itself
    // when it is a 24-bit bitmap, else the 24-bit bitmap beside it (the file
    // name with the extension ".bmp"), else (as when the file could not be
    // read) the placeholder. Null for other kinds.
    std::shared_ptr<const plat::GdiBitmap> GetPictureBitmap() const;
    // Flag kind: whether GetPictureBitmap is the placeholder, which is drawn
    // at its own size rather than stretched over the box.
    bool ShowsPlaceholder() const;
    std::filesystem::path GetPicturePath() const { return m_picturePath; }
    void SetPicturePath(std::filesystem::path path) { m_picturePath = std::move(path); }

private:
    // The pointer after the kind's constraint for handle -1, 0 or 7.
    POINT Constrain(int handle, int x, int y) const;
    void DragLevel(int y);

    double m_levelPercent = 50.0;
    std::filesystem::path m_picturePath;
    std::shared_ptr<const std::string> m_picture;
    bool m_pictureFromFile = false;
    // Decoded on the first draw after a load; m_bitmapRead says it was tried.
    mutable std::shared_ptr<const plat::GdiBitmap> m_bitmap;
    mutable bool m_bitmapRead = false;
    mutable bool m_placeholderShown = false;
};

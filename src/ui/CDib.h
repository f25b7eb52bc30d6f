#pragma once

#include <QImage>
#include <optional>
#include <span>
#include <vector>

#include "platform/GdiBitmap.h"
#include "platform/GdiCanvas.h"
#include "platform/WinTypes.h"

// Windows' colour-table and palette entries.
struct RGBQUAD {
    BYTE rgbBlue;
    BYTE rgbGreen;
    BYTE rgbRed;
    BYTE rgbReserved;
};

struct PALETTEENTRY {
    BYTE peRed;
    BYTE peGreen;
    BYTE peBlue;
    BYTE peFlags;
};

// What GetObject tells of an attached bitmap; all zero when none is.
struct DibDescription {
    LONG width = 0;
    LONG height = 0;
    LONG widthBytes = 0;  // bytes per row, rounded up to whole 16-bit words
    WORD planes = 0;
    WORD bitsPixel = 0;
};

// A device-independent bitmap with the palette made from its colour table,
// drawn on any canvas, stretched when the destination's size differs. The
// splash window paints its picture with it. GUI thread only.
//
// The canvases are true colour, so the palette is never realised: it is kept
// for whoever reduces the picture to 256 colours, and drawing copies the
// picture's own colours.
class CDib {
public:
    static constexpr int kMaxColorTable = 256;

    // The bitmap of the resources by id; false for an unknown id.
    bool Load(int bitmapId);
    // Attaches a copy of the image in place of the current one; false, with
    // nothing changed, for a null image or one too large to hold. An indexed
    // image keeps its colour table.
    bool Attach(const QImage& image);
    // Drops the bitmap, its colour table and its palette.
    void DeleteObject();

    bool IsAttached() const { return m_pixels.has_value(); }
    const DibDescription& Description() const { return m_description; }
    // (0, 0) when nothing is attached.
    SIZE GetSize() const { return {m_description.width, m_description.height}; }
    // Copies up to entries.size() colour-table entries; answers how many.
    int GetColorTable(std::span<RGBQUAD> entries) const;
    // The colour table's entries (flags 0), or the halftone palette of a
    // picture without a colour table; empty when nothing is attached.
    const std::vector<PALETTEENTRY>& Palette() const { return m_palette; }
    bool HasHalftonePalette() const { return m_halftone; }
    // The 6 x 6 x 6 colour cube that stands for the screen's halftone palette.
    static std::vector<PALETTEENTRY> HalftonePalette();

    // The source defaults to the whole bitmap and the destination to the
    // source; a source width or height of -1 means the bitmap's. With
    // useDrawDib the picture is always stretched into the destination;
    // otherwise it is blitted with SRCCOPY. FALSE when nothing is attached.
    BOOL Draw(plat::GdiCanvas& canvas, const RECT* destination = nullptr, const RECT* source = nullptr,
              bool useDrawDib = false) const;
    // Copies with BitBlt when source and destination have the same size and
    // with StretchBlt (COLORONCOLOR) otherwise; defaults as Draw's.
    BOOL Blit(plat::GdiCanvas& canvas, const RECT* destination = nullptr, const RECT* source = nullptr,
              DWORD rop = SRCCOPY) const;

private:
    void CreatePalette();
    RECT SourceRect(const RECT* source) const;

    DibDescription m_description;
    std::optional<plat::GdiBitmap> m_pixels;
    std::vector<RGBQUAD> m_colorTable;
    std::vector<PALETTEENTRY> m_palette;
    bool m_halftone = false;
};

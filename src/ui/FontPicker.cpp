/*
 * Lists the installed font families in an owner-drawn combo box and draws each entry as a preview
 * whose layout depends on the display mode. FillFontList adds the families, tags smoothly scalable
 * ones with kTrueType and measures each entry, which can widen the widest name and sample kept for
 * the drop-down. DrawItem then paints the scalable mark, the name in the control font and the
 * sample text in the entry's own face. Changing the mode or sample height rebuilds the list only
 * when asked to, so the measured widths come from the last fill.
 */
#include "ui/FontPicker.h"

#include <QAbstractItemView>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QStyle>
#include <algorithm>
#include <cstring>

#include "platform/GdiCanvas.h"
#include "platform/gui/QtFonts.h"

namespace {

// The width reserved on the left for the scalable mark, which is drawn 15 pixels wide.
constexpr int kMarkWidth = 15;
constexpr int kTextGap = 10;
constexpr int kPartGap = 20;

// The control's own font, in which names are written and measured.
LOGFONT ControlFont() {
    return plat::PointFont(80, "MS Shell Dlg");
}

// Measures with a Qt font built from the LOGFONT at 96 dots per inch, the same resolution FaceFont
// works in.
int TextWidth(const LOGFONT& font, const std::string& text) {
    return QFontMetrics(plat::MakeQFont(font, 96)).horizontalAdvance(QString::fromStdString(text));
}

// The mark of scalable faces: two overlapping letters T, 15 x 13 pixels.
void DrawTrueTypeMark(plat::GdiCanvas& canvas, int x, int y) {
    // A grey T (a bar 9 wide over a stem 3 wide and 9 high) with a black T shifted 6 right and 4
    // down, so the pair spans 6 + 9 = 15 by 4 + 9 = 13.
    canvas.FillSolidRect(RECT{x, y, x + 9, y + 2}, RGB(128, 128, 128));
    canvas.FillSolidRect(RECT{x + 3, y, x + 6, y + 9}, RGB(128, 128, 128));
    canvas.FillSolidRect(RECT{x + 6, y + 4, x + 15, y + 6}, RGB(0, 0, 0));
    canvas.FillSolidRect(RECT{x + 9, y + 4, x + 12, y + 13}, RGB(0, 0, 0));
}

}  // namespace

CFontPreviewCombo::CFontPreviewCombo(QWidget* parent)
    : OwnerDrawCombo(parent), m_sampleColor(WindowTextColor()) {}

void CFontPreviewCombo::FillFontList() {
    ResetContent();
    // The widths are cleared with the list so they grow again only from the families added here; a
    // family that fails to add (negative index) gets no data and no measure.
    m_widestName = 0;
    m_widestSample = 0;
    for (const QString& family : QFontDatabase::families()) {
        const int index = AddString(family.toStdString());
        if (index >= 0) {
            SetItemData(index, QFontDatabase::isSmoothlyScalable(family) ? kTrueType : 0);
            MeasureItem(index);
        }
    }
    SetCurSel(0);
}

void CFontPreviewCombo::SetDisplayMode(int mode, bool refill) {
    if (mode == m_displayMode) {
        return;
    }
    // Without refill, the widths gathered under the old mode stay until the next FillFontList.
    m_displayMode = mode;
    if (refill) {
        FillFontList();
    }
}

void CFontPreviewCombo::SetSampleHeight(int height, bool refill) {
    if (height == m_sampleHeight) {
        return;
    }
    m_sampleHeight = height;
    if (refill) {
        FillFontList();
    }
}

bool CFontPreviewCombo::SelectFace(std::string_view face) {
    // A start of -1 searches the whole list; when nothing matches, the -1 is passed on to
    // SetCurSel and nothing is selected.
    const int index = FindStringExact(-1, face);
    SetCurSel(index);
    return index >= 0;
}

std::string CFontPreviewCombo::GetSelectedFace() const {
    return GetLBText(GetCurSel());
}

LOGFONT CFontPreviewCombo::FaceFont(int index) const {
    LOGFONT font{};
    font.lfWeight = FW_NORMAL;
    font.lfQuality = ANTIALIASED_QUALITY;
    const std::string face = GetLBText(index);
    // One byte of lfFaceName is kept for the terminator, which the zeroed struct already holds; if
    // the cut lands inside a UTF-8 sequence, the loop backs up over continuation bytes (10xxxxxx)
    // so no character is split.
    std::size_t length = std::min(face.size(), static_cast<std::size_t>(LF_FACESIZE - 1));
    while (length > 0 && length < face.size() && (static_cast<unsigned char>(face[length]) & 0xC0) == 0x80) {
        --length;  // cut at a character boundary
    }
    std::memcpy(font.lfFaceName, face.data(), length);
    // The canvas takes point fonts: the sample height in pixels at 96 dots per inch.
    font.lfHeight = m_sampleHeight * 720 / 96;
    // With the default sample height of 16, the height set above is 16 * 720 / 96 = 120.
    return font;
}

// A negative index asks for the edit part's height: the sample height plus 4, which is 20 by
// default. For entries, the height is the face's line height plus 4; in the two modes that show
// both parts, the widest name and sample are raised to this entry's, and in the other modes they
// are held at zero.
int CFontPreviewCombo::MeasureItem(int index) {
    if (index < 0) {
        return m_sampleHeight + 4;
    }
    const QFont face = plat::MakeQFont(FaceFont(index), 96);
    if (ShowsBoth()) {
        m_widestName = std::max(m_widestName, TextWidth(ControlFont(), GetLBText(index)));
        m_widestSample =
            std::max(m_widestSample, QFontMetrics(face).horizontalAdvance(QString::fromStdString(m_sample)));
    } else {
        m_widestName = 0;
        m_widestSample = 0;
    }
    return QFontMetrics(face).height() + 4;
}

int CFontPreviewCombo::DroppedWidth() const {
    // The base is the scroll bar's width plus the mark; the both-part modes add both columns and
    // the gap between them, so a widest name of 120 and a widest sample of 90 add 120 + 90 + 20 =
    // 230.
    int width = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this) + kMarkWidth;
    switch (m_displayMode) {
        case kNameInFace:
        case kNameOnly:
            return width + m_widestName;
        case kNameThenSample:
        case kSampleThenName:
            return width + m_widestName + m_widestSample + kPartGap;
        default:
            return width + m_widestSample;
    }
}

void CFontPreviewCombo::showPopup() {
    view()->setMinimumWidth(DroppedWidth());
    OwnerDrawCombo::showPopup();
}

void CFontPreviewCombo::DrawItem(plat::GdiCanvas& canvas, const ComboDrawItem& item) {
    canvas.FillSolidRect(item.rect, item.selected ? HighlightColor() : WindowColor());
    if (item.index < 0) {
        return;
    }
    const COLORREF textColor = item.selected ? HighlightTextColor() : WindowTextColor();
    // Selected entries write both parts in the highlight text colour; otherwise the sample gets
    // its own colour.
    const COLORREF sampleColor = item.selected ? HighlightTextColor() : m_sampleColor;
    canvas.SetBkMode(TRANSPARENT);
    if (GetItemData(item.index) & kTrueType) {
        DrawTrueTypeMark(canvas, item.rect.left + 5, item.rect.top + 4);
    }
    const std::string name = GetLBText(item.index);
    const LOGFONT face = FaceFont(item.index);
    // Writes one part, vertically centred, from x to the entry's right edge, and returns its width
    // in that font so the next part can be placed.
    const auto write = [&](int x, const std::string& text, const LOGFONT& font, COLORREF color) {
        canvas.SelectFont(font);
        canvas.SetTextColor(color);
        RECT area{x, item.rect.top, item.rect.right, item.rect.bottom};
        canvas.DrawText(text, area, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
        return canvas.GetTextExtent(text).cx;
    };
    // Text starts 25 pixels in: past the 15 pixel mark and a 10 pixel gap.
    const int left = item.rect.left + kMarkWidth + kTextGap;
    switch (m_displayMode) {
        case kNameInFace:
            write(left, name, face, textColor);
            break;
        case kNameOnly:
            write(left, name, ControlFont(), textColor);
            break;
        case kNameThenSample: {
            const int first = write(left, name, ControlFont(), textColor);
            // In the list, the sample starts after the widest name so that samples line up in a
            // column; a widest name of 120 puts it at left + 15 + 120 + 20 = left + 155. In the
            // edit part, only this name's width is used.
            const int next = item.rect.left + kMarkWidth + (item.editPart ? first : m_widestName) + kPartGap;
            write(next, m_sample, face, sampleColor);
            break;
        }
        case kSampleThenName: {
            const int first = write(left, m_sample, face, sampleColor);
            const int next =
                item.rect.left + kMarkWidth + (item.editPart ? first : m_widestSample) + kPartGap;
            write(next, name, ControlFont(), textColor);
            break;
        }
        default:
            // Only the modes that show both parts set the sample apart by its colour.
            write(left, m_sample, face, textColor);
            break;
    }
}

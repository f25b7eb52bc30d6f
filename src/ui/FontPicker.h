#pragma once

#include <string>
#include <string_view>

#include "ui/OwnerDrawCombo.h"

// The installed typefaces, each entry drawn as a preview of the face in one
// of five display modes. It fills only when asked (FillFontList); pages call
// SetSampleHeight(15, false), SetDisplayMode(0, false), then FillFontList.
class CFontPreviewCombo : public OwnerDrawCombo {
public:
    static constexpr int kTrueType = 4;  // the font-type bit of scalable faces
    // Display modes: what an entry shows.
    static constexpr int kNameInFace = 0;
    static constexpr int kNameOnly = 1;
    static constexpr int kNameThenSample = 2;
    static constexpr int kSampleThenName = 3;
    static constexpr int kSampleOnly = 4;

    explicit CFontPreviewCombo(QWidget* parent = nullptr);

    // One entry per installed family (item data: kTrueType for scalable
    // faces), the first selected.
    void FillFontList();
    // Each does nothing for the value it has, else keeps it and, with
    // refill, fills the list again.
    void SetDisplayMode(int mode, bool refill);
    void SetSampleHeight(int height, bool refill);
    int DisplayMode() const { return m_displayMode; }

    // The entry of the face (case ignored); false, nothing selected, when
    // there is none.
    bool SelectFace(std::string_view face);
    // The selected face, "" for none.
    std::string GetSelectedFace() const;
    // The width the list drops to: room for the widest name and sample seen
    // (only in the modes that show both) and a scroll bar.
    int DroppedWidth() const;

    void DrawItem(plat::GdiCanvas& canvas, const ComboDrawItem& item) override;
    int MeasureItem(int index) override;
    void showPopup() override;

private:
    LOGFONT FaceFont(int index) const;
    bool ShowsBoth() const { return m_displayMode == kNameThenSample || m_displayMode == kSampleThenName; }

    std::string m_sample = "abcdeABCDE";
    COLORREF m_sampleColor;
    int m_displayMode = kNameThenSample;
    int m_sampleHeight = 16;
    int m_widestName = 0;
    int m_widestSample = 0;
};

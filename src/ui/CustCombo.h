#pragma once

#include <map>
#include <string>
#include <string_view>

#include "ui/OwnerDrawCombo.h"

// A list whose shown texts are kept beside the list's own strings: the owner
// adds an entry and then gives its display text by index. The first entry is
// written in bold, the others in the normal weight.
class CustCombo : public OwnerDrawCombo {
public:
    explicit CustCombo(QWidget* parent = nullptr);

    // The text drawn for the entry at index; an index without one draws none.
    void SetDisplayText(int index, std::string_view text);
    std::string GetDisplayText(int index) const;
    // Empties the display texts and the list.
    void ResetContent();

    void DrawItem(plat::GdiCanvas& canvas, const ComboDrawItem& item) override;
    int MeasureItem(int index) override;

private:
    std::map<int, std::string> m_texts;
};

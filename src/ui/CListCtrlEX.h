#pragma once

// A report-view list whose cells are edited in place. The owner decides per
// cell, when the user clicks a cell of the focused row, whether it is edited
// and how:
//
//   list.SetEditLabels(true);
//   list.SetBeginLabelEditHandler([](LabelEditBegin& begin) {
//       begin.editor = begin.subItem == 1 ? kLabelEditBox : kLabelEditNone;
//       return begin.editor != kLabelEditNone;
//   });
//
// When the editor closes, a list that keeps its own rows writes the text into
// the cell and the owner hears nothing; an owner-data list (the owner keeps
// the rows) leaves the cell alone and hands the end to the owner's handler. A
// cancelled drop-down list changes nothing.

#include <QPointer>
#include <QTreeWidget>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "ui/LabelEdit.h"

class CInEdit;
class CInList;

// Where an editor goes over a cell: the row's bounds, already scrolled so the
// cell's column starts inside the viewport, and the column's offset and width.
struct CellPlace {
    QRect rowBounds;  // viewport coordinates
    int offset = 0;   // sum of the widths of the columns before it on screen
    int width = 0;
};

// Makes the row visible and scrolls the cell's column into view; nullopt when
// the row or column does not exist.
std::optional<CellPlace> PlaceOverCell(QTreeView& list, int item, int subItem);

class CListCtrlEX : public QTreeWidget {
public:
    static constexpr int kEditorId = 1243;

    // Answers true to open the editor it sets in the request.
    using BeginHandler = std::function<bool(LabelEditBegin&)>;
    using EndHandler = std::function<void(const LabelEditEnd&)>;
    // Answers true to forbid resizing the column.
    using TrackHandler = std::function<bool(int column)>;

    explicit CListCtrlEX(QWidget* parent = nullptr);

    void SetEditLabels(bool on) { m_editLabels = on; }
    bool HasEditLabels() const { return m_editLabels; }
    void SetOwnerData(bool on) { m_ownerData = on; }
    bool IsOwnerData() const { return m_ownerData; }

    void SetBeginLabelEditHandler(BeginHandler handler) { m_onBegin = std::move(handler); }
    void SetEndLabelEditHandler(EndHandler handler) { m_onEnd = std::move(handler); }
    void SetTrackHandler(TrackHandler handler) { m_onTrack = std::move(handler); }

    // Open an editor on a cell; nullptr when the cell cannot be placed.
    CInEdit* EditSubLabel(int item, int subItem);
    CInList* ShowInPlaceList(int item, int subItem, std::vector<std::string> choices);

    // The open editor, or nullptr.
    QWidget* Editor() const { return m_editor; }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::string CellText(int item, int subItem) const;
    void OnEndLabelEdit(const LabelEditEnd& end);

    bool m_editLabels = false;
    bool m_ownerData = false;
    BeginHandler m_onBegin;
    EndHandler m_onEnd;
    TrackHandler m_onTrack;
    QPointer<QWidget> m_editor;
};
